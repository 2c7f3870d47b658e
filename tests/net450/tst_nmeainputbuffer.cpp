#include "app/ratelimitedlog.h"
#include "net450/nmeainputbuffer.h"
#include "net450/udpparserclass.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/sentencedatagrams.h"
#include "support/timerdriver.h"

#include <QtTest>

using SentenceDatagrams::datagram;
using SentenceDatagrams::line;
using SentenceDatagrams::sentence;

namespace {

const QString Avg1 = sentence(QStringLiteral("PVRLAVG,Type_Setup,Part one"));
const QString Avg2 = sentence(QStringLiteral("PVRLAVG,Type_Setup,Part two"));

NmeaDatagram received(const QByteArray &bytes)
{
    NmeaDatagram record(bytes, {});
    record.setUnitToUnit(UdpParserClass::isUnitToUnit(bytes));
    record.setInternalInterface(false);
    return record;
}

// One settings group of two sentences from the junction box, one per datagram.
NmeaDatagram setupPart(int part, const QString &source = QStringLiteral("SD0002"))
{
    return received(datagram({line(QStringLiteral("g:%1-2-17,s:%2,d:SD0001,n:%3,t:pvrlsetup")
                                       .arg(part)
                                       .arg(source)
                                       .arg(244 + part),
                                   part == 1 ? Avg1 : Avg2)}));
}

// Sentence `part` of a two-sentence group of standard sentences.
NmeaDatagram gnssPart(const QString &group_id, int part, const QString &source)
{
    return received(datagram({line(QStringLiteral("g:%1-2-%2,s:%3,n:%4")
                                       .arg(part)
                                       .arg(group_id)
                                       .arg(source)
                                       .arg(part),
                                   sentence(QStringLiteral("GPTXT,01,01,02,part %1").arg(part)))}));
}

// Sentence `part` of a settings text of `count` sentences, one per datagram.
QByteArray textPart(int part, int count, int group_id, int line_count, const QString &body,
                    const QString &destinations = QStringLiteral("d:SD0001"))
{
    return datagram({line(QStringLiteral("g:%1-%2-%3,s:SD0002,%4,n:%5,t:pvrlsetup")
                               .arg(part)
                               .arg(count)
                               .arg(group_id)
                               .arg(destinations)
                               .arg(line_count),
                           sentence(QStringLiteral("PVRLAVG,") + body))});
}

NmeaDatagram singleSetup(const QString &textTag = QStringLiteral("pvrlsetup"))
{
    return received(datagram(
        {line(QStringLiteral("g:1-1-18,s:SD0002,d:SD0001,n:300,t:%1").arg(textTag), Avg1)}));
}

} // namespace

class tst_nmeainputbuffer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void groupDeliveredOnce_data();
    void groupDeliveredOnce();
    void acknowledgementAskedOnEveryArrival();
    void messageTypeAndClusters_data();
    void messageTypeAndClusters();
    void incompleteGroupDroppedAt22ndTick();
    void deliveredSettingsNotAppliedAgain();
    void resendFloodAcknowledgedEveryTimeLoggedOnce();
    void deliveredMemoryIsPerSourceAndBounded();
    void sourceStartingAnewIsForgotten();
    void sourceStartingAnewDropsItsOpenGroups();
    void textsAreNeverSpliced_data();
    void textsAreNeverSpliced();
    void ordinaryResendDeliveredAgain();
    void removeGroupBySource();
    void groupsKeptApart_data();
    void groupsKeptApart();
    void openGroupsCappedPerSource();
};

void tst_nmeainputbuffer::initTestCase()
{
    // Every line written, so that each case sees its own.
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
}

void tst_nmeainputbuffer::groupDeliveredOnce_data()
{
    QTest::addColumn<bool>("secondFirst");
    QTest::newRow("in order") << false;
    QTest::newRow("second first") << true;
}

