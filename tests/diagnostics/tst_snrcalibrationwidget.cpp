/*
 * Drives the calibration wizard from both ends: tests write values into the instrument's setup
 * objects and look at pages, labels, buttons and the result table, or click a button and look at
 * the text sent out. A click only sends a command; the page moves when the status in the setup
 * changes. The setup objects belong to one shared instrument, so init() puts the values most tests
 * depend on back before each test, and each test then builds its own wizard. Results reach the
 * table through the event loop, so those tests process events before they look.
 */
#include "diagnostics/snrcalibrationresultsmodel.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "diagnostics/snrcalibrationwidget.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setuppropertyinfo.h"
#include "settings/signalemitter.h"
#include "support/testworkdir.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest>

namespace {

// Gives the setup inside the shared instrument. What a test writes through it outlasts the test,
// and init() resets only the status and the two selections, not depths or results.
SnrCalibrationSetup *snrSetup()
{
    return ESDataClass::getInstance()->getESSetup()->getSnrCalibSetup();
}

ESTransducerSelectSetup *transducers()
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup();
}

// The main window's arrangement: one overlay, wired once.
struct Wizard
{
    // The widget is a child of the window and is deleted with it, so the plain pointer needs no
    // delete. The window is shown because isVisible() is false for a child as long as its window
    // is hidden.
    Wizard()
    {
        window.resize(820, 480);
        widget = new SnrCalibrationWidget(&window);
        widget->setSnrCalibrationSetup(snrSetup());
        widget->setTransducerSetups(transducers());
        window.show();
    }

    template<typename T = QPushButton>
    T *find(const QString &name) const
    {
        return widget->findChild<T *>(name);
    }
    // Pages are compared by object name, so a failed check names the page that was found.
    QString page() const { return find<QStackedWidget>(QStringLiteral("stackedWidget"))->currentWidget()->objectName(); }
    QAbstractItemModel *table() const { return find<QTableView>(QStringLiteral("results_table_view"))->model(); }

    QWidget window;
    SnrCalibrationWidget *widget = nullptr;
};

} // namespace

class tst_snrcalibrationwidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void formAfterConstruction();
    void pageFollowsStatus();
    void nextNeedsOneSelectedChannel();
    void depthButton();
    void selectionLabelsFollowThePosition();
    void buttonsSendTheirCommandOnce_data();
    void buttonsSendTheirCommandOnce();
    void resultsAndTheNote();

private:
    TestWorkDir m_workDir;
};

void tst_snrcalibrationwidget::initTestCase()
{
    // The return value is dropped: the call is there to have the object exist before a wizard is
    // built.
    ESDataInfoClass::getInstance();
}

void tst_snrcalibrationwidget::init()
{
    SnrCalibrationSetup *setup = snrSetup();
    setup->setStatus(0);
    setup->setCh1Selected(0);
    setup->setCh2Selected(0);
    transducers()->getTransducerSetup1()->setPosition(0);
    // Frequency 1 is shown as 50 kHz and 0 as 200 kHz, and position 0 as Fwd. The row headers
    // expected in resultsAndTheNote() rest on these values.
    transducers()->getTransducerSetup1()->setSensorFrequencyLow(1);
    transducers()->getTransducerSetup1()->setSensorFrequencyHigh(0);
    transducers()->getTransducerSetup2()->setPosition(0);
    transducers()->getTransducerSetup2()->setSensorFrequencyLow(1);
    transducers()->getTransducerSetup2()->setSensorFrequencyHigh(0);
    // Runs whatever the setters may have queued, so that it cannot arrive in the middle of the
    // test.
    QCoreApplication::processEvents();
}

