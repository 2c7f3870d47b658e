#include "echogram/markswidget.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "history/eshistoryscreen.h"
#include "history/eshistorywidget.h"
#include "history/historylogger.h"
#include "history/historyloggercontainer.h"
#include "instrument/esdataclass.h"
#include "instrument/eshistorysetup.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "net450/binaryinputbuffer.h"
#include "net450/binarytransmissioncontroller.h"
#include "net450/udp61162450controller.h"
#include "screens/basescreen.h"
#include "support/junctionboxpeer.h"
#include "support/messagecapture.h"
#include "support/pairedkvdsystem.h"
#include "support/testworkdir.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

// Its rows run twenty minutes and more of echo time each, through the
// system: on a busy machine that takes minutes.
static const bool longWatch = qputenv("QTEST_FUNCTION_TIMEOUT", "900000");

namespace {

const qint64 MinuteMs = 60 * 1000;
const QString RuntimeText = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,");
const QColor TraceColour(255, 215, 90);

// The system with the door to its binary-image reassembly, whose images the
// echo store takes as they come.
class ImageReceivingSystem : public PairedKvdSystem
{
public:
    BinaryInputBuffer *imageInput() const
    {
        return m_networkController->getBinaryTransmissionController()->getInputBuffer();
    }
};

} // namespace

// The product's system on lo with a junction box played byte by byte that
// pings fast or slowly, on one transducer or two, with a flat bottom stepped
// at a Manual Mark: the history takes a sample per ten seconds of echo time,
// and the graph draws the mark at its age on the hour axis, beside the step
// of its trace. The echo store receives the columns on a clock the test
// runs, a column's spacing for each column of the first transducer, so that
// twenty minutes of echo pass in seconds.
class tst_kvdsystemhistoryrate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void marksStandAtTheirAgeWhateverThePingRate_data();
    void marksStandAtTheirAgeWhateverThePingRate();

private:
    // Pings so long on each transducer pinging, columns of the first and
    // second at their rates, until all have come; false if some never did.
    bool pingFor(qint64 echoMs);
    int depthSamples() const;
    ESHistoryWidget *graph() const;
    // The history page shown, its graph on the newest hour.
    bool showGraphOfTheLastHour();
    // Where the drawn graph has the trace step from one depth to another
    // (the middle of its rise or fall) and its mark line nearest to x; -1
    // where none.
    static int traceStepX(const QImage &picture, int nearX);
    static int markLineX(const QImage &picture, int nearX);
    // Why the newest mark does not stand `age` seconds back beside its step.
    QString misplaced(int age, int stepSamples) const;

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<ImageReceivingSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    HistoryLogger *m_logger = nullptr;
    MultipleES_TransducersBuffer *m_store = nullptr;
    // The echo store's clock, advanced a column's spacing by every column of
    // the first transducer received.
    qint64 m_echoMs = 0;
    qint64 m_firstSpacingMs = 1000;
    qint64 m_secondSpacingMs = 0;
    int m_received = 0;
    int m_sent = 0;
    QDateTime m_boxClock;
    double m_depth = 27.0;
};

void tst_kvdsystemhistoryrate::initTestCase()
{
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    QElapsedTimer started;
    started.start();
    m_system = std::make_unique<ImageReceivingSystem>();
    if (!m_system->startOnLo())
        QSKIP("The loopback interface is not up here");
    m_logger = m_system->historyLoggerContainer()->getLogger(0);
    QSignalSpy rebuilt(m_logger, &HistoryLogger::completeHistoryChanged);
    m_peer = std::make_unique<JunctionBoxPeer>();
    const QString cannot = m_system->pairWith(*m_peer);
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    // The box serves no history file here: no download replaces the history.
    m_system->historyLoggerContainer()->getDownloadTimer()->stop();
    // The start's read of the history file rebuilds the views once, a delay
    // after it, placing the marks by their times; the test's marks come after.
    QTRY_VERIFY_WITH_TIMEOUT(rebuilt.count() > 0 || started.elapsed() > m_logger->completeHistoryDelay() + 2000,
                             30000);
    QCoreApplication::processEvents();

    ESDataClass::getInstance()->getESSetup()->getHistorySetup()->setRecording(0);
    m_store = ESDataClass::getInstance()->getTransducersBuffer();
    m_echoMs = m_store->elapsedMs() + 1000;
    m_store->setElapsedClock([this] { return m_echoMs; });
    // Connected after the store: the store reads the clock as each column
    // comes, then it moves on by the column's spacing.
    connect(m_system->imageInput(), &BinaryInputBuffer::useBinaryMessage, this,
            [this](const QByteArray &, const QString &, int channel) {
                ++m_received;
                if (channel == 0)
                    m_echoMs += m_firstSpacingMs;
            });
    // 50 m deep: the trace's step between 27 m and 41 m stands out, below
    // the marks' plates.
    ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings()->setHistoryRange(2);
    QTRY_COMPARE(graph()->depthRange(), 50.0);
    m_boxClock = QDateTime(QDate(2026, 3, 9), QTime(5, 40), Qt::UTC);
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("DepthTransducer=27.00"));
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    QTRY_COMPARE_WITH_TIMEOUT(runtime->getDepthTransducer(), 27.0, 15000);
}