void tst_nmeainputbuffer::groupDeliveredOnce()
{
    QFETCH(bool, secondFirst);
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    buffer.addDatagram(setupPart(secondFirst ? 2 : 1));
    QCOMPARE(parse.count(), 0);
    QCOMPARE(buffer.groupCount(), 1);
    buffer.addDatagram(setupPart(secondFirst ? 1 : 2));
    QCOMPARE(parse.count(), 1);
    QCOMPARE(buffer.groupCount(), 0);

    const auto info = parse.first().first().value<NmeaGroupInfo>();
    QCOMPARE(info.getMessages(),
             secondFirst ? QStringList({Avg2, Avg1}) : QStringList({Avg1, Avg2}));
    QCOMPARE(info.getSourceSfi(), QStringLiteral("SD0002"));
    QCOMPARE(info.getDestinationSfis(), QStringList{"SD0001"});
    QCOMPARE(info.getPort(), UDP);
    QCOMPARE(info.getMessageType(), InternalMessage);

    buffer.addDatagram(setupPart(1));
    QCOMPARE(parse.count(), 1);
}

void tst_nmeainputbuffer::acknowledgementAskedOnEveryArrival()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy ack(&buffer, &NmeaInputBuffer::emitAckSignal);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    buffer.addDatagram(setupPart(1));
    buffer.addDatagram(setupPart(1));
    buffer.addDatagram(setupPart(2));
    QCOMPARE(ack.count(), 3);
    QCOMPARE(ack.at(0), QVariantList({"1-2-17-245", "SD0002"}));
    QCOMPARE(ack.at(1), QVariantList({"1-2-17-245", "SD0002"}));
    QCOMPARE(ack.at(2), QVariantList({"2-2-17-246", "SD0002"}));
    QCOMPARE(parse.count(), 1);
    QCOMPARE(parse.first().first().value<NmeaGroupInfo>().getMessageCount(), 2);

    buffer.addDatagram(singleSetup(QStringLiteral("pvrlruntime")));
    QCOMPARE(ack.count(), 3);
}

void tst_nmeainputbuffer::messageTypeAndClusters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("destinationCluster");
    QTest::addColumn<QString>("sourceCluster");

    const QString alr = sentence(QStringLiteral("SDALR,220516,003,A,V,Shallow water"));
    QTest::newRow("runtime") << datagram(
        {line("g:1-1-5,s:SD0002,d:SD0001,n:3,t:pvrlruntime", Avg1)})
                             << int(InternalMessage) << QString() << QString();
    QTest::newRow("standard") << datagram(
        {line("s:GP0001,n:3", sentence("GPZDA,201530.00,04,07,2002,00,00"))})
                              << int(StandardMessage) << QString() << QString();
    QTest::newRow("alert with clusters")
        << datagram({line("g:1-1-6,s:BN0001,d:SD0001,x:Nav,z:Brg,n:12", alr)})
        << int(StandardMessage) << "Nav"
        << "Brg";
}

void tst_nmeainputbuffer::messageTypeAndClusters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, type);
    QFETCH(QString, destinationCluster);
    QFETCH(QString, sourceCluster);
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    buffer.addDatagram(received(bytes));
    QCOMPARE(parse.count(), 1);
    const auto info = parse.first().first().value<NmeaGroupInfo>();
    QCOMPARE(int(info.getMessageType()), type);
    QCOMPARE(info.getDestinationCluster(), destinationCluster);
    QCOMPARE(info.getSourceCluster(), sourceCluster);
}

void tst_nmeainputbuffer::incompleteGroupDroppedAt22ndTick()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    buffer.addDatagram(setupPart(1));
    QVERIFY(TimerDriver::fire(buffer.getTimer(), 21));
    QCOMPARE(buffer.groupCount(), 1);
    TimerDriver::fire(buffer.getTimer());
    QCOMPARE(buffer.groupCount(), 0);

    buffer.addDatagram(setupPart(2));
    QCOMPARE(parse.count(), 0);
    QCOMPARE(buffer.groupCount(), 1);
}

// A lost acknowledgement makes the sender resend; the settings text or mark
// must not be applied twice.
void tst_nmeainputbuffer::deliveredSettingsNotAppliedAgain()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy ack(&buffer, &NmeaInputBuffer::emitAckSignal);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    LimitedLogClock clock;
    MessageCapture log;

    buffer.addDatagram(singleSetup());
    TimerDriver::fire(buffer.getTimer(), 5);
    buffer.addDatagram(singleSetup());
    QCOMPARE(ack.count(), 2);
    QCOMPARE(parse.count(), 1);
    QCOMPARE(buffer.groupCount(), 0);
    QVERIFY(log.contains(QStringLiteral("already delivered; acknowledged again")));

    buffer.addDatagram(setupPart(1));
    buffer.addDatagram(setupPart(2));
    QCOMPARE(parse.count(), 2);
    TimerDriver::fire(buffer.getTimer(), 11);
    buffer.addDatagram(setupPart(2));
    QCOMPARE(ack.count(), 5);
    QCOMPARE(parse.count(), 2);
    QCOMPARE(buffer.groupCount(), 0);
}