void tst_snrcalibrationwidget::formAfterConstruction()
{
    Wizard w;
    QCOMPARE(w.page(), QStringLiteral("page_waiting"));
    // The one depth button stands midway between where the two stood.
    QCOMPARE(w.find(QStringLiteral("dpt_ch1_btn"))->geometry(), QRect(240, 120, 141, 51));
    // isHidden() asks about the widget itself. isVisible() would also be false for one that merely
    // lies on a page not shown now, and would prove nothing here.
    QVERIFY(w.find(QStringLiteral("dpt_ch2_btn"))->isHidden());
    QVERIFY(w.find<QLabel>(QStringLiteral("manual_depth_entry_label_7"))->isHidden());
    QVERIFY(w.find<QLabel>(QStringLiteral("manual_depth_entry_label_8"))->isHidden());
    QCOMPARE(w.find<QLabel>(QStringLiteral("manual_depth_entry_label_5"))->text(),
             QStringLiteral("Please enter the current depth."));
    QCOMPARE(w.find(QStringLiteral("manual_entry_btn"))->text(), QStringLiteral("Change\nDepth"));
    // This is still the form's own text, in capitals. The label is rewritten only when a position
    // changes, as selectionLabelsFollowThePosition() shows.
    QCOMPARE(w.find<QLabel>(QStringLiteral("ch2_selection_label"))->text(), QStringLiteral("FWD / 50 kHz"));
    QVERIFY(w.find(QStringLiteral("next_btn"))->isEnabled());
    QVERIFY(w.find(QStringLiteral("dpt_ch1_btn"))->isEnabled());
    QCOMPARE(w.table()->rowCount(), 0);
    QCOMPARE(w.table()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Comment"));
}

void tst_snrcalibrationwidget::pageFollowsStatus()
{
    Wizard w;
    const QStringList pages = {"page_channel_selection", "page_manual_depth_entry", "page_ready", "page_running",
                               "page_finished"};
    // Status 0 is the waiting page and has no entry in the list, hence the minus one: status 3
    // gives pages.at(2), which is page_ready.
    for (int status = 1; status <= 5; ++status) {
        snrSetup()->setStatus(status);
        QCOMPARE(w.page(), pages.at(status - 1));
    }
    snrSetup()->setCh1HighResult(QStringLiteral("30.0_31.0_G_ok"));
    QCoreApplication::processEvents();
    QCOMPARE(w.table()->rowCount(), 1);

    // A status without a page, such as 7, leaves both the page and the rows as they were.
    snrSetup()->setStatus(7);
    QCOMPARE(w.page(), QStringLiteral("page_finished"));
    QCOMPARE(w.table()->rowCount(), 1);
    snrSetup()->setStatus(0);
    QCOMPARE(w.page(), QStringLiteral("page_waiting"));
    QCOMPARE(w.table()->rowCount(), 0);
    // Status 0 has emptied the table, and coming back to the finished page does not fetch the old
    // result again, although the setup was never told to drop it.
    snrSetup()->setStatus(5);
    QCOMPARE(w.table()->rowCount(), 0);
}

void tst_snrcalibrationwidget::nextNeedsOneSelectedChannel()
{
    // In these two values 0 counts as selected and 1 as not selected. Both are written before the
    // wizard exists, so it starts with neither channel selected and has not been told.
    snrSetup()->setCh1Selected(1);
    snrSetup()->setCh2Selected(1);
    Wizard w;
    QPushButton *next = w.find(QStringLiteral("next_btn"));
    // The views follow changes only.
    QVERIFY(next->isEnabled());
    // Writes the 1 that is already there. The button reacts all the same, so it is the write that
    // counts and not a difference in value.
    snrSetup()->setCh2Selected(1);
    QVERIFY(!next->isEnabled());
    snrSetup()->setCh2Selected(0);
    QVERIFY(next->isEnabled());
    // With channel 1 still at 1 this leaves no channel selected for a moment. The next write
    // selects channel 1, so the final check shows that either channel alone is enough.
    snrSetup()->setCh2Selected(1);
    snrSetup()->setCh1Selected(0);
    QVERIFY(next->isEnabled());
}

void tst_snrcalibrationwidget::depthButton()
{
    Wizard w;
    QPushButton *depth = w.find(QStringLiteral("dpt_ch1_btn"));
    snrSetup()->setManDepthCh1(0.0);
    QCOMPARE(depth->text(), QStringLiteral("Enter Depth"));
    // The limit lies between this value and the next: 0.0009 still counts as no depth, while 0.001
    // is shown as a number.
    snrSetup()->setManDepthCh1(0.0009);
    QCOMPARE(depth->text(), QStringLiteral("Enter Depth"));
    snrSetup()->setManDepthCh1(0.001);
    QVERIFY(depth->text() != QStringLiteral("Enter Depth"));
    // Only the start of the text is compared, which leaves the number of decimals and anything
    // after them open.
    QVERIFY(depth->text().startsWith(QStringLiteral("0.0")));
    snrSetup()->setManDepthCh1(12.5);
    QVERIFY(depth->text().startsWith(QStringLiteral("12.5")));

    // Position 4 on transducer 1 locks the depth entry, and position 1 opens it again.
    transducers()->getTransducerSetup1()->setPosition(4);
    QVERIFY(!depth->isEnabled());
    transducers()->getTransducerSetup1()->setPosition(1);
    QVERIFY(depth->isEnabled());
}

void tst_snrcalibrationwidget::selectionLabelsFollowThePosition()
{
    Wizard w;
    // Position 1 reads Aft and position 3 reads Strb. The new text names the channel in place of
    // the frequency.
    transducers()->getTransducerSetup2()->setPosition(1);
    QCOMPARE(w.find<QLabel>(QStringLiteral("ch2_selection_label"))->text(), QStringLiteral("Aft  (Channel 2)"));
    transducers()->getTransducerSetup1()->setPosition(3);
    QCOMPARE(w.find<QLabel>(QStringLiteral("ch1_selection_label"))->text(), QStringLiteral("Strb  (Channel 1)"));
}

// The status column brings up the page for the click, and it is also the page index expected
// afterwards. Several buttons share one command: next on page 1 and change depth on page 3 both
// send GoToManualDepthEntry.
void tst_snrcalibrationwidget::buttonsSendTheirCommandOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("command");

    QTest::newRow("start") << "start_btn" << 3 << "Start";
    QTest::newRow("accept") << "accept_btn" << 5 << "AcceptCalib";
    QTest::newRow("next") << "next_btn" << 1 << "GoToManualDepthEntry";
    QTest::newRow("change depth") << "manual_entry_btn" << 3 << "GoToManualDepthEntry";
    QTest::newRow("cancel ready") << "cancel_btn" << 3 << "Cancel";
    QTest::newRow("cancel depth") << "cancel_btn_3" << 2 << "Cancel";
    QTest::newRow("cancel selection") << "cancel_btn_4" << 1 << "Cancel";
    QTest::newRow("cancel running") << "cancel_btn_5" << 4 << "Cancel";
    QTest::newRow("reject") << "cancel_btn_6" << 5 << "Cancel";
    QTest::newRow("restart running") << "restart_btn" << 4 << "InitCalib";
    QTest::newRow("restart finished") << "restart_btn_2" << 5 << "InitCalib";
}

