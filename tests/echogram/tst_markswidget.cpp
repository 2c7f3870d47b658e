/*
 * Drives MarksWidget, the overlay that draws marks as vertical lines with text plates, and checks
 * both its data and its pixels. Marks enter through addLabelAtTime(), through the shared mark
 * object once live marks are enabled, or in bulk through setMarksFromHistory(). The tests then
 * read labels, times, rows, ages and x positions, or paint the overlay into an image and probe
 * single pixels. The overlays are mostly 600 pixels wide for 600 seconds, so one second of age is
 * one pixel. Time zone tests change the shared ApplicationClock and watch when the overlay asks to
 * be redrawn.
 */
#include "echogram/markswidget.h"

#include "app/applicationclock.h"
#include "echogram/markclass.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "history/basichistorypoint.h"
#include "instrument/esdataclass.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>
#include <memory>

namespace {

// Views index the separate label, time and row lists the overlay keeps. Views 0 and 1 match the
// mark classes 0 and 1 of classifyMark(), and 3 shows the classes together. The same numbers go to
// changeShownMarkType().
constexpr int allView = 3;
constexpr int alertView = 0;
constexpr int basicView = 1;

QDateTime at(int hour, int minute, int second)
{
    // A fixed UTC instant keeps the expected texts independent of the day the test runs.
    return QDateTime(QDate(2026, 5, 4), QTime(hour, minute, second), Qt::UTC);
}

BasicHistoryPoint markPoint(const QDateTime &time, const QString &text)
{
    BasicHistoryPoint point;
    point.dateTime = time;
    point.secondDateTime = time;
    point.mark.text = text;
    point.mark.isMark = true;
    return point;
}

// A live overlay as the echogram builds it: every channel, ten minutes, 60 marks.
std::unique_ptr<MarksWidget> liveOverlay(int channel = -1)
{
    // Arguments are the channel, the time span in seconds, the size in pixels and the largest
    // number of marks. With 600 seconds on 600 pixels the row height and x values below can be
    // worked out by hand.
    auto overlay = std::make_unique<MarksWidget>(channel, 600, QSize(600, 300), 60);
    overlay->changeShownMarkType(3);
    return overlay;
}

// A mark placed by its age: its line stands at x = 600 - age - 1.
void addAged(MarksWidget &overlay, const QString &text, int age)
{
    // The newest time is fixed at 12:00:00, so an age of 300 gives the time text 11:55:00 and a
    // line at x = 299.
    const QDateTime newest = at(12, 0, 0);
    overlay.addLabelAtTime(-1, text, newest.addSecs(-age), true, 0, newest, newest.addSecs(-age));
}

// The plate's fill as it comes out on the black beneath.
QRgb plateOnBlack()
{
    // The half-transparent grey is blended by a painter of the same image format as the picture
    // from paint(). The tests compare pixels for equality, and a value worked out by hand, roughly
    // 120 * 150 / 255 = 71, could miss by a rounding step.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::black);
    QPainter painter(&pixel);
    painter.fillRect(pixel.rect(), QColor(120, 120, 120, 150));
    painter.end();
    return pixel.pixel(0, 0);
}

QImage paint(MarksWidget &overlay)
{
    // Black beneath means that a pixel still black was not painted, which the tests use to tell
    // that a line or plate is absent.
    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    overlay.drawMarks(&painter);
    painter.end();
    return picture;
}

} // namespace

class tst_markswidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void classification_data();
    void classification();
    void liveMarksFromTheMarkObject();
    void liveGrouping_data();
    void liveGrouping();
    void channelFilter();
    void rowsStackAndRestart();
    void maximumKeepsRebootMarks();
    void marksAgeOutAfterADay();
    void farHistoryOffsetPlacesMarksWithoutOverflow();
    void history_data();
    void history();
    void lineColours_data();
    void lineColours();
    void visibilityAndShownClass();
    void renderToPicture();
    void labelsReadWhole_data();
    void labelsReadWhole();
    void platesStandClearOfKeptOutAreas_data();
    void platesStandClearOfKeptOutAreas();
    void timesFollowTheDisplayZone();
    void markStampedBeforeANewZoneReadsInIt_data();
    void markStampedBeforeANewZoneReadsInIt();
    void markStampedByTheUnitClockTakesTheBoxTime_data();
    void markStampedByTheUnitClockTakesTheBoxTime();

private:
    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_markswidget::initTestCase()
{
    // Marks read in the zone of the panel's clock, here the machine's: UTC.
    qputenv("TZ", "UTC");
    ::tzset();
    // The zone is set above before anything asks for the time; otherwise a mark at 12:00 would
    // read in the zone of the machine running the test.
    m_workDir = std::make_unique<TestWorkDir>();
    QVERIFY(ESDataClass::getInstance()->getMarkObject());
}

void tst_markswidget::classification_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("markClass");
    QTest::addColumn<int>("kind");

    // Class 0 gathers alarms, warnings, reboots and manual marks, class 1 the setting changes, and
    // class 2 the setting changes made automatically. The kind is finer: 0 alarm, 1 warning, 2
    // reboot, 3 manual, 4 basic, 5 automatic.
    QTest::newRow("alarm") << QStringLiteral("Shallow Alarm") << 0 << 0;
    QTest::newRow("alert") << QStringLiteral("Alert raised") << 0 << 0;
    QTest::newRow("Alr") << QStringLiteral("Alr Ack") << 0 << 0;
    QTest::newRow("warning") << QStringLiteral("Warn depth") << 0 << 1;
    QTest::newRow("reboot") << QStringLiteral("Reboot") << 0 << 2;
    QTest::newRow("manual") << QStringLiteral("Manual Mark") << 0 << 3;
    // The text matches both Manual and Alarm; the manual kind is tested first and wins, so such a
    // mark is not treated as an alarm.
    QTest::newRow("first match counts") << QStringLiteral("Manual Alarm") << 0 << 3;
    // Reboot is matched with its capital letter. In lower case the text falls through to the basic
    // class, which matters in history_data(), where such a mark loses its protection from removal.
    QTest::newRow("lower-case reboot is basic") << QStringLiteral("reboot") << 1 << 4;
    QTest::newRow("range") << QStringLiteral("Range=200m") << 1 << 4;
    QTest::newRow("range auto") << QStringLiteral("Range=200m auto") << 1 << 4;
    QTest::newRow("gain") << QStringLiteral("Gain=5") << 1 << 4;
    QTest::newRow("gain auto") << QStringLiteral("Gain=5 auto") << 2 << 5;
    QTest::newRow("AUTO") << QStringLiteral("TVG=65% AUTO") << 2 << 5;
}

