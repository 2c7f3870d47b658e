/*
 * Tests the transfer of sentences over UDP in both directions: packing them into tagged datagrams,
 * holding settings texts until they are acknowledged, and taking in datagrams from other units. A
 * test packs sentences and reads the bytes off a signal spy, or hands bytes to
 * processReceivedDatagram() and looks at what the input buffer passes on and which
 * acknowledgements go out. The last test joins two controllers through loopback sockets. Group ids
 * and line counts belong to a controller, so they start afresh in a test, but the
 * ListOfSfisOnNetwork singleton is shared and must be put back after a change.
 */
#include "net450/nmeainputbuffer.h"
#include "net450/nmeaoutputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/udpparserclass.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeaparserclass.h"
#include "settings/listofsfisonnetwork.h"
#include "support/messagecapture.h"
#include "support/sentencedatagrams.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QUdpSocket>
#include <QtTest>

#include <memory>

using SentenceDatagrams::datagram;
using SentenceDatagrams::line;
using SentenceDatagrams::sentence;

namespace {

const QString Dpt = QStringLiteral("$SDDPT,12.3,0.5,100.0*61\r\n");

// The signal carries a whole group as a list, so one group is one emission however many datagrams
// it takes.
QByteArrayList sentList(const QSignalSpy &spy, int index)
{
    return spy.at(index).first().value<QByteArrayList>();
}

// Lines of a datagram, each a TAG text (without backslashes) and its sentence.
QList<QPair<QString, QString>> linesOf(const QByteArray &bytes)
{
    QList<QPair<QString, QString>> lines;
    // The six header bytes, UdPbC and a NUL, come off first. What remains starts with a backslash,
    // so part 0 is empty, tags stand at the odd indexes and the sentence of a tag follows it. This
    // holds as long as no sentence contains a backslash itself.
    const QStringList parts = QString::fromLatin1(bytes.mid(6)).split(QLatin1Char('\\'));
    for (int i = 1; i + 1 < parts.size(); i += 2)
        lines.append({parts.at(i), parts.at(i + 1)});
    return lines;
}

// The padded number makes the sentences different but equally long, so a lost, repeated or
// reordered one shows when the lists are compared.
QStringList numberedSentences(int count, int payload = 20)
{
    QStringList sentences;
    for (int i = 1; i <= count; ++i)
        sentences << sentence(QStringLiteral("SDTXT,%1,%2")
                                  .arg(i, 3, 10, QLatin1Char('0'))
                                  .arg(QString(payload, QLatin1Char('x'))));
    return sentences;
}

// A settings text that takes more than one datagram.
QString longText()
{
    // The value alone has 1500 characters, above the 1460 bytes a datagram may have, so the text
    // has to be split.
    return QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemName=") + QString(1500, 'x');
}

} // namespace

// Qt Test runs initTestCase() once before the others and then the private slots in their declared
// order. A slot ending in _data supplies the rows for the test it is named after.
class tst_nmeaoverudpcontroller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void oneSentenceDatagram();
    void groupIdsWrap();
    void noGroupTakesTheIdOfOneThatWaits();
    void lineCounts_data();
    void lineCounts();
    void lineCountersPerKey();
    void groupSplitAcrossDatagrams();
    void lineTooLongIsDropped();
    void emptyListSendsNothing();
    void textTagsAndSignals_data();
    void textTagsAndSignals();
    void connectedDevices();
    void alertClusters();
    void resendsToSilentDestination();
    void lostTextIsNamedWhole();
    void bothAcknowledgeBeforeTick();
    void textAcknowledgedWholeOncePerSfi();
    void sendAck();
    void receivedFixtures_data();
    void receivedFixtures();
    void lateResendAcknowledgedNotApplied();
    void invalidDatagramDropped();
    void latin1SentenceIntact();
    void settingsTextOverLoopback();

private:
    // Lives as long as the test object, so the directory made in initTestCase() lasts through the
    // tests.
    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_nmeaoverudpcontroller::initTestCase()
{
    m_workDir.reset(new TestWorkDir);
    MessageCapture quiet;
    ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
    // The tags expected below name SD1235 as the source wherever a test gives none, and
    // connectedDevices() counts on starting with nobody connected.
    QCOMPARE(sfis->sourceSfi(), QStringLiteral("SD1235"));
    QCOMPARE(sfis->pairedSourceSfi(), QStringLiteral("SD1235"));
    QVERIFY(sfis->connectedSfis().isEmpty());
}

void tst_nmeaoverudpcontroller::oneSentenceDatagram()
{
    // The three numbers are the keys under which sent lines are counted: 56 for network
    // administration and alerts, 5 for standard and 10 for internal messages. lineCountersPerKey()
    // checks this.
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    controller.packUdp({Dpt}, StandardMessage, false, QString());
    QCOMPARE(sent.count(), 1);
    // The NUL belongs to the header. A QByteArray made from the pointer alone would end there, so
    // the length is given, less the one NUL the compiler puts after the literal.
    static const char wire[] = "UdPbC\0\\g:1-1-1,s:SD1235,n:1*52\\$SDDPT,12.3,0.5,100.0*61\r\n";
    const QByteArray expected(wire, sizeof(wire) - 1);
    QCOMPARE(sentList(sent, 0), QByteArrayList{expected});
    QCOMPARE(sent.first().at(1).toBool(), false);

    // The group id moves on to 2, yet the count is 1 again, since internal messages are counted
    // apart from standard ones. The source passed here replaces SD1235 in the tag.
    controller.packUdp({Dpt}, InternalMessage, false, QStringLiteral("pvrlruntime"),
                       {"SD0002", "SD0003"}, QStringLiteral("SD0009"));
    QCOMPARE(linesOf(sentList(sent, 1).first()).first().first,
             QStringLiteral("g:1-1-2,s:SD0009,d:SD0002,d:SD0003,n:1,t:pvrlruntime*")
                 + calculateNmeaChecksum(
                     QStringLiteral("g:1-1-2,s:SD0009,d:SD0002,d:SD0003,n:1,t:pvrlruntime")));
}

