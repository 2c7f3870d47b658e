/*
 * Feeds the shared echo store 600 identical columns with a flat seabed at 30 m, lets the printable
 * echogram container write its PDFs, and measures the rendered page. The store, the runtime values
 * and the setup are reached through the ESDataClass singleton, so each data row writes the unit
 * and range it needs before it builds a container. The bottom line has to agree with two things:
 * the 30 m point of the printed axis and the upper edge of the echo, each within one percent of
 * the strip height.
 */
#include "printing/printableechogramwidgetcontainer.h"

#include "echogram/multiplees_transducersbuffer.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "settings/esunitconverter.h"
#include "support/frozenechostore.h"
#include "support/pdftools.h"
#include "support/printedechogrampage.h"
#include "support/testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The printed page as the crew keeps it: the program's printable echogram and
// its Printer write the PDF, poppler turns it into pixels, and the bottom line,
// the echo's seabed edge and the page's own depth axis are read off the page.
namespace {

ESSetup *setup()
{
    return ESDataClass::getInstance()->getESSetup();
}

EsTransducerSetup *transducer1()
{
    return setup()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
}

MultipleES_TransducersBuffer *store()
{
    return ESDataClass::getInstance()->getTransducersBuffer();
}

} // namespace

class tst_printedechogrampage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bottomLineEchoAndAxisAgree_data();
    void bottomLineEchoAndAxisAgree();

private:
    std::unique_ptr<TestWorkDir> m_dataDir;
};

void tst_printedechogrampage::initTestCase()
{
    m_dataDir = std::make_unique<TestWorkDir>();
    QVERIFY(store());
    freezeEchoStore(store());
    // A reply that begins with '<' is taken to mean that the tool did not run. The skip then
    // covers all rows, since without the tool no page can be turned into pixels.
    if (toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-v")}).startsWith(QLatin1Char('<')))
        QSKIP("pdftoppm is not installed");
}

void tst_printedechogrampage::bottomLineEchoAndAxisAgree_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("rangeIndex");
    QTest::addColumn<int>("bufferRange");
    // axisRange and tickStep are in the row's own unit, bufferRange is in metres. The expected
    // number of ticks follows from the first two: 300 / 25 + 1 = 13 on the feet strip, 200 / 10 +
    // 1 = 21 on the 200 m strip.
    QTest::addColumn<double>("axisRange");
    QTest::addColumn<double>("tickStep");

    // The bottom is flat at 30 m in the samples and in DepthBlwTransducer.
    QTest::newRow("100 m columns on a 100 m strip") << 0 << 4 << 100 << 100.0 << 10.0;
    QTest::newRow("50 m columns on a 50 m strip") << 0 << 3 << 50 << 50.0 << 5.0;
    QTest::newRow("100 m columns on a 200 m strip") << 0 << 6 << 100 << 200.0 << 10.0;
    QTest::newRow("100 m columns on a 300 ft strip") << 1 << 4 << 100 << 300.0 << 25.0;
}

void tst_printedechogrampage::bottomLineEchoAndAxisAgree()
{
    QFETCH(int, unit);
    QFETCH(int, rangeIndex);
    QFETCH(int, bufferRange);
    QFETCH(double, axisRange);
    QFETCH(double, tickStep);

    TestWorkDir workDir;
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    // The depth is invalid while unit and range change, and becomes valid with 30 m only once the
    // container exists.
    runtime->setPropertyValid(QStringLiteral("DepthTransducerCh1"), false);
    setup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(unit);
    transducer1()->setRange(rangeIndex);

    auto container = std::make_unique<PrintableEchogramWidgetContainer>();
    QSignalSpy logging(container.get(), &PrintableEchogramWidgetContainer::fileForLogging);
    runtime->setPropertyValid(QStringLiteral("DepthTransducerCh1"), true);
    runtime->setDepthTransducerCh1(30.0);

    const int samplesCount = 500;
    // 30 * 500 / 100 puts the seabed at sample 150, 30 * 500 / 50 at sample 300. The range of the
    // columns counts here, not that of the strip.
    const int seabedSample = 30 * samplesCount / bufferRange;
    QByteArray samples(samplesCount, char(0));
    samples.replace(seabedSample, samplesCount - seabedSample, QByteArray(samplesCount - seabedSample, char(128)));
    const QString info =
        QStringLiteral("KVDcolumnEch005-01-2020,14-03-59-250,30.00,28.80,31.20,%1,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,"
                       "150,40")
            .arg(bufferRange);
    for (int i = 0; i < 600; ++i)
        store()->addData(samples, info, 0);
    // The signals are counted only after the container is gone; the spy keeps their arguments
    // although the sender no longer exists.
    container.reset();

    QCOMPARE(logging.count(), 2);
    const QString pdf = logging.at(0).at(0).toString();
    QVERIFY2(pdf.contains(QLatin1String("KVD410_Echogram_")), qPrintable(pdf));
    const PrintedEchogramPage page = PrintedEchogramPage::render(pdf, workDir.path());
    QVERIFY2(page.failure().isEmpty(), qPrintable(page.failure()));
    const double stripHeight = page.surface() - page.rangeEnd();
    QVERIFY2(qAbs(stripHeight - 500.0) <= 5.0, qPrintable(QString::number(stripHeight)));
    QCOMPARE(page.ticks().size(), qRound(axisRange / tickStep) + 1);

    // The 30 m mark of the axis, between the two ticks around it; the line and
    // the echo read in the middle of the strip.
    const double axisMark = page.axisMark(ESUnitConverter::convertDepthFromMeters(30.0f, unit), tickStep);
    const int middle = (page.firstRow() + page.lastRow()) / 2;
    const double bottomLine = page.bottomLineAt(middle);
    const double echoEdge = page.echoEdgeAt(middle);
    QVERIFY2(bottomLine >= 0, "no single bottom line in the strip");

    // About 5 pixels on a strip of 500, which is 1 m on a 100 m axis and 2 m on a 200 m one.
    const double tolerance = 0.01 * stripHeight;
    const QString seen =
        QStringLiteral("line %1, echo edge %2, axis 30 m %3").arg(bottomLine).arg(echoEdge).arg(axisMark);
    QVERIFY2(qAbs(bottomLine - axisMark) <= tolerance, qPrintable(seen));
    QVERIFY2(qAbs(bottomLine - echoEdge) <= tolerance, qPrintable(seen));
}

QTEST_MAIN(tst_printedechogrampage)
#include "tst_printedechogrampage.moc"