void tst_markswidget::classification()
{
    QFETCH(QString, text);
    QFETCH(int, markClass);
    QFETCH(int, kind);

    // No row expects -1, so an output that classifyMark() leaves unwritten fails the comparison.
    int foundClass = -1;
    int foundKind = -1;
    MarksWidget::classifyMark(text, &foundClass, &foundKind);
    QCOMPARE(foundClass, markClass);
    QCOMPARE(foundKind, kind);
}

void tst_markswidget::liveMarksFromTheMarkObject()
{
    MarkClass *markObject = ESDataClass::getInstance()->getMarkObject();
    auto overlay = liveOverlay();
    overlay->setLiveMarksEnabled(true);
    // Enabling twice must not connect twice: the single signal below has to give one mark, not
    // two.
    overlay->setLiveMarksEnabled(true);
    QSignalSpy updated(overlay.get(), &MarksWidget::widgetUpdated);

    emit markObject->markReceived(-1, QStringLiteral("Range=100m"), at(12, 0, 5), QStringLiteral("12.3"));
    // An overlay in the mark's own thread takes it at once, and once.
    QCOMPARE(overlay->markCount(), 1);
    // Events are processed before the second count so that a delivery still waiting in the queue
    // would show up as an extra mark.
    QCoreApplication::processEvents();
    QCOMPARE(overlay->markCount(), 1);

    markObject->deserialize(QStringLiteral(
        "Type_Mark,Date=04-05-2026,Time=12-01-07,Depth=12.3,MarkData=TransducerSetup1##Range//6"));
    QCoreApplication::processEvents();
    QCOMPARE(overlay->labelTexts(allView), (QStringList{"R", "Range=200m"}));
    // The first mark is cut to hours and minutes because a newer range follows it. The second is
    // stamped with the time of reception, which the test cannot know, so just the length of
    // hh:mm:ss is checked.
    QCOMPARE(overlay->timeTexts(allView).first(), QStringLiteral("12:00"));
    QCOMPARE(overlay->timeTexts(allView).last().size(), 8);
    QCOMPARE(updated.count(), 2);
    // Both marks stand at the right edge although their stamps lie far apart: a live mark starts
    // at age 0, and 600 * (600 - 0) / 600 = 600.
    QCOMPARE(overlay->xPositions(), (QList<int>{600, 600}));

    overlay->setLiveMarksEnabled(false);
    emit markObject->markReceived(-1, QStringLiteral("Manual Mark"), at(12, 2, 0), QString());
    QCoreApplication::processEvents();
    QCOMPARE(overlay->markCount(), 2);
}

void tst_markswidget::liveGrouping_data()
{
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QStringList>("all");
    QTest::addColumn<QStringList>("basic");
    QTest::addColumn<QStringList>("alert");
    QTest::addColumn<QList<bool>>("timeCut");

    // A newer mark shortens older ones of its group to a code and cuts their time to hh:mm. A
    // range gives way to the very next range, so Range=100m becomes R at once.
    QTest::newRow("range then range") << QStringList{"Range=100m", "Range=200m"}
                                      << QStringList{"R", "Range=200m"} << QStringList{"R", "Range=200m"}
                                      << QStringList{"", ""} << QList<bool>{true, false};
    // Outside the range and alarm groups a mark keeps its label until three newer ones follow in
    // the same view. Gain=5 has three followers in the view of everything and becomes G, but two
    // in the basic view, where the manual mark does not count, and stays whole there.
    QTest::newRow("four others")
        << QStringList{"Gain=5", "TVG=65%", "Power=100%", "Manual Mark"}
        << QStringList{"G", "TVG=65%", "Power=100%", "Manual Mark"}
        << QStringList{"Gain=5", "TVG=65%", "Power=100%", ""} << QStringList{"", "", "", "Manual Mark"}
        << QList<bool>{true, false, false, false};
    QTest::newRow("a fourth basic mark") << QStringList{"Gain=5", "TVG=65%", "Power=100%", "Transducer=HXA060"}
                                         << QStringList{"G", "TVG=65%", "Power=100%", "Transducer=HXA060"}
                                         << QStringList{"G", "TVG=65%", "Power=100%", "Transducer=HXA060"}
                                         << QStringList{"", "", "", ""} << QList<bool>{true, false, false, false};
    // Seven marks leave the last three whole, so the first four show their codes, T, P, M and S.
    // In the alert view the manual mark is alone and keeps its label.
    QTest::newRow("codes of the other group") << QStringList{"TVG=1%", "Power=1%", "Manual Mark", "Transducer=X", "Gain=1", "Gain=2", "Gain=3"}
        << QStringList{"T", "P", "M", "S", "Gain=1", "Gain=2", "Gain=3"}
        << QStringList{"T", "P", "", "S", "Gain=1", "Gain=2", "Gain=3"}
        << QStringList{"", "", "Manual Mark", "", "", "", ""}
        << QList<bool>{true, true, true, true, false, false, false};
    QTest::newRow("two alarms") << QStringList{"Shallow Alarm", "Deep Alarm"} << QStringList{"A", "Deep Alarm"}
                                << QStringList{"", ""} << QStringList{"A", "Deep Alarm"}
                                << QList<bool>{true, false};
    // Warnings and alarms form one group, so an alarm shortens the warning before it.
    QTest::newRow("warning then alarm") << QStringList{"Warn depth", "Deep Alarm"}
                                        << QStringList{"W", "Deep Alarm"} << QStringList{"", ""}
                                        << QStringList{"W", "Deep Alarm"} << QList<bool>{true, false};
    // An acknowledged mark gets the code UA instead of the W or A of its kind.
    QTest::newRow("acknowledged then alarm") << QStringList{"Warn Ack", "Deep Alarm"}
                                             << QStringList{"UA", "Deep Alarm"} << QStringList{"", ""}
                                             << QStringList{"UA", "Deep Alarm"} << QList<bool>{true, false};
    // A reboot mark is exempt from the code, but three newer marks still cut its time.
    QTest::newRow("reboot keeps its label") << QStringList{"Reboot", "Gain=1", "Gain=2", "Gain=3"}
                                            << QStringList{"Reboot", "Gain=1", "Gain=2", "Gain=3"}
                                            << QStringList{"", "Gain=1", "Gain=2", "Gain=3"}
                                            << QStringList{"Reboot", "", "", ""}
                                            << QList<bool>{true, false, false, false};
}

