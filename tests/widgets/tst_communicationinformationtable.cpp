/*
 * Feeds sentences through the real forwarding controller into the monitor table and checks what
 * the grid, the header line and the two buttons show, and which setup strings go out. The settings
 * object and the signal hub are shared by the whole process, so init() puts the settings back
 * before each run and the fixture's spies count only what was sent since they were last cleared.
 * Showing the table is itself part of the behaviour: it can switch monitoring on and write the
 * channel, and hiding switches it off again.
 */
#include "widgets/communicationinformationtable.h"

#include "devices/communicationforwardingcontroller.h"
#include "instrument/escommunicationinformation.h"
#include "instrument/esdataclass.h"
#include "settings/serializableclass.h"
#include "settings/signalemitter.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// The one settings object of the process, not a copy: what a test sets here is seen by the table
// and stays set for the next test until init() resets it.
ESCommunicationInformation *settings()
{
    return ESDataClass::getInstance()->communicationInformation;
}

// The exact text sent for one changed property. "DataFormat=1" gives
// "Type_SetupCommsInfo,SingleProperty,ComminicationInformation,DataFormat=1", and the tests
// compare it character for character.
QString single(const QString &assignment)
{
    return QStringLiteral("Type_SetupCommsInfo,SingleProperty,ComminicationInformation,") + assignment;
}

// The monitor in a real window, fed through the real forwarding controller
// of the control unit; what goes to the peer is read from the settings hub.
struct MonitorFixture
{
    MonitorFixture()
        : table(new CommunicationInformationTable(&window))
        , singles(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString)
        , wholes(SerializableClass::signalEmitter(), &SignalEmitter::signalSerializedSetupAndDestinationSfis)
    {
        window.resize(420, 400);
        table->move(10, 10);
        controller.setSource(settings());
        table->setSource(&controller);
    }

    // The children are found by their object names. A renamed widget gives a null pointer here,
    // and the accessors that dereference it crash instead of failing a check.
    QTableWidget *grid() const { return table->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }
    QString header() const { return table->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    QPushButton *directionButton() const { return table->findChild<QPushButton *>(QStringLiteral("pushButton")); }
    QPushButton *formatButton() const { return table->findChild<QPushButton *>(QStringLiteral("pushButton_2")); }
    // QTableWidget::item() is null for a cell that has no item. Blank cells are read through this
    // too, so the table has to keep an item in every cell the tests look at.
    QString cellText(int row, int column) const { return grid()->item(row, column)->text(); }
    QColor cellColour(int row, int column) const { return grid()->item(row, column)->foreground().color(); }

    // Shows the window and then empties both spies, so that later counts leave out whatever the
    // showing itself sent. A failed QVERIFY leaves only this helper: the test goes on, with the
    // spies not cleared.
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        singles.clear();
        wholes.clear();
    }
    void receive(const QString &sentence, int status = 0)
    {
        controller.addCommunicationInformation(sentence, status, true);
    }
    // Presses at the middle of a cell. visualItemRect() is in viewport coordinates, so the events
    // go to the viewport and not to the table. The rectangle is taken before the press, because
    // the press may rebuild the grid and the release must still land on the same point.
    void press(int row, int column)
    {
        QTableWidget *table = grid();
        const QRect cell = table->visualItemRect(table->item(row, column));
        QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // The single-property strings since the last clear, in the order they were sent, so comparing
    // the list checks number and order as well as content.
    QStringList sentSingles() const
    {
        QStringList texts;
        for (const QList<QVariant> &args : singles)
            texts << args.at(0).toString();
        return texts;
    }

    // Members are built in the order declared here: the window has to exist before the table,
    // which takes it as parent and is deleted with it.
    QWidget window;
    CommunicationInformationTable *table;
    CommunicationForwardingController controller;
    QSignalSpy singles;
    QSignalSpy wholes;
};

// Sentences that differ in their header: 7 gives "$SD007,1.5,M*00" and a line end. Three padded
// digits keep the headers equally long up to 999.
QString numberedSentence(int n)
{
    return QStringLiteral("$SD%1,1.5,M*00\r\n").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

class tst_communicationinformationtable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void gridFillsThenScrollsByWholeRows_data();
    void gridFillsThenScrollsByWholeRows();
    void statusColours_data();
    void statusColours();
    void pressingAHeaderPinsItsSentences();
    void pressingRowZeroUnpinsAnotherRowRepins();
    void buttonsSendAndShowTheChoice();
    void showingSwitchesMonitoringOnWithTheShownChannel_data();
    void showingSwitchesMonitoringOnWithTheShownChannel();
    void showingKeepsThePeersChoices();
    void hiddenTableIgnoresTrafficAndLeavesChannelUnwritten();
    void monitoringSwitchedOffElsewhereComesBackOn();

private:
    // Built with the test object, hence before initTestCase() makes the first call for the
    // settings, and kept until the last test has run.
    TestWorkDir m_workDir;
};

// If either check fails, Qt Test runs none of the test functions.
void tst_communicationinformationtable::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QVERIFY(settings());
}