void tst_kvdsystemhistoryrate::cleanupTestCase()
{
    if (m_store) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        m_store->setElapsedClock([clock, from = m_echoMs] { return from + clock->elapsed(); });
    }
    m_peer.reset();
    MessageCapture quiet;
    m_system.reset();
}

bool tst_kvdsystemhistoryrate::pingFor(qint64 echoMs)
{
    // Minutes of echo file echogram pages, each with lines of its own.
    MessageCapture quiet;
    const QByteArray samples(500, char(128));
    // The echo times of each transducer's next column, on the store's clock
    // as the first transducer's columns run it.
    const qint64 end = m_echoMs + echoMs;
    qint64 first = m_echoMs;
    qint64 second = m_secondSpacingMs > 0 ? m_echoMs : end;
    while (first < end || second < end) {
        // A few at a time, so that none waits for room on lo.
        for (int i = 0; i < 20 && (first < end || second < end); ++i) {
            const bool ofFirst = first <= second;
            qint64 &at = ofFirst ? first : second;
            const QDateTime stamp = m_boxClock.addMSecs(at);
            m_peer->sendImage(samples, JunctionBoxPeer::echogramColumnInformation(stamp, m_depth, 100, 150),
                              ofFirst ? 1 : 2);
            ++m_sent;
            at += ofFirst ? m_firstSpacingMs : m_secondSpacingMs;
        }
        if (!QTest::qWaitFor([this] { return m_received >= m_sent; }, 15000))
            return false;
    }
    return true;
}

int tst_kvdsystemhistoryrate::depthSamples() const
{
    const QList<BasicHistoryPoint> points = m_logger->getHistoryPoints();
    return int(std::count_if(points.cbegin(), points.cend(), [](const BasicHistoryPoint &p) { return !p.mark.isMark; }));
}

ESHistoryWidget *tst_kvdsystemhistoryrate::graph() const
{
    return m_system->mainWindow()->getHistoryScreen()->findChild<ESHistoryWidget *>(QStringLiteral("graph_widget_ch1"));
}

bool tst_kvdsystemhistoryrate::showGraphOfTheLastHour()
{
    BaseScreen *window = m_system->mainWindow();
    if (!graph()->isVisible()) {
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("config_button")), Qt::LeftButton);
        auto *menuButton = window->findChild<QPushButton *>(QStringLiteral("es_history_setup_btn"));
        window->findChild<QScrollArea *>(QStringLiteral("scAera_es_setup_menu"))->ensureWidgetVisible(menuButton);
        QTest::mouseClick(menuButton, Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return graph()->isVisible(); }, 15000))
            return false;
    }
    while (graph()->canZoomIn())
        graph()->zoomIn();
    return graph()->hoursShown() == 1 && graph()->viewOffset() == 0.0f;
}

int tst_kvdsystemhistoryrate::traceStepX(const QImage &picture, int nearX)
{
    const auto isTrace = [&picture](int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return qAbs(c.red() - TraceColour.red()) < 30 && qAbs(c.green() - TraceColour.green()) < 30
               && qAbs(c.blue() - TraceColour.blue()) < 40;
    };
    const auto topOfTrace = [&](int x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (isTrace(x, y))
                return y;
        }
        return -1;
    };
    // The two depths either side; the rise or fall between them crosses the
    // height halfway.
    const int left = qMax(0, nearX - 12);
    const int right = qMin(picture.width() - 1, nearX + 12);
    const int before = topOfTrace(left);
    const int after = topOfTrace(right);
    if (before < 0 || after < 0 || qAbs(before - after) < 20)
        return -1;
    const int halfway = (before + after) / 2;
    int sum = 0;
    int count = 0;
    for (int x = left; x <= right; ++x) {
        if (isTrace(x, halfway)) {
            sum += x;
            ++count;
        }
    }
    return count > 0 ? (sum + count / 2) / count : -1;
}

int tst_kvdsystemhistoryrate::markLineX(const QImage &picture, int nearX)
{
    // A mark line runs the whole height in white on its black band.
    int best = -1;
    for (int x = qMax(0, nearX - 12); x < qMin(picture.width(), nearX + 12); ++x) {
        int white = 0;
        for (int y = 0; y < picture.height(); ++y) {
            if (picture.pixelColor(x, y) == Qt::white)
                ++white;
        }
        if (white > picture.height() / 2 && (best < 0 || qAbs(x - nearX) < qAbs(best - nearX)))
            best = x;
    }
    return best;
}