void tst_markswidget::liveGrouping()
{
    QFETCH(QStringList, marks);
    QFETCH(QStringList, all);
    QFETCH(QStringList, basic);
    QFETCH(QStringList, alert);
    QFETCH(QList<bool>, timeCut);

    auto overlay = liveOverlay();
    for (int i = 0; i < marks.size(); ++i)
        overlay->addLabelAtTime(-1, marks.at(i), at(12, 0, 10 + i));

    QCOMPARE(overlay->labelTexts(allView), all);
    QCOMPARE(overlay->labelTexts(basicView), basic);
    QCOMPARE(overlay->labelTexts(alertView), alert);
    const QStringList times = overlay->timeTexts(allView);
    for (int i = 0; i < marks.size(); ++i) {
        // Mark i was stamped at 12:00:10 plus i seconds; cutting that text to five characters
        // leaves 12:00.
        const QString full = at(12, 0, 10 + i).toString(QStringLiteral("hh:mm:ss"));
        QCOMPARE(times.at(i), timeCut.at(i) ? full.left(5) : full);
    }
}

void tst_markswidget::channelFilter()
{
    // Channel -1 means every channel, on both sides: a mark with -1 appears on the overlay of
    // channel 0, and an overlay made with -1 takes marks of any channel.
    auto overlay = liveOverlay(0);
    overlay->addLabelAtTime(1, QStringLiteral("Gain=1"), at(12, 0, 0));
    overlay->addLabelAtTime(0, QStringLiteral("Gain=2"), at(12, 0, 0));
    overlay->addLabelAtTime(-1, QStringLiteral("Manual Mark"), at(12, 0, 0));
    QCOMPARE(overlay->labelTexts(allView), (QStringList{"Gain=2", "Manual Mark"}));

    auto everyChannel = liveOverlay(-1);
    everyChannel->addLabelAtTime(1, QStringLiteral("Gain=1"), at(12, 0, 0));
    QCOMPARE(everyChannel->markCount(), 1);
}

void tst_markswidget::rowsStackAndRestart()
{
    auto overlay = liveOverlay();
    for (int i = 0; i < 10; ++i)
        overlay->addLabelAtTime(-1, QStringLiteral("Gain=%1").arg(i), at(12, 0, i));
    // Rows start at 3 and are 33 pixels apart. After 267 the next would begin at 300, the height
    // of the overlay, so the tenth mark starts again at the top.
    QCOMPARE(overlay->rowPositions(allView), (QList<int>{3, 36, 69, 102, 135, 168, 201, 234, 267, 3}));

    // One channel's overlay keeps its boxes in the upper four fifths.
    auto channelOverlay = liveOverlay(1);
    for (int i = 0; i < 9; ++i)
        channelOverlay->addLabelAtTime(1, QStringLiteral("Gain=%1").arg(i), at(12, 0, i));
    // Four fifths of 300 is 240: a row may begin at 234, but the next at 267 lies past the limit
    // and wraps to 3.
    QCOMPARE(channelOverlay->rowPositions(allView), (QList<int>{3, 36, 69, 102, 135, 168, 201, 234, 3}));

    // Plates keep above a floor (the hours of the time scale, the bars over
    // the lower edge): the next row that would reach it starts at the top.
    auto floored = liveOverlay(1);
    floored->setPlateFloor(150);
    for (int i = 0; i < 6; ++i)
        floored->addLabelAtTime(1, QStringLiteral("Gain=%1").arg(i), at(12, 0, i));
    // The row at 102 ends at 135, above the floor of 150. One at 135 would end at 168, so the
    // fifth mark returns to 3.
    QCOMPARE(floored->rowPositions(allView), (QList<int>{3, 36, 69, 102, 3, 36}));

    // A class view stacks only its own marks.
    auto mixed = liveOverlay();
    mixed->addLabelAtTime(-1, QStringLiteral("Gain=1"), at(12, 0, 0));
    mixed->addLabelAtTime(-1, QStringLiteral("Deep Alarm"), at(12, 0, 1));
    mixed->addLabelAtTime(-1, QStringLiteral("Gain=2"), at(12, 0, 2));
    // The lists have an entry for every mark, also one outside the view. Such a mark repeats the
    // row of the view's last mark, which the next one continues from, and -10 stands where the
    // view has had no mark yet.
    QCOMPARE(mixed->rowPositions(basicView), (QList<int>{3, 3, 36}));
    QCOMPARE(mixed->rowPositions(alertView), (QList<int>{-10, 3, 3}));
    QCOMPARE(mixed->rowPositions(allView), (QList<int>{3, 36, 69}));
}