void tst_nmeainputbuffer::resendFloodAcknowledgedEveryTimeLoggedOnce()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy ack(&buffer, &NmeaInputBuffer::emitAckSignal);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    LimitedLogClock clock;
    MessageCapture log;

    for (int i = 0; i < 200; ++i)
        buffer.addDatagram(singleSetup());
    QCOMPARE(ack.count(), 200);
    QCOMPARE(parse.count(), 1);
    QCOMPARE(log.messages(),
             QStringList{"Settings datagram 1-1-18-300 from SD0002 already delivered; acknowledged again"});
    QCOMPARE(RateLimitedLog::instance()->pendingCount(QStringLiteral("Settings datagram already delivered"),
                                                      QStringLiteral("SD0002")),
             198);
}

void tst_nmeainputbuffer::deliveredMemoryIsPerSourceAndBounded()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    buffer.addDatagram(setupPart(1));
    buffer.addDatagram(setupPart(2));
    buffer.addDatagram(setupPart(1, QStringLiteral("SD0003")));
    buffer.addDatagram(setupPart(2, QStringLiteral("SD0003")));
    QCOMPARE(parse.count(), 2);

    TimerDriver::fire(buffer.getTimer(), buffer.getDeliveredMemoryTicks());
    buffer.addDatagram(setupPart(1));
    QCOMPARE(buffer.groupCount(), 0);
    TimerDriver::fire(buffer.getTimer());
    buffer.addDatagram(setupPart(1));
    QCOMPARE(buffer.groupCount(), 1);
}

// A restarted sender numbers from 1 again: the same tags are a new text.
void tst_nmeainputbuffer::sourceStartingAnewIsForgotten()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy ack(&buffer, &NmeaInputBuffer::emitAckSignal);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    buffer.addDatagram(setupPart(1));
    buffer.addDatagram(setupPart(2));
    buffer.addDatagram(setupPart(1, QStringLiteral("SD0003")));
    buffer.addDatagram(setupPart(2, QStringLiteral("SD0003")));
    QCOMPARE(parse.count(), 2);

    MessageCapture log;
    buffer.forgetDeliveredFrom(QStringLiteral("SD0002"));
    QVERIFY(log.contains(QStringLiteral("SD0002 forgotten")));
    buffer.addDatagram(setupPart(1));
    buffer.addDatagram(setupPart(2));
    QCOMPARE(parse.count(), 3);
    QCOMPARE(parse.last().first().value<NmeaGroupInfo>().getMessages(), (QStringList{Avg1, Avg2}));
    // The other source's memory stands, and the new text is remembered in turn.
    buffer.addDatagram(setupPart(2, QStringLiteral("SD0003")));
    buffer.addDatagram(setupPart(2));
    QCOMPARE(parse.count(), 3);
    QCOMPARE(buffer.groupCount(), 0);
    QCOMPARE(ack.count(), 8);

    buffer.forgetDeliveredFrom(QStringLiteral("SD0009"));
    buffer.addDatagram(setupPart(1, QStringLiteral("SD0003")));
    QCOMPARE(buffer.groupCount(), 0);
}

// A sender that restarts while sending a text numbers its next text from 1
// again; what it left half sent must not complete with the new text.
void tst_nmeainputbuffer::sourceStartingAnewDropsItsOpenGroups()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    buffer.addDatagram(received(textPart(1, 3, 3, 3, QStringLiteral("Draft=5.00"))));
    buffer.addDatagram(received(textPart(2, 3, 3, 4, QStringLiteral("Range=1"))));
    buffer.addDatagram(setupPart(1, QStringLiteral("SD0003")));
    QCOMPARE(buffer.groupCount(), 2);

    MessageCapture log;
    buffer.forgetDeliveredFrom(QStringLiteral("SD0002"));
    QCOMPARE(buffer.groupCount(), 1);
    QVERIFY(log.contains(QStringLiteral("1 open sentence group(s) of SD0002 dropped: it starts anew")));

    // The new text's first two datagrams are late: its third alone completes nothing.
    buffer.addDatagram(received(textPart(3, 3, 3, 5, QStringLiteral("Gain=7"))));
    QCOMPARE(parse.count(), 0);
    buffer.addDatagram(received(textPart(1, 3, 3, 3, QStringLiteral("Draft=2.00"))));
    buffer.addDatagram(received(textPart(2, 3, 3, 4, QStringLiteral("Range=4"))));
    QCOMPARE(parse.count(), 1);
    QCOMPARE(parse.first().first().value<NmeaGroupInfo>().getMessages(),
             (QStringList{sentence("PVRLAVG,Gain=7"), sentence("PVRLAVG,Draft=2.00"), sentence("PVRLAVG,Range=4")}));

    // The other source's group was left alone.
    buffer.addDatagram(setupPart(2, QStringLiteral("SD0003")));
    QCOMPARE(parse.count(), 2);
    QCOMPARE(buffer.groupCount(), 0);
}