// Runs before every data row, not just every function. No table exists at this moment, which
// matters for the first line: a shown table would switch monitoring straight back on.
void tst_communicationinformationtable::init()
{
    ESCommunicationInformation *info = settings();
    info->setCommsInfoOn(0);
    info->setChannelNumber(0);
    info->setDataDirection(0);
    info->setDataFormat(0);
}

void tst_communicationinformationtable::gridFillsThenScrollsByWholeRows_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("columns");
    QTest::newRow("headers, four to a row") << 0 << 4;
    QTest::newRow("full messages, one to a row") << 1 << 1;
}

// The grid has ten rows and fills from left to right, top to bottom. With four columns, sentences
// 0 to 39 fill it; number 40 pushes out 0 to 3, so the first cell shows $SD004, row 8 ends with
// $SD039 and row 9 starts with $SD040. With one column, number 10 pushes out number 0 alone.
void tst_communicationinformationtable::gridFillsThenScrollsByWholeRows()
{
    QFETCH(int, format);
    QFETCH(int, columns);
    settings()->setDataFormat(format);
    MonitorFixture fixture;
    fixture.show();
    QCOMPARE(fixture.grid()->columnCount(), columns);

    const int cells = 10 * columns;
    // What a cell shows for sentence n: the part before the first comma in header format, or the
    // whole sentence without its two line end characters.
    const auto shown = [&](int n) {
        return format == 0 ? QStringLiteral("$SD%1").arg(n, 3, 10, QLatin1Char('0'))
                           : numberedSentence(n).chopped(2);
    };
    for (int n = 0; n < cells; ++n)
        fixture.receive(numberedSentence(n));
    QCOMPARE(fixture.cellText(0, 0), shown(0));
    QCOMPARE(fixture.cellText(9, columns - 1), shown(cells - 1));

    fixture.receive(numberedSentence(cells));
    QCOMPARE(fixture.cellText(0, 0), shown(columns));
    QCOMPARE(fixture.cellText(8, columns - 1), shown(cells - 1));
    QCOMPARE(fixture.cellText(9, 0), shown(cells));
    // The rest of the new last row must be blank and not keep texts of the row that scrolled up.
    // With one column there is no rest and the loop does nothing.
    for (int column = 1; column < columns; ++column)
        QCOMPARE(fixture.cellText(9, column), QString());
}

void tst_communicationinformationtable::statusColours_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("0 sent") << QList<int>{0} << QColor(0, 128, 0);
    QTest::newRow("1 UDP") << QList<int>{1} << QColor(60, 90, 255);
    QTest::newRow("2 other equipment") << QList<int>{2} << QColor(255, 69, 0);
    QTest::newRow("3") << QList<int>{3} << QColor(150, 130, 0);
    QTest::newRow("9") << QList<int>{9} << QColor(150, 130, 0);
    // The status list may be shorter than the sentence list; a sentence without a status gets the
    // colour of an unknown one.
    QTest::newRow("no status") << QList<int>{} << QColor(150, 130, 0);
}