void tst_markswidget::maximumKeepsRebootMarks()
{
    auto overlay = liveOverlay();
    // The reboot mark is the oldest of 61, so plain removal by age would drop it. Instead the
    // oldest mark that is not a reboot goes, here Gain=0.
    overlay->addLabelAtTime(-1, QStringLiteral("Reboot"), at(11, 0, 0));
    for (int i = 0; i < 60; ++i)
        overlay->addLabelAtTime(-1, QStringLiteral("Gain=%1").arg(i), at(12, 0, 0).addSecs(i));
    QCOMPARE(overlay->markCount(), 60);
    const QStringList labels = overlay->labelTexts(allView);
    QCOMPARE(labels.first(), QStringLiteral("Reboot"));
    QCOMPARE(labels.at(1), QStringLiteral("G"));
    QCOMPARE(labels.last(), QStringLiteral("Gain=59"));
    QVERIFY(!labels.contains(QStringLiteral("Gain=0")));
    for (int view = 0; view < 4; ++view) {
        // Removing a mark has to take its entry out of the lists of every view; a list left longer
        // would pair later marks with the wrong texts and rows.
        QCOMPARE(overlay->labelTexts(view).size(), 60);
        QCOMPARE(overlay->timeTexts(view).size(), 60);
        QCOMPARE(overlay->rowPositions(view).size(), 60);
    }
    // The grouping still shortens the right mark after the removal.
    overlay->addLabelAtTime(-1, QStringLiteral("Gain=60"), at(12, 2, 0));
    // Gain=1 has now been removed as well, so index 56 holds Gain=57. It has three newer marks and
    // must be the one shortened; an index not moved along with the removal would hit its
    // neighbour.
    QCOMPARE(overlay->labelTexts(allView).mid(56), (QStringList{"G", "Gain=58", "Gain=59", "Gain=60"}));
}

void tst_markswidget::farHistoryOffsetPlacesMarksWithoutOverflow()
{
    // A history view months back: offset times width is far beyond an int.
    auto overlay = liveOverlay();
    addAged(*overlay, QStringLiteral("Manual Mark"), 100);
    overlay->setTimeScaleAndOffset(86400, 40000000);
    // The product is 40086300 * 600 = 24051780000, beyond the 2147483647 of a 32-bit int, hence
    // the 64-bit literal. After the division the result, 278377, fits an int again.
    QCOMPARE(overlay->xPositions(), QList<int>{int((40000000LL + 86400 - 100) * 600 / 86400)});
}

void tst_markswidget::marksAgeOutAfterADay()
{
    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    auto overlay = liveOverlay();
    overlay->setLiveMarksEnabled(true);
    overlay->addLabelAtTime(-1, QStringLiteral("Manual Mark"), at(12, 0, 0));

    // Every new column of any channel ages the marks by a second.
    emit store->sigES_NewData(1, 10);
    overlay->layoutMarks();
    QCOMPARE(overlay->ages(), QList<int>{1});
    // At age 1 the position is 600 * (600 - 1) / 600 = 599.
    QCOMPARE(overlay->xPositions(), QList<int>{599});

    // One second came from the signal, and 86399 more bring the age to exactly one day.
    for (int i = 0; i < 86399; ++i)
        overlay->updateMarkIndexes(0);
    overlay->layoutMarks();
    QCOMPARE(overlay->ages(), QList<int>{86400});
    overlay->updateMarkIndexes(0);
    // The plain call leaves a mark older than a day in place; the call with true as second
    // argument removes it.
    QCOMPARE(overlay->markCount(), 1);
    overlay->updateMarkIndexes(0, true);
    QCOMPARE(overlay->markCount(), 0);
    overlay->setLiveMarksEnabled(false);
}

void tst_markswidget::history_data()
{
    QTest::addColumn<QString>("firstReboot");
    QTest::addColumn<QStringList>("oldestLabels");
    QTest::addColumn<QList<int>>("oldestAges");

    // Mark i is 995 - 10 i seconds older than the newest point.
    QTest::newRow("two reboots and the newest 58")
        << QStringLiteral("Reboot") << QStringList{"Reboot", "Reboot", "G"} << QList<int>{945, 895, 575};
    QTest::newRow("lower-case reboot is selected but removed first")
        << QStringLiteral("reboot") << QStringList{"Reboot", "G", "G"} << QList<int>{895, 585, 575};
}

void tst_markswidget::history()
{
    QFETCH(QString, firstReboot);
    QFETCH(QStringList, oldestLabels);
    QFETCH(QList<int>, oldestAges);

    QList<BasicHistoryPoint> points;
    const QDateTime start = at(10, 0, 0);
    for (int i = 0; i < 100; ++i) {
        QString text = QStringLiteral("Gain=%1").arg(i);
        if (i == 5)
            text = firstReboot;
        if (i == 10)
            text = QStringLiteral("Reboot");
        points.append(markPoint(start.addSecs(10 * i), text));
        // Samples without a mark are never selected.
        BasicHistoryPoint plain = markPoint(start.addSecs(10 * i + 5), QStringLiteral("Gain=0"));
        plain.mark.isMark = false;
        points.append(plain);
    }
    // The newest point is the plain one after mark 99, at 995 seconds, so even the last mark has
    // an age of 5 and not 0.
    const QDateTime newest = points.last().dateTime;

    MarksWidget overlay(-1, 3600, QSize(600, 300), 60);
    overlay.changeShownMarkType(3);
    // Loading history replaces what the overlay holds. This older manual mark must be gone
    // afterwards, or the oldest labels compared below would be shifted.
    overlay.addLabelAtTime(-1, QStringLiteral("Manual Mark"), at(9, 0, 0));
    QSignalSpy updated(&overlay, &MarksWidget::widgetUpdated);
    overlay.setMarksFromHistory(newest, points);

    QCOMPARE(overlay.markCount(), 60);
    // A whole load asks for one redraw, not one for each mark.
    QCOMPARE(updated.count(), 1);
    const QStringList labels = overlay.labelTexts(allView);
    QCOMPARE(labels.mid(0, 3), oldestLabels);
    QCOMPARE(overlay.ages().mid(0, 3), oldestAges);
    QCOMPARE(overlay.ages().last(), 5);
    QCOMPARE(labels.last(), QStringLiteral("G"));
    // Mark 99 lies 990 seconds after 10:00:00, at 10:16:30, cut to hours and minutes.
    QCOMPARE(overlay.timeTexts(allView).last(), QStringLiteral("10:16"));
    // Integer division gives 600 * 3595 / 3600 = 599.
    QCOMPARE(overlay.xPositions().last(), 600 * (3600 - 5) / 3600);
    // Loaded marks are shortened; they do not join the live grouping.
    QVERIFY(!labels.contains(QStringLiteral("Gain=99")));
    overlay.addLabelAtTime(-1, QStringLiteral("Gain=100"), at(10, 17, 0));
    // The new mark pushes out one loaded mark to stay at 60. Its loaded neighbours keep the short
    // code, although live marks in their place would show whole labels.
    QCOMPARE(overlay.labelTexts(allView).mid(57), (QStringList{"G", "G", "Gain=100"}));
}