void tst_nmeainputbuffer::textsAreNeverSpliced_data()
{
    QTest::addColumn<QByteArrayList>("arrivals");
    QTest::addColumn<QStringList>("delivered");
    QTest::addColumn<bool>("startedAfresh");

    QTest::newRow("another text under a held tag")
        << QByteArrayList{textPart(1, 2, 17, 245, "Draft=5.00"), textPart(1, 2, 17, 245, "Draft=2.00"),
                          textPart(2, 2, 17, 246, "Range=4")}
        << QStringList{"Draft=2.00", "Range=4"} << true;
    QTest::newRow("group id reused, line counts run on")
        << QByteArrayList{textPart(1, 2, 17, 245, "Draft=5.00"), textPart(1, 2, 17, 300, "Draft=2.00"),
                          textPart(2, 2, 17, 301, "Range=4")}
        << QStringList{"Draft=2.00", "Range=4"} << true;
    QTest::newRow("group id reused, second datagram first")
        << QByteArrayList{textPart(2, 2, 17, 246, "Range=1"), textPart(2, 2, 17, 301, "Range=4"),
                          textPart(1, 2, 17, 300, "Draft=2.00")}
        << QStringList{"Range=4", "Draft=2.00"} << true;
    // The resend reaches only the destination that has not acknowledged yet.
    QTest::newRow("resend without an acknowledged destination")
        << QByteArrayList{textPart(1, 2, 17, 245, "Draft=5.00", "d:SD0001,d:SD0009"),
                          textPart(1, 2, 17, 245, "Draft=5.00"), textPart(2, 2, 17, 246, "Range=1")}
        << QStringList{"Draft=5.00", "Range=1"} << false;
}

void tst_nmeainputbuffer::textsAreNeverSpliced()
{
    QFETCH(QByteArrayList, arrivals);
    QFETCH(QStringList, delivered);
    QFETCH(bool, startedAfresh);

    NmeaInputBuffer buffer(1000);
    QSignalSpy ack(&buffer, &NmeaInputBuffer::emitAckSignal);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    MessageCapture log;
    for (const QByteArray &bytes : arrivals)
        buffer.addDatagram(received(bytes));

    QStringList expected;
    for (const QString &body : delivered)
        expected << sentence(QStringLiteral("PVRLAVG,") + body);
    QCOMPARE(parse.count(), 1);
    QCOMPARE(parse.first().first().value<NmeaGroupInfo>().getMessages(), expected);
    QCOMPARE(buffer.groupCount(), 0);
    QCOMPARE(ack.count(), arrivals.size());
    QCOMPARE(log.count(QStringLiteral("belongs to another text; the group starts afresh")), startedAfresh ? 1 : 0);
}

void tst_nmeainputbuffer::ordinaryResendDeliveredAgain()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    buffer.addDatagram(singleSetup(QStringLiteral("pvrlruntime")));
    buffer.addDatagram(singleSetup(QStringLiteral("pvrlruntime")));
    QCOMPARE(parse.count(), 2);
}

void tst_nmeainputbuffer::removeGroupBySource()
{
    NmeaInputBuffer buffer(1000);
    buffer.addDatagram(setupPart(1));
    buffer.addDatagram(setupPart(1, QStringLiteral("SD0003")));
    QCOMPARE(buffer.groupCount(), 2);
    buffer.removeGroup(QStringLiteral("1-2-17-245"), QStringLiteral("SD0003"));
    QCOMPARE(buffer.groupCount(), 1);
    QCOMPARE(buffer.groupAt(0).getSourceSfi(), QStringLiteral("SD0002"));
    buffer.removeGroup(QStringLiteral("1-2-17-245"), QStringLiteral("SD0009"));
    QCOMPARE(buffer.groupCount(), 0);
}