QString tst_kvdsystemhistoryrate::misplaced(int age, int stepSamples) const
{
    MarksWidget *marks = graph()->marksLayer();
    marks->layoutMarks();
    const int markAge = marks->ages().last();
    const QString said = QStringLiteral("the mark %1 s back, its step %2 samples back, for %3 s")
                             .arg(markAge)
                             .arg(stepSamples)
                             .arg(age);
    // Within a sample: a sample stands for ten seconds.
    const int sample = ESHistoryWidget::secondsPerSample;
    if (marks->labelTexts(MarksWidget::AllClasses).last() != QLatin1String("Manual Mark")
        || qAbs(markAge - age) > sample || qAbs(markAge - stepSamples * sample) > sample)
        return said;

    // As drawn, on the hour axis of the newest hour.
    if (!const_cast<tst_kvdsystemhistoryrate *>(this)->showGraphOfTheLastHour())
        return said + QStringLiteral("; the graph of the last hour not shown");
    ESHistoryWidget *shown = graph();
    shown->redraw();
    const QImage picture = shown->canvas().toImage();
    const int width = picture.width();
    const int atAge = int(std::lround(width - double(age) * width / 3600));
    picture.save(m_dir->filePath(QStringLiteral("history_%1s.png").arg(age)));
    // The line is drawn a pixel left of the mark's place; the step runs from
    // the mark's sample to the next, a sample (1.4 pixels of the hour) on.
    const int line = markLineX(picture, atAge);
    const int mark = line + 1;
    const int step = traceStepX(picture, atAge);
    const double sampleWidth = double(width) * sample / 3600;
    if (line < 0 || step < 0 || qAbs(mark - atAge) > 2 || qAbs(step - mark) > sampleWidth + 2)
        return said + QStringLiteral("; drawn: the mark at x %1, the step at x %2, %3 s back at x %4")
                          .arg(mark)
                          .arg(step)
                          .arg(age)
                          .arg(atAge);
    return QString();
}

void tst_kvdsystemhistoryrate::marksStandAtTheirAgeWhateverThePingRate_data()
{
    // The columns' spacing of the first transducer and the second's (0: it
    // does not ping), in ms.
    QTest::addColumn<qint64>("firstSpacingMs");
    QTest::addColumn<qint64>("secondSpacingMs");
    QTest::newRow("10 pings a second") << qint64(100) << qint64(0);
    QTest::newRow("0.5 pings a second") << qint64(2000) << qint64(0);
    QTest::newRow("two transducers, 5 and 1 a second") << qint64(200) << qint64(1000);
}

// Minutes of echo at the rate, then the bottom steps and the box makes a
// Manual Mark; 5 and 20 minutes after it the graph draws the mark 5 and 20
// minutes back on its hour axis, within a sample, beside the step of the
// trace; the ten minutes between take 60 samples.
void tst_kvdsystemhistoryrate::marksStandAtTheirAgeWhateverThePingRate()
{
    QFETCH(qint64, firstSpacingMs);
    QFETCH(qint64, secondSpacingMs);
    m_firstSpacingMs = firstSpacingMs;
    m_secondSpacingMs = secondSpacingMs;
    QVERIFY(pingFor(3 * MinuteMs));

    m_depth = m_depth == 27.0 ? 41.0 : 27.0;
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("DepthTransducer=%1").arg(m_depth, 0, 'f', 2));
    QTRY_COMPARE_WITH_TIMEOUT(runtime->getDepthTransducer(), m_depth, 15000);
    MarksWidget *marks = graph()->marksLayer();
    const int marksBefore = marks->markCount();
    const int pointsBefore = m_logger->historySize();
    m_peer->sendSettingsText(JunctionBoxPeer::manualMarkText(m_boxClock.addMSecs(m_echoMs)));
    QTRY_COMPARE_WITH_TIMEOUT(m_logger->historySize(), pointsBefore + 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(marks->markCount(), marksBefore + 1, 15000);
    const int samplesAtMark = depthSamples();

    QVERIFY(pingFor(5 * MinuteMs));
    QString wrong = misplaced(5 * 60, depthSamples() - samplesAtMark);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    const int samplesBefore = depthSamples();
    QVERIFY(pingFor(10 * MinuteMs));
    QCOMPARE(depthSamples() - samplesBefore, 60);

    QVERIFY(pingFor(5 * MinuteMs));
    wrong = misplaced(20 * 60, depthSamples() - samplesAtMark);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(tst_kvdsystemhistoryrate)
#include "tst_kvdsystemhistoryrate.moc"