void tst_nmeaoverudpcontroller::groupIdsWrap()
{
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    for (int i = 0; i < 100; ++i)
        controller.packUdp({Dpt}, StandardMessage, false, QString());
    // Ids run from 1 to 99 and then start at 1 again, never 0: the groups at indexes 97, 98 and 99
    // carry 98, 99 and 1.
    QCOMPARE(sent.count(), 100);
    QVERIFY(sentList(sent, 0).first().contains("\\g:1-1-1,"));
    QVERIFY(sentList(sent, 97).first().contains("\\g:1-1-98,"));
    QVERIFY(sentList(sent, 98).first().contains("\\g:1-1-99,"));
    QVERIFY(sentList(sent, 99).first().contains("\\g:1-1-1,"));
    QCOMPARE(controller.getGroupId(), 1);
}

// A settings text waits under its id while acknowledgements and other groups
// run through the ids around it, many times over; once as many wait as may,
// a further one is refused and said, while acknowledgements still go out.
void tst_nmeaoverudpcontroller::noGroupTakesTheIdOfOneThatWaits()
{
    NmeaOverUdpController controller(56, 5, 10);
    NmeaOutputBuffer *output = controller.getNmeaOutputBuffer();
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    QSignalSpy refused(&controller, &NmeaOverUdpController::heldTextRefused);
    // Sends a settings text told apart by its Gain value and returns its sentences for comparison.
    // Being a Type_Setup text, it is held until SD0105 acknowledges it, which never happens in
    // this test.
    const auto setup = [&controller](int n) {
        const QStringList text{sentence(QStringLiteral("PVRLAVG,Type_Setup,SingleProperty,ESSetup,TH35Setup,Gain=%1").arg(n))};
        controller.packSerializedString(NmeaGroupInfo(QString(), {}, text, UDP, InternalMessage), false, {"SD0105"});
        return text;
    };
    // In a message tag the group id is the third number: 1-1-17-245 gives 17.
    const auto idOf = [](const QByteArray &datagram) {
        return UdpParserClass::getMessageTag(datagram).section(QLatin1Char('-'), 2, 2).toInt();
    };
    controller.packUdp({Dpt}, StandardMessage, false, QString());
    setup(0);
    QCOMPARE(idOf(sentList(sent, 1).first()), 2);
    // The slot is called by name, which works whatever its access; the result is false when no
    // slot matches. With id 2 taken 98 ids are left, so 250 acknowledgements go round more than
    // twice and would meet id 2 if it were not passed over.
    for (int i = 0; i < 250; ++i)
        QVERIFY(QMetaObject::invokeMethod(&controller, "sendAck", Q_ARG(QString, "1-1-17-245"),
                                          Q_ARG(QString, "SD0105")));
    // Index 0 is the standard sentence and index 1 the waiting text itself, so the
    // acknowledgements start at 2.
    for (int i = 2; i < sent.count(); ++i)
        QVERIFY2(idOf(sentList(sent, i).first()) != 2, qPrintable(QString::number(i)));
    QCOMPARE(output->groupCount(), 1);
    QVERIFY(output->waitsUnder(2));

    // Up to the cap, each under an id of its own.
    QSet<int> ids{2};
    for (int n = 1; n < NmeaOverUdpController::MaxHeldGroups; ++n) {
        QVERIFY(controller.hasRoomForHeldText());
        setup(n);
        ids.insert(idOf(sentList(sent, sent.count() - 1).first()));
    }
    // The set holds as many ids as there are waiting texts, so no two of them share one.
    QCOMPARE(ids.size(), NmeaOverUdpController::MaxHeldGroups);
    QCOMPARE(output->groupCount(), NmeaOverUdpController::MaxHeldGroups);
    QVERIFY(!controller.hasRoomForHeldText());
    QCOMPARE(refused.count(), 0);

    MessageCapture log;
    // The refused text must put nothing on the wire. Its sentences come back through
    // heldTextRefused instead, and the log names it by its text without the sentence header.
    const int before = sent.count();
    const QStringList beyond = setup(99);
    QCOMPARE(sent.count(), before);
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.first().first().toStringList(), beyond);
    QVERIFY(log.contains(QStringLiteral("Settings text not sent, 98 texts wait for their acknowledgement already: "
                                        "Type_Setup,SingleProperty,ESSetup,TH35Setup,Gain=99")));
    QCOMPARE(output->groupCount(), NmeaOverUdpController::MaxHeldGroups);
    // What this unit owes goes out under the one id left.
    for (int i = 0; i < 3; ++i)
        QVERIFY(QMetaObject::invokeMethod(&controller, "sendAck", Q_ARG(QString, "1-1-17-245"),
                                          Q_ARG(QString, "SD0105")));
    // 98 of the 99 ids are taken, so the three acknowledgements have to use the same remaining one
    // in turn. They can, because an acknowledgement does not wait for an answer and leaves its id
    // free at once.
    QCOMPARE(sent.count(), before + 3);
    for (int i = before; i < sent.count(); ++i)
        QVERIFY(!ids.contains(idOf(sentList(sent, i).first())));
}

void tst_nmeaoverudpcontroller::lineCounts_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<int>("stored");
    QTest::newRow("after 41") << 41 << QStringList{"42", "43", "44"} << 44;
    QTest::newRow("around 999") << 997 << QStringList{"998", "999", "1"} << 1;
    // A stored 0 means that 999 was the last count used, so the next line gets 1. No line is sent
    // with count 0.
    QTest::newRow("ending on 999") << 996 << QStringList{"997", "998", "999"} << 0;
}

void tst_nmeaoverudpcontroller::lineCounts()
{
    QFETCH(int, before);
    QFETCH(QStringList, counts);
    QFETCH(int, stored);
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    // Sends as many sentences as it takes to bring the counter to the wanted value. This uses up
    // group id 1, which is why the group under test has id 2.
    controller.packUdp(QVector<QString>(before, Dpt).toList(), InternalMessage, false, QString());
    QCOMPARE(controller.getLineCounter(10), before);
    sent.clear();

    controller.packUdp({Dpt, Dpt, Dpt}, InternalMessage, false, QString());
    QCOMPARE(sent.count(), 1);
    const auto lines = linesOf(sentList(sent, 0).first());
    QCOMPARE(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString tag = lines.at(i).first;
        QVERIFY2(tag.startsWith(QStringLiteral("g:%1-3-2,").arg(i + 1)), qPrintable(tag));
        // The closing star keeps a count such as 1 from matching 10 or 100.
        QVERIFY2(tag.contains(QStringLiteral(",n:") + counts.at(i) + QLatin1Char('*')),
                 qPrintable(tag));
    }
    QCOMPARE(controller.getLineCounter(10), stored);
}

