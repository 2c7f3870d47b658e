/*
 * Feeds echo columns to the widget that prints them as numbered PDF pairs, an echogram page and a
 * marks page, and checks the strips, names, counter and texts it makes. Columns go in through the
 * shared echo store; cut strips come back through an observer into m_strips and finished paths
 * through two signals into m_announced, where pictures are replayed to pixels and PDFs read back
 * as text. Destroying the widget files the open pair, so tests often end with
 * announcementsOnDestruction(). Settings, runtime values and the clock are shared by the whole
 * process: init() resets some of them, and start values must be set before makeWidget(). The
 * widget's paths are relative, hence a fresh work dir for each test.
 */
#include "printing/printableechogramwidget.h"

#include "app/applicationclock.h"
#include "echogram/echosounderdatabuffer.h"
#include "echogram/markclass.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/esalertsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "support/busydeadline.h"
#include "support/frozenechostore.h"
#include "support/lognametimes.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/pdftools.h"
#include "support/pdfwords.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// A static initialiser, so the call is made before main() and before QTEST_MAIN creates the
// application object. It is the call that counts, for the volume mounted by
// fullDiskKeepsTheStoredCounter(); no test reads the value.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// Range indexes of the transducer's range list.
const int range50m = 3;
const int range100m = 4;
// Exactly six times range50m, which rangeAndUnitCuts_data() uses as the widest narrowing that does
// not yet cut a strip.
const int range300m = 8;
// The range init() sets. A strip picture is 500 rows high, so at this range a depth in metres is
// also its row.
const int range500m = 12;

ESSetup *setup()
{
    return ESDataClass::getInstance()->getESSetup();
}

EsTransducerSetup *transducer1()
{
    return setup()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
}

ESOptionsSetup *options()
{
    return setup()->getSetupSetup()->getOptionsSetup();
}

ESRuntime *runtime()
{
    return ESDataClass::getInstance()->getESRuntime();
}

// Not checked for null here or in feedText(): initTestCase() verifies it once, and a failure there
// keeps the tests from running.
MultipleES_TransducersBuffer *store()
{
    return ESDataClass::getInstance()->getTransducersBuffer();
}

// The column text after its prefix, with the depth as the peer wrote it.
QString columnValues(const QString &depth, double range)
{
    // The date in the text is fixed, while the dating tests expect the time of the clock, so no
    // page may be expected to carry this one. The depth goes in as text, which lets "inf" or "nan"
    // through unchanged; the range is written in the short form, 500.0 as "500".
    return QStringLiteral("05-01-2020,14-03-59-250,%1,11.8,13.1,%2,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40")
        .arg(depth)
        .arg(range);
}

// Adds identical columns of 500 equal samples to channel 0. Tests look at m_strips and the file
// number right after this returns, without running the event loop, so they rely on the widget
// taking the columns and cutting its strips within the call.
void feedText(int columns, const QString &depth, double range = 500.0, int sample = 0)
{
    const QByteArray samples(500, char(sample));
    const QString info = QStringLiteral("KVDcolumnEch0") + columnValues(depth, range);
    for (int i = 0; i < columns; ++i)
        store()->addData(samples, info, 0);
}

// The default depth of -100 is negative and so counts as no bottom: no bottom line is drawn. The
// default sample 0 draws nothing dark or red either, which leaves the pixel tests of the bottom
// and alarm lines with those lines alone.
void feed(int columns, double depth = -100.0, double range = 500.0, int sample = 0)
{
    feedText(columns, QString::number(depth), range, sample);
}

