#include "devices/dimmingcontroller.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/esdataclass.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "support/busyloops.h"
#include "support/frozenechostore.h"
#include "support/messagecapture.h"
#include "support/shownmainwindow.h"
#include "support/testworkdir.h"

#include <QStackedWidget>
#include <QtTest>

#include <memory>

// The main window destroyed while both live echograms render, with every core
// kept busy by ordinary work: each renderer thread still gets the CPU to end
// in time, and none is destroyed while it runs (which aborts the program).
class tst_basescreenteardown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void destroyedWhileBothEchogramsRender();

private:
    TestWorkDir m_workDir;
    DimmingController m_dimming;
};

void tst_basescreenteardown::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
    // A whole canvas of columns, so that each full render has work to do.
    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    freezeEchoStore(store);
    static qint64 clock = 0;
    store->setElapsedClock([] { return clock; });
    QByteArray samples(500, '\0');
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char(i % 250);
    for (int column = 0; column < 700; ++column) {
        clock += 1000;
        store->addData(samples,
                       QStringLiteral("KVDcolumnEch005-01-2020,14-03-59-250,120.5,11.8,13.1,500,5,4,21.5,0.3,1200,"
                                      "1.2,3.0,0.1,100,1234,40"),
                       0);
    }
}

void tst_basescreenteardown::destroyedWhileBothEchogramsRender()
{
    BusyLoops load;
    QVERIFY(load.count() > 0);
    MessageCapture capture;
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<BaseScreen> window = showMainWindow(&m_dimming);
        QVERIFY(window);
        QStackedWidget *pages = window->getRuntimeScreens()->getRuntimePagesStack();
        const QList<SingleES_TransducerRuntimeWidget *> echograms =
            window->findChildren<SingleES_TransducerRuntimeWidget *>();
        // Page A's echogram was shown with the window; showing page B starts
        // the other one, and both are asked for a full render once more.
        pages->setCurrentIndex(1);
        int shown = 0;
        for (SingleES_TransducerRuntimeWidget *echogram : echograms) {
            if (echogram->isVisible()) {
                ++shown;
                echogram->requestRender(true);
            }
        }
        QVERIFY(shown > 0);
        window.reset();
    }
    QVERIFY(!capture.contains(QStringLiteral("renderer thread did not stop")));
    QVERIFY(!capture.contains(QStringLiteral("Destroyed while thread is still running")));
}

QTEST_MAIN(tst_basescreenteardown)
#include "tst_basescreenteardown.moc"