void tst_nmeaoverudpcontroller::lineCountersPerKey()
{
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    QSignalSpy administration(&controller,
                              &NmeaOverUdpController::sendNetworkAdministrationDatagrams);
    QSignalSpy alerts(&controller, &NmeaOverUdpController::sendAlertDatagrams);
    controller.packUdp({Dpt, Dpt}, StandardMessage, false, QString());
    controller.packUdp({Dpt}, InternalMessage, false, QString());
    controller.packUdp({Dpt}, NetworkAdministrationMessage, false, QString());
    controller.packUdp({Dpt}, AlertMessage, false, QString());
    // The two standard sentences are counted under 5 and the internal one under 10. Administration
    // and alert share 56, so the alert, coming second, carries n:2.
    QCOMPARE(controller.getLineCounter(5), 2);
    QCOMPARE(controller.getLineCounter(10), 1);
    QCOMPARE(controller.getLineCounter(56), 2);
    QCOMPARE(administration.count(), 1);
    QCOMPARE(alerts.count(), 1);
    QVERIFY(sentList(alerts, 0).first().contains(",n:2*"));

    // A key not used before starts its count at 1, while key 5 keeps the 2 it had reached.
    controller.setGroupKeys(4, 9);
    controller.packUdp({Dpt}, StandardMessage, false, QString());
    // This is the third group on this signal, hence index 2: the administration and the alert
    // group went out through signals of their own.
    QVERIFY(sentList(sent, 2).first().contains(",n:1*"));
    QCOMPARE(controller.getLineCounter(4), 1);
    QCOMPARE(controller.getLineCounter(5), 2);
}

void tst_nmeaoverudpcontroller::groupSplitAcrossDatagrams()
{
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    // With its tag a line takes a little over 100 bytes, so forty lines come to about 4100 bytes
    // and cannot fit in two datagrams of 1460.
    const QStringList sentences = numberedSentences(40, 60);
    controller.packUdp(sentences, StandardMessage, false, QString());
    QCOMPARE(sent.count(), 1);
    const QByteArrayList datagrams = sentList(sent, 0);
    QVERIFY(datagrams.size() >= 3);

    QStringList carried;
    int number = 0;
    for (int d = 0; d < datagrams.size(); ++d) {
        const QByteArray &bytes = datagrams.at(d);
        QVERIFY(bytes.size() <= 1460);
        QVERIFY(bytes.startsWith(QByteArray("UdPbC", 6)));
        const auto lines = linesOf(bytes);
        for (const auto &each : lines) {
            ++number;
            // Line numbers and counts run on through the whole group and do not start again with a
            // new datagram.
            QVERIFY(each.first.startsWith(QStringLiteral("g:%1-40-1,").arg(number)));
            QVERIFY(each.first.contains(QStringLiteral(",n:%1*").arg(number)));
            carried << each.second;
        }
        if (d + 1 < datagrams.size()) {
            // Rebuilds the first line of the next datagram to learn its length. The old checksum
            // is cut off because line() adds one. This line must not have fitted behind the
            // current datagram, or the group was split too early.
            const QByteArray next
                = line(linesOf(datagrams.at(d + 1)).first().first.section('*', 0, 0),
                       linesOf(datagrams.at(d + 1)).first().second);
            QVERIFY(bytes.size() + next.size() > 1460);
        }
    }
    QCOMPARE(carried, sentences);
}

void tst_nmeaoverudpcontroller::lineTooLongIsDropped()
{
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    const QString huge = sentence(QStringLiteral("SDTXT,") + QString(1500, QLatin1Char('y')));
    MessageCapture log;
    // Nothing is sent, yet the dropped line has used up group id 1 and count 1, as the numbers of
    // the next group show.
    controller.packUdp({huge}, StandardMessage, false, QString());
    QCOMPARE(sent.count(), 0);
    QVERIFY(log.contains(QStringLiteral("does not fit a datagram; dropped")));

    controller.packUdp({Dpt, huge, Dpt}, StandardMessage, false, QString());
    QCOMPARE(sent.count(), 1);
    // The lines keep the numbers they had among three: 1-3 and 3-3 are sent and 2-3 is missing.
    // Their counts are 2 and 4, with 3 gone to the dropped line.
    const auto lines = linesOf(sentList(sent, 0).first());
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).first.startsWith(QStringLiteral("g:1-3-2,")));
    QVERIFY(lines.at(0).first.contains(QStringLiteral(",n:2*")));
    QVERIFY(lines.at(1).first.startsWith(QStringLiteral("g:3-3-2,")));
    QVERIFY(lines.at(1).first.contains(QStringLiteral(",n:4*")));
}

void tst_nmeaoverudpcontroller::emptyListSendsNothing()
{
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    QSignalSpy administration(&controller,
                              &NmeaOverUdpController::sendNetworkAdministrationDatagrams);
    QSignalSpy alerts(&controller, &NmeaOverUdpController::sendAlertDatagrams);
    MessageCapture log;
    // An empty list has to be turned away before any numbering, whatever the type. A group id or
    // count spent on it would leave a gap, and the sentence sent at the end would no longer be
    // group 1.
    for (MessageType type :
         {InternalMessage, NetworkAdministrationMessage, StandardMessage, AlertMessage})
        controller.packUdp({}, type, false, QStringLiteral("pvrlsetup"), {"SD0002"});
    controller.packSerializedString(NmeaGroupInfo(QString(), {}, {}, UDP, InternalMessage), true);
    QCOMPARE(sent.count() + administration.count() + alerts.count(), 0);
    QCOMPARE(controller.getGroupId(), 0);
    QCOMPARE(controller.getLineCounter(10), 0);
    QCOMPARE(controller.getNmeaOutputBuffer()->groupCount(), 0);

    controller.packUdp({Dpt}, StandardMessage, false, QString());
    QVERIFY(sentList(sent, 0).first().contains("\\g:1-1-1,"));
}

