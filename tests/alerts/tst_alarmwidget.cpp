/*
 * Drives an AlarmWidget over an ES_Alerts list and judges it from outside: by the icon colours in
 * its grabbed image, by which rows and buttons are visible, and by the signals it emits. A test
 * builds a Fixture, writes alert entries by name and then mostly calls setAlarm to have the widget
 * take them in. The setups behind ESDataClass are shared by the whole process, so init sets the
 * values the tests rely on before each test and each data row. Blinking is stepped by hand, while
 * openings that may come later are awaited through the event loop.
 */
#include "alerts/alarmwidget.h"

#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "instrument/serializablealertinfo.h"
#include "alerts/alertstate.h"
#include "support/testworkdir.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The most frequent opaque colour of an image: each drawn icon has its own.
QRgb dominantColour(const QString &path)
{
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    // Half-transparent edge pixels are left out: they blend with what lies behind them and would
    // not be found again in a grab.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int bestCount = 0;
    // On a tie the first colour in the hash's order wins, and that order is arbitrary, so an icon
    // needs one clearly leading colour to be recognised.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

// Left-most and right-most column holding the image's colour; -1 when absent.
QPair<int, int> columnsOf(const QImage &grab, const QString &path)
{
    // The mask drops the alpha byte, so that only red, green and blue are compared with the grab.
    const QRgb colour = dominantColour(path) & 0xffffff;
    int first = -1;
    int last = -1;
    // Going column by column, one hit settles a column: a colour found in columns 4 to 9 gives {4,
    // 9}.
    for (int x = 0; x < grab.width(); ++x) {
        for (int y = 0; y < grab.height(); ++y) {
            if ((grab.pixel(x, y) & 0xffffff) == colour) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

bool shows(QWidget *widget, const QString &path)
{
    // One matching pixel is enough, so this tells icons apart only while their dominant colours
    // differ from each other and from the rest of the widget.
    return columnsOf(widget->grab().toImage().convertToFormat(QImage::Format_RGB32), path).first >= 0;
}

const QString unackAlarm = QStringLiteral("://Resources/ActiveUnacknowledged.png");
const QString ackAlarm = QStringLiteral("://Resources/ActiveAcknowedged.png");
const QString unackWarning = QStringLiteral("://Resources/W_ActiveUnacknowledged.png");
const QString caution = QStringLiteral("://Resources/ActiveCaution.png");
const QString simulator = QStringLiteral("://Resources/SimulatorIcon.png");
const QString mute = QStringLiteral("://Resources/MuteIcon.png");

// A window with one AlarmWidget over its own alert list, all alerts normal at the start. The
// shared setups are not part of it; a test that changes them relies on init for the next one.
struct Fixture
{
    Fixture()
    {
        window.resize(800, 480);
        sibling = new QWidget(&window);
        alerts.setAllAlertsNormal();
        widget = new AlarmWidget(&alerts, &window, sibling);
        // A child hidden explicitly stays hidden when its window is shown, so the widget appears
        // only once an alert or an indication calls for it.
        widget->hide();
        window.show();
    }

    void setEntry(const QString &name, int state, int priority, const QString &text)
    {
        // A wrong name fails the test, but QVERIFY returns from this helper only and the test runs
        // on.
        auto *entry = alerts.findChild<SerializableAlertInfo *>(name);
        QVERIFY(entry);
        entry->setAlertPriority(priority);
        entry->setAlertCategory(1);
        entry->setAlertText(text);
        // The state is set last, so that whatever reacts to it finds priority, category and text
        // already in place. In these tests state 0 is drawn as unacknowledged and 3 as
        // acknowledged; priority 0 takes the alarm icon and 2 the caution icon.
        entry->setAlertState(state);
    }

    template<typename T>
    T *child(const QString &name) const
    {
        // Children are reached by object name, so a name changed in AlarmWidget must be changed in
        // these helpers and in the tests too.
        return widget->findChild<T *>(name);
    }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    // The exit button stands for the whole list. It also counts as not visible when a widget
    // holding it is hidden, so a hidden AlarmWidget is never open.
    bool isOpen() const { return button(QStringLiteral("exitButton"))->isVisible(); }
    QTimer *blinkTimer() const { return child<QTimer>(QStringLiteral("blinkTimer")); }
    // Called by name, so toggleIcon has to stay a slot or be invokable. Within one thread the call
    // runs at once, which steps the blinking without waiting for the timer.
    void toggle() { QMetaObject::invokeMethod(widget, "toggleIcon"); }
    void close() { QTest::mouseClick(button(QStringLiteral("exitButton")), Qt::LeftButton); }

    // The label and ACK button of the entry with that text (entries are sorted).
    int entryIndex(const QString &text)
    {
        // The index found here also numbers the rowLabel and ackButton children. It is a position
        // in the list, so look it up again after a change that may reorder the entries.
        const int n = alerts.getNumberOfAlerts();
        for (int i = 0; i < n; ++i)
            if (alerts.getAlert(i)->getAlertText() == text)
                return i;
        return -1;
    }
    QLabel *label(int i) const { return child<QLabel>(QStringLiteral("rowLabel%1").arg(i)); }
    QPushButton *ack(int i) const { return button(QStringLiteral("ackButton%1").arg(i)); }
    int visibleLabels() const
    {
        // The name prefix keeps other labels of the widget out of the count.
        int n = 0;
        for (QLabel *l : widget->findChildren<QLabel *>())
            if (l->objectName().startsWith(QLatin1String("rowLabel")) && l->isVisible())
                ++n;
        return n;
    }

    // Members are destroyed from last to first: alerts goes before window, and window then deletes
    // its child widgets, sibling among them.
    QWidget window;
    QWidget *sibling = nullptr;
    ES_Alerts alerts{nullptr, QStringLiteral("ESAlerts")};
    AlarmWidget *widget = nullptr;
};

ESSetup *setup()
{
    return ESDataClass::getInstance()->getESSetup();
}

} // namespace

class tst_alarmwidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row; a slot ending in _data
    // supplies the rows of the test it is named after.
    void init();
    void unacknowledgedAlarmBlinksAcknowledgedStaysOn();
    void cautionNeverBlinksAndHasNoAck();
    void indications_data();
    void indications();
    void testIndicationFollowsThePriorityIcons();
    void scrollingHidesTheRowsPassedOver();
    void scrolledListKeepsItsRowsFullAsAlertsClear();
    void rowTexts_data();
    void rowTexts();
    void buttonsOfTheList();
    void digitSizeChangesTheStrip_data();
    void digitSizeChangesTheStrip();
    void receivedUpdateRefreshes();
    void listWaitsForRoomClearOfTheFigures();
    void listWaitsForTheLastEntryToClose_data();
    void listWaitsForTheLastEntryToClose();

private:
    // Belongs to the test object, so it exists from before the first test until after the last.
    TestWorkDir m_workDir;
};

void tst_alarmwidget::init()
{
    ESDiagnosticsSetup *diagnostics = setup()->getDiagnosticsSetup();
    diagnostics->setSimulateDepth(0);
    diagnostics->setSource(0);
    diagnostics->setTestAlarm(0);
    // 1 is the value without a mute indication; the "sensor muted" row of indications_data uses 0.
    setup()->getTestScreenSetup()->setSensorMute(1);
    setup()->getTH35Setup()->setProperty("SystemInNormalOrStandbyMode", 0);
    // Needed because digitSizeChangesTheStrip leaves the size at 2, and the strip's width depends
    // on it.
    ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetupA()->setProperty("DigitalFontSize", 1);
}

void tst_alarmwidget::unacknowledgedAlarmBlinksAcknowledgedStaysOn()
{
    Fixture f;
    // The spy is in place before the first setAlarm, so the emission caused by the new alert is
    // counted as well.
    QSignalSpy dimming(f.widget, &AlarmWidget::changeDisplayDimming);
    const QString text = QStringLiteral("Shallow Water-Depth Below Keel <");
    f.setEntry(QStringLiteral("AlarmShallow"), 0, 0, text);

    f.widget->setAlarm();
    QVERIFY(f.widget->isVisible());
    QVERIFY(f.isOpen());
    const int row = f.entryIndex(text);
    QVERIFY(f.label(row)->isVisible());
    QVERIFY(f.ack(row)->isEnabled());
    QCOMPARE(dimming.count(), 1);
    QCOMPARE(dimming.at(0).at(0).toBool(), true);

    f.close();
    QVERIFY(!f.isOpen());
    QVERIFY(f.button(QStringLiteral("indicatorButton"))->isVisible());
    QVERIFY(!f.label(row)->isVisible());
    QVERIFY(shows(f.widget, unackAlarm));
    // One step takes the icon away and the next brings it back. That the timer would do the same
    // every 500 ms is checked apart from this.
    f.toggle();
    QVERIFY(!shows(f.widget, unackAlarm));
    f.toggle();
    QVERIFY(shows(f.widget, unackAlarm));
    QVERIFY(f.blinkTimer()->isActive());
    QCOMPARE(f.blinkTimer()->interval(), 500);

    // Acknowledged, the alarm gets its steady icon: toggling no longer hides it, the timer stops,
    // and the dimming signal comes a second time, now with false.
    f.setEntry(QStringLiteral("AlarmShallow"), 3, 0, text);
    f.widget->setAlarm();
    QVERIFY(!shows(f.widget, unackAlarm));
    QVERIFY(shows(f.widget, ackAlarm));
    f.toggle();
    QVERIFY(shows(f.widget, ackAlarm));
    QVERIFY(!f.blinkTimer()->isActive());
    QCOMPARE(dimming.count(), 2);
    QCOMPARE(dimming.at(1).at(0).toBool(), false);

    // A tap on the strip opens the list again. The row keeps its ACK button, but it can no longer
    // be pressed.
    QTest::mouseClick(f.button(QStringLiteral("indicatorButton")), Qt::LeftButton);
    QVERIFY(f.isOpen());
    QVERIFY(f.ack(row)->isVisible());
    QVERIFY(!f.ack(row)->isEnabled());
    // A refresh with nothing changed does not dim again.
    f.widget->setAlarm();
    QCOMPARE(dimming.count(), 2);
}

void tst_alarmwidget::cautionNeverBlinksAndHasNoAck()
{
    Fixture f;
    const QString text = QStringLiteral("Unsync Clock-No External Clock Input");
    // State 0 is the one that makes an alarm blink and offer ACK, so the difference here comes
    // from priority 2 alone.
    f.setEntry(QStringLiteral("AlertUnsynchronizedClock"), 0, 2, text);
    f.widget->setAlarm();
    QVERIFY(f.isOpen());
    const int row = f.entryIndex(text);
    QVERIFY(f.label(row)->isVisible());
    QVERIFY(!f.ack(row)->isVisible());

    f.close();
    QVERIFY(!f.blinkTimer()->isActive());
    QVERIFY(shows(f.widget, caution));
    f.toggle();
    QVERIFY(shows(f.widget, caution));
}

void tst_alarmwidget::indications_data()
{
    QTest::addColumn<int>("simulate");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("sensorMute");
    QTest::addColumn<int>("standby");
    QTest::addColumn<bool>("withAlert");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("simulatorShown");
    QTest::addColumn<bool>("muteShown");

    QTest::newRow("nothing") << 0 << 0 << 1 << 0 << false << false << false << false;
    QTest::newRow("simulation from the junction box") << 1 << 0 << 1 << 0 << false << true << true << false;
    // Simulation counts only with source 0: the same simulate value with source 1 leaves the
    // widget hidden.
    QTest::newRow("simulation from elsewhere") << 1 << 1 << 1 << 0 << false << false << false << false;
    QTest::newRow("sensor muted") << 0 << 0 << 0 << 0 << false << true << false << true;
    // Standby wins over everything: neither an alert nor the simulation that shows the widget in
    // the second row brings it up.
    QTest::newRow("standby with an alert") << 0 << 0 << 1 << 1 << true << false << false << false;
    QTest::newRow("standby with simulation") << 1 << 0 << 1 << 1 << false << false << false << false;
}

void tst_alarmwidget::indications()
{
    QFETCH(int, simulate);
    QFETCH(int, source);
    QFETCH(int, sensorMute);
    QFETCH(int, standby);
    QFETCH(bool, withAlert);
    QFETCH(bool, visible);
    QFETCH(bool, simulatorShown);
    QFETCH(bool, muteShown);

    Fixture f;
    // Set after the Fixture is built and before setAlarm, which has to pick up the current values.
    setup()->getDiagnosticsSetup()->setSimulateDepth(simulate);
    setup()->getDiagnosticsSetup()->setSource(source);
    setup()->getTestScreenSetup()->setSensorMute(sensorMute);
    setup()->getTH35Setup()->setProperty("SystemInNormalOrStandbyMode", standby);
    if (withAlert)
        f.setEntry(QStringLiteral("AlertDeep"), 0, 1, QStringLiteral("Deep Water-Depth Below Keel >"));

    f.widget->setAlarm();
    QCOMPARE(f.widget->isVisible(), visible);
    // A hidden widget has no icons to compare, so the last two columns of such a row are not
    // looked at.
    if (!visible)
        return;
    QCOMPARE(shows(f.widget, simulator), simulatorShown);
    QCOMPARE(shows(f.widget, mute), muteShown);
    // Only rows without an alert get this far, so an icon of an unacknowledged alert would be
    // wrong in any of them.
    QVERIFY(!shows(f.widget, unackAlarm));
    QVERIFY(!shows(f.widget, unackWarning));
    QVERIFY(!f.isOpen());
    // With only an indication a tap opens nothing.
    QTest::mouseClick(f.button(QStringLiteral("indicatorButton")), Qt::LeftButton);
    QVERIFY(!f.isOpen());
}

void tst_alarmwidget::testIndicationFollowsThePriorityIcons()
{
    Fixture f;
    // An acknowledged alarm is used because its icon does not blink and so cannot be missing from
    // the grab.
    f.setEntry(QStringLiteral("AlarmShallow"), 3, 0, QStringLiteral("Shallow Water-Depth Below Keel <"));
    f.widget->setAlarm();
    f.close();
    QVERIFY(!shows(f.widget, simulator));
    // The width with the alarm icon alone; the strip has to grow when the test indication joins
    // it.
    const int narrow = f.widget->width();

    setup()->getDiagnosticsSetup()->setTestAlarm(1);
    f.widget->setAlarm();
    // Both icons are located in one grab, so their columns can be compared.
    const QImage strip = f.widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto alarm = columnsOf(strip, ackAlarm);
    const auto test = columnsOf(strip, simulator);
    QVERIFY(alarm.first >= 0);
    // The whole indication lies to the right of the alarm: if the alarm's colour ends in column
    // 26, the other may start at 27 at the earliest.
    QVERIFY(test.first > alarm.second);
    QVERIFY(f.widget->width() > narrow);
}

void tst_alarmwidget::scrollingHidesTheRowsPassedOver()
{
    Fixture f;
    f.setEntry(QStringLiteral("AlarmShallow"), 0, 0, QStringLiteral("Shallow Water-Depth Below Keel <"));
    f.setEntry(QStringLiteral("AlertDeep"), 0, 1, QStringLiteral("Deep Water-Depth Below Keel >"));
    // Acknowledged, this one is expected last, below the alerts of the same priority with states 0
    // and 1, and so just outside the three rows.
    f.setEntry(QStringLiteral("AlertBottomLost"), 3, 1, QStringLiteral("Lost Bottom-No Depth Detected"));
    f.setEntry(QStringLiteral("AlertPowerReduction"), 1, 1, QStringLiteral("Power Reduction 24V"));
    f.widget->setAlarm();
    QVERIFY(f.isOpen());
    QPushButton *up = f.button(QStringLiteral("upButton"));
    QPushButton *down = f.button(QStringLiteral("downButton"));
    QCOMPARE(f.visibleLabels(), 3);
    QVERIFY(up->isVisible());
    QVERIFY(!up->isEnabled());
    QVERIFY(down->isEnabled());

    const int top = f.entryIndex(QStringLiteral("Shallow Water-Depth Below Keel <"));
    const int fourth = f.entryIndex(QStringLiteral("Lost Bottom-No Depth Detected"));
    QVERIFY(f.label(top)->isVisible());
    QVERIFY(!f.label(fourth)->isVisible());

    // Four alerts in three rows leave a single step, from alerts 1 to 3 to alerts 2 to 4, after
    // which only up is enabled.
    QTest::mouseClick(down, Qt::LeftButton);
    QVERIFY(up->isEnabled());
    QVERIFY(!down->isEnabled());
    QCOMPARE(f.visibleLabels(), 3);
    QVERIFY(!f.label(top)->isVisible());
    QVERIFY(!f.ack(top)->isVisible());
    QVERIFY(f.label(fourth)->isVisible());
    // The second alert now sits at the very top: the rows move up and leave no gap where the first
    // one was.
    QCOMPARE(f.label(f.entryIndex(QStringLiteral("Deep Water-Depth Below Keel >")))->y(), 0);
    // Already at the end: a further step changes nothing.
    QTest::mouseClick(down, Qt::LeftButton);
    QVERIFY(f.label(fourth)->isVisible());

    // Each time the widget becomes visible it shows opened, from the top.
    f.close();
    // The list is closed and was scrolled down, so both the opening and the return to the top must
    // come from showing the widget.
    f.widget->hide();
    f.widget->show();
    QVERIFY(f.isOpen());
    QVERIFY(f.label(top)->isVisible());
    QVERIFY(!up->isEnabled());
}

// Scrolled to the end of five, one alert clears: the list still shows three
// rows, the last three of four, and no empty row under them.
void tst_alarmwidget::scrolledListKeepsItsRowsFullAsAlertsClear()
{
    Fixture f;
    f.setEntry(QStringLiteral("AlarmShallow"), 0, 0, QStringLiteral("Shallow Water-Depth Below Keel <"));
    f.setEntry(QStringLiteral("AlertDeep"), 0, 1, QStringLiteral("Deep Water-Depth Below Keel >"));
    f.setEntry(QStringLiteral("AlertBottomLost"), 0, 1, QStringLiteral("Lost Bottom-No Depth Detected"));
    f.setEntry(QStringLiteral("AlertPowerReduction"), 0, 1, QStringLiteral("Power Reduction 24V"));
    f.setEntry(QStringLiteral("AlertPowerFailure"), 0, 1, QStringLiteral("Power Failure 24V"));
    f.widget->setAlarm();
    QVERIFY(f.isOpen());
    QPushButton *up = f.button(QStringLiteral("upButton"));
    QPushButton *down = f.button(QStringLiteral("downButton"));
    // Five alerts in three rows allow two steps: alerts 1 to 3, then 2 to 4, then 3 to 5.
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    QVERIFY(!down->isEnabled());
    QCOMPARE(f.visibleLabels(), 3);

    // State 5 takes the alert off the list and leaves four. Still scrolled by two, the list would
    // show only the last two of them, so it has to go back to a scroll of one.
    f.setEntry(QStringLiteral("AlertDeep"), 5, 1, QStringLiteral("Deep Water-Depth Below Keel >"));
    f.widget->setAlarm();
    QCOMPARE(f.visibleLabels(), 3);
    QVERIFY(up->isEnabled());
    QVERIFY(!down->isEnabled());
    // The indexes are looked up anew because an entry has left its place. The first alert stays
    // scrolled out above, which is why up is still enabled.
    QVERIFY(!f.label(f.entryIndex(QStringLiteral("Shallow Water-Depth Below Keel <")))->isVisible());
    QVERIFY(f.label(f.entryIndex(QStringLiteral("Lost Bottom-No Depth Detected")))->isVisible());
}

void tst_alarmwidget::rowTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("twoLines");
    QTest::addColumn<QString>("shown");

    // The text is split at its first dash, which is dropped; later dashes stay, so "A-B-C" becomes
    // "A" over "B-C".
    QTest::newRow("one dash, \"<\" kept") << QStringLiteral("Shallow Water-Depth Below Keel <") << true
                                          << QStringLiteral("Shallow Water\nDepth Below Keel <");
    QTest::newRow("two dashes") << QStringLiteral("A-B-C") << true << QStringLiteral("A\nB-C");
    // Without a dash the text stays on one line and is shown exactly as written, tags and entities
    // included.
    QTest::newRow("markup without dash") << QStringLiteral("Depth <b>5</b> > 3 &amp;") << false
                                         << QStringLiteral("Depth <b>5</b> > 3 &amp;");
}

void tst_alarmwidget::rowTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, twoLines);
    QFETCH(QString, shown);

    Fixture f;
    f.setEntry(QStringLiteral("AlarmShallow"), 0, 0, text);
    f.widget->setAlarm();
    const int row = f.entryIndex(text);
    QLabel *label = f.label(row);
    QVERIFY(label->isVisible());
    if (twoLines) {
        QCOMPARE(label->textFormat(), Qt::RichText);
        // The part before the dash is set in 12 pt and the rest below it in 10 pt.
        QVERIFY(label->text().startsWith(QStringLiteral("<span style='font-size:12pt;'>")));
        QVERIFY(label->text().contains(QStringLiteral("</span><br><span style='font-size:10pt;'>")));
        // Reading the rich text back gives what the operator sees. A "<" from the alert that was
        // not escaped would be taken as markup and could get lost here.
        QTextDocument document;
        document.setHtml(label->text());
        QCOMPARE(document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')), shown);
    } else {
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), shown);
    }

    QSignalSpy changed(&f.alerts, &ES_Alerts::AckFromDisplayChanged);
    QSignalSpy acked(f.widget, &AlarmWidget::ackAlerts);
    QTest::mouseClick(f.ack(row), Qt::LeftButton);
    // The alert is reported by its full original text, dash included, and not by the two lines
    // shown in the row.
    QCOMPARE(f.alerts.getAckFromDisplay(), text);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), text);
    QCOMPARE(acked.count(), 1);
}