// Plays a strip picture onto white, one pixel a column, 600 being the most columns a strip takes.
// The fill is needed because a new QImage holds undefined pixels and a picture paints only what
// was drawn. A height above 500 shows whether anything reaches below the strip.
QImage replay(const QPicture &picture, int height = 500)
{
    QImage image(600, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPicture(0, 0, picture);
    // Ends painting before the image is handed out, so that no painter is still active on it.
    painter.end();
    return image;
}

// Both edges count, as QRect's bottom() and right() are the last row and column inside: QRect(0,
// 250, 600, 250) covers rows 250 to 499. The rectangle is clipped to the image, so one wholly
// outside gives 0 and does not fail; an expected count of 0 is met by that as well.
int countPixels(const QImage &image, const QRect &rect, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    for (int y = qMax(0, rect.top()); y <= qMin(image.height() - 1, rect.bottom()); ++y) {
        for (int x = qMax(0, rect.left()); x <= qMin(image.width() - 1, rect.right()); ++x) {
            if (test(image.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

// Exact match: a red blended with its surroundings does not count.
bool isRed(QRgb p)
{
    return p == qRgb(255, 0, 0);
}

// Pure red is dark too: qGray gives 255 * 11 / 32 = 87. Tests that look for the bottom line by
// this therefore need the alarm line off, as init() leaves it.
bool isDark(QRgb p)
{
    return qGray(p) < 100;
}

bool isNotWhite(QRgb p)
{
    return p != qRgb(255, 255, 255);
}

// Print palette entry 128.
bool isYellowEcho(QRgb p)
{
    // The bound on blue keeps white paper out, whose red and green pass as well.
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80;
}

// The counter as it stands on disk, which may lag behind the widget's fileNumber() when saving
// fails. The path is relative to the current folder. Returns -1 when there is no file to open; one
// too short to hold a number gives 0, because QDataStream clears the value before it reads.
qint32 storedCounter()
{
    QFile file(QStringLiteral("Tmp_Pdf_Echogram_Files/Newest_File_Number_Ch1"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // QDataStream reads four bytes, high byte first, by default: 00 00 00 29 is 41.
    // storedCounterContinues_data() writes its counters in that form.
    QDataStream in(&file);
    qint32 value = -1;
    in >> value;
    return value;
}

} // namespace

class tst_printableechogramwidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstPairNamedCountedAndAnnouncedOnDestruction();
    void pairNamedAsItsHeaderDatesItsFirstColumn_data();
    void pairNamedAsItsHeaderDatesItsFirstColumn();
    void stripDatedByTheClockOfItsFirstColumn_data();
    void stripDatedByTheClockOfItsFirstColumn();
    void pageAndMarksOfALinkLossKeepTheBoxTime();
    void storedCounterContinues_data();
    void storedCounterContinues();
    void pagesLeftFromAnEarlierRunComePairByPair();
    void fullDiskKeepsTheStoredCounter();
    void completedPageStartsNextPair();
    void fileLimitStartsNextPairWithPageNotFull();
    void rangeAndUnitCuts_data();
    void rangeAndUnitCuts();
    void shortCutCarriesItsColumns();
    void startInFeetLabelsStripsInFeet();
    void snapshotTexts();
    void valuesOfAnotherKindShowMissing_data();
    void valuesOfAnotherKindShowMissing();
    void markRowsInTheMarksFile();
    void markTimesOnThePageAsOnItsMarksPage();
    void markTakenBeforeTheBoxTimeNamedByIt_data();
    void markTakenBeforeTheBoxTimeNamedByIt();
    void pairOfMarksOnlyTakesTheBoxTimeOnceItComes();
    void runAtHalfTheRangeFillsUpperHalf();
    void runWithoutRangeStaysBlank();
    void bottomLine();
    void peerBottomDepths_data();
    void peerBottomDepths();
    void echoAndBottomLineShareTheScale_data();
    void echoAndBottomLineShareTheScale();
    void alarmLine_data();
    void alarmLine();
    void alarmFollowsTheDepthUnit();

private:
    void makeWidget(const QStringList &filedPageFolders = {});
    void makeDepthValid();
    QList<QString> announcementsOnDestruction();

    // Lives for the whole run, so that there is a work folder in force between two tests, when
    // m_workDir is gone.
    std::unique_ptr<TestWorkDir> m_dataDir;
    // One for each test; takes the Tmp_Pdf folders, the counter and the Logs folders that a test
    // makes.
    std::unique_ptr<TestWorkDir> m_workDir;
    // Its destructor still cuts a strip, files the open pair and calls back into m_strips and
    // m_announced.
    std::unique_ptr<PrintableEchogramWidget> m_widget;
    // Outlives the widget, which draws its last strip as it goes.
    std::unique_ptr<EchosounderDataBuffer> m_ownBuffer;
    // Strips in the order they were cut, including one cut while the widget is destroyed.
    QList<ImageData> m_strips;
    // Both signals append to this one list, so it also shows the order: echogram path, then marks
    // path, pair after pair.
    QStringList m_announced;
};

void tst_printableechogramwidget::initTestCase()
{
    // Comes before the first call of store(), so the singletons are first touched with the work
    // folder in place.
    m_dataDir = std::make_unique<TestWorkDir>();
    QVERIFY(store());
    freezeEchoStore(store());
}

// Brings the settings most likely to alter a strip to a known state: metres, 500 m, no offset, no
// alarm line. Other runtime values, such as the heading or the speeds, keep what an earlier test
// gave them, so a test that reads them has to set them itself.
void tst_printableechogramwidget::init()
{
    m_workDir = std::make_unique<TestWorkDir>();
    options()->setScalesDepth(0);
    options()->setScalesSpeed(0);
    transducer1()->setRange(range500m);
    transducer1()->setOffset(0.0);
    setup()->getTestScreenSetup()->setSensorChannelNumber(0);
    // Below 0.01 no alarm line is drawn, see alarmLine_data().
    setup()->getAlertSetup()->setAlarmShallow(0.0);
    runtime()->setPropertyValid(QStringLiteral("DepthTransducerCh1"), false);
    // Cleared here and not in cleanup(), where destroying the widget may add one more strip and
    // two more paths.
    m_strips.clear();
    m_announced.clear();
}

// The order matters. The widget goes first, as it may still draw from m_ownBuffer and write into
// the work dir; then the buffer, then the folder. Members left to the destructor would go in
// reverse order of declaration, the buffer before the widget.
void tst_printableechogramwidget::cleanup()
{
    m_widget.reset();
    m_ownBuffer.reset();
    m_workDir.reset();
}

// Builds the widget on channel 0 and records what it hands out. An earlier widget must be
// destroyed before the call: the assignment would destroy it only after the new one is built, and
// both would work on the same counter file and folders.
void tst_printableechogramwidget::makeWidget(const QStringList &filedPageFolders)
{
    m_widget = std::make_unique<PrintableEchogramWidget>(0, nullptr, filedPageFolders);
    m_widget->setChannelNumber(0);
    m_widget->setStripObserver([this](const ImageData &image) { m_strips.append(image); });
    // The observers are attached after construction, so a signal sent by the constructor would be
    // missed; pages left by an earlier run are therefore expected later, from the event loop.
    // Signals sent by the widget's destructor do arrive, since QObject drops connections only in
    // its own destructor.
    connect(m_widget.get(), &PrintableEchogramWidget::echogramFileReady, this,
            [this](const QString &path) { m_announced.append(path); });
    connect(m_widget.get(), &PrintableEchogramWidget::marksFileReady, this,
            [this](const QString &path) { m_announced.append(path); });
}

// Used after makeWidget() by the tests that change the range or unit under a running strip. init()
// marks the depth invalid again. The value 20.0 is below the smallest range used here, 50.
void tst_printableechogramwidget::makeDepthValid()
{
    runtime()->setPropertyValid(QStringLiteral("DepthTransducerCh1"), true);
    runtime()->setDepthTransducerCh1(20.0);
}

// Destroys the widget, which files the open pair before reset() returns. The result is everything
// announced since the list was last cleared, so pairs completed earlier come first. m_widget is
// null afterwards; a test that goes on must call makeWidget() again.
QList<QString> tst_printableechogramwidget::announcementsOnDestruction()
{
    m_widget.reset();
    return m_announced;
}

void tst_printableechogramwidget::firstPairNamedCountedAndAnnouncedOnDestruction()
{
    makeWidget();
    // The number is stored as the pair is begun, before a column has come.
    QCOMPARE(storedCounter(), 1);
    feed(20);
    const QStringList paths = announcementsOnDestruction();
    QCOMPARE(paths.size(), 2);
    const QRegularExpression echogramName(QStringLiteral(
        "^Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram_n000001_utc\\d{4}_[A-Z][a-z]{2}_\\d{2}-\\d{2}_\\d{2}_\\d{2}\\.pdf$"));
    const QRegularExpression marksName(QStringLiteral(
        "^Tmp_Pdf_Marks_Files/Ch1/KVD410_Marks_n000001_utc\\d{4}_[A-Z][a-z]{2}_\\d{2}-\\d{2}_\\d{2}_\\d{2}\\.pdf$"));
    QVERIFY2(echogramName.match(paths.at(0)).hasMatch(), qPrintable(paths.at(0)));
    QVERIFY2(marksName.match(paths.at(1)).hasMatch(), qPrintable(paths.at(1)));
    // From "_n" on both names must be equal: the pair shares number and time.
    QCOMPARE(paths.at(0).mid(paths.at(0).indexOf(QLatin1String("_n"))),
             paths.at(1).mid(paths.at(1).indexOf(QLatin1String("_n"))));
    QCOMPARE(fileHead(paths.at(0)), QByteArray("%PDF"));
    QCOMPARE(fileHead(paths.at(1)), QByteArray("%PDF"));

    // A new start keeps counting and empties the folders but for the pages
    // never filed, which it announces again once its owner has wired it.
    QFile(QStringLiteral("Tmp_Pdf_Marks_Files/Ch1/stale.txt")).open(QIODevice::WriteOnly);
    // Leaves in the list only what the second widget announces, which is then compared with the
    // first run's paths.
    m_announced.clear();
    makeWidget();
    QVERIFY(!QFile::exists(QStringLiteral("Tmp_Pdf_Marks_Files/Ch1/stale.txt")));
    QVERIFY(QFile::exists(paths.at(0)));
    QVERIFY(QFile::exists(paths.at(1)));
    // One past the 1 stored by the first widget.
    QCOMPARE(m_widget->fileNumber(), 2);
    // Nothing may have come yet: the old pages are announced from the event loop, which first runs
    // in the wait below.
    QVERIFY(m_announced.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_announced, paths, BusyDeadlineMs);
    // A further round of events would bring a second announcement of the same pages, if there were
    // one.
    QCoreApplication::processEvents();
    QCOMPARE(m_announced, paths);
}

// The pair is begun with the widget, before the junction box's time is
// taken and long before its first column: its name tells the time its
// page's header gives that column.
// The header's month is the British abbreviation ("Sept"); a name keeps the
// three letters every log name has.
void tst_printableechogramwidget::pairNamedAsItsHeaderDatesItsFirstColumn_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QString>("named");

    // The expected text ends before the seconds, and the clock starts at second 12 of its minute,
    // so the seconds that pass up to the first column do not carry into the next minute.
    QTest::newRow("new year") << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 12), Qt::UTC)
                              << QStringLiteral("_n000001_utc2027_Jan_01-00_00_");
    QTest::newRow("September") << QDateTime(QDate(2026, 9, 5), QTime(14, 30, 12), Qt::UTC)
                               << QStringLiteral("_n000001_utc2026_Sep_05-14_30_");
}

void tst_printableechogramwidget::pairNamedAsItsHeaderDatesItsFirstColumn()
{
    QFETCH(QDateTime, utc);
    QFETCH(QString, named);

    // Declared before the clock is touched. The clock is shared by all tests and a failed QCOMPARE
    // returns at once, so what has to be undone afterwards is left to a destructor.
    MachineClockAfter machineClock;
    makeWidget();
    // Only now, after makeWidget(): the pair has been begun on a clock without the box's time.
    ApplicationClock::setUtc(utc, true);
    ApplicationClock::setUtcValid(true);
    feed(20);
    const QStringList paths = announcementsOnDestruction();
    QCOMPARE(paths.size(), 2);

    const PdfWords page = PdfWords::read(paths.at(0));
    // The quoted "(UTC)" is part of the format, so a header that names another clock does not
    // parse and fails as invalid.
    const QDateTime header = QLocale(QLocale::English, QLocale::UnitedKingdom)
                                 .toDateTime(page.headerDateTime(), QStringLiteral("dd MMM yyyy hh:mm:ss '(UTC)'"));
    QVERIFY2(header.isValid(), qPrintable(page.text()));
    // Builds the expected ending of both names from the header just read. The plain English locale
    // gives the three-letter "Sep" where the British one used for the header has "Sept".
    const QString suffix = QStringLiteral("_n000001_utc")
                           + QLocale(QLocale::English).toString(header, QStringLiteral("yyyy_MMM_dd-hh_mm_ss"))
                           + QStringLiteral(".pdf");
    // Ties the header to the row's date; without it, header and name could be wrong in the same
    // way and still agree.
    QVERIFY2(suffix.startsWith(named), qPrintable(suffix));
    QCOMPARE(paths.at(0), QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram") + suffix);
    QCOMPARE(paths.at(1), QStringLiteral("Tmp_Pdf_Marks_Files/Ch1/KVD410_Marks") + suffix);
    QCOMPARE(fileHead(paths.at(1)), QByteArray("%PDF"));
}

void tst_printableechogramwidget::stripDatedByTheClockOfItsFirstColumn_data()
{
    // How far the unit's own clock is off at the strip's first column and as it is cut.
    QTest::addColumn<qint64>("offAtFirstColumnMs");
    QTest::addColumn<qint64>("offAtCutMs");
    QTest::addColumn<bool>("boxTimeBefore");
    // Given after the step, as the box gives it every second.
    QTest::addColumn<bool>("boxTimeDuring");
    // Columns before the step: 650 cut the page's first strip there.
    QTest::addColumn<int>("columnsBefore");
    // How far the page's time is from the box's at the first column.
    QTest::addColumn<qint64>("datedOffMs");
    const qint64 day = 86400000;
    // The casts are needed: a test data column accepts only its exact type, and a plain 0 would be
    // an int.
    QTest::newRow("box's time in force, system clock stepped back an hour")
        << qint64(0) << qint64(-3600000) << true << true << 20 << qint64(0);
    QTest::newRow("box's time in force, system clock stepped back a day")
        << qint64(0) << -day << true << true << 20 << qint64(0);
    QTest::newRow("own clock 16 days ahead, box's time given during the strip")
        << 16 * day << 16 * day << false << true << 20 << qint64(0);
    // 650 columns pass the limit of 600, so the first strip is cut on the unit's own clock and 50
    // columns wait in the second when the box's time comes.
    QTest::newRow("own clock 16 days ahead, box's time given after the first strip")
        << 16 * day << 16 * day << false << true << 650 << qint64(0);
    // Filed before the box's time comes: the clock that drew it.
    QTest::newRow("own clock 16 days ahead, no box's time")
        << 16 * day << 16 * day << false << false << 650 << 16 * day;
}

// A page's name and its header tell the time of its first column, on the
// box's clock once the unit has it, also where a strip was cut before: a
// step of the system clock between that column and the cut changes nothing.
void tst_printableechogramwidget::stripDatedByTheClockOfItsFirstColumn()
{
    QFETCH(qint64, offAtFirstColumnMs);
    QFETCH(qint64, offAtCutMs);
    QFETCH(bool, boxTimeBefore);
    QFETCH(bool, boxTimeDuring);
    QFETCH(int, columnsBefore);
    QFETCH(qint64, datedOffMs);
    MachineClockAfter machineClock;
    // Gives the true time as the box's. The step set for tests shifts only what ApplicationClock
    // takes for the system clock; QDateTime goes on telling the real time, which is why it can
    // serve as the reference here.
    const auto takeBoxTime = [] {
        ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
        ApplicationClock::setUtcValid(true);
    };
    ApplicationClock::setSystemClockStepForTests(offAtFirstColumnMs);
    if (boxTimeBefore)
        takeBoxTime();
    makeWidget();
    // Taken before feeding, so the first column comes at this moment or just after it.
    const QDateTime firstColumn = QDateTime::currentDateTimeUtc();
    feed(columnsBefore);
    // The clock steps while the strip is open: a strip dated at its cut, or reckoned back from it,
    // would show this step.
    ApplicationClock::setSystemClockStepForTests(offAtCutMs);
    if (boxTimeDuring)
        takeBoxTime();
    feed(20);
    const QStringList paths = announcementsOnDestruction();
    QCOMPARE(paths.size(), 2);

    // A page filed before the box's time came says its time is the unit's clock.
    const QString clock = boxTimeBefore || boxTimeDuring ? QStringLiteral("UTC") : QStringLiteral("unit clock");
    const QDateTime header = QLocale(QLocale::English, QLocale::UnitedKingdom)
                                 .toDateTime(PdfWords::read(paths.at(0)).headerDateTime(),
                                             QStringLiteral("dd MMM yyyy hh:mm:ss '(") + clock + QStringLiteral(")'"));
    QVERIFY2(header.isValid(), qPrintable(PdfWords::read(paths.at(0)).text()));
    QVERIFY2(paths.at(0).endsWith(QLocale(QLocale::English).toString(header, QStringLiteral("yyyy_MMM_dd-hh_mm_ss"))
                                  + QStringLiteral(".pdf")),
             qPrintable(paths.at(0)));
    // The header was parsed as local time. setTimeSpec() only relabels it and leaves the digits,
    // so secsTo() below compares two UTC times and the zone of the machine drops out.
    QDateTime dated = header;
    dated.setTimeSpec(Qt::UTC);
    // Two seconds allow for the header's whole seconds and for the time feeding takes. With the
    // own clock 16 days ahead and no box's time, the page is expected 1382400000 ms after the true
    // first column.
    QVERIFY2(qAbs(firstColumn.addMSecs(datedOffMs).secsTo(dated)) <= 2,
             qPrintable(dated.toString(Qt::ISODate) + QStringLiteral(" for a first column at ")
                        + firstColumn.toString(Qt::ISODate)));
}

// The link to the box lost, UTC no longer in force and the unit's own clock
// days off: a page drawn and filed meanwhile, and a mark received, are dated
// by the box's time given last, reckoned on the clock no step moves.
void tst_printableechogramwidget::pageAndMarksOfALinkLossKeepTheBoxTime()
{
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(16 * qint64(86400000));
    // Time given, put in force and withdrawn again: the state after the link is lost. What was
    // given last stays the base for dating, though UTC is no longer valid.
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    ApplicationClock::setUtcValid(false);
    makeWidget();
    const QDateTime firstColumn = QDateTime::currentDateTimeUtc();
    feed(20);
    // The mark carries an invalid QDateTime, so it brings no time of its own and is dated on
    // receipt.
    emit ESDataClass::getInstance()->getMarkObject()->markReceived(-1, QStringLiteral("Manual Mark"), QDateTime(),
                                                                   QStringLiteral("12.34"));
    feed(20);
    const QStringList paths = announcementsOnDestruction();
    QCOMPARE(paths.size(), 2);

    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    QDateTime header = british.toDateTime(PdfWords::read(paths.at(0)).headerDateTime(),
                                          QStringLiteral("dd MMM yyyy hh:mm:ss '(UTC)'"));
    // Relabels the parsed local time as UTC without moving its digits.
    header.setTimeSpec(Qt::UTC);
    QVERIFY2(qAbs(firstColumn.secsTo(header)) <= 2, qPrintable(header.toString(Qt::ISODate)));
    QVERIFY2(paths.at(0).endsWith(QLocale(QLocale::English).toString(header, QStringLiteral("yyyy_MMM_dd-hh_mm_ss"))
                                  + QStringLiteral(".pdf")),
             qPrintable(paths.at(0)));
    // "-" makes pdftotext write to its standard output instead of a file.
    const QString marks = toolOutput(QStringLiteral("pdftotext"), {paths.at(1), QStringLiteral("-")});
    // The date is enough to tell the clocks apart, as the unit's own is 16 days ahead.
    QVERIFY2(marks.contains(british.toString(firstColumn, QStringLiteral("dd MMM yyyy"))), qPrintable(marks));
}

void tst_printableechogramwidget::storedCounterContinues_data()
{
    // The bytes of the counter file; empty means the file is not written at all.
    QTest::addColumn<QByteArray>("stored");
    // Pages of an earlier run still waiting to be filed.
    QTest::addColumn<QStringList>("waiting");
    // Pages filed into the log folders before the program stopped.
    QTest::addColumn<QStringList>("filed");
    QTest::addColumn<qint32>("number");
    // The line about the counter file, after its name; empty: none.
    QTest::addColumn<QString>("told");

    const QStringList none;
    // The higher number, 7, is on a marks page and the lower, 5, on an echogram, so a search of
    // the echogram folder alone would go on with 6.
    const QStringList waiting = {
        QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram_n000005_utc2024_Mar_05-13_07_09.pdf"),
        QStringLiteral("Tmp_Pdf_Marks_Files/Ch1/KVD410_Marks_n000007_utc2024_Mar_05-13_08_00.pdf")};
    const QString outOfRange = QStringLiteral("holds no number in range");
    QTest::newRow("41") << QByteArray::fromHex("00000029") << none << none << 42 << QString();
    // 0x000F423F is 999999. Six digits are the least width of a number in a name, not its limit.
    QTest::newRow("999999 grows to seven digits")
        << QByteArray::fromHex("000F423F") << none << none << 1000000 << QString();
    QTest::newRow("41 above the pages waiting")
        << QByteArray::fromHex("00000029") << waiting << none << 42 << QString();
    // The highest number found wins over the stored 0: 7 is followed by 8, and the mismatch is
    // logged.
    QTest::newRow("zeroed, pages waiting up to 7")
        << QByteArray::fromHex("00000000") << waiting << none << 8
        << QStringLiteral("holds 0, below the page number 7 found: pages go on after 7");
    // The largest qint32: adding one would overflow. The stored value is set aside and, with no
    // pages found, counting starts at 1.
    QTest::newRow("0x7fffffff has no next") << QByteArray::fromHex("7FFFFFFF") << none << none << 1
                                            << outOfRange + QStringLiteral(" (2147483647)");
    // The same four bytes read as a signed number give -2. The value is refused, but the pages
    // waiting still count: 7, then 8.
    QTest::newRow("0xfffffffe is negative") << QByteArray::fromHex("FFFFFFFE") << waiting << none << 8
                                            << outOfRange + QStringLiteral(" (-2)");
    QTest::newRow("short file") << QByteArray::fromHex("0029") << none << none << 1
                                << outOfRange + QStringLiteral(" (2 bytes)");
    // Killed while the counter file could not be saved: the pages it had
    // filed carry numbers above the one kept.
    const QStringList filed = {
        QStringLiteral("Logs/Log_n00003_utc2024_Mar_05-12_00_00/KVD_Echogram_Files/Ch1/"
                       "KVD410_Echogram_n000009_utc2024_Mar_05-13_07_09.pdf"),
        QStringLiteral("Logs/Log_n00002_utc2024_Mar_04-12_00_00/KVD_Marks_Files/Ch1/"
                       "KVD410_Marks_n000006_utc2024_Mar_04-13_07_09.pdf")};
    QTest::newRow("41, filed pages below") << QByteArray::fromHex("00000029") << none << filed << 42 << QString();
    // Three sources with 4 stored, 7 waiting and 9 filed: the largest decides, so the next is 10.
    QTest::newRow("4, filed up to 9 before a kill")
        << QByteArray::fromHex("00000004") << waiting << filed << 10
        << QStringLiteral("holds 4, below the page number 9 found: pages go on after 9");
    // A missing counter file is the normal first start, so nothing is logged even though pages are
    // found.
    QTest::newRow("no counter file, filed up to 9") << QByteArray() << none << filed << 10 << QString();
    // Either name would push the number to 100 if it counted: one has an ending after ".pdf", the
    // other the wrong beginning. The expected 5 follows from the stored 4 alone.
    const QStringList strays = {
        QStringLiteral("Logs/Log_n00003_utc2024_Mar_05-12_00_00/KVD_Echogram_Files/Ch1/"
                       "KVD410_Echogram_n000099_utc2024_Mar_05-13_07_09.pdf.part"),
        QStringLiteral("Logs/Log_n00003_utc2024_Mar_05-12_00_00/KVD_Echogram_Files/Ch1/"
                       "Copy_n000099_utc2024_Mar_05-13_07_09.pdf")};
    QTest::newRow("names out of the pattern count for nothing")
        << QByteArray::fromHex("00000004") << none << strays << 5 << QString();
}

// Lays out what an earlier run left, starts a widget and checks three things: the number it goes
// on with, the number it stores at once, and the one log line, if any, about the counter file.
void tst_printableechogramwidget::storedCounterContinues()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, waiting);
    QFETCH(QStringList, filed);
    QFETCH(qint32, number);
    QFETCH(QString, told);

    const QString counterFile = QStringLiteral("Tmp_Pdf_Echogram_Files/Newest_File_Number_Ch1");
    QDir().mkpath(QStringLiteral("Tmp_Pdf_Echogram_Files"));
    if (!stored.isEmpty()) {
        QSaveFile file(counterFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored);
        QVERIFY(file.commit());
    }
    QStringList filedFolders;
    for (const QString &page : filed)
        filedFolders.append(QFileInfo(page).path());
    // Each row also passes a folder that does not exist; it must neither fail nor change the
    // number.
    filedFolders.append(QStringLiteral("Logs/no such session/KVD_Echogram_Files/Ch1"));
    for (const QString &page : waiting + filed) {
        QDir().mkpath(QFileInfo(page).path());
        QFile pdf(page);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        // Only names matter for the count, so the header line is all the content the pages get.
        pdf.write("%PDF-1.4\n");
    }

    // Installed before makeWidget(), since the counter is read, and any message about it written,
    // while the widget is built.
    MessageCapture capture;
    makeWidget(filedFolders);
    QCOMPARE(m_widget->fileNumber(), number);
    QCOMPARE(storedCounter(), number);
    const QString aboutTheFile = QStringLiteral("The page counter file ") + counterFile + QLatin1Char(' ');
    QCOMPARE(capture.count(aboutTheFile), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QVERIFY2(capture.contains(aboutTheFile + told), qPrintable(capture.messages().filter(aboutTheFile).join('\n')));

    // rightJustified() pads but does not cut: 42 becomes "000042", 1000000 keeps its seven digits.
    const QString suffix = QStringLiteral("_n") + QString::number(number).rightJustified(6, QLatin1Char('0'))
                           + QStringLiteral("_utc");
    // Picks out the new pair by its number, whatever else was announced along with it.
    const QStringList pair = announcementsOnDestruction().filter(suffix);
    QCOMPARE(pair.size(), 2);
    QVERIFY2(pair.at(0).startsWith(QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram")),
             qPrintable(pair.at(0)));
    QVERIFY2(pair.at(1).startsWith(QStringLiteral("Tmp_Pdf_Marks_Files/Ch1/KVD410_Marks")), qPrintable(pair.at(1)));
}

// The filing keeps and gives up the pages of a pair together: what an earlier
// run left comes as pages come when made, each echogram with its marks page,
// in the order the pairs were made.
void tst_printableechogramwidget::pagesLeftFromAnEarlierRunComePairByPair()
{
    const QString echogram = QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram_n%1_utc2024_Mar_05-13_07_09.pdf");
    const QString marks = QStringLiteral("Tmp_Pdf_Marks_Files/Ch1/KVD410_Marks_n%1_utc2024_Mar_05-13_07_09.pdf");
    QStringList expected;
    // Expected interleaved, 9 and 9, then 10 and 10. A listing folder by folder would give the
    // three echograms first.
    for (const char *number : {"000009", "000010", "000011"})
        expected << echogram.arg(QLatin1String(number)) << marks.arg(QLatin1String(number));
    // A marks page whose echogram was lost.
    expected << marks.arg(QStringLiteral("000012"));
    for (const QString &page : expected) {
        QDir().mkpath(QFileInfo(page).path());
        QFile pdf(page);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
    }

    makeWidget();
    QTRY_COMPARE_WITH_TIMEOUT(m_announced, expected, BusyDeadlineMs);
}

// A counter that cannot be saved must not stop the widget: it goes on with the next number in
// memory, the old number stays whole on disk, and the file catches up once a pair is filed with
// room again. Three starts in turn show numbers 1, 2 and 3.
void tst_printableechogramwidget::fullDiskKeepsTheStoredCounter()
{
    SmallVolume volume(1024 * 1024);
    // Mounting a volume may not be possible where the tests run; that is a skip, with the reason,
    // and not a failure.
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    // The work dir of init() puts the old working folder back in cleanup().
    QVERIFY(QDir::setCurrent(volume.path()));
    makeWidget();
    QCOMPARE(storedCounter(), 1);
    const QStringList pair = announcementsOnDestruction();
    QCOMPARE(pair.size(), 2);
    // Without these pages the second start has only the stored 1 to go by, so its 2 comes from the
    // counter file and not from pages found.
    for (const QString &path : pair)
        QVERIFY(QFile::remove(path));
    QVERIFY(volume.fill());

    MessageCapture capture;
    makeWidget();
    QCOMPARE(m_widget->fileNumber(), 2);
    // The widget is at 2 but the file still holds 1: the failed save has left the old content in
    // place.
    QCOMPARE(storedCounter(), 1);
    QVERIFY(capture.contains(QStringLiteral("File not saved, the old one is kept: "
                                            "Tmp_Pdf_Echogram_Files/Newest_File_Number_Ch1: No space left on device")));

    // Room again before the program stops: the pair it files is counted, so
    // the next start never gives its number again.
    volume.release();
    QVERIFY(announcementsOnDestruction().last().contains(QLatin1String("KVD410_Marks_n000002_")));
    QCOMPARE(storedCounter(), 2);
    makeWidget();
    QCOMPARE(m_widget->fileNumber(), 3);
    // The volume is a local and goes at the end of this function, before cleanup() runs. The
    // widget files its last pair as it is destroyed, so it has to go while its folder is still
    // there.
    m_widget.reset();
}

void tst_printableechogramwidget::completedPageStartsNextPair()
{
    makeWidget();
    QCOMPARE(m_widget->stripColumnLimitValue(), 600);
    feed(600);
    QCOMPARE(m_strips.size(), 1);
    // Asked anew after each strip: the limit depends on the room left on the page, which is less
    // than a full 600 for the second strip.
    const int rest = m_widget->stripColumnLimitValue();
    QVERIFY(rest < 600);
    QCOMPARE(m_widget->fileNumber(), 1);

    feed(rest);
    QCOMPARE(m_strips.size(), 2);
    QVERIFY(m_strips.at(1).continuesPrevious);
    // The next pair is begun as soon as the page is full, not with the next column, hence 0
    // columns in it.
    QCOMPARE(m_widget->fileNumber(), 2);
    QCOMPARE(m_widget->columnsInCurrentFile(), 0);
    // The paths of a finished page arrive through the event loop, so the test has to wait for them
    // with a generous limit.
    QTRY_COMPARE_WITH_TIMEOUT(m_announced.size(), 2, 30000);
    QVERIFY(m_announced.at(0).contains(QLatin1String("KVD410_Echogram_n000001_")));
    QVERIFY(m_announced.at(1).contains(QLatin1String("KVD410_Marks_n000001_")));
    QCOMPARE(fileHead(m_announced.at(0)), QByteArray("%PDF"));
    QCOMPARE(fileHead(m_announced.at(1)), QByteArray("%PDF"));

    const QStringList all = announcementsOnDestruction();
    // The second pair got no column, yet it is filed and announced too.
    QCOMPARE(all.size(), 4);
    QVERIFY(all.at(2).contains(QLatin1String("KVD410_Echogram_n000002_")));
    QVERIFY(all.at(3).contains(QLatin1String("KVD410_Marks_n000002_")));
}

void tst_printableechogramwidget::fileLimitStartsNextPairWithPageNotFull()
{
    makeWidget();
    makeDepthValid();
    // Unit changes cut every strip short of its column limit, so pages fill
    // without ever completing a pair; only the file limit starts the next one.
    int unit = 0;
    // Stops one short of the file limit of 3600 columns, so that the single column fed after the
    // loop is the one that reaches it.
    int total = 0;
    while (total < 3599) {
        // One less than the limit, so the feed itself does not complete a strip: 599 in the first
        // round. The unit change after it then makes the cut. The second term keeps the total from
        // passing 3599.
        const int chunk = qMin(m_widget->stripColumnLimitValue() - 1, 3599 - total);
        feed(chunk);
        total += chunk;
        unit = 1 - unit;
        options()->setScalesDepth(unit);
        QCOMPARE(m_widget->fileNumber(), 1);
    }
    // Columns are counted over all strips and pages of the pair; the cuts do not reset the count.
    QCOMPARE(m_widget->columnsInCurrentFile(), 3599);
    const int stripsBefore = m_strips.size();
    feed(1);
    QCOMPARE(m_widget->fileNumber(), 2);
    QCOMPARE(storedCounter(), 2);
    QCOMPARE(m_widget->columnsInCurrentFile(), 0);
    // The number of strips need not grow: few pending columns may stay without a strip of their
    // own, as shortCutCarriesItsColumns() shows.
    QVERIFY(m_strips.size() >= stripsBefore);
    QTRY_COMPARE_WITH_TIMEOUT(m_announced.size(), 2, 30000);
    QVERIFY(m_announced.at(0).contains(QLatin1String("_n000001_")));
}

void tst_printableechogramwidget::rangeAndUnitCuts_data()
{
    QTest::addColumn<int>("fromIndex");
    QTest::addColumn<int>("toIndex");
    QTest::addColumn<int>("toUnit");
    QTest::addColumn<bool>("cut");
    // Range and unit of the strip that was cut, thus the old ones; not looked at when cut is
    // false.
    QTest::addColumn<int>("cutRange");
    QTest::addColumn<QString>("cutUnit");
    QTest::addColumn<float>("nextStripMetres");

    // Narrowing to a fifth keeps the strip at its old 500 m. The cut comes only beyond six-fold:
    // 500 to 50 is ten-fold and cuts, 300 to 50 is exactly six and does not. Widening takes the
    // larger range into the same strip.
    QTest::newRow("500 m to 100 m keeps the strip") << range500m << range100m << 0 << false << 0 << QString() << 500.0f;
    QTest::newRow("500 m to 50 m cuts it") << range500m << range50m << 0 << true << 500 << QStringLiteral("m")
                                           << 50.0f;
    QTest::newRow("300 m to 50 m, exactly six-fold, does not cut")
        << range300m << range50m << 0 << false << 0 << QString() << 300.0f;
    QTest::newRow("50 m to 100 m widens the strip") << range50m << range100m << 0 << false << 0 << QString()
                                                    << 100.0f;
    // A strip has one unit, so a change of unit cuts at any range. The next one spans 1600 ft, and
    // 1600 * 0.3048 = 487.68 m.
    QTest::newRow("metres to feet at the same range cuts") << range500m << range500m << 1 << true << 500
                                                           << QStringLiteral("m") << 487.68f;
}

void tst_printableechogramwidget::rangeAndUnitCuts()
{
    QFETCH(int, fromIndex);
    QFETCH(int, toIndex);
    QFETCH(int, toUnit);
    QFETCH(bool, cut);
    QFETCH(int, cutRange);
    QFETCH(QString, cutUnit);
    QFETCH(float, nextStripMetres);

    // Set before the widget is made, so that this is the range the strip starts with and not a
    // change.
    transducer1()->setRange(fromIndex);
    makeWidget();
    makeDepthValid();
    feed(100);
    if (toUnit != 0)
        options()->setScalesDepth(toUnit);
    else
        transducer1()->setRange(toIndex);

    // Checked without running events: the change of a setting cuts the strip within the setter's
    // call.
    QCOMPARE(m_strips.size(), cut ? 1 : 0);
    if (cut) {
        QCOMPARE(m_strips.first().depthRange, cutRange);
        QCOMPARE(m_strips.first().depthUnit, cutUnit);
        // One pixel a column: the strip holds just the 100 columns fed before the change.
        QCOMPARE(m_strips.first().echogramPicture.boundingRect().width(), 100);
        QVERIFY(!m_strips.first().continuesPrevious);
    }
    // A tolerance because feet are converted to metres in float.
    QVERIFY(qAbs(m_widget->stripRangeInMetres() - nextStripMetres) < 0.01f);
}

void tst_printableechogramwidget::shortCutCarriesItsColumns()
{
    makeWidget();
    makeDepthValid();

    // A cut with nothing pending neither sends nor invents a column.
    transducer1()->setRange(range50m);
    QCOMPARE(m_strips.size(), 0);
    QCOMPARE(m_widget->pendingColumnCount(), 0);

    // Four columns are too few for a strip of their own: none is sent at the next change, and they
    // stay pending.
    feed(4);
    transducer1()->setRange(range500m);
    QCOMPARE(m_strips.size(), 0);
    QCOMPARE(m_widget->pendingColumnCount(), 4);

    // The limit counts the pending columns too, so 4 are taken off. The width of 600 below shows
    // that the four were carried into this strip.
    feed(m_widget->stripColumnLimitValue() - 4);
    QCOMPARE(m_strips.size(), 1);
    QCOMPARE(m_strips.first().echogramPicture.boundingRect().width(), 600);
    QCOMPARE(m_widget->pendingColumnCount(), 0);
}

void tst_printableechogramwidget::startInFeetLabelsStripsInFeet()
{
    options()->setScalesDepth(1);
    makeWidget();
    feed(600);
    QCOMPARE(m_strips.size(), 1);
    QCOMPARE(m_strips.first().depthUnit, QStringLiteral("ft"));
    // A round scale, not a conversion: 500 m would be 1640 ft.
    QCOMPARE(m_strips.first().depthRange, 1600);
}

// Checks how values become texts and when they are taken. A strip's texts are fixed at its first
// column: a value set between the cut and that column shows, one set after it does not.
void tst_printableechogramwidget::snapshotTexts()
{
    ESRuntime *values = runtime();
    values->setPropertyValid(QStringLiteral("LatitudeDegreesSigned"), false);
    values->setPropertyValid(QStringLiteral("LongitudeDegreesSigned"), false);
    values->setHeading(12.34);
    values->setPropertyValid(QStringLiteral("Heading"), true);
    values->setROT(-3.0);
    values->setPropertyValid(QStringLiteral("ROT"), true);
    values->setSpeedGPS(10.0);
    values->setPropertyValid(QStringLiteral("SpeedGPS"), true);
    values->setPropertyValid(QStringLiteral("SpeedSOGLog"), false);
    values->setSpeedSTWLog(4.56);
    values->setPropertyValid(QStringLiteral("SpeedSTWLog"), true);
    // The text shows the gain one higher than the setting, so 0 appears as "1" below.
    transducer1()->setCombinedGain(0);
    transducer1()->setPowerPercentage(50);
    transducer1()->setTvgPercentage(30);
    // An index, not a frequency in kHz; 7 shows as "0kHz" and the part number -1 as "NA".
    transducer1()->setSensorFrequency(7);
    transducer1()->setPartNumber(-1);

    makeWidget();
    feed(600);
    QCOMPARE(m_strips.size(), 1);
    const SensorTexts sensors = m_strips.first().sensorTexts;
    QCOMPARE(sensors.latitude, QStringLiteral("N/A"));
    QCOMPARE(sensors.longitude, QStringLiteral("N/A"));
    QCOMPARE(sensors.heading, QStringLiteral("12.3\u00b0"));
    QCOMPARE(sensors.rateOfTurn, QStringLiteral("-3.0\u00b0/min"));
    QCOMPARE(sensors.sogGps, QStringLiteral("10.0 kn"));
    QCOMPARE(sensors.sogLog, QStringLiteral("N/A"));
    QCOMPARE(sensors.stwLog, QStringLiteral("4.6 kn"));

    const TransducerTexts transducer = m_strips.first().transducerTexts;
    QCOMPARE(transducer.transducerNumber, QStringLiteral("1"));
    QCOMPARE(transducer.frequency, QStringLiteral("0kHz"));
    QCOMPARE(transducer.gain, QStringLiteral("1"));
    QCOMPARE(transducer.power, QStringLiteral("50%"));
    QCOMPARE(transducer.tvg, QStringLiteral("30%"));
    QCOMPARE(transducer.transducerName, QStringLiteral("NA"));

    // The snapshot is the strip's start: a later change shows in the next strip only.
    values->setHeading(200.0);
    // Starts the second strip with the heading at 200. The latitude and frequency set after this
    // come too late for it and must not appear.
    feed(10);
    values->setPropertyValid(QStringLiteral("LatitudeDegreesSigned"), true);
    values->setLatitudeDegreesSigned(QStringLiteral("59.12345"));
    transducer1()->setSensorFrequency(1);
    // Fills the strip to its limit, the 10 columns already fed being part of it.
    feed(m_widget->stripColumnLimitValue() - 10);
    QCOMPARE(m_strips.size(), 2);
    QCOMPARE(m_strips.at(1).sensorTexts.heading, QStringLiteral("200.0\u00b0"));
    QCOMPARE(m_strips.at(1).sensorTexts.latitude, QStringLiteral("N/A"));
    QCOMPARE(m_strips.at(1).transducerTexts.frequency, QStringLiteral("0kHz"));
}

void tst_printableechogramwidget::valuesOfAnotherKindShowMissing_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");

    QString blanks;
    // Made of digits and blanks only, 500 times six characters, so it is the form and length that
    // must be refused and not a foreign character.
    while (blanks.size() < 3000)
        blanks += QStringLiteral("59 12 ");
    // A position is shown as the text that was sent, not rounded, with a degree sign added. Limits
    // are 90 for latitude and 180 for longitude, either sign.
    QTest::newRow("latitude as sent") << "LatitudeDegreesSigned" << QVariant("-59.12345") << "-59.12345\u00b0";
    QTest::newRow("latitude of 3000 characters") << "LatitudeDegreesSigned" << QVariant(blanks) << "N/A";
    QTest::newRow("latitude past the pole") << "LatitudeDegreesSigned" << QVariant("90.5") << "N/A";
    QTest::newRow("latitude with a letter") << "LatitudeDegreesSigned" << QVariant("59.1N") << "N/A";
    // A pattern that ends in "$" alone would accept this, as that also matches before a final line
    // break.
    QTest::newRow("latitude with a line break") << "LatitudeDegreesSigned" << QVariant("59.1\n") << "N/A";
    QTest::newRow("longitude as sent") << "LongitudeDegreesSigned" << QVariant("179.999") << "179.999\u00b0";
    QTest::newRow("longitude beyond 180") << "LongitudeDegreesSigned" << QVariant("-180.01") << "N/A";
    // Its number is within range; the text is refused for its length.
    QTest::newRow("longitude of 30 decimals") << "LongitudeDegreesSigned" << QVariant("10." + QString(30, '1'))
                                              << "N/A";
    QTest::newRow("heading") << "Heading" << QVariant(359.9) << "359.9\u00b0";
    QTest::newRow("heading of 1e30") << "Heading" << QVariant(1e30) << "N/A";
    QTest::newRow("negative heading") << "Heading" << QVariant(-0.5) << "N/A";
    QTest::newRow("rate of turn of 1e300") << "ROT" << QVariant(-1e300) << "N/A";
    QTest::newRow("speed of 1e9 kn") << "SpeedGPS" << QVariant(1e9) << "N/A";
    // Negative is valid here and for the rate of turn, unlike for a heading.
    QTest::newRow("speed through the water astern") << "SpeedSTWLog" << QVariant(-2.0) << "-2.0 kn";
}

// The junction box's texts may hold anything in a runtime value: a page shows
// only a well-formed value of its kind, else the value as missing.
void tst_printableechogramwidget::valuesOfAnotherKindShowMissing()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    ESRuntime *values = runtime();
    // Kept in a variable because setProperty() takes a bare pointer into it.
    const QByteArray name = property.toLatin1();
    // False if ESRuntime declares no such property; Qt would then only add a dynamic one. A
    // mistyped name in a row thus fails here and not later as a wrong text.
    QVERIFY(values->setProperty(name.constData(), value));
    values->setPropertyValid(property, true);

    makeWidget();
    feed(600);
    QCOMPARE(m_strips.size(), 1);
    const SensorTexts sensors = m_strips.first().sensorTexts;
    // Maps the property's name to its text in the strip. A name not listed gives an empty string,
    // which no row expects.
    const QMap<QString, QString> texts{{"LatitudeDegreesSigned", sensors.latitude},
                                       {"LongitudeDegreesSigned", sensors.longitude},
                                       {"Heading", sensors.heading},
                                       {"ROT", sensors.rateOfTurn},
                                       {"SpeedGPS", sensors.sogGps},
                                       {"SpeedSTWLog", sensors.stwLog}};
    QCOMPARE(texts.value(property), shown);
    // Invalidates the odd value so that the tests after this one do not find it in force.
    values->setPropertyValid(property, false);
}

// Marks alone, without a column, already make a marks page with rows. A depth that reads as a
// number is rounded and given its unit, "12.34" as "12.3 m"; "abc" is printed as it came. With no
// box's time in force the times are named as the unit clock's.
void tst_printableechogramwidget::markRowsInTheMarksFile()
{
    makeWidget();
    MarkClass *markObject = ESDataClass::getInstance()->getMarkObject();
    QVERIFY(markObject);
    emit markObject->markReceived(0, QStringLiteral("Manual mark one"), QDateTime(), QStringLiteral("12.34"));
    emit markObject->markReceived(1, QStringLiteral("Manual mark two"), QDateTime(), QStringLiteral("abc"));
    const QStringList paths = announcementsOnDestruction();
    QCOMPARE(paths.size(), 2);
    const QString marks = toolOutput(QStringLiteral("pdftotext"), {paths.at(1), QStringLiteral("-")});
    for (const char *text : {"KVD410 Vorlund EchoSounder", "Date and Time", "Depth", "Message", "Manual mark one",
                             "12.3 m", "Manual mark two", "abc", "(unit clock)"}) {
        QVERIFY2(marks.contains(QLatin1String(text)), text);
    }
}

// Marks of the box taken in one zone, the zone changed before their page is
// filed: the strip writes each mark's time in UTC, as the page's header and
// time axis, and as the marks page lists it.
void tst_printableechogramwidget::markTimesOnThePageAsOnItsMarksPage()
{
    MachineClockAfter machineClock;
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    ApplicationClock::setLocalOffsetSecs(3600);
    ApplicationClock::setLocalTimeValid(true);
    makeWidget();
    MarkClass *markObject = ESDataClass::getInstance()->getMarkObject();
    const auto mark = [markObject] {
        // The same text for all three marks. The test does not expect a certain time; it compares
        // what the two pages print for them.
        markObject->deserialize(
            QStringLiteral("Type_Mark,Date=01-06-2024,Time=10-15-00,Depth=12.40,MarkData=ManualMark"));
        // The strip's marks layer takes its marks queued.
        QCoreApplication::processEvents();
    };
    // Each plate stands left of its mark's line, whole inside its strip.
    feed(300);
    mark();
    feed(150);
    ApplicationClock::setLocalOffsetSecs(-18000);
    mark();
    // The first two marks stand at columns 300 and 450. This feed runs past the limit of 600, so
    // the third, at column 1200, falls in a later strip.
    feed(450);
    feed(300);
    mark();
    feed(20);
    const QStringList paths = announcementsOnDestruction();
    // A page may fill up along the way and start another pair, so all paths are searched below.
    QVERIFY(paths.size() >= 2);

    // Takes each time of day on the page except the header's, which is followed by " (UTC)". The "
    // UTC" is optional so that a label lacking it is still collected and then fails the
    // comparison.
    static const QRegularExpression stripTime(QStringLiteral("\\b(\\d\\d:\\d\\d:\\d\\d)( UTC)?(?! \\(UTC\\))"));
    static const QRegularExpression listed(QStringLiteral("\\d\\d \\w{3} \\d{4} +(\\d\\d:\\d\\d:\\d\\d) \\(UTC\\)"));
    QStringList printed;
    QStringList rows;
    for (const QString &path : paths) {
        if (path.contains(QStringLiteral("_Echogram_"))) {
            for (auto match = stripTime.globalMatch(PdfWords::read(path).text()); match.hasNext();)
                printed << match.next().captured(0);
        } else {
            const QString marks = toolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
            // Adds the ending a label on the strip has, so both lists can be compared as text.
            for (auto match = listed.globalMatch(marks); match.hasNext();)
                rows << match.next().captured(1) + QStringLiteral(" UTC");
        }
    }
    // Without this, two empty lists would also be equal.
    QCOMPARE(rows.size(), 3);
    // Text is read from a page by its layout and not by time, so both lists are sorted first.
    printed.sort();
    rows.sort();
    QCOMPARE(printed, rows);
}

void tst_printableechogramwidget::markTakenBeforeTheBoxTimeNamedByIt_data()
{
    // Columns before the box's time comes, after the mark's 100: 500 cut the
    // mark's strip before it; none means it does not come before the pair is filed.
    QTest::addColumn<int>("columnsBeforeBoxTime");
    QTest::newRow("the box's time comes before the mark's strip is cut") << 50;
    // 100 + 550 = 650 columns: the strip with the mark is cut at 600, while only the unit's own
    // clock is known, and its label has to be named afresh later.
    QTest::newRow("the box's time comes after the mark's strip is cut") << 550;
    QTest::newRow("the pair filed before the box's time comes") << -1;
}

// The unit's own clock three hours behind and no time of the box's yet when
// a mark comes: once the box's time comes before the pair is filed, the
// strip's label and the marks page name the mark by the box's time of its
// instant, as the page's header names its first column, not by the unit's
// clock; a pair filed before says on both pages that its times are the
// unit's clock, and nowhere UTC.
void tst_printableechogramwidget::markTakenBeforeTheBoxTimeNamedByIt()
{
    QFETCH(int, columnsBeforeBoxTime);
    MachineClockAfter machineClock;
    const qint64 behindMs = 3 * 3600 * 1000LL;
    ApplicationClock::setSystemClockStepForTests(-behindMs);
    makeWidget();
    // True time, not the unit's: the step set above is seen by ApplicationClock alone.
    const QDateTime started = QDateTime::currentDateTimeUtc();
    feed(100);
    const QDateTime markedAt = QDateTime::currentDateTimeUtc();
    ESDataClass::getInstance()->getMarkObject()->deserialize(
        QStringLiteral("Type_Mark,Date=01-06-2024,Time=10-15-00,Depth=12.40,MarkData=ManualMark"));
    QCoreApplication::processEvents();
    const bool boxTime = columnsBeforeBoxTime >= 0;
    if (boxTime) {
        feed(columnsBeforeBoxTime);
        ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
        ApplicationClock::setUtcValid(true);
    }
    // Fed in all three rows. The longest comes to 750 columns, which leaves the page unfilled, so
    // there is a single pair.
    feed(100);
    const QStringList paths = announcementsOnDestruction();
    QCOMPARE(paths.size(), 2);

    const QString clock = boxTime ? QStringLiteral("UTC") : QStringLiteral("unit clock");
    // How far the printed times are from the true ones: none on the box's clock, 10800000 ms back
    // on the unit's.
    const qint64 shownOffMs = boxTime ? 0 : -behindMs;
    // Compares times of day within two seconds, also across midnight: 23:59:59 and 00:00:01 are
    // 86398 s apart one way and 86400 - 86398 = 2 the other.
    const auto near = [](const QString &text, const QDateTime &at) {
        const int apart = qAbs(QTime::fromString(text, QStringLiteral("hh:mm:ss")).secsTo(at.time()));
        return qMin(apart, 86400 - apart) <= 2;
    };
    const PdfWords page = PdfWords::read(paths.at(0));
    const QString header = page.headerDateTime();
    // Split at blanks, the header is day, month, year, time and clock, so section 3 is the time.
    QVERIFY2(header.endsWith(QStringLiteral(" (") + clock + QLatin1Char(')'))
                 && near(header.section(QLatin1Char(' '), 3, 3), started.addMSecs(shownOffMs)),
             qPrintable(header));
    // The mark's "ManualMark" is printed as two words, after its time and the name of the clock.
    const QRegularExpression label(QStringLiteral("\\b(\\d\\d:\\d\\d:\\d\\d) ") + clock
                                   + QStringLiteral(" Manual Mark"));
    const QRegularExpressionMatch onStrip = label.match(page.text());
    QVERIFY2(onStrip.hasMatch() && near(onStrip.captured(1), markedAt.addMSecs(shownOffMs)),
             qPrintable(header + QLatin1Char('\n') + page.text()));
    const QRegularExpression listed(QStringLiteral("\\d\\d \\w{3} \\d{4} +(\\d\\d:\\d\\d:\\d\\d) \\(") + clock
                                    + QStringLiteral("\\)"));
    const QString marks = toolOutput(QStringLiteral("pdftotext"), {paths.at(1), QStringLiteral("-")});
    const QRegularExpressionMatch row = listed.match(marks);
    QVERIFY2(row.hasMatch() && near(row.captured(1), markedAt.addMSecs(shownOffMs)), qPrintable(marks));
    if (!boxTime) {
        QVERIFY2(!page.text().contains(QStringLiteral("UTC")), qPrintable(page.text()));
        QVERIFY2(!marks.contains(QStringLiteral("UTC")), qPrintable(marks));
    }
}

// No column comes, the unit's own clock three hours behind: the pair holds
// marks only and is named by its first. The box's time comes before it is
// filed: its name takes the box's time of that mark, as its marks page does.
void tst_printableechogramwidget::pairOfMarksOnlyTakesTheBoxTimeOnceItComes()
{
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(-3 * 3600 * 1000LL);
    makeWidget();
    const QDateTime markedAt = QDateTime::currentDateTimeUtc();
    ESDataClass::getInstance()->getMarkObject()->deserialize(
        QStringLiteral("Type_Mark,Date=01-06-2024,Time=10-15-00,Depth=12.40,MarkData=ManualMark"));
    // The strip's marks layer takes the mark queued. It has to be in before the box's time is
    // given, as the test is about a mark taken without it.
    QCoreApplication::processEvents();
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    const QStringList paths = announcementsOnDestruction();
    QCOMPARE(paths.size(), 2);

    const QString marks = toolOutput(QStringLiteral("pdftotext"), {paths.at(1), QStringLiteral("-")});
    static const QRegularExpression listed(QStringLiteral("(\\d\\d \\w{3} \\d{4}) +(\\d\\d:\\d\\d:\\d\\d) \\(UTC\\)"));
    const QRegularExpressionMatch row = listed.match(marks);
    QVERIFY2(row.hasMatch(), qPrintable(marks));
    QDateTime listedAt = QLocale(QLocale::English, QLocale::UnitedKingdom)
                             .toDateTime(row.captured(1) + QLatin1Char(' ') + row.captured(2),
                                         QStringLiteral("dd MMM yyyy hh:mm:ss"));
    // Relabels the parsed digits as UTC; otherwise secsTo() would add the zone of the machine.
    listedAt.setTimeSpec(Qt::UTC);
    QVERIFY2(qAbs(markedAt.secsTo(listedAt)) <= 2, qPrintable(marks));
    for (const QString &path : paths) {
        // Reads the time back from the name itself, for the echogram as well, though no column was
        // ever drawn on it.
        const QDateTime named = logNameTime(QFileInfo(path).fileName());
        QVERIFY2(qAbs(markedAt.secsTo(named)) <= 2, qPrintable(path + QStringLiteral(" for a mark at ")
                                                               + markedAt.toString(Qt::ISODate)));
    }
}

void tst_printableechogramwidget::runAtHalfTheRangeFillsUpperHalf()
{
    makeWidget();
    // The columns span 250 m on a strip of 500 m, so their 500 samples are squeezed into 250 of
    // the 500 rows. Every pixel above is expected painted and none below.
    feed(600, -100.0, 250.0, 200);
    QCOMPARE(m_strips.size(), 1);
    const QImage image = replay(m_strips.first().echogramPicture);
    QCOMPARE(countPixels(image, QRect(0, 0, 600, 250), isNotWhite), 600 * 250);
    QCOMPARE(countPixels(image, QRect(0, 250, 600, 250), isNotWhite), 0);
}

void tst_printableechogramwidget::runWithoutRangeStaysBlank()
{
    makeWidget();
    // A column range of 0 gives no scale to place samples by. The columns still count and take up
    // their width, but nothing is drawn, even with samples of 200.
    feed(600, -100.0, 0.0, 200);
    QCOMPARE(m_strips.size(), 1);
    QCOMPARE(m_strips.first().echogramPicture.boundingRect().width(), 600);
    const QImage image = replay(m_strips.first().echogramPicture);
    QCOMPARE(countPixels(image, image.rect(), isNotWhite), 0);
}

void tst_printableechogramwidget::bottomLine()
{
    makeWidget();
    // Strip of 500 m: one row a metre.
    feed(300, 50.0);
    // Columns 300 to 598; with the single one after it the strip reaches its 600 and is cut.
    feed(299, 400.0);
    feed(1, 300.0);
    QCOMPARE(m_strips.size(), 1);
    const QImage image = replay(m_strips.first().echogramPicture);

    // A few rows around the expected one, to leave room for the width of the line.
    QVERIFY(countPixels(image, QRect(100, 48, 1, 5), isDark) > 0);
    QVERIFY(countPixels(image, QRect(450, 398, 1, 5), isDark) > 0);
    // Rows 350 apart are not joined.
    QCOMPARE(countPixels(image, QRect(298, 60, 4, 330), isDark), 0);
    // The newest column is the rightmost one, the oldest the leftmost.
    QVERIFY(countPixels(image, QRect(599, 299, 1, 3), isDark) > 0);
    QVERIFY(countPixels(image, QRect(0, 48, 2, 5), isDark) > 0);
    QCOMPARE(countPixels(image, QRect(0, 290, 2, 20), isDark), 0);

    const QImage bar = replay(m_strips.first().statusBarPicture);
    // Row 498 lies in the status bar at the foot of the 500 rows: green where the column has a
    // valid bottom, red where not.
    QCOMPARE(bar.pixel(300, 498), qRgb(0, 255, 0));
}

void tst_printableechogramwidget::peerBottomDepths_data()
{
    QTest::addColumn<QString>("depth");
    QTest::addColumn<bool>("bottomValid");
    QTest::addColumn<QString>("stored");

    // Strip of 500 m: the first 300 columns lie at 30 m, the last 300 carry the peer's value.
    // A value a float cannot hold reaches the strip as no bottom.
    QTest::newRow("zero") << QStringLiteral("0") << false << QStringLiteral("0");
    QTest::newRow("negative") << QStringLiteral("-5") << false << QStringLiteral("-5");
    QTest::newRow("deeper than the strip") << QStringLiteral("700") << true << QStringLiteral("700");
    // Just within a float, whose limit is about 3.4e38, so it counts as a valid bottom: the bar is
    // green although the line would lie far below the strip.
    QTest::newRow("huge") << QStringLiteral("3e+38") << true << QStringLiteral("3e+38");
    // Beyond a float: the buffer holds -100 instead, which is negative and so no bottom.
    QTest::newRow("infinity") << QStringLiteral("inf") << false << QStringLiteral("-100");
    QTest::newRow("minus infinity") << QStringLiteral("-inf") << false << QStringLiteral("-100");
    QTest::newRow("not a number") << QStringLiteral("nan") << false << QStringLiteral("-100");
}

void tst_printableechogramwidget::peerBottomDepths()
{
    QFETCH(QString, depth);
    QFETCH(bool, bottomValid);
    QFETCH(QString, stored);

    makeWidget();
    feed(300, 30.0);
    feedText(300, depth);
    {
        EchosounderDataBuffer *buffer = m_widget->dataBuffer();
        // The lock is given back before the comparison, because a failing QCOMPARE returns at once
        // and would leave the buffer locked. Index 0 holds the peer's value here, so it counts
        // from the newest column.
        buffer->lock();
        const float held = buffer->getBottomDepthAt(0);
        buffer->unlock();
        // Compared as text of six digits, since 3e38 as a float differs from the double in later
        // digits.
        QCOMPARE(QString::number(double(held)), QString::number(stored.toDouble()));
    }
    QCOMPARE(m_strips.size(), 1);

    // Replayed on a page three strips high: nothing may reach below the strip.
    const QImage image = replay(m_strips.first().echogramPicture, 1500);
    QVERIFY(countPixels(image, QRect(100, 29, 1, 3), isDark) > 0);
    // Starts at column 302 to leave out the joint at 300. Down to row 1500 no line may appear,
    // whether the depth is refused or merely too deep.
    QCOMPARE(countPixels(image, QRect(302, 0, 298, 1500), isDark), 0);
    QCOMPARE(countPixels(image, QRect(0, 500, 600, 1000), isDark), 0);
    const QImage bar = replay(m_strips.first().statusBarPicture);
    QCOMPARE(bar.pixel(100, 498), qRgb(0, 255, 0));
    QCOMPARE(bar.pixel(450, 498), bottomValid ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
}

void tst_printableechogramwidget::echoAndBottomLineShareTheScale_data()
{
    QTest::addColumn<int>("columnLength");
    QTest::addColumn<int>("bufferRange");

    // A strip of 100 m; the seabed lies at 30 m in the samples and in the depth.
    QTest::newRow("1000 samples over 100 m") << 1000 << 100;
    QTest::newRow("250 samples over 100 m") << 250 << 100;
    QTest::newRow("1000 samples over 200 m") << 1000 << 200;
    QTest::newRow("250 samples over 50 m") << 250 << 50;
}

// The samples and the depth value reach the strip by separate ways, one scaled by the column's
// length and range, the other by the strip's range. The seabed is put at 30 m in both, and line
// and echo have to meet whatever the length and range of the column.
void tst_printableechogramwidget::echoAndBottomLineShareTheScale()
{
    QFETCH(int, columnLength);
    QFETCH(int, bufferRange);

    transducer1()->setRange(range100m);
    // A buffer of the test's own, as the length of a column differs from row to row while
    // feedText() sends 500 samples.
    m_ownBuffer = std::make_unique<EchosounderDataBuffer>(600, columnLength);
    const int seabed = 30 * columnLength / bufferRange;
    QByteArray samples(columnLength, char(0));
    // Swaps the tail for one of equal length, so the column keeps its size: 0 above the seabed,
    // 128 from it down.
    samples.replace(seabed, columnLength - seabed, QByteArray(columnLength - seabed, char(128)));
    for (int i = 0; i < 600; ++i)
        m_ownBuffer->addColumn(samples.constData(), columnValues(QStringLiteral("30"), bufferRange));

    makeWidget();
    // From here the strip is drawn from m_ownBuffer, already full. The feed after it goes to the
    // shared store and only carries the widget to the end of its strip; its zero samples and depth
    // of -100 are not what is drawn.
    m_widget->useEchoBuffer(m_ownBuffer.get());
    feed(600);
    QCOMPARE(m_strips.size(), 1);
    QCOMPARE(m_strips.first().depthRange, 100);
    const QImage image = replay(m_strips.first().echogramPicture);

    // 30 m of 100 m is row 150: the line lies on it, the echo starts under it.
    QVERIFY(countPixels(image, QRect(300, 149, 1, 3), isDark) > 0);
    QCOMPARE(countPixels(image, QRect(300, 0, 1, 148), isYellowEcho), 0);
    QCOMPARE(countPixels(image, QRect(300, 152, 1, 10), isYellowEcho), 10);
    // The echo ends with the column's own range.
    const int echoEnd = qMin(500, 5 * bufferRange);
    // At 100 m over 500 rows a metre is 5 rows: a column of 50 m ends at row 250, one of 200 m is
    // cut off at 500.
    QCOMPARE(countPixels(image, QRect(300, echoEnd - 10, 1, 10), isYellowEcho), 10);
    // When the echo fills the strip this rectangle has no height and counts 0.
    QCOMPARE(countPixels(image, QRect(300, echoEnd, 1, 500 - echoEnd), isYellowEcho), 0);
}

void tst_printableechogramwidget::alarmLine_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<bool>("secondLine");
    // Where the vertical piece between the old and the new alarm row must be, some rows short of
    // both ends; a null rectangle means nothing red at all.
    QTest::addColumn<QRect>("connector");

    // Strip of 500 m; the alarm changes after 300 of its 600 columns.
    QTest::newRow("below 0.01 draws nothing") << 0.005 << 0.001 << false << QRect();
    QTest::newRow("beyond the range draws nothing") << 600.0 << 700.0 << false << QRect();
    // Off counts as the top and beyond the range as the foot, so the change is seen as a stroke
    // down the strip with no level line on either side.
    QTest::newRow("off to beyond draws a connector only") << 0.0 << 600.0 << false << QRect(299, 5, 3, 490);
    QTest::newRow("in range draws its line") << 100.0 << 200.0 << true << QRect(299, 105, 3, 90);
}

void tst_printableechogramwidget::alarmLine()
{
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(bool, secondLine);
    QFETCH(QRect, connector);

    setup()->getAlertSetup()->setAlarmShallow(first);
    makeWidget();
    feed(300);
    // The change must not cut the strip: both alarms belong to the one picture checked below.
    setup()->getAlertSetup()->setAlarmShallow(second);
    feed(300);
    QCOMPARE(m_strips.size(), 1);
    const QImage image = replay(m_strips.first().echogramPicture);

    if (connector.isNull()) {
        QCOMPARE(countPixels(image, image.rect(), isRed), 0);
        return;
    }
    // At least one red pixel for each row, the test for an unbroken stroke.
    QVERIFY(countPixels(image, connector, isRed) >= connector.height());
    // One row a metre. For 600 the rows lie outside the picture and countPixels() gives 0, which
    // fits secondLine being false.
    const int row = int(second);
    QCOMPARE(countPixels(image, QRect(400, row - 1, 1, 3), isRed) > 0, secondLine);
    // Left of the change and far below it nothing may be red: the new alarm does not reach back
    // over the older columns.
    QCOMPARE(countPixels(image, QRect(100, 400, 150, 90), isRed), 0);
}

void tst_printableechogramwidget::alarmFollowsTheDepthUnit()
{
    // 30 m is 98.4 ft: on a strip of 1600 ft it sits at row 30, as on one of 500 m.
    setup()->getAlertSetup()->setAlarmShallow(30.0);
    makeWidget();
    makeDepthValid();
    feed(100);
    // Cuts the strip of 100 columns in metres; the next one is in feet.
    options()->setScalesDepth(1);
    QCOMPARE(m_strips.size(), 1);
    feed(m_widget->stripColumnLimitValue());
    QCOMPARE(m_strips.size(), 2);
    QCOMPARE(m_strips.at(1).depthUnit, QStringLiteral("ft"));
    QCOMPARE(m_strips.at(1).depthRange, 1600);

    const QImage metres = replay(m_strips.at(0).echogramPicture);
    const QImage feet = replay(m_strips.at(1).echogramPicture);
    // Column 550 serves both strips: columns are set against the right edge, so the 100 of the
    // first lie at 500 to 599. In feet the row is 98.4 * 500 / 1600 = 30.75, within the rows
    // tested.
    QVERIFY(countPixels(metres, QRect(550, 29, 1, 3), isRed) > 0);
    QVERIFY(countPixels(feet, QRect(550, 29, 1, 3), isRed) > 0);
    // These two catch a mixed-up unit: 98.4 taken for metres would lie near row 98, and 30 taken
    // for feet at 30 * 500 / 1600, near row 9.
    QCOMPARE(countPixels(feet, QRect(300, 40, 1, 460), isRed), 0);
    QCOMPARE(countPixels(feet, QRect(300, 0, 1, 25), isRed), 0);
}

QTEST_MAIN(tst_printableechogramwidget)
#include "tst_printableechogramwidget.moc"