void tst_nmeaoverudpcontroller::textTagsAndSignals_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("textTag");
    // The held column says whether the group stays in the output buffer to be resent until it is
    // acknowledged.
    QTest::addColumn<bool>("held");

    QTest::newRow("setup") << int(InternalMessage)
                           << sentence("PVRLAVG,Type_Setup,OptionsSetup,ScalesDepth=1")
                           << ",t:pvrlsetup*" << true;
    // Type_SetupNoAck begins with Type_Setup, so comparing just the beginning would take it for a
    // setup. It has to go out under the runtime tag and must not be held.
    QTest::newRow("setup without acknowledgement")
        << int(InternalMessage) << sentence("PVRLAVG,Type_SetupNoAck,OptionsSetup,ScalesDepth=1")
        << ",t:pvrlruntime*" << false;
    QTest::newRow("runtime") << int(InternalMessage)
                             << sentence("PVRLAVG,Type_Runtime,ESRuntime,X=1") << ",t:pvrlruntime*"
                             << false;
    // A mark is no setup, but it travels under the same tag and is held in the same way.
    QTest::newRow("mark") << int(InternalMessage) << sentence("PVRLAVG,Type_Mark,Date=12-12-2026")
                          << ",t:pvrlsetup*" << true;
    QTest::newRow("standard") << int(StandardMessage) << Dpt << QString() << false;
    QTest::newRow("network administration")
        << int(NetworkAdministrationMessage) << Dpt << QString() << false;
}

void tst_nmeaoverudpcontroller::textTagsAndSignals()
{
    QFETCH(int, type);
    // Hides the helper sentence() inside this function, so the value is used here as it was made
    // in the data row.
    QFETCH(QString, sentence);
    QFETCH(QString, textTag);
    QFETCH(bool, held);
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    QSignalSpy administration(&controller,
                              &NmeaOverUdpController::sendNetworkAdministrationDatagrams);
    controller.packSerializedString(
        NmeaGroupInfo(QStringLiteral("SD0009"), {}, {sentence}, UDP, MessageType(type)), false,
        {"SD0002"});
    // Network administration has a signal of its own, which carries no internal flag to check.
    QSignalSpy &spy = type == NetworkAdministrationMessage ? administration : sent;
    QCOMPARE(spy.count(), 1);
    if (type != NetworkAdministrationMessage)
        QCOMPARE(sent.first().at(1).toBool(), false);
    // The failure message further down starts after the six header bytes. Printed from the
    // beginning, the text would end at the NUL in the header.
    const QByteArray bytes = sentList(spy, 0).first();
    QVERIFY(bytes.contains("s:SD0009,d:SD0002,"));
    if (textTag.isEmpty())
        QVERIFY(!bytes.contains(",t:"));
    else
        QVERIFY2(bytes.contains(textTag.toLatin1()), bytes.constData() + 6);
    QCOMPARE(controller.getNmeaOutputBuffer()->groupCount(), held ? 1 : 0);
}

void tst_nmeaoverudpcontroller::connectedDevices()
{
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    ListOfSfisOnNetwork::getInstance()->connectSfi(QStringLiteral("SD0105"));
    const NmeaGroupInfo setup(QString(), {},
                              {sentence("PVRLAVG,Type_Setup,OptionsSetup,ScalesDepth=1")}, UDP,
                              InternalMessage);
    // With the flag set and no destinations given, the connected SFIs become the destinations,
    // here SD0105. Destinations that are given take precedence, and without the flag none are
    // added.
    controller.packSerializedString(setup, true);
    controller.packSerializedString(setup, true, {"SD0200"});
    controller.packSerializedString(setup, false);
    // Comes before the checks on purpose: a failing check returns from the function at once and
    // would leave SD0105 connected for the tests that follow.
    ListOfSfisOnNetwork::getInstance()->disconnectSfi(QStringLiteral("SD0105"));

    QCOMPARE(sent.count(), 3);
    QVERIFY(sentList(sent, 0).first().contains("\\g:1-1-1,s:SD1235,d:SD0105,n:1,t:pvrlsetup*"));
    QVERIFY(sentList(sent, 1).first().contains("\\g:1-1-2,s:SD1235,d:SD0200,n:2,t:pvrlsetup*"));
    QVERIFY(sentList(sent, 2).first().contains("\\g:1-1-3,s:SD1235,n:3,t:pvrlsetup*"));
}

void tst_nmeaoverudpcontroller::alertClusters()
{
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy alerts(&controller, &NmeaOverUdpController::sendAlertDatagrams);
    const QString alr = sentence(QStringLiteral("SDALR,220516,003,A,V,Shallow water"));
    controller.packUdp({alr}, AlertMessage, false, QString(), {"BN0001"});
    controller.packUdp({alr}, AlertMessage, false, QString());
    QCOMPARE(alerts.count(), 2);
    // The alert to BN0001 gets the x and z fields between destination and count. The same alert
    // without a destination gets neither.
    const QString withClusters = QStringLiteral("g:1-1-1,s:SD1235,d:BN0001,x:Nav,z:Nav,n:1");
    QCOMPARE(sentList(alerts, 0).first(), datagram({line(withClusters, alr)}));
    QCOMPARE(sentList(alerts, 1).first(), datagram({line("g:1-1-2,s:SD1235,n:2", alr)}));
}