void tst_alarmwidget::buttonsOfTheList()
{
    Fixture f;
    f.setEntry(QStringLiteral("AlarmShallow"), 0, 0, QStringLiteral("Shallow Water-Depth Below Keel <"));
    f.widget->setAlarm();
    QSignalSpy silenceChanged(&f.alerts, &ES_Alerts::SilenceAllFromDisplayChanged);
    QSignalSpy silenced(f.widget, &AlarmWidget::silenceAlerts);
    QSignalSpy help(f.widget, &AlarmWidget::navigateToDiagnosticSetup);

    QTest::mouseClick(f.button(QStringLiteral("silenceAllButton")), Qt::LeftButton);
    // The press has to reach both sides: the flag and its signal in the alert list, and the
    // widget's own signal, each once.
    QCOMPARE(f.alerts.getSilenceAllFromDisplay(), true);
    QCOMPARE(silenceChanged.count(), 1);
    QCOMPARE(silenceChanged.at(0).at(0).toBool(), true);
    QCOMPARE(silenced.count(), 1);

    QTest::mouseClick(f.button(QStringLiteral("helpButton")), Qt::LeftButton);
    QCOMPARE(help.count(), 1);
    // Checked after the button was pressed, so the press must leave its caption as it was.
    QCOMPARE(f.button(QStringLiteral("silenceAllButton"))->text(), QStringLiteral("Silence All"));

    f.close();
    QVERIFY(!f.isOpen());
    QVERIFY(!f.button(QStringLiteral("silenceAllButton"))->isVisible());
    QCOMPARE(f.visibleLabels(), 0);
}