void tst_markswidget::lineColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pictureMode");
    QTest::addColumn<QColor>("color");

    QTest::newRow("alarm") << QStringLiteral("Deep Alarm") << false << QColor(Qt::red);
    QTest::newRow("warning") << QStringLiteral("Warn depth") << false << QColor(255, 158, 0);
    QTest::newRow("reboot") << QStringLiteral("Reboot") << false << QColor(255, 158, 0);
    QTest::newRow("manual") << QStringLiteral("Manual Mark") << false << QColor(Qt::white);
    QTest::newRow("basic") << QStringLiteral("Gain=5") << false << QColor(Qt::white);
    QTest::newRow("other") << QStringLiteral("Gain=5 auto") << false << QColor(Qt::white);
    QTest::newRow("alarm in picture mode") << QStringLiteral("Deep Alarm") << true << QColor(Qt::red);
    // White marks turn black in picture mode so that they show on a white page, while the red of
    // an alarm stays.
    QTest::newRow("basic in picture mode") << QStringLiteral("Gain=5") << true << QColor(Qt::black);
}

void tst_markswidget::lineColours()
{
    QFETCH(QString, text);
    QFETCH(bool, pictureMode);
    QFETCH(QColor, color);

    auto overlay = liveOverlay();
    // Visibility 1 draws the lines without plates, so no plate covers the probed pixels.
    overlay->changeMarkVisibility(1);
    overlay->setRenderToPicture(pictureMode);
    addAged(*overlay, text, 200);

    QImage picture(600, 300, QImage::Format_RGB32);
    // A dark grey ground differs from red, orange, white and black alike, so each expected colour
    // can be told from a pixel left unpainted.
    picture.fill(QColor(40, 40, 40));
    QPainter painter(&picture);
    overlay->drawMarks(&painter);
    painter.end();
    // Age 200 puts the line at x = 399. The probes at both ends show that it spans the full
    // height, and the neighbours at 398 and 400 that it is one pixel wide.
    QCOMPARE(picture.pixelColor(399, 0), color);
    QCOMPARE(picture.pixelColor(399, 299), color);
    QCOMPARE(picture.pixelColor(398, 150), QColor(40, 40, 40));
    QCOMPARE(picture.pixelColor(400, 150), QColor(40, 40, 40));
}

void tst_markswidget::visibilityAndShownClass()
{
    auto overlay = liveOverlay();
    addAged(*overlay, QStringLiteral("Deep Alarm"), 300);
    addAged(*overlay, QStringLiteral("Gain=5"), 100);
    // Ages 300 and 100 give lines at x = 299 and 499. At y = 290 the probes lie far below the
    // plates of the first two rows.
    const QPoint alarmLine(299, 290);
    const QPoint basicLine(499, 290);
    // Inside each box, just left of its line, on its first text row.
    const QPoint alarmBox(296, 8);
    // The basic mark is second in the view of everything, so its row begins 33 pixels below the
    // alarm's: 8 + 33 = 41.
    const QPoint basicBox(496, 41);
    const QColor black(Qt::black);

    QSignalSpy updated(overlay.get(), &MarksWidget::widgetUpdated);
    // Visibility 2 draws plates without lines, 5 draws both, and 0 draws nothing.
    overlay->changeMarkVisibility(2);
    QCOMPARE(updated.count(), 1);
    QImage picture = paint(*overlay);
    QCOMPARE(picture.pixelColor(alarmLine), black);
    QCOMPARE(picture.pixelColor(basicLine), black);
    QVERIFY(picture.pixelColor(alarmBox) != black);
    QVERIFY(picture.pixelColor(basicBox) != black);

    overlay->changeMarkVisibility(5);
    picture = paint(*overlay);
    QCOMPARE(picture.pixelColor(alarmLine), QColor(Qt::red));
    QCOMPARE(picture.pixelColor(basicLine), QColor(Qt::white));
    QVERIFY(picture.pixelColor(alarmBox) != black);

    overlay->changeShownMarkType(1);
    picture = paint(*overlay);
    QCOMPARE(picture.pixelColor(alarmLine), black);
    QCOMPARE(picture.pixelColor(alarmBox), black);
    QCOMPARE(picture.pixelColor(basicLine), QColor(Qt::white));
    // The Basic view's own rows: its one mark at the top.
    QVERIFY(picture.pixelColor(496, 8) != black);

    overlay->changeMarkVisibility(0);
    QVERIFY(!overlay->isShown());
    picture = paint(*overlay);
    QCOMPARE(picture.pixelColor(basicLine), black);
    QCOMPARE(picture.pixelColor(496, 8), black);
}