// One of two destinations acknowledges: the other alone is asked again.
void tst_nmeaoverudpcontroller::resendsToSilentDestination()
{
    NmeaOverUdpController controller(56, 5, 10);
    NmeaOutputBuffer *output = controller.getNmeaOutputBuffer();
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    QSignalSpy resend(output, &NmeaOutputBuffer::resendDatagram);
    QSignalSpy lost(output, &NmeaOutputBuffer::lostCommunicationWithSfi);
    const QString setup = sentence(QStringLiteral("PVRLAVG,Type_Setup,OptionsSetup,ScalesDepth=1"));
    controller.packSerializedString(NmeaGroupInfo(QString(), {}, {setup}, UDP, InternalMessage),
                                    false, {"SD0105", "SD0106"});
    QCOMPARE(sent.count(), 1);
    const QByteArray original = sentList(sent, 0).first();
    // The acknowledgement has to name the datagram by this tag, so it is read from the bytes that
    // were really sent.
    const QString messageTag = UdpParserClass::getMessageTag(original);
    QCOMPARE(messageTag, QStringLiteral("1-1-1-1"));

    // An acknowledgement is a line whose text field is pvrlack followed by the message tag, here
    // pvrlack1-1-1-1. SD0106 has not answered, so the group goes on waiting.
    controller.processReceivedDatagram(
        datagram({line("g:1-1-7,s:SD0105,d:SD1235,n:50,t:pvrlack" + messageTag,
                       "$PVRLAVG,ackmessage\r\n")}),
        true, false);
    QCOMPARE(output->groupCount(), 1);

    TimerDriver::fire(output->getTimer());
    QCOMPARE(resend.count(), 0);
    TimerDriver::fire(output->getTimer(), 10);
    QCOMPARE(resend.count(), 10);
    // The resent datagram is rewritten without d:SD0105, which changes its checksum too. Group id
    // and count must stay as they were, or the acknowledgement of a resend would name a text that
    // nobody waits for.
    const QByteArray onlySilent
        = datagram({line("g:1-1-1,s:SD1235,d:SD0106,n:1,t:pvrlsetup", setup)});
    for (const auto &arguments : resend) {
        const QByteArrayList datagrams = arguments.at(0).value<QByteArrayList>();
        QCOMPARE(datagrams, QByteArrayList{onlySilent});
        QVERIFY(UdpParserClass::verifyTagChecksums(datagrams.first()));
        QCOMPARE(UdpParserClass::getMessageTag(datagrams.first()), messageTag);
        QCOMPARE(arguments.at(1).toBool(), false);
    }
    QCOMPARE(lost.count(), 0);
    // The twelfth tick. SD0105 answered in time, so the loss names SD0106 alone.
    TimerDriver::fire(output->getTimer());
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.first().first().toString(), QStringLiteral("SD0106"));
    QCOMPARE(output->groupCount(), 0);
    // Once given up, the group must stay silent: further ticks neither resend it nor report it a
    // second time.
    TimerDriver::fire(output->getTimer(), 3);
    QCOMPARE(resend.count(), 10);
    QCOMPARE(lost.count(), 1);
}

// A text of two datagrams whose first was acknowledged: what is reported lost
// is the whole text, so that its setting can be named.
void tst_nmeaoverudpcontroller::lostTextIsNamedWhole()
{
    NmeaOverUdpController controller(56, 5, 10);
    NmeaOutputBuffer *output = controller.getNmeaOutputBuffer();
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    QSignalSpy lost(output, &NmeaOutputBuffer::lostCommunicationWithSfi);
    const QString text = longText();
    // The parser cuts the text into sentences the same way textOf() joins them again below, so the
    // comparison covers the whole round trip.
    const QStringList sentences = NmeaParserClass().dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages();
    controller.packSerializedString(NmeaGroupInfo(QString(), {}, sentences, UDP, InternalMessage), false, {"SD0105"});
    const QByteArrayList datagrams = sentList(sent, 0);
    QVERIFY(datagrams.size() >= 2);
    // Acknowledges just the first datagram. The others are still open, so SD0105 keeps the group
    // waiting until it is given up.
    controller.processReceivedDatagram(
        datagram({line("g:1-1-7,s:SD0105,d:SD1235,n:50,t:pvrlack" + UdpParserClass::getMessageTag(datagrams.first()),
                       "$PVRLAVG,ackmessage\r\n")}),
        true, false);

    TimerDriver::fire(output->getTimer(), 12);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.first().at(0).toString(), QStringLiteral("SD0105"));
    // The sentences of the acknowledged datagram must be among those reported. With the remaining
    // ones alone, the text would lack its beginning, where the setting is named.
    QCOMPARE(NmeaParserClass::textOf(lost.first().at(1).toStringList()), text);
}

void tst_nmeaoverudpcontroller::bothAcknowledgeBeforeTick()
{
    NmeaOverUdpController controller(56, 5, 10);
    NmeaOutputBuffer *output = controller.getNmeaOutputBuffer();
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    QSignalSpy resend(output, &NmeaOutputBuffer::resendDatagram);
    QSignalSpy lost(output, &NmeaOutputBuffer::lostCommunicationWithSfi);
    const QString mark = sentence(QStringLiteral("PVRLAVG,Type_Mark,Date=12-12-2026"));
    controller.packSerializedString(NmeaGroupInfo(QString(), {}, {mark}, UDP, InternalMessage),
                                    false, {"SD0105", "SD0106"});
    // This second group has no destinations. Its id and its count are both 2, so its message tag
    // is 1-1-2-2.
    controller.packSerializedString(NmeaGroupInfo(QString(), {}, {mark}, UDP, InternalMessage),
                                    false);
    QCOMPARE(output->groupCount(), 2);
    const auto ack = [](const char *source, const char *tag) {
        return datagram(
            {line(QStringLiteral("g:1-1-7,s:%1,d:SD1235,n:50,t:pvrlack%2").arg(source, tag),
                  "$PVRLAVG,ackmessage\r\n")});
    };
    // The destinations answer in the reverse of their order in the tag, which must make no
    // difference.
    controller.processReceivedDatagram(ack("SD0106", "1-1-1-1"), true, false);
    controller.processReceivedDatagram(ack("SD0105", "1-1-1-1"), true, false);
    // A group without destinations is finished by whichever SFI acknowledges it first, even one
    // not seen before. The tag 1-1-9-99 on the next line matches no waiting text and is ignored.
    controller.processReceivedDatagram(ack("SD0777", "1-1-2-2"), true, false);
    controller.processReceivedDatagram(ack("SD0105", "1-1-9-99"), true, false);
    QCOMPARE(output->groupCount(), 0);
    // Twelve ticks would be enough to resend and give up anything still waiting.
    TimerDriver::fire(output->getTimer(), 12);
    QCOMPARE(resend.count(), 0);
    QCOMPARE(lost.count(), 0);
}