void tst_communicationinformationtable::statusColours()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QColor, colour);
    MonitorFixture fixture;
    fixture.show();
    // Emitted directly, since addCommunicationInformation() takes exactly one status and could not
    // deliver an empty list.
    emit fixture.controller.comsInformationReceived(QList<QString>{QStringLiteral("$SDDPT")}, statuses);
    QCOMPARE(fixture.cellText(0, 0), QStringLiteral("$SDDPT"));
    QCOMPARE(fixture.cellColour(0, 0), colour);
}

// In header format a press on a cell does three things: it switches to full messages and sends
// that, clears the grid, and pins the pressed header in row 0 with "..." until a matching sentence
// arrives. From then on rows 1 to 9 carry the traffic, and each match is also copied to row 0.
void tst_communicationinformationtable::pressingAHeaderPinsItsSentences()
{
    MonitorFixture fixture;
    fixture.show();
    fixture.receive(QStringLiteral("$SDDBT,1.0,f,0.3,M,0.2,F*00\r\n"));
    fixture.receive(QStringLiteral("$SDDPT,12.5,0.5*00\r\n"));
    fixture.press(0, 1);

    QCOMPARE(settings()->getDataFormat(), 1);
    QCOMPARE(fixture.sentSingles(), QStringList{single(QStringLiteral("DataFormat=1"))});
    QCOMPARE(fixture.grid()->columnCount(), 1);
    QCOMPARE(fixture.formatButton()->text(), QStringLiteral("Full messages"));
    QCOMPARE(fixture.header(), QStringLiteral("CU NMEA 1 output messages:"));
    QCOMPARE(fixture.cellText(0, 0), QStringLiteral("$SDDPT..."));
    QVERIFY(fixture.grid()->item(0, 0)->isSelected());
    for (int row = 1; row < 10; ++row)
        QCOMPARE(fixture.cellText(row, 0), QString());

    // The peer now sends whole sentences.
    fixture.receive(QStringLiteral("$SDDBT,1.0,f,0.3,M,0.2,F*00\r\n"));
    fixture.receive(QStringLiteral("$SDDPT,12.5,0.5*00\r\n"));
    QCOMPARE(fixture.cellText(1, 0), QStringLiteral("$SDDBT,1.0,f,0.3,M,0.2,F*00"));
    QCOMPARE(fixture.cellText(2, 0), QStringLiteral("$SDDPT,12.5,0.5*00"));
    QCOMPARE(fixture.cellText(0, 0), QStringLiteral("$SDDPT,12.5,0.5*00"));

    // Scrolling leaves the pinned row where it is.
    for (int n = 0; n < 8; ++n)
        fixture.receive(numberedSentence(n));
    // Ten sentences have gone through the nine free rows: the $SDDBT one has scrolled out, the
    // $SDDPT one has moved up to row 1 and 000 to 007 fill rows 2 to 9.
    QCOMPARE(fixture.cellText(0, 0), QStringLiteral("$SDDPT,12.5,0.5*00"));
    QCOMPARE(fixture.cellText(1, 0), QStringLiteral("$SDDPT,12.5,0.5*00"));
    QCOMPARE(fixture.cellText(9, 0), QStringLiteral("$SD007,1.5,M*00"));
}

