/*
 * Feeds echo columns for two channels in turn into one shared store and checks that a print widget
 * built for one channel makes its 600-column strip from that channel's columns alone. The store
 * hangs off the ESDataClass singleton, so main sets the product identity before the application
 * and the test object exist, and initTestCase confirms that it gives a map per channel before the
 * data rows run. The strip reaches the test through an observer, and its picture is painted into
 * an image where matching pixels are counted.
 */
#include "printing/printableechogramwidget.h"

#include "echogram/multiplees_transducersbuffer.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "support/frozenechostore.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace {

const int range500m = 12;

MultipleES_TransducersBuffer *store()
{
    return ESDataClass::getInstance()->getTransducersBuffer();
}

void feedColumn(int channel, int sample)
{
    static const QString info = QStringLiteral("KVDcolumnEch005-01-2020,14-03-59-250,-100,11.8,13.1,500,5,4,21.5,0.3,"
                                               "1200,1.2,3.0,0.1,100,1234,40");
    // Sample 128 is stored as byte 0x80 whether or not char is signed; the info text never
    // changes, so columns differ only in sample and channel.
    store()->addData(QByteArray(500, char(sample)), info, channel);
}

// Columns of the strip whose echo at mid-depth is the print palette's entry 128.
int echoColumns(const ImageData &strip)
{
    QImage image(600, 500, QImage::Format_RGB32);
    // White has blue 255, so a column the picture leaves unpainted fails the blue < 80 test and is
    // not counted.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPicture(0, 0, strip.echogramPicture);
    painter.end();
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, 250);
        if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80)
            ++count;
    }
    return count;
}

} // namespace

// The printable echogram of a product whose echo store keeps a map per
// channel: a page is made of its own channel's columns only.
class tst_printableechogramwidget_twomaps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageCountsOnlyItsOwnChannel_data();
    void pageCountsOnlyItsOwnChannel();

private:
    std::unique_ptr<TestWorkDir> m_dataDir;
};

void tst_printableechogramwidget_twomaps::initTestCase()
{
    QVERIFY(SystemInformation::getInstance()->productIsKvd420);
    m_dataDir = std::make_unique<TestWorkDir>();
    QVERIFY(store()->keepsMapPerChannel());
    freezeEchoStore(store());
    ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(0);
    ESTransducerSelectSetup *select =
        ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup();
    select->getTransducerSetup1()->setRange(range500m);
    select->getTransducerSetup2()->setRange(range500m);
}

void tst_printableechogramwidget_twomaps::pageCountsOnlyItsOwnChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::newRow("channel 1") << 0;
    QTest::newRow("channel 2") << 1;
}

void tst_printableechogramwidget_twomaps::pageCountsOnlyItsOwnChannel()
{
    QFETCH(int, channel);
    TestWorkDir work;
    QList<ImageData> strips;
    {
        // The observer holds strips by reference, so this inner block destroys the widget while
        // strips and the work directory still exist.
        PrintableEchogramWidget widget(channel);
        widget.setChannelNumber(channel);
        widget.setStripObserver([&strips](const ImageData &image) { strips.append(image); });

        // The two channels ping in turn, as a dual-frequency box sends them;
        // the other channel's echo is blank.
        const int other = 1 - channel;
        for (int column = 0; column < 599; ++column) {
            feedColumn(channel, 128);
            feedColumn(other, 0);
        }
        // Both channels have fed 599 columns, 1198 in all. A count over both would have reached
        // 600 after 300 pairs and cut a strip already.
        QCOMPARE(strips.size(), 0);
        QCOMPARE(widget.pendingColumnCount(), 599);
        QCOMPARE(widget.columnsInCurrentFile(), 599);

        // The other channel reaches 600 columns first, while this one still has 599; only the next
        // call may complete the strip.
        feedColumn(other, 0);
        feedColumn(channel, 128);
        QCOMPARE(strips.size(), 1);
        // Each of the strip's columns is one of this channel's, none drawn twice.
        QCOMPARE(echoColumns(strips.first()), 600);
        QCOMPARE(widget.pendingColumnCount(), 0);
    }
}

int main(int argc, char **argv)
{
    SystemInformationTestSeam::useIdentity(SystemInformationTestSeam::identity(
        QStringLiteral("CU"), QStringLiteral("WINDOWS"), QStringLiteral("KVD420")));
    QApplication app(argc, argv);
    tst_printableechogramwidget_twomaps test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printableechogramwidget_twomaps.moc"