void tst_markswidget::renderToPicture()
{
    auto overlay = liveOverlay();
    overlay->changeMarkVisibility(1);
    addAged(*overlay, QStringLiteral("Gain=5"), 200);
    QImage page(600, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    overlay->setPaintDevice(&page);

    MessageCapture capture;
    // Outside picture mode the call logs its message, draws nothing and keeps the marks.
    overlay->renderToPicture();
    QCOMPARE(capture.count(QStringLiteral("Bug in MarksWidget::renderToPicture()!")), 1);
    QCOMPARE(page.pixelColor(399, 150), QColor(Qt::white));
    QCOMPARE(overlay->markCount(), 1);

    overlay->setRenderToPicture(true);
    overlay->renderToPicture();
    QCOMPARE(page.pixelColor(399, 150), QColor(Qt::black));
    // A successful rendering consumes the marks, so a second one would need them added again.
    QCOMPARE(overlay->markCount(), 0);
    QCOMPARE(capture.count(QStringLiteral("Bug in MarksWidget::renderToPicture()!")), 1);

    // Without a device it is the same fault.
    auto noDevice = liveOverlay();
    noDevice->setRenderToPicture(true);
    noDevice->renderToPicture();
    QCOMPARE(capture.count(QStringLiteral("Bug in MarksWidget::renderToPicture()!")), 2);
}

void tst_markswidget::labelsReadWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("short label on the echogram") << QStringLiteral("Gain=5") << 10;
    QTest::newRow("range on the echogram") << QStringLiteral("Range=3") << 10;
    QTest::newRow("warning on the echogram") << QStringLiteral("Deep Water Warning") << 10;
    QTest::newRow("short label on a printed page") << QStringLiteral("Gain=5") << 12;
    QTest::newRow("warning on a printed page") << QStringLiteral("Deep Water Warning") << 12;
    QTest::newRow("short label in a large face") << QStringLiteral("Range=3") << 18;
}

// A mark's time and label are drawn whole on their plate, whatever their
// length, and inside it: the plate widens to the left of the mark's line.
void tst_markswidget::labelsReadWhole()
{
    QFETCH(QString, text);
    QFETCH(int, fontPixels);

    auto overlay = liveOverlay();
    // With the lines switched off, the white line of the mark cannot be taken for a letter in the
    // scan below.
    overlay->changeMarkVisibility(2);
    overlay->setFontPixelSize(fontPixels);
    addAged(*overlay, text, 300);
    const QImage picture = paint(*overlay);

    // The columns and rows the letters take, and those of the plate, up to
    // the line at x 299.
    const QRgb plateColour = plateOnBlack();
    // Both rectangles start out null and grow by the union with each matching pixel, ending as the
    // bounding box of the letters and of the plate.
    QRect letters;
    QRect plate;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < 300; ++x) {
            // Half lit or more: a letter's softened edge counts.
            if (qGray(picture.pixel(x, y)) > 128)
                letters |= QRect(x, y, 1, 1);
            if (picture.pixel(x, y) == plateColour)
                plate |= QRect(x, y, 1, 1);
        }
    }
    // This font has to measure the same as the overlay's, so it takes the default family and the
    // size passed to setFontPixelSize().
    QFont font;
    font.setPixelSize(fontPixels);
    const QFontMetrics metrics(font);
    // Each line's ink, with a pixel to spare at its faintest edges.
    for (const QString &line : {text, QStringLiteral("11:55:00")}) {
        // The tight bounding rectangle measures the ink alone. The advance width would include
        // side bearings that leave no lit pixel and make the check too strict.
        const int ink = metrics.tightBoundingRect(line).width();
        QVERIFY2(letters.width() >= ink - 2, qPrintable(QStringLiteral("%1: %2 px of letters for %3 px of ink")
                                                             .arg(line)
                                                             .arg(letters.width())
                                                             .arg(ink)));
    }
    // On the plate, clear of its sides, and the plate against the mark's line.
    QVERIFY2(plate.adjusted(1, 0, -1, 0).contains(letters),
             qPrintable(QStringLiteral("letters x %1..%2, y %3..%4 on a plate x %5..%6, y %7..%8")
                            .arg(letters.left()).arg(letters.right()).arg(letters.top()).arg(letters.bottom())
                            .arg(plate.left()).arg(plate.right()).arg(plate.top()).arg(plate.bottom())));
    QCOMPARE(plate.right(), 299);

}

void tst_markswidget::platesStandClearOfKeptOutAreas_data()
{
    QTest::addColumn<int>("age");
    QTest::addColumn<QRect>("keptOut");
    QTest::addColumn<int>("plateRight");

    // A figure of the depth scale at the right edge, beside the first row.
    const QRect figure(560, 0, 40, 30);
    // The line of a mark of age 0 is at x = 599, inside the figure that covers x 560 to 599. The
    // plate moves left until it ends at 557, which leaves two pixels clear before the figure.
    QTest::newRow("newest mark, its line under the figure") << 0 << figure << 557;
    QTest::newRow("its plate reaching into the figure") << 25 << figure << 557;
    // Age 60 puts the line at 600 - 60 - 1 = 539, already left of the figure, so the plate ends at
    // its line as usual.
    QTest::newRow("its line past the figure") << 60 << figure << 539;
    // The figure begins at y = 40, below the first row, which ends before the second begins at 36.
    // The plate therefore stays at the edge.
    QTest::newRow("the figure beside another row") << 0 << QRect(560, 40, 40, 30) << 599;
    QTest::newRow("nothing kept out") << 0 << QRect() << 599;
}