// A text is acknowledged by an SFI once every datagram of it is, at the
// latest place of those acknowledgements in what the SFI sent; once per SFI,
// whatever is repeated.
void tst_nmeaoverudpcontroller::textAcknowledgedWholeOncePerSfi()
{
    NmeaOverUdpController controller(56, 5, 10);
    NmeaOutputBuffer *output = controller.getNmeaOutputBuffer();
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    QSignalSpy acknowledged(output, &NmeaOutputBuffer::textAcknowledged);
    const QString text = longText();
    const QStringList sentences = NmeaParserClass().dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages();
    controller.packSerializedString(NmeaGroupInfo(QString(), {}, sentences, UDP, InternalMessage), false,
                                    {"SD0105", "SD0106"});
    // Kept without the sentence header, because textOf() returns it that way.
    const QString single = QStringLiteral("Type_Setup,SingleProperty,ESSetup,OptionsSetup,ScalesDepth=1");
    controller.packSerializedString(
        NmeaGroupInfo(QString(), {}, {sentence(QStringLiteral("PVRLAVG,") + single)}, UDP, InternalMessage), false);
    const QByteArrayList datagrams = sentList(sent, 0);
    QVERIFY(datagrams.size() >= 2);
    // Acknowledges one datagram in the name of an SFI. The line count goes into the n field and
    // decides where the acknowledgement stands in what that SFI sent.
    const auto ack = [&controller](const char *source, int line_count, const QByteArray &datagram_acknowledged) {
        controller.processReceivedDatagram(
            datagram({line(QStringLiteral("g:1-1-7,s:%1,d:SD1235,n:%2,t:pvrlack%3")
                               .arg(source)
                               .arg(line_count)
                               .arg(UdpParserClass::getMessageTag(datagram_acknowledged)),
                           "$PVRLAVG,ackmessage\r\n")}),
            true, false);
    };

    // SD0105's acknowledgement of the first datagram comes last.
    for (int i = 1; i < datagrams.size(); ++i)
        ack("SD0105", 40 + i, datagrams.at(i));
    // SD0105 still lacks the first datagram and SD0106 has just that one, so neither has taken the
    // whole text.
    ack("SD0106", 300, datagrams.first());
    QCOMPARE(acknowledged.count(), 0);
    // Closes the last gap of SD0105, at a count above those of its earlier acknowledgements. The
    // repeat at 60 must neither signal again nor move the place.
    ack("SD0105", 50, datagrams.first());
    ack("SD0105", 60, datagrams.first());
    QCOMPARE(acknowledged.count(), 1);
    for (int i = 1; i < datagrams.size(); ++i)
        ack("SD0106", 300 + i, datagrams.at(i));
    // SD0106 completed the text in the loop above, so this repeat of its last datagram adds
    // nothing.
    ack("SD0106", 400, datagrams.last());
    QCOMPARE(acknowledged.count(), 2);
    // Without destinations: the first to acknowledge.
    ack("SD0107", 7, sentList(sent, 1).first());
    // SD0107 has already finished this text, so SD0105 comes too late to be reported for it.
    ack("SD0105", 61, sentList(sent, 1).first());
    QCOMPARE(acknowledged.count(), 3);

    // Picks one argument of one emission. Argument 0 is the SFI, 1 the sentences, 2 the place and
    // 3 the number of the text.
    const auto argument = [&acknowledged](int signal, int i) { return acknowledged.at(signal).at(i); };
    QCOMPARE(argument(0, 0).toString(), QStringLiteral("SD0105"));
    QCOMPARE(argument(1, 0).toString(), QStringLiteral("SD0106"));
    QCOMPARE(argument(2, 0).toString(), QStringLiteral("SD0107"));
    QCOMPARE(NmeaParserClass::textOf(argument(0, 1).toStringList()), text);
    QCOMPARE(NmeaParserClass::textOf(argument(2, 1).toStringList()), single);
    // The text stands where the latest-sent of its acknowledgements does.
    SenderOrder &order = controller.getNmeaInputBuffer()->senderOrder();
    // The place is that of count 50, where the text became complete, and not that of the repeat at
    // 60.
    QCOMPARE(argument(0, 2).toLongLong(), order.place(QStringLiteral("SD0105"), 50));
    QCOMPARE(argument(1, 2).toLongLong(), order.place(QStringLiteral("SD0106"), 300 + int(datagrams.size()) - 1));
    // Texts are numbered in the order they were sent, so the single one is one above the long one.
    // Both SFIs report the same number for the long text.
    QCOMPARE(argument(0, 3).value<quint64>() + 1, argument(2, 3).value<quint64>());
    QCOMPARE(argument(0, 3), argument(1, 3));
}

void tst_nmeaoverudpcontroller::sendAck()
{
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    QVERIFY(QMetaObject::invokeMethod(&controller, "sendAck", Q_ARG(QString, "1-1-17-245"),
                                      Q_ARG(QString, "XY1234")));
    QCOMPARE(sent.count(), 1);
    // The acknowledged tag is put directly behind pvrlack without a separator, and the sender of
    // the text becomes the destination.
    QCOMPARE(sentList(sent, 0),
             QByteArrayList{datagram({line("g:1-1-1,s:SD1235,d:XY1234,n:1,t:pvrlack1-1-17-245",
                                           "$PVRLAVG,ackmessage\r\n")})});
    QCOMPARE(sent.first().at(1).toBool(), false);
    // An acknowledgement is not held for an answer of its own. If it were, two units would go on
    // acknowledging each other's acknowledgements.
    QCOMPARE(controller.getNmeaOutputBuffer()->groupCount(), 0);

    // Addressed to the unit's own SFI, an acknowledgement is sent with the internal flag set. The
    // one to XY1234 above had it clear.
    const QString local = ListOfSfisOnNetwork::getInstance()->localSfi();
    QVERIFY(QMetaObject::invokeMethod(&controller, "sendAck", Q_ARG(QString, "1-1-18-246"),
                                      Q_ARG(QString, local)));
    QCOMPARE(sent.count(), 2);
    QCOMPARE(sent.at(1).at(1).toBool(), true);
    QVERIFY(sentList(sent, 1).first().contains(
        ("d:" + local + ",n:2,t:pvrlack1-1-18-246*").toLatin1()));
}