void tst_alarmwidget::digitSizeChangesTheStrip_data()
{
    QTest::addColumn<int>("stripHeight");
    QTest::addColumn<int>("smallSide");
    QTest::addColumn<int>("largeSide");
    // In a strip 34 high a doubled icon would not fit, so the side is 30 at both digit sizes; a
    // strip 80 high lets it go from 32 to 64.
    QTest::newRow("top bar of 800 x 480") << 34 << 30 << 30;
    QTest::newRow("room for the largest digits") << 80 << 32 << 64;
}

// The icons double for the largest digits as far as the strip has room, and
// the widget is the strip: its tap area is where the icons are drawn.
void tst_alarmwidget::digitSizeChangesTheStrip()
{
    QFETCH(int, stripHeight);
    QFETCH(int, smallSide);
    QFETCH(int, largeSide);

    Fixture f;
    f.widget->setStripHeight(stripHeight);
    // One acknowledged alarm and one acknowledged warning give two steady icons, so the strip is
    // two icon sides wide.
    f.setEntry(QStringLiteral("AlarmShallow"), 3, 0, QStringLiteral("Shallow Water-Depth Below Keel <"));
    f.setEntry(QStringLiteral("AlertDeep"), 3, 1, QStringLiteral("Deep Water-Depth Below Keel >"));
    f.widget->setAlarm();
    f.close();
    ESRuntimeScreenSetup *page = ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetupA();
    // The drawn part of the strip, without any background: two icons side by side.
    const auto drawn = [&f] {
        QImage grab(f.widget->size(), QImage::Format_ARGB32_Premultiplied);
        grab.fill(Qt::transparent);
        // Without DrawWindowBackground the untouched pixels stay transparent, so any alpha above 0
        // belongs to an icon.
        f.widget->render(&grab, QPoint(), QRegion(), QWidget::DrawChildren);
        // A null rectangle joined with a pixel gives just that pixel, so the area grows into the
        // bounding box of all that is drawn.
        QRect area;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                if (qAlpha(grab.pixel(x, y)) > 0)
                    area |= QRect(x, y, 1, 1);
        return area;
    };
    QCOMPARE(f.widget->size(), QSize(2 * smallSide, stripHeight));
    const QRect small = drawn();
    // Up to six columns may stay empty because of the icons' transparent edges: two sides of 30
    // need at least 54 drawn columns.
    QVERIFY(small.width() >= 2 * smallSide - 6);
    // No setAlarm follows, so the widget has to react to the property change itself.
    page->setProperty("DigitalFontSize", 3);
    QCOMPARE(f.widget->size(), QSize(2 * largeSide, stripHeight));
    const QRect large = drawn();
    // Multiplied before dividing, as these are integers: 58 drawn columns at side 32 should become
    // 58 * 64 / 32 = 116 at side 64, give or take 4 for scaling.
    QVERIFY(qAbs(large.width() - small.width() * largeSide / smallSide) <= 4);
    QVERIFY(qAbs(large.height() - small.height() * largeSide / smallSide) <= 4);
    QCOMPARE(f.button(QStringLiteral("indicatorButton"))->geometry(), f.widget->rect());
    // Only size 3 enlarges the icons; 2 is drawn like 1.
    page->setProperty("DigitalFontSize", 2);
    QCOMPARE(f.widget->size(), QSize(2 * smallSide, stripHeight));
}