// The newest marks stand where the depth scale's figures stand at the right
// edge of the echogram: no plate is drawn where a figure covers it, it
// stands left of the figure until its line has passed.
void tst_markswidget::platesStandClearOfKeptOutAreas()
{
    QFETCH(int, age);
    QFETCH(QRect, keptOut);
    QFETCH(int, plateRight);

    auto overlay = liveOverlay();
    overlay->changeMarkVisibility(2);
    addAged(*overlay, QStringLiteral("Manual Mark"), age);
    QSignalSpy updated(overlay.get(), &MarksWidget::widgetUpdated);
    overlay->setLabelKeepOut(keptOut.isNull() ? QList<QRect>() : QList<QRect>{keptOut});
    QCOMPARE(updated.count(), keptOut.isNull() ? 0 : 1);
    // Setting the same areas again must not ask for another redraw; an empty list equals the
    // initial state and asks for none at all.
    overlay->setLabelKeepOut(keptOut.isNull() ? QList<QRect>() : QList<QRect>{keptOut});
    QCOMPARE(updated.count(), keptOut.isNull() ? 0 : 1);

    const QImage picture = paint(*overlay);
    const QRgb plateColour = plateOnBlack();
    QRect plate;
    QRect letters;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == plateColour)
                plate |= QRect(x, y, 1, 1);
            // The plate comes out as a dark grey near 71, so a threshold of 200 separates the
            // light letters from it.
            if (qGray(picture.pixel(x, y)) > 200)
                letters |= QRect(x, y, 1, 1);
        }
    }
    QCOMPARE(plate.right(), plateRight);
    QVERIFY(plate.contains(letters));
    QVERIFY(!plate.intersects(keptOut));
}

// Marks received while the panel's clock is in one zone read in the next
// one as soon as it changes, like the hours of the axis beside them; a cut
// time stays cut. The history screen's marks stay in UTC.
void tst_markswidget::timesFollowTheDisplayZone()
{
    MachineClockAfter machineClock;
    // Zones name the box's time only: it has come.
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    auto live = liveOverlay();
    live->setLiveMarksEnabled(true);
    auto printed = liveOverlay();
    printed->setRenderToPicture(true);
    // The three overlays differ in one respect each: live shows cut times in the display zone,
    // printed works in picture mode, and history is set to UTC.
    MarksWidget history(-1, 86400, QSize(600, 300), 200);
    history.setShowUtcTime(true);
    history.changeShownMarkType(3);
    for (MarksWidget *overlay : {live.get(), printed.get(), &history}) {
        overlay->addLabelAtTime(-1, QStringLiteral("Range=100m"), at(12, 0, 5));
        overlay->addLabelAtTime(-1, QStringLiteral("Range=200m"), at(12, 0, 10));
        overlay->addLabelAtTime(-1, QStringLiteral("Deep Alarm"), at(12, 0, 12));
    }
    QSignalSpy updated(live.get(), &MarksWidget::widgetUpdated);
    const QStringList utc{"12:00", "12:00:10", "12:00:12"};
    // With the zone unchanged, a new column ages the marks without asking for a redraw on this
    // account.
    live->updateMarkIndexes(0);
    QCOMPARE(updated.count(), 0);
    QCOMPARE(live->timeTexts(allView), utc);

    const auto changeTo = [&](int offset, bool valid) {
        // An invalid local time leaves the offset as it was last set. Validity alone decides
        // whether it applies, so changeTo(0, false) brings the texts back to UTC.
        if (valid)
            ApplicationClock::setLocalOffsetSecs(offset);
        ApplicationClock::setLocalTimeValid(valid);
        // The next echo column finds the new zone.
        live->updateMarkIndexes(0);
        history.updateMarkIndexes(0);
        // A printed strip takes its marks as it is drawn.
        printed->layoutMarks();
    };
    changeTo(3600, true);
    const QStringList plusOne{"13:00", "13:00:10", "13:00:12"};
    QCOMPARE(updated.count(), 1);
    QCOMPARE(live->timeTexts(allView), plusOne);
    // The new texts must reach the lists of every view, and a mark outside a view keeps its empty
    // entry.
    QCOMPARE(live->timeTexts(basicView), (QStringList{"13:00", "13:00:10", ""}));
    QCOMPARE(live->timeTexts(alertView), (QStringList{"", "", "13:00:12"}));
    // A printed strip cuts no time.
    QCOMPARE(printed->timeTexts(allView), (QStringList{"13:00:05", "13:00:10", "13:00:12"}));
    QCOMPARE(history.timeTexts(allView), utc);

    live->updateMarkIndexes(0);
    QCOMPARE(updated.count(), 1);
    // A third range now shortens the second, whose time must be cut from the text in the new zone.
    // Adding the mark accounts for one redraw.
    live->addLabelAtTime(-1, QStringLiteral("Range=300m"), ApplicationClock::currentDisplayTime());
    QCOMPARE(updated.count(), 2);
    QCOMPARE(live->timeTexts(allView).at(1), QStringLiteral("13:00"));

    changeTo(19800, true);
    QCOMPARE(updated.count(), 3);
    // An offset of 19800 seconds is 5 hours 30 minutes, so the minutes change as well and cut
    // times have to be made anew. The fourth mark carries the current time and is left out of the
    // comparison.
    QCOMPARE(live->timeTexts(allView).mid(0, 3), (QStringList{"17:30", "17:30", "17:30:12"}));
    QCOMPARE(printed->timeTexts(allView), (QStringList{"17:30:05", "17:30:10", "17:30:12"}));

    changeTo(0, false);
    QCOMPARE(updated.count(), 4);
    QCOMPARE(live->timeTexts(allView).mid(0, 3), (QStringList{"12:00", "12:00", "12:00:12"}));
    QCOMPARE(printed->timeTexts(allView), (QStringList{"12:00:05", "12:00:10", "12:00:12"}));
    QCOMPARE(history.timeTexts(allView), utc);

    // Nothing shown, nothing to draw anew.
    changeTo(3600, true);
    live->changeMarkVisibility(0);
    // Counted after hiding, since changing the visibility asks for a redraw of its own. The texts
    // still follow the zone while hidden, so they are right when the marks are shown again.
    const int before = updated.count();
    changeTo(7200, true);
    QCOMPARE(updated.count(), before);
    QCOMPARE(live->timeTexts(allView).mid(0, 3), (QStringList{"14:00", "14:00", "14:00:12"}));
}