void tst_nmeaoverudpcontroller::receivedFixtures_data()
{
    QTest::addColumn<QByteArrayList>("datagrams");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("delivered");
    QTest::addColumn<int>("deliveredType");
    QTest::addColumn<QStringList>("acknowledged");
    QTest::addColumn<int>("reported");

    for (const QString &file :
         {QStringLiteral("data/other_equipment.txt"), QStringLiteral("data/unit_traffic.txt")}) {
        // QFINDTESTDATA looks the file up by its relative path. The check after it keeps a missing
        // or unreadable file from passing as a test without rows.
        const auto groups = SentenceDatagrams::readFixtures(QFINDTESTDATA(file));
        QVERIFY(!groups.isEmpty());
        for (const auto &group : groups) {
            QByteArrayList datagrams;
            for (const auto &each : group.datagrams)
                datagrams << each.bytes;
            // One row is one group of datagrams. The source is taken from its first datagram and
            // the rest of what is expected comes from the fixture itself.
            QTest::newRow(qPrintable(group.name))
                << datagrams << group.datagrams.first().expected.value("source") << group.delivered
                << group.deliveredType << group.acknowledged << group.reported;
        }
    }
}

// The receive path with datagrams as they arrive from other units.
void tst_nmeaoverudpcontroller::receivedFixtures()
{
    QFETCH(QByteArrayList, datagrams);
    QFETCH(QString, source);
    QFETCH(QStringList, delivered);
    QFETCH(int, deliveredType);
    QFETCH(QStringList, acknowledged);
    QFETCH(int, reported);

    int reports = 0;
    // The reporter is set for the whole class and refers to the local counter, so it may not
    // outlive this function.
    NmeaDatagramGroup::setSentenceErrorReporter(
        [&reports](NmeaErrorType, Port, int, const QString &) {
            ++reports;
        });
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy parse(controller.getNmeaInputBuffer(), &NmeaInputBuffer::parse);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    MessageCapture quiet;
    for (const QByteArray &bytes : datagrams)
        controller.processReceivedDatagram(bytes, UdpParserClass::isUnitToUnit(bytes), false);
    // Taken back before the first check. A failing check returns at once and would leave a
    // reporter that writes to a variable no longer there.
    NmeaDatagramGroup::setSentenceErrorReporter(nullptr);

    QCOMPARE(reports, reported);
    // A group that is incomplete or refused must not reach the parser at all, not even as an empty
    // message.
    if (delivered.isEmpty()) {
        QCOMPARE(parse.count(), 0);
    } else {
        QCOMPARE(parse.count(), 1);
        const auto info = parse.first().first().value<NmeaGroupInfo>();
        QCOMPARE(info.getMessages(), delivered);
        QCOMPARE(int(info.getMessageType()), deliveredType);
        QCOMPARE(info.getPort(), UDP);
        QCOMPARE(info.getSourceSfi(), source);
    }
    // Acknowledgements are sent one per emission and in the order the fixture lists them, so index
    // i compares the same one on both sides.
    QCOMPARE(sent.count(), acknowledged.size());
    for (int i = 0; i < acknowledged.size(); ++i) {
        const QByteArray ack = sentList(sent, i).first();
        QVERIFY(ack.contains(("d:" + source + ",").toLatin1()));
        QVERIFY(ack.contains(("t:pvrlack" + acknowledged.at(i) + "*").toLatin1()));
    }
}

void tst_nmeaoverudpcontroller::lateResendAcknowledgedNotApplied()
{
    NmeaOverUdpController controller(56, 5, 10);
    NmeaParserClass parser;
    // The parser is connected as a real consumer, so applied counts the texts that would take
    // effect and not just those received.
    connect(controller.getNmeaInputBuffer(), &NmeaInputBuffer::parse, &parser,
            &NmeaParserClass::nmeaListToData);
    QSignalSpy applied(&parser, &NmeaParserClass::dataReceived);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    const QByteArray mark
        = datagram({line("g:1-1-19,s:SD0105,d:SD1235,n:248,t:pvrlsetup",
                         sentence("PVRLAVG,Type_Mark,Date=12-12-2026,Time=17-20-00"))});
    controller.processReceivedDatagram(mark, true, false);
    // Lets the input buffer's timer run three ticks, so the same datagram arrives well after the
    // group was passed on.
    TimerDriver::fire(controller.getNmeaInputBuffer()->getTimer(), 3);
    MessageCapture quiet;
    controller.processReceivedDatagram(mark, true, false);
    // Both arrivals are acknowledged, because a sender whose first acknowledgement was lost would
    // otherwise keep resending. The mark is applied once, since a second time would enter it
    // twice.
    QCOMPARE(sent.count(), 2);
    QCOMPARE(applied.count(), 1);
    QCOMPARE(applied.first().first().toString(),
             QStringLiteral("Type_Mark,Date=12-12-2026,Time=17-20-00"));
}

void tst_nmeaoverudpcontroller::invalidDatagramDropped()
{
    NmeaOverUdpController controller(56, 5, 10);
    QSignalSpy parse(controller.getNmeaInputBuffer(), &NmeaInputBuffer::parse);
    QSignalSpy sent(&controller, &NmeaOverUdpController::sendDatagrams);
    MessageCapture quiet;
    // The tag is built by hand because line() would give it a matching checksum. The right one for
    // this text is 24, not 00.
    controller.processReceivedDatagram(
        datagram({QByteArray("\\g:1-1-3,s:SD0105,d:SD1235,n:9,t:pvrlsetup*00\\") + Dpt.toLatin1()}),
        true, false);
    // Here the checksum matches, but the line count is 0, which a sender never uses: counts run
    // from 1 to 999.
    controller.processReceivedDatagram(datagram({line("g:1-1-3,s:SD0105,n:0", Dpt)}), false, false);
    // The bad datagrams are neither passed on nor acknowledged, and they leave no half-filled
    // group behind in the input buffer.
    QCOMPARE(parse.count(), 0);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(controller.getNmeaInputBuffer()->groupCount(), 0);
}