// In full format the press pins without any change of format, so nothing is sent, and row 0 shows
// the pressed sentence at once. The other rows stay in place, which is why row 2 can be pressed
// next.
void tst_communicationinformationtable::pressingRowZeroUnpinsAnotherRowRepins()
{
    settings()->setDataFormat(1);
    MonitorFixture fixture;
    fixture.show();
    fixture.receive(QStringLiteral("$SDDBT,1.0,f,0.3,M,0.2,F*00\r\n"));
    fixture.receive(QStringLiteral("$SDDPT,12.5,0.5*00\r\n"));
    fixture.receive(QStringLiteral("$SDMTW,9.5,C*00\r\n"));
    fixture.press(1, 0);
    QVERIFY(fixture.table->isPinned());
    QCOMPARE(fixture.table->pinnedHeader(), QStringLiteral("$SDDPT"));
    QCOMPARE(fixture.cellText(0, 0), QStringLiteral("$SDDPT,12.5,0.5*00"));
    QVERIFY(fixture.sentSingles().isEmpty());

    fixture.press(2, 0);
    QVERIFY(fixture.table->isPinned());
    QCOMPARE(fixture.table->pinnedHeader(), QStringLiteral("$SDMTW"));
    QCOMPARE(fixture.cellText(0, 0), QStringLiteral("$SDMTW,9.5,C*00"));

    fixture.press(0, 0);
    QVERIFY(!fixture.table->isPinned());
    QVERIFY(!fixture.grid()->item(0, 0)->isSelected());
    fixture.receive(QStringLiteral("$SDMTW,9.6,C*00\r\n"));
    // Unpinned, row 0 keeps its last text but no longer follows its header: 9.6 does not replace
    // 9.5.
    QCOMPARE(fixture.cellText(0, 0), QStringLiteral("$SDMTW,9.5,C*00"));

    // An empty cell names no sentence.
    fixture.press(9, 0);
    QVERIFY(!fixture.table->isPinned());
}

void tst_communicationinformationtable::buttonsSendAndShowTheChoice()
{
    MonitorFixture fixture;
    fixture.show();
    QCOMPARE(fixture.header(), QStringLiteral("CU NMEA 1 output message headers:"));

    QTest::mouseClick(fixture.directionButton(), Qt::LeftButton);
    QCOMPARE(settings()->getDataDirection(), 1);
    QCOMPARE(fixture.directionButton()->text(), QStringLiteral("Input"));
    QCOMPARE(fixture.header(), QStringLiteral("CU NMEA 1 input message headers:"));

    // Gives the grid something to lose: the format click below must clear it.
    fixture.receive(QStringLiteral("$SDDPT,12.5,0.5*00\r\n"));
    QTest::mouseClick(fixture.formatButton(), Qt::LeftButton);
    QCOMPARE(settings()->getDataFormat(), 1);
    QCOMPARE(fixture.formatButton()->text(), QStringLiteral("Full messages"));
    QCOMPARE(fixture.header(), QStringLiteral("CU NMEA 1 input messages:"));
    QCOMPARE(fixture.cellText(0, 0), QString());

    QTest::mouseClick(fixture.directionButton(), Qt::LeftButton);
    QTest::mouseClick(fixture.formatButton(), Qt::LeftButton);
    QCOMPARE(fixture.header(), QStringLiteral("CU NMEA 1 output message headers:"));
    QCOMPARE(fixture.sentSingles(),
             (QStringList{single(QStringLiteral("DataDirection=1")), single(QStringLiteral("DataFormat=1")),
                          single(QStringLiteral("DataDirection=0")), single(QStringLiteral("DataFormat=0"))}));

    // A format change from the peer to the format in force still clears.
    fixture.receive(QStringLiteral("$SDDPT,12.5,0.5*00\r\n"));
    // The clicks above have already brought the format back to 0, so this sets no new value, and
    // the table has to hear of it all the same.
    settings()->setDataFormat(0);
    QCOMPARE(fixture.cellText(0, 0), QString());
}

void tst_communicationinformationtable::showingSwitchesMonitoringOnWithTheShownChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("header");
    QTest::newRow("UDP") << 3 << QStringLiteral("UDP output message headers:");
    QTest::newRow("second additional port") << 5 << QStringLiteral("N/A output message headers:");
    QTest::newRow("outside the list") << 9 << QStringLiteral("N/A output message headers:");
}