void tst_alarmwidget::receivedUpdateRefreshes()
{
    Fixture f;
    QVERIFY(!f.widget->isVisible());
    // The alert is raised in the list alone, without setAlarm, so the widget must follow the
    // list's own notice of a change.
    f.alerts.raiseDisplayCommsFail();
    QVERIFY(f.widget->isVisible());
    f.close();
    QVERIFY(shows(f.widget, unackWarning));
}

// An alert after none comes where the read-outs it keeps clear of leave it no
// room: the strip shows the alert and the list opens as soon as there is
// room; a tap opens it whatever it covers, and a list that came by itself
// goes back to its strip when the figures grow over its place.
void tst_alarmwidget::listWaitsForRoomClearOfTheFigures()
{
    Fixture f;
    f.widget->setHomePosition(QPoint(200, 0));
    auto *figure = new QWidget(&f.window);
    // Covers heights 40 to 439 of the 480, which leaves strips of 40 above and below, too low for
    // the list.
    figure->setGeometry(0, 40, 800, 400);
    figure->show();
    f.widget->keepListClearOf({figure}, {});

    f.setEntry(QStringLiteral("AlarmShallow"), AlertState::ActiveUnacknowledged, 0, QStringLiteral("Shallow"));
    f.widget->setAlarm();
    QVERIFY(f.widget->isVisible());
    QVERIFY(!f.isOpen());
    QVERIFY(f.widget->isOpeningWaiting());
    QVERIFY(shows(f.widget, unackAlarm));

    figure->resize(800, 100);
    // The opening may come from the event loop after the resize, so it is waited for; the closing
    // further down must happen within the resize itself.
    QTRY_VERIFY(f.isOpen());
    const QRect list(f.widget->pos(), f.widget->size());
    QVERIFY(!list.intersects(figure->geometry()));
    QVERIFY(f.window.rect().contains(list));

    // The list opened by itself, so it gives way to the figure and waits again instead of being
    // dropped.
    figure->resize(800, 400);
    QVERIFY(!f.isOpen());
    QVERIFY(f.widget->isOpeningWaiting());
    QTest::mouseClick(f.button(QStringLiteral("indicatorButton")), Qt::LeftButton);
    QVERIFY(f.isOpen());
    QVERIFY(!f.widget->isOpeningWaiting());
    // Asked for, it stays whatever it covers, until closed.
    figure->resize(800, 420);
    QVERIFY(f.isOpen());
    // Closed by hand, the list counts as dealt with: room coming back must not open it for the
    // same alert.
    f.close();
    figure->resize(800, 100);
    // Lets an opening that was put off run now; without this the check below would pass too early
    // to mean anything.
    QCoreApplication::processEvents();
    QVERIFY(!f.isOpen());

    // The alert gone while the list waits: nothing opens when room comes.
    figure->resize(800, 400);
    // Back to normal first, so that the next raise is again an alert after none and the list waits
    // afresh.
    f.setEntry(QStringLiteral("AlarmShallow"), AlertState::Normal, 0, QStringLiteral("Shallow"));
    f.widget->setAlarm();
    f.setEntry(QStringLiteral("AlarmShallow"), AlertState::ActiveUnacknowledged, 0, QStringLiteral("Shallow"));
    f.widget->setAlarm();
    QVERIFY(f.widget->isOpeningWaiting());
    f.setEntry(QStringLiteral("AlarmShallow"), AlertState::Normal, 0, QStringLiteral("Shallow"));
    f.widget->setAlarm();
    QVERIFY(!f.widget->isOpeningWaiting());
    figure->resize(800, 100);
    QCoreApplication::processEvents();
    QVERIFY(!f.widget->isVisible());
}

