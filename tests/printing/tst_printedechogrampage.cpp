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
#include "support/testworkdir.h"

#include <QImage>
#include <QPrinter>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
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

// Print palette entry 128 is yellow: told apart from the black bottom line.
bool isEcho(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80;
}

bool isDark(QRgb p)
{
    return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90;
}

// Runs of dark pixels along one image row, as (first, last) columns.
QVector<QPair<int, int>> darkRuns(const QImage &page, int y)
{
    QVector<QPair<int, int>> runs;
    int start = -1;
    for (int x = 0; x <= page.width(); ++x) {
        const bool dark = x < page.width() && isDark(page.pixel(x, y));
        if (dark && start < 0)
            start = x;
        if (!dark && start >= 0) {
            runs.append(qMakePair(start, x - 1));
            start = -1;
        }
    }
    return runs;
}

// What the rendered page shows, in image columns. The page is turned: depth
// runs from right (the surface) to left, time from top to bottom.
struct PageReading
{
    QString failure;
    double surface = 0; // axis end at depth 0
    double bottomEnd = 0; // axis end at the strip's range
    QVector<double> ticks; // axis ticks, surface first
    double bottomLine = 0;
    double echoEdge = 0; // shallowest echo pixel of the seabed
};

PageReading readPage(const QImage &page)
{
    PageReading reading;
    int firstRow = -1;
    int lastRow = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (isEcho(page.pixel(x, y))) {
                if (firstRow < 0)
                    firstRow = y;
                lastRow = y;
                break;
            }
        }
    }
    if (firstRow < 0) {
        reading.failure = QStringLiteral("no echo on the page");
        return reading;
    }

    // The depth axis is the longest dark line across the page just after the strip.
    int axisRow = -1;
    QPair<int, int> axis(0, -1);
    for (int y = lastRow + 1; y < qMin(page.height(), lastRow + 20); ++y) {
        for (const QPair<int, int> &run : darkRuns(page, y)) {
            if (run.second - run.first > axis.second - axis.first) {
                axis = run;
                axisRow = y;
            }
        }
    }
    if (axisRow < 0 || axis.second - axis.first < 100) {
        reading.failure = QStringLiteral("no depth axis after the strip");
        return reading;
    }
    reading.surface = axis.second;
    reading.bottomEnd = axis.first;
    // Ticks hang from the axis toward the later time.
    const QVector<QPair<int, int>> tickRuns = darkRuns(page, axisRow + 4);
    for (auto it = tickRuns.crbegin(); it != tickRuns.crend(); ++it) {
        if (it->first >= axis.first - 2 && it->second <= axis.second + 2)
            reading.ticks.append((it->first + it->second) / 2.0);
    }

    // The bottom line is dark along the whole strip; the depth scale's dashed
    // lines are not. Read in the middle of the strip, inside the axis' span.
    const int middle = (firstRow + lastRow) / 2;
    QVector<int> lineColumns;
    for (int x = axis.first + 3; x <= axis.second; ++x) {
        int dark = 0;
        for (int y = middle - 20; y <= middle + 20; ++y)
            dark += isDark(page.pixel(x, y)) ? 1 : 0;
        if (dark >= 39)
            lineColumns.append(x);
    }
    if (lineColumns.isEmpty() || lineColumns.last() - lineColumns.first() > 6) {
        reading.failure = QStringLiteral("no single bottom line in the strip");
        return reading;
    }
    reading.bottomLine = (lineColumns.first() + lineColumns.last()) / 2.0;

    int edge = -1;
    for (int x = axis.first; x <= axis.second; ++x) {
        if (isEcho(page.pixel(x, middle)))
            edge = x;
    }
    reading.echoEdge = edge;
    return reading;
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
    if (toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-v")}).startsWith(QLatin1Char('<')))
        QSKIP("pdftoppm is not installed");
}

void tst_printedechogrampage::bottomLineEchoAndAxisAgree_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("rangeIndex");
    QTest::addColumn<int>("bufferRange");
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
    runtime->setPropertyValid(QStringLiteral("DepthTransducerCh1"), false);
    setup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(unit);
    transducer1()->setRange(rangeIndex);

    auto container = std::make_unique<PrintableEchogramWidgetContainer>();
    QSignalSpy logging(container.get(), &PrintableEchogramWidgetContainer::fileForLogging);
    runtime->setPropertyValid(QStringLiteral("DepthTransducerCh1"), true);
    runtime->setDepthTransducerCh1(30.0);

    const int samplesCount = 500;
    const int seabedSample = 30 * samplesCount / bufferRange;
    QByteArray samples(samplesCount, char(0));
    samples.replace(seabedSample, samplesCount - seabedSample, QByteArray(samplesCount - seabedSample, char(128)));
    const QString info =
        QStringLiteral("KVDcolumnEch005-01-2020,14-03-59-250,30.00,28.80,31.20,%1,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,"
                       "150,40")
            .arg(bufferRange);
    for (int i = 0; i < 600; ++i)
        store()->addData(samples, info, 0);
    container.reset();

    QCOMPARE(logging.count(), 2);
    const QString pdf = logging.at(0).at(0).toString();
    QVERIFY2(pdf.contains(QLatin1String("KVD410_Echogram_")), qPrintable(pdf));
    // One image pixel per device pixel of the page.
    const int dpi = QPrinter(QPrinter::ScreenResolution).resolution();
    toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                            QStringLiteral("page")});
    const QImage page(QStringLiteral("page.png"));
    QVERIFY(!page.isNull());

    const PageReading reading = readPage(page.convertToFormat(QImage::Format_RGB32));
    QVERIFY2(reading.failure.isEmpty(), qPrintable(reading.failure));
    const double stripHeight = reading.surface - reading.bottomEnd;
    QVERIFY2(qAbs(stripHeight - 500.0) <= 5.0, qPrintable(QString::number(stripHeight)));
    QCOMPARE(reading.ticks.size(), qRound(axisRange / tickStep) + 1);

    // The 30 m mark of the axis, between the two ticks around it.
    const double mark = ESUnitConverter::convertDepthFromMeters(30.0f, unit);
    const int below = int(mark / tickStep);
    const double fraction = mark / tickStep - below;
    const double axisMark =
        reading.ticks.at(below) + fraction * (reading.ticks.at(below + 1) - reading.ticks.at(below));

    const double tolerance = 0.01 * stripHeight;
    const QString seen = QStringLiteral("line %1, echo edge %2, axis 30 m %3")
                             .arg(reading.bottomLine)
                             .arg(reading.echoEdge)
                             .arg(axisMark);
    QVERIFY2(qAbs(reading.bottomLine - axisMark) <= tolerance, qPrintable(seen));
    QVERIFY2(qAbs(reading.bottomLine - reading.echoEdge) <= tolerance, qPrintable(seen));
}

QTEST_MAIN(tst_printedechogrampage)
#include "tst_printedechogrampage.moc"