// Only a datagram that names the same source, group id and sentence count
// joins a group.
void tst_nmeainputbuffer::groupsKeptApart_data()
{
    QTest::addColumn<QString>("firstTag");
    QTest::addColumn<QString>("secondTag");
    QTest::addColumn<bool>("delivered");

    QTest::newRow("same group") << "g:1-2-17,s:SD0002,n:5"
                                << "g:2-2-17,s:SD0002,n:6" << true;
    QTest::newRow("other source") << "g:1-2-17,s:SD0002,n:5"
                                  << "g:2-2-17,s:SD0003,n:6" << false;
    QTest::newRow("other group id") << "g:1-2-17,s:SD0002,n:5"
                                    << "g:2-2-18,s:SD0002,n:6" << false;
    QTest::newRow("other sentence count") << "g:1-2-17,s:SD0002,n:5"
                                          << "g:2-3-17,s:SD0002,n:6" << false;
    QTest::newRow("count no number") << "g:1-x-17,s:SD0002,n:5"
                                     << "g:2-x-17,s:SD0002,n:6" << false;
    QTest::newRow("g without group id") << "g:1-2,s:SD0002,n:5"
                                        << "g:2-2,s:SD0002,n:6" << false;
}

void tst_nmeainputbuffer::groupsKeptApart()
{
    QFETCH(QString, firstTag);
    QFETCH(QString, secondTag);
    QFETCH(bool, delivered);

    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    const QString txt = sentence(QStringLiteral("GPTXT,01,01,02,part"));
    buffer.addDatagram(received(datagram({line(firstTag, txt)})));
    buffer.addDatagram(received(datagram({line(secondTag, txt)})));
    QCOMPARE(parse.count(), delivered ? 1 : 0);
    QCOMPARE(buffer.groupCount(), delivered ? 0 : 2);

    // Whatever kept them apart, each leaves at its time-out.
    TimerDriver::fire(buffer.getTimer(), buffer.getGroupTimeoutTicks() + 2);
    QCOMPARE(buffer.groupCount(), 0);
}

// A sender that opens groups without end holds no more than its share; the
// other sources' groups are untouched.
void tst_nmeainputbuffer::openGroupsCappedPerSource()
{
    NmeaInputBuffer buffer(1000);
    const int cap = buffer.getMaxOpenGroupsPerSource();
    QCOMPARE(cap, 1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    const QString flooder = QStringLiteral("GP0001");
    const QString other = QStringLiteral("SD0003");

    buffer.addDatagram(gnssPart(QStringLiteral("5"), 1, other));
    for (int id = 1; id <= cap; ++id)
        buffer.addDatagram(gnssPart(QString::number(id), 1, flooder));
    QCOMPARE(buffer.groupCount(), cap + 1);

    // Another source's complete group arriving meanwhile is delivered.
    buffer.addDatagram(gnssPart(QStringLiteral("9"), 1, QStringLiteral("SD0004")));
    buffer.addDatagram(gnssPart(QStringLiteral("9"), 2, QStringLiteral("SD0004")));
    QCOMPARE(parse.count(), 1);

    // The next one drops the flooder's oldest group, and that one only.
    buffer.addDatagram(gnssPart(QString::number(cap + 1), 1, flooder));
    QCOMPARE(buffer.groupCount(), cap + 1);
    buffer.addDatagram(gnssPart(QStringLiteral("2"), 2, flooder));
    QCOMPARE(parse.count(), 2);
    QCOMPARE(parse.last().first().value<NmeaGroupInfo>().getSourceSfi(), flooder);
    buffer.addDatagram(gnssPart(QStringLiteral("5"), 2, other));
    QCOMPARE(parse.count(), 3);
    QCOMPARE(parse.last().first().value<NmeaGroupInfo>().getSourceSfi(), other);
    QCOMPARE(buffer.groupCount(), cap - 1);
    buffer.addDatagram(gnssPart(QStringLiteral("1"), 2, flooder));
    QCOMPARE(parse.count(), 3);
    QCOMPARE(buffer.groupCount(), cap);
}

QTEST_GUILESS_MAIN(tst_nmeainputbuffer)
#include "tst_nmeainputbuffer.moc"