// Shows the window directly, because the fixture's show() would clear the whole-setup string that
// is checked here. A channel without a name shows as "N/A" but its number is kept, 9 included.
void tst_communicationinformationtable::showingSwitchesMonitoringOnWithTheShownChannel()
{
    QFETCH(int, channel);
    QFETCH(QString, header);
    MonitorFixture fixture;
    settings()->setChannelNumber(channel);
    fixture.singles.clear();
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));

    QCOMPARE(settings()->getCommsInfoOn(), 1);
    QCOMPARE(settings()->getChannelNumber(), channel);
    QCOMPARE(fixture.wholes.count(), 1);
    const QString whole = fixture.wholes.first().at(0).toString();
    QVERIFY2(whole.contains(QStringLiteral("CommsInfoOn=1,ChannelNumber=%1,").arg(channel)), qPrintable(whole));
    QCOMPARE(fixture.wholes.first().at(1).toStringList(), QStringList());
    QCOMPARE(fixture.header(), header);

    fixture.window.hide();
    QCOMPARE(settings()->getCommsInfoOn(), 0);
    // Showing sends the whole setup and no single property, so the only single string is the one
    // from hiding.
    QCOMPARE(fixture.sentSingles(), QStringList{single(QStringLiteral("CommsInfoOn=0"))});
}

// With monitoring already on, the table takes over the settings as they stand. Channels count from
// 0, so number 2 is "CU NMEA 3".
void tst_communicationinformationtable::showingKeepsThePeersChoices()
{
    ESCommunicationInformation *info = settings();
    info->setCommsInfoOn(1);
    info->setChannelNumber(2);
    info->setDataDirection(1);
    info->setDataFormat(1);
    MonitorFixture fixture;
    fixture.show();
    QCOMPARE(fixture.wholes.count(), 0);
    QCOMPARE(fixture.header(), QStringLiteral("CU NMEA 3 input messages:"));
    QCOMPARE(fixture.directionButton()->text(), QStringLiteral("Input"));
    QCOMPARE(fixture.formatButton()->text(), QStringLiteral("Full messages"));
    QCOMPARE(fixture.grid()->columnCount(), 1);
}

// While hidden, the table drops sentences even with monitoring on, and a new channel changes only
// its own name display. The channel is written to the settings when the table is shown, and once
// visible each change is written and sent immediately.
void tst_communicationinformationtable::hiddenTableIgnoresTrafficAndLeavesChannelUnwritten()
{
    MonitorFixture fixture;
    settings()->setCommsInfoOn(1);
    fixture.receive(QStringLiteral("$SDDPT,12.5,0.5*00\r\n"));
    QCOMPARE(fixture.cellText(0, 0), QString());

    fixture.table->changeSourceChannel(1);
    QCOMPARE(fixture.table->currentChannelName(), QStringLiteral("CU NMEA 2"));
    QCOMPARE(settings()->getChannelNumber(), 0);
    QVERIFY(fixture.sentSingles().isEmpty());

    // Monitoring must be off here, so that showing takes the path that switches it on and writes
    // the table's own channel.
    settings()->setCommsInfoOn(0);
    fixture.show();
    QCOMPARE(settings()->getChannelNumber(), 1);
    fixture.table->changeSourceChannel(3);
    QCOMPARE(settings()->getChannelNumber(), 3);
    QCOMPARE(fixture.sentSingles(), QStringList{single(QStringLiteral("ChannelNumber=3"))});
    QCOMPARE(fixture.header(), QStringLiteral("UDP output message headers:"));
}

// The shown table answers inside the setter call: the flag reads 1 again on the next line, with
// one whole setup sent and one message logged. Hidden, it lets the flag stay 0, and the log count
// does not move.
void tst_communicationinformationtable::monitoringSwitchedOffElsewhereComesBackOn()
{
    MonitorFixture fixture;
    fixture.show();
    MessageCapture log;
    settings()->setCommsInfoOn(0);
    QCOMPARE(settings()->getCommsInfoOn(), 1);
    QCOMPARE(fixture.wholes.count(), 1);
    QCOMPARE(log.count(QStringLiteral("Turning on again!!!!!")), 1);

    fixture.window.hide();
    fixture.wholes.clear();
    settings()->setCommsInfoOn(0);
    QCOMPARE(settings()->getCommsInfoOn(), 0);
    QCOMPARE(fixture.wholes.count(), 0);
    QCOMPARE(log.count(QStringLiteral("Turning on again!!!!!")), 1);
}

QTEST_MAIN(tst_communicationinformationtable)
#include "tst_communicationinformationtable.moc"