void tst_alarmwidget::listWaitsForTheLastEntryToClose_data()
{
    QTest::addColumn<bool>("openFirst");
    QTest::addColumn<bool>("twoEntries");
    QTest::newRow("alert during an entry") << false << false;
    QTest::newRow("list open when the entry came") << true << false;
    // One entry panel goes as the next comes, in the same turn.
    QTest::newRow("alert during an entry that hands over to another") << false << true;
}

// While an entry panel is shown the list opens no more by itself, and one
// open goes back to its strip; the list opens once the last entry has closed,
// as it would have without it.
void tst_alarmwidget::listWaitsForTheLastEntryToClose()
{
    QFETCH(bool, openFirst);
    QFETCH(bool, twoEntries);
    Fixture f;
    auto *password = new QWidget(&f.window);
    auto *keyboard = new QWidget(&f.window);
    // Plain widgets will do as entry panels, since the tests only show and hide them. They start
    // hidden, so no entry is under way yet.
    for (QWidget *panel : {password, keyboard}) {
        panel->hide();
        f.widget->addEntryPanel(panel);
    }
    if (openFirst) {
        f.setEntry(QStringLiteral("AlarmShallow"), AlertState::ActiveUnacknowledged, 0, QStringLiteral("Shallow"));
        f.widget->setAlarm();
        QVERIFY(f.isOpen());
    }
    QWidget *first = twoEntries ? password : keyboard;
    first->show();
    QVERIFY(!f.isOpen());
    // Where the list was open before, this writes the same alert once more and must not open it;
    // in the other rows the alert first comes here, during the entry.
    f.setEntry(QStringLiteral("AlarmShallow"), AlertState::ActiveUnacknowledged, 0, QStringLiteral("Shallow"));
    f.widget->setAlarm();
    QVERIFY(f.widget->isVisible());
    QVERIFY(!f.isOpen());
    QVERIFY(f.widget->isOpeningWaiting());
    if (twoEntries) {
        // For a moment no panel is shown. An opening set off by that gap would run in
        // processEvents, where it must find the next panel and hold back.
        password->hide();
        keyboard->show();
        QCoreApplication::processEvents();
        QVERIFY(!f.isOpen());
    }
    // The keyboard is the last panel open in every row, so hiding it ends the entry.
    keyboard->hide();
    QTRY_VERIFY(f.isOpen());
    QVERIFY(!f.widget->isOpeningWaiting());
}

// Creates the QApplication that widgets need and runs the slots; the moc file is included because
// the Q_OBJECT class is declared in this source.
QTEST_MAIN(tst_alarmwidget)
#include "tst_alarmwidget.moc"