void tst_markswidget::markStampedBeforeANewZoneReadsInIt_data()
{
    QTest::addColumn<bool>("printed");
    QTest::addColumn<bool>("fromMarkObject");

    QTest::newRow("live echogram") << false << false;
    QTest::newRow("live echogram, from the mark object") << false << true;
    QTest::newRow("printed strip") << true << false;
}

// A mark stamped just before the panel's clock takes a new zone can reach
// the overlay after the echogram has been drawn in that zone: it reads in
// the new zone like every other mark.
void tst_markswidget::markStampedBeforeANewZoneReadsInIt()
{
    QFETCH(bool, printed);
    QFETCH(bool, fromMarkObject);

    MachineClockAfter machineClock;
    // Zones name the box's time only: it has come.
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    auto overlay = liveOverlay();
    overlay->setRenderToPicture(printed);
    overlay->setLiveMarksEnabled(true);
    const QDateTime stamp = at(12, 0, 5);
    if (fromMarkObject) {
        emit ESDataClass::getInstance()->getMarkObject()->markReceived(-1, QStringLiteral("Manual Mark"), stamp,
                                                                       QString());
    }
    // The offset is -3 hours 30 minutes, which turns 12:00:05 into 08:30:05.
    ApplicationClock::setLocalOffsetSecs(-12600);
    ApplicationClock::setLocalTimeValid(true);
    // This layout adopts the new zone before the directly added mark arrives, so that mark is not
    // present when the others would be converted.
    overlay->layoutMarks();
    if (fromMarkObject)
        QCoreApplication::processEvents();
    else
        overlay->addLabelAtTime(-1, QStringLiteral("Manual Mark"), stamp);
    QCOMPARE(overlay->timeTexts(allView), QStringList{"08:30:05"});
    // Laying out again in the same zone must not shift the time a second time.
    overlay->layoutMarks();
    QCOMPARE(overlay->timeTexts(allView), QStringList{"08:30:05"});
}

void tst_markswidget::markStampedByTheUnitClockTakesTheBoxTime_data()
{
    QTest::addColumn<bool>("showUtc");
    // An overlay of a renderer thread, its mark still on its way there when
    // the box's time comes.
    QTest::addColumn<bool>("queuedBehindTheTime");

    QTest::newRow("live echogram") << false << false;
    QTest::newRow("history graph, in UTC") << true << false;
    QTest::newRow("live echogram, queued behind the time") << false << true;
    QTest::newRow("printed strip, queued behind the time") << true << true;
}

// The unit's own clock three hours behind and no time of the box's yet: a
// mark stamped as the mark object stamps it reads the unit's clock; once the
// box's time comes it reads the box's time of its instant, drawn anew at the
// next column, also where it was still on its way to the overlay.
void tst_markswidget::markStampedByTheUnitClockTakesTheBoxTime()
{
    QFETCH(bool, showUtc);
    QFETCH(bool, queuedBehindTheTime);

    MachineClockAfter machineClock;
    // The step is in milliseconds: three hours back.
    ApplicationClock::setSystemClockStepForTests(-3 * 3600 * 1000LL);
    auto overlay = liveOverlay();
    overlay->setShowUtcTime(showUtc);
    overlay->setLiveMarksEnabled(!queuedBehindTheTime);
    QSignalSpy updated(overlay.get(), &MarksWidget::widgetUpdated);
    // The real time and the stamp are taken at the same moment, before setUtc() below, so that the
    // stamp still comes from the clock that is three hours behind.
    const QDateTime boxTime = QDateTime::currentDateTimeUtc();
    const QDateTime stamp = ApplicationClock::currentDisplayTime();
    const auto reads = [&overlay](const QDateTime &utc) {
        const QStringList texts = overlay->timeTexts(allView);
        if (texts.size() != 1)
            return false;
        // Seconds pass during the test, so five are allowed. The difference is taken around
        // midnight: 23:59:58 against 00:00:01 is 86397 seconds apart, and 86400 - 86397 = 3.
        const int apart = qAbs(QTime::fromString(texts.first(), QStringLiteral("hh:mm:ss")).secsTo(utc.time()));
        return qMin(apart, 86400 - apart) <= 5;
    };
    if (!queuedBehindTheTime) {
        emit ESDataClass::getInstance()->getMarkObject()->markReceived(-1, QStringLiteral("Manual Mark"), stamp,
                                                                       QString());
        QCoreApplication::processEvents();
        QVERIFY2(reads(boxTime.addSecs(-3 * 3600)), qPrintable(overlay->timeTexts(allView).join(QLatin1Char(' '))));
    }
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    // The mark is added after the box's time is set but carries the earlier stamp, just as if it
    // had waited in a queue. Live marks are off in these rows, so it cannot arrive by another way.
    if (queuedBehindTheTime)
        overlay->addLabelAtTime(-1, QStringLiteral("Manual Mark"), stamp);
    const int before = updated.count();
    overlay->updateMarkIndexes(0);
    QVERIFY2(reads(boxTime), qPrintable(overlay->timeTexts(allView).join(QLatin1Char(' '))));
    // The text of a mark already on display changes, which has to ask for exactly one redraw.
    if (!queuedBehindTheTime)
        QCOMPARE(updated.count(), before + 1);
}

// Painting text needs a GUI application with its fonts, unlike the two tests of the mark texts.
QTEST_MAIN(tst_markswidget)
#include "tst_markswidget.moc"