void tst_snrcalibrationwidget::buttonsSendTheirCommandOnce()
{
    QFETCH(QString, button);
    QFETCH(int, status);
    QFETCH(QString, command);

    Wizard w;
    // The status is set before the spies are made, so its own StatusChanged is not counted below.
    snrSetup()->setStatus(status);
    SnrCalibrationSetup *setup = snrSetup();
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy trigger(setup, qPrintable(QStringLiteral("2") + command + QStringLiteral("Command()")));
    QSignalSpy changed(setup, qPrintable(QStringLiteral("2") + command + QStringLiteral("Changed(int)")));
    QSignalSpy statusChanged(setup, &SnrCalibrationSetup::StatusChanged);

    QTest::mouseClick(w.find(button), Qt::LeftButton);

    QCOMPARE(sent.count(), 1);
    // ESSetup stands before SnrCalibSetup in this path because the setup belongs to the instrument
    // here. One built without a parent sends the shorter path.
    QCOMPARE(sent.at(0).at(0).toString(),
             QStringLiteral("Type_Setup,SingleProperty,ESSetup,SnrCalibSetup,") + command + QStringLiteral("=1"));
    QCOMPARE(trigger.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(statusChanged.count(), 0);
    QCOMPARE(setup->property(qPrintable(command)).toInt(), 0);
    // The click alone must not turn the page: for start it stays at index 3 until a new status
    // comes in.
    QCOMPARE(w.find<QStackedWidget>(QStringLiteral("stackedWidget"))->currentIndex(), status);
}

void tst_snrcalibrationwidget::resultsAndTheNote()
{
    Wizard w;
    QLabel *note = w.find<QLabel>(QStringLiteral("finished_note_label"));
    snrSetup()->setStatus(5);
    // Before the first result the note shows as the form has it.
    QVERIFY(note->isVisible());

    // The text holds two numbers, a letter and a comment, split by underscores. The letter G is an
    // acceptable result, so the note goes away.
    snrSetup()->setCh2HighResult(QStringLiteral("37.0_12.0_G_ok"));
    QCoreApplication::processEvents();
    QVERIFY(!note->isVisible());

    snrSetup()->setCh1LowResult(QStringLiteral("37.0_00.0_U_Bottom.lost"));
    // Queued: nothing changes before the event loop runs.
    QCOMPARE(w.table()->rowCount(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(w.table()->rowCount(), 2);
    QVERIFY(note->isVisible());
    // The channel 1 result came second but stands in row 0, with the earlier channel 2 result
    // below it. Row 0 reads Unacceptable because of the U in its text.
    QCOMPARE(w.table()->headerData(0, Qt::Vertical).toString(), QStringLiteral("Fwd / 50 kHz"));
    QCOMPARE(w.table()->headerData(1, Qt::Vertical).toString(), QStringLiteral("Fwd / 200 kHz"));
    QCOMPARE(w.table()->data(w.table()->index(0, 2)).toString(), QStringLiteral("Unacceptable"));

    // A new text for the same channel and frequency replaces the old result. No U is left among
    // the results, so the note is hidden again.
    snrSetup()->setCh1LowResult(QStringLiteral("37.0_20.0_G_Fine"));
    QCoreApplication::processEvents();
    QVERIFY(!note->isVisible());
    snrSetup()->setStatus(0);
    QVERIFY(!note->isVisible());
}

QTEST_MAIN(tst_snrcalibrationwidget)
#include "tst_snrcalibrationwidget.moc"