// Receivers read datagrams as Latin-1 and sentence checksums are taken over
// Latin-1; a character outside ASCII must reach them as the same one byte.
void tst_nmeaoverudpcontroller::latin1SentenceIntact()
{
    NmeaOverUdpController jb(56, 5, 10);
    // A second controller plays the receiver, so the bytes pass through packing on one side and
    // unpacking on the other.
    NmeaOverUdpController cu(56, 5, 10);
    QSignalSpy sent(&jb, &NmeaOverUdpController::sendDatagrams);
    QSignalSpy parse(cu.getNmeaInputBuffer(), &NmeaInputBuffer::parse);
    const QString mark = sentence(QStringLiteral("PVRLAVG,Type_Mark,MarkData=R\u00e9cif"));
    // Sent under the runtime tag, so nothing waits for an acknowledgement. The destination SD1235
    // is the SFI of the receiving side.
    jb.packUdp({mark}, InternalMessage, false, QStringLiteral("pvrlruntime"), {"SD1235"},
               QStringLiteral("SD0105"));
    const QByteArray bytes = sentList(sent, 0).first();
    // The letter must be the single byte E9; in UTF-8 it would be the two bytes C3 A9. The literal
    // is broken after it because the c that follows is a hex digit and would be read as part of
    // the escape.
    QVERIFY(bytes.contains("MarkData=R\xe9"
                           "cif*"));
    cu.processReceivedDatagram(bytes, true, false);
    QCOMPARE(parse.count(), 1);
    QString received = parse.first().first().value<NmeaGroupInfo>().getMessages().first();
    QCOMPARE(received, mark);
    // The sentence checksum was made over the original text, so it still matches only if the
    // letter came back unchanged.
    QCOMPARE(checkNmeaSentence(received), SentenceOk);
}

// A settings text from one unit to another over real sockets on loopback,
// with its acknowledgement on the way back.
void tst_nmeaoverudpcontroller::settingsTextOverLoopback()
{
    // The sockets are declared before the controllers and so destroyed after them. The functions
    // connected below refer to the sockets and end with the controllers.
    QUdpSocket jbSocket;
    QUdpSocket cuSocket;
    // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
    // sender asks for it with localPort().
    QVERIFY(jbSocket.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QVERIFY(cuSocket.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QUdpSocket writer;

    NmeaOverUdpController jb(56, 5, 10);
    NmeaOverUdpController cu(56, 5, 10);
    // Makes a function that writes each datagram of a group to the given socket. It holds
    // references, so writer and socket must outlive the connection.
    const auto wire = [&writer](QUdpSocket &to) {
        return [&writer, &to](const QByteArrayList &datagrams, bool) {
            for (const QByteArray &bytes : datagrams)
                writer.writeDatagram(bytes, QHostAddress::LocalHost, to.localPort());
        };
    };
    // The controller serves as the context object, so the connection ends when it is destroyed.
    connect(&jb, &NmeaOverUdpController::sendDatagrams, &jb, wire(cuSocket));
    connect(&cu, &NmeaOverUdpController::sendDatagrams, &cu, wire(jbSocket));
    // Makes the receiving side: a function that reads what has arrived and hands it to the given
    // controller.
    const auto reader = [](QUdpSocket &socket, NmeaOverUdpController &controller) {
        return [&socket, &controller]() {
            // All pending datagrams are read before returning, because QUdpSocket does not signal
            // readyRead again while some are left. A text of several datagrams would otherwise get
            // stuck.
            while (socket.hasPendingDatagrams()) {
                QByteArray bytes(int(socket.pendingDatagramSize()), '\0');
                socket.readDatagram(bytes.data(), bytes.size());
                // Queued, so processing, and the acknowledgements it sends, starts from the event
                // loop after the reading is done. The bytes are copied into the call and do not
                // depend on the local variable.
                QMetaObject::invokeMethod(&controller, "processReceivedDatagram",
                                          Qt::QueuedConnection, Q_ARG(QByteArray, bytes),
                                          Q_ARG(bool, UdpParserClass::isUnitToUnit(bytes)),
                                          Q_ARG(bool, false));
            }
        };
    };
    connect(&cuSocket, &QUdpSocket::readyRead, &cu, reader(cuSocket, cu));
    connect(&jbSocket, &QUdpSocket::readyRead, &jb, reader(jbSocket, jb));

    NmeaParserClass parser;
    connect(cu.getNmeaInputBuffer(), &NmeaInputBuffer::parse, &parser,
            &NmeaParserClass::nmeaListToData);
    QSignalSpy applied(&parser, &NmeaParserClass::dataReceived);

    QString text = QStringLiteral("Type_Setup,TransducerSetup1");
    // Appends ,Property0=0 then ,Property1=7 and so on until 3000 characters are reached, which
    // takes more than one datagram. The differing values show whether the pieces were put together
    // in the right order.
    for (int i = 0; text.size() < 3000; ++i)
        text += QStringLiteral(",Property%1=%2").arg(i).arg(i * 7);
    NmeaGroupInfo group = NmeaParserClass().dataToNmeaList(text, QStringLiteral("PVRLAVG"));
    // Both controllers share the list that names SD1235 as their own SFI. Without another source
    // here, the receiver would be answering a text that seems to come from itself.
    group.setSourceSfi(QStringLiteral("SD0105"));
    QVERIFY(group.getMessageCount() > 40);
    jb.packSerializedString(group, false, {"SD1235"});
    // The datagrams are written but not yet read, since the event loop has not run, so the text
    // must still be waiting.
    QCOMPARE(jb.getNmeaOutputBuffer()->groupCount(), 1);
    QVERIFY(jb.getNmeaOutputBuffer()->groupAt(0).getDatagrams().size() > 1);

    // Runs the event loop until the text has been applied or the time allowed by QTRY_COMPARE is
    // over.
    QTRY_COMPARE(applied.count(), 1);
    QCOMPARE(applied.first().first().toString(), text);
    // The group leaves the buffer once SD1235 has acknowledged all its datagrams, and those
    // acknowledgements arrive over the other socket, possibly after the text was applied.
    QTRY_COMPARE(jb.getNmeaOutputBuffer()->groupCount(), 0);
}

// A QCoreApplication is enough here: it supplies the event loop that the sockets and the queued
// calls need.
QTEST_GUILESS_MAIN(tst_nmeaoverudpcontroller)
#include "tst_nmeaoverudpcontroller.moc"
