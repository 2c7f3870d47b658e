/*
 * Feeds hand-built datagrams to an NmeaInputBuffer and watches its signals: parse hands on a
 * finished group, emitAckSignal asks for an acknowledgement, and acknowledgedTextLost names a
 * source whose acknowledged text did not arrive whole. Time passes by firing the buffer's timer
 * through TimerDriver, so limits are counted in ticks without waiting. The cases go from joining
 * and delivering groups, through resends, restarts and limits, to the place a text takes in what
 * its source sent. Buffers are made afresh for the cases, but RateLimitedLog and ErrorLogger are
 * shared instances whose state lasts from one case to the next.
 */
#include "app/ratelimitedlog.h"
#include "net450/errorlogger.h"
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

// Built once during static initialization and shared by the cases, which compare delivered
// messages with these very strings.
const QString Avg1 = sentence(QStringLiteral("PVRLAVG,Type_Setup,Part one"));
const QString Avg2 = sentence(QStringLiteral("PVRLAVG,Type_Setup,Part two"));

// Sets what a receiver would know about the datagram. A new NmeaDatagram counts as unit-to-unit
// and internal, so without these two calls a standard sentence from other equipment would be
// handled like a text between units.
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
    // The line count follows the part: part 1 has the message tag 1-2-17-245 and part 2 has
    // 2-2-17-246. The source is not in the message tag, so two sources can send the same tags.
    return received(datagram({line(QStringLiteral("g:%1-2-17,s:%2,d:SD0001,n:%3,t:pvrlsetup")
                                       .arg(part)
                                       .arg(source)
                                       .arg(244 + part),
                                   part == 1 ? Avg1 : Avg2)}));
}

// Sentence `part` of a two-sentence group of standard sentences.
NmeaDatagram gnssPart(const QString &group_id, int part, const QString &source)
{
    // There is no d: or t: field, so these groups are standard sentences and not settings. The
    // line count is just the part number, which makes groups of one source differ in the group id
    // alone.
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
    // Gives bytes and not a record, so that it can fill a data row. The destinations bring their
    // own d: prefix and may be several, as in "d:SD0001,d:SD0009". textPart(2, 3, 3, 4, ...)
    // yields g:2-3-3,s:SD0002,d:SD0001,n:4,t:pvrlsetup.
    return datagram({line(QStringLiteral("g:%1-%2-%3,s:SD0002,%4,n:%5,t:pvrlsetup")
                               .arg(part)
                               .arg(count)
                               .arg(group_id)
                               .arg(destinations)
                               .arg(line_count),
                           sentence(QStringLiteral("PVRLAVG,") + body))});
}

// The settings text a handed-on "PVRLAVG" group carries, its pieces joined.
QString textOf(const NmeaGroupInfo &info)
{
    // The body starts after the nine characters of "$PVRLAVG," and ends before the asterisk: in
    // $PVRLAVG,Range=5* the asterisk is at 16, so 16 - 9 = 7 characters, Range=5, are taken. The
    // pieces are joined without a separator.
    QString text;
    for (const QString &sentence : info.getMessages())
        text += sentence.mid(9, sentence.indexOf(QLatin1Char('*')) - 9);
    return text;
}

NmeaDatagram singleSetup(const QString &textTag = QStringLiteral("pvrlsetup"))
{
    // A text complete in one datagram, with the message tag 1-1-18-300. Passing pvrlruntime turns
    // it into a runtime text, which is neither acknowledged nor remembered.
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
    void deliveredTagsOfAnUnseenNewLife_data();
    void deliveredTagsOfAnUnseenNewLife();
    void unfinishedTextsAreSaid_data();
    void unfinishedTextsAreSaid();
    void removeGroupBySource();
    void groupsKeptApart_data();
    void groupsKeptApart();
    void openGroupsCappedPerSource();
    void settingsTextOverTheCapDropped();
    void damagedUnitToUnitDatagramsRefusedUnacknowledged_data();
    void damagedUnitToUnitDatagramsRefusedUnacknowledged();
    void damagedDatagramResentSoundCompletesItsText();
    void textsCarryTheirPlaceInWhatTheSourceSent();
    void pairingAgainKeepsWhatTheSourceSent();
    void settingsTextWaitsForOneSentBefore_data();
    void settingsTextWaitsForOneSentBefore();
    void resendsAfterPairingAgainKeepTheirPlace_data();
    void resendsAfterPairingAgainKeepTheirPlace();
    void startsOfManySourcesHoldNothing();
    void textsAfterMoreThanHalfTheCountsSentToOthersComeLater_data();
    void textsAfterMoreThanHalfTheCountsSentToOthersComeLater();
    void lateDatagramCompletesItsTextInItsPlace_data();
    void lateDatagramCompletesItsTextInItsPlace();
    void acknowledgementsTakePlacesInWhatTheSourceSent();
};

// Qt Test runs this once before the first case. The log instance is shared, so the setting holds
// for the cases after it; those that examine the limiting create a LimitedLogClock.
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
    // The second part completes the group, which is handed on at once and no longer held. Until
    // then the buffer has one open group and is silent.
    buffer.addDatagram(setupPart(secondFirst ? 1 : 2));
    QCOMPARE(parse.count(), 1);
    QCOMPARE(buffer.groupCount(), 0);

    const auto info = parse.first().first().value<NmeaGroupInfo>();
    // By sentence number, whatever the arrival.
    QCOMPARE(info.getMessages(), QStringList({Avg1, Avg2}));
    QCOMPARE(info.getSourceSfi(), QStringLiteral("SD0002"));
    QCOMPARE(info.getDestinationSfis(), QStringList{"SD0001"});
    QCOMPARE(info.getPort(), UDP);
    QCOMPARE(info.getMessageType(), InternalMessage);

    // A part that comes again after delivery must not lead to a second delivery.
    buffer.addDatagram(setupPart(1));
    QCOMPARE(parse.count(), 1);
}

void tst_nmeainputbuffer::acknowledgementAskedOnEveryArrival()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy ack(&buffer, &NmeaInputBuffer::emitAckSignal);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    buffer.addDatagram(setupPart(1));
    // The repeat is acknowledged again, since the sender resends when an acknowledgement was lost
    // and would otherwise go on. It is not stored twice: three arrivals give three
    // acknowledgements but a group of two messages.
    buffer.addDatagram(setupPart(1));
    buffer.addDatagram(setupPart(2));
    QCOMPARE(ack.count(), 3);
    QCOMPARE(ack.at(0), QVariantList({"1-2-17-245", "SD0002"}));
    QCOMPARE(ack.at(1), QVariantList({"1-2-17-245", "SD0002"}));
    QCOMPARE(ack.at(2), QVariantList({"2-2-17-246", "SD0002"}));
    QCOMPARE(parse.count(), 1);
    QCOMPARE(parse.first().first().value<NmeaGroupInfo>().getMessageCount(), 2);

    // A runtime text asks for no acknowledgement, so the count stays at 3.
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
    // The x: field becomes the destination cluster and the z: field the source cluster. The type
    // stays StandardMessage although the datagram has a group and a destination; the first row
    // differs in its t: field and is internal.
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
    // The rows hold one complete datagram each, so a single arrival must produce the delivery. The
    // standard row has no g field and is handed on straight away.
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
    // The boundary is checked from both sides: after 21 ticks the group is still open, and the
    // next tick removes it.
    QVERIFY(TimerDriver::fire(buffer.getTimer(), 21));
    QCOMPARE(buffer.groupCount(), 1);
    TimerDriver::fire(buffer.getTimer());
    QCOMPARE(buffer.groupCount(), 0);

    // Part 1 is gone by now, so part 2 opens a new group and waits instead of completing the old
    // one.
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
    // A resend of a delivered text is acknowledged and then dropped: the acknowledgements rise to
    // 2, the deliveries stay at 1, and no group is opened that would later time out.
    buffer.addDatagram(singleSetup());
    QCOMPARE(ack.count(), 2);
    QCOMPARE(parse.count(), 1);
    QCOMPARE(buffer.groupCount(), 0);
    QVERIFY(log.contains(QStringLiteral("already delivered; acknowledged again")));

    buffer.addDatagram(setupPart(1));
    buffer.addDatagram(setupPart(2));
    QCOMPARE(parse.count(), 2);
    TimerDriver::fire(buffer.getTimer(), 11);
    // One part of a delivered group of two is recognised by itself, even eleven ticks later. The
    // acknowledgements come to 2 + 2 + 1 = 5, and part 2 does not open a group that would wait for
    // part 1.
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
    // Of 200 arrivals the first is delivered and 199 are resends. The first of these writes the
    // line and 199 - 1 = 198 are held back, counted under the source's name.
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
    // These are the tags SD0002 has just delivered, from another source. They must be delivered
    // too, so the memory is kept by source as well as by tag.
    buffer.addDatagram(setupPart(1, QStringLiteral("SD0003")));
    buffer.addDatagram(setupPart(2, QStringLiteral("SD0003")));
    QCOMPARE(parse.count(), 2);

    // At exactly this many ticks the text is still remembered and the resend opens nothing. That
    // resend does not prolong the memory: one tick later the same datagram is taken as the start
    // of a new text.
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
    // Clears what was delivered from this one source. Without it the next two parts, which have
    // the same tags and the same sentences as before, would be dropped as resends.
    buffer.forgetDeliveredFrom(QStringLiteral("SD0002"));
    QVERIFY(log.contains(QStringLiteral("SD0002 forgotten")));
    buffer.addDatagram(setupPart(1));
    buffer.addDatagram(setupPart(2));
    QCOMPARE(parse.count(), 3);
    QCOMPARE(parse.last().first().value<NmeaGroupInfo>().getMessages(), (QStringList{Avg1, Avg2}));
    // The other source's memory stands, and the new text is remembered in turn.
    buffer.addDatagram(setupPart(2, QStringLiteral("SD0003")));
    // The text delivered after the restart is itself remembered, so this is a resend again. Eight
    // acknowledgements follow from the arrivals so far: four at the start, two after the restart
    // and two resends.
    buffer.addDatagram(setupPart(2));
    QCOMPARE(parse.count(), 3);
    QCOMPARE(buffer.groupCount(), 0);
    QCOMPARE(ack.count(), 8);

    // A source of which nothing is known may be forgotten too, and the memory of SD0003 is
    // untouched by it.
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
    // Two of three sentences stay open under the group id and line counts that the restarted
    // sender will use again. If they were kept, the later Gain=7 would complete Draft=5.00 and
    // Range=1 to a text that was not sent.
    buffer.addDatagram(received(textPart(1, 3, 3, 3, QStringLiteral("Draft=5.00"))));
    buffer.addDatagram(received(textPart(2, 3, 3, 4, QStringLiteral("Range=1"))));
    buffer.addDatagram(setupPart(1, QStringLiteral("SD0003")));
    QCOMPARE(buffer.groupCount(), 2);

    MessageCapture log;
    // Drops the open groups of SD0002 as well as its memory of deliveries. Of the two groups the
    // one of SD0003 remains, and its second part completes it at the end.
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
             (QStringList{sentence("PVRLAVG,Draft=2.00"), sentence("PVRLAVG,Range=4"), sentence("PVRLAVG,Gain=7")}));

    // The other source's group was left alone.
    buffer.addDatagram(setupPart(2, QStringLiteral("SD0003")));
    QCOMPARE(parse.count(), 2);
    QCOMPARE(buffer.groupCount(), 0);
}

// Sentences of one text have consecutive line counts, so sentence 1 at 245 calls for sentence 2 at
// 246. If sentence 2 comes with 301, it belongs to a text that began at 300, even though group id
// and total agree. The group then starts again from the datagram that just came, so the newer text
// wins.
void tst_nmeainputbuffer::textsAreNeverSpliced_data()
{
    QTest::addColumn<QByteArrayList>("arrivals");
    QTest::addColumn<QStringList>("delivered");
    QTest::addColumn<bool>("startedAfresh");

    // Here even the message tag 1-2-17-245 is the same, and the differing sentence is what gives
    // the new text away.
    QTest::newRow("another text under a held tag")
        << QByteArrayList{textPart(1, 2, 17, 245, "Draft=5.00"), textPart(1, 2, 17, 245, "Draft=2.00"),
                          textPart(2, 2, 17, 246, "Range=4")}
        << QStringList{"Draft=2.00", "Range=4"} << true;
    QTest::newRow("group id reused, line counts run on")
        << QByteArrayList{textPart(1, 2, 17, 245, "Draft=5.00"), textPart(1, 2, 17, 300, "Draft=2.00"),
                          textPart(2, 2, 17, 301, "Range=4")}
        << QStringList{"Draft=2.00", "Range=4"} << true;
    // Group id and count come round while the first text waits for a resend;
    // the line counts tell the texts apart.
    QTest::newRow("group id reused, other sentence numbers")
        << QByteArrayList{textPart(1, 2, 17, 245, "Draft=5.00"), textPart(2, 2, 17, 301, "Range=4"),
                          textPart(1, 2, 17, 300, "Draft=2.00")}
        << QStringList{"Draft=2.00", "Range=4"} << true;
    // The same sentence number comes with 246 and then with 301. The second replaces the first,
    // and sentence 1 at 300 fits it, since 301 - 1 = 300.
    QTest::newRow("group id reused, second datagram first")
        << QByteArrayList{textPart(2, 2, 17, 246, "Range=1"), textPart(2, 2, 17, 301, "Range=4"),
                          textPart(1, 2, 17, 300, "Draft=2.00")}
        << QStringList{"Draft=2.00", "Range=4"} << true;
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
    // Acknowledgements are asked for on arrival, before it is known whether a datagram's text will
    // be given up. That is why their number equals the arrivals even where the group started
    // afresh.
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
    // Runtime texts are not remembered after delivery, so an identical one is handed on again. The
    // memory of deliveries covers settings texts, which must not be applied twice.
    buffer.addDatagram(singleSetup(QStringLiteral("pvrlruntime")));
    buffer.addDatagram(singleSetup(QStringLiteral("pvrlruntime")));
    QCOMPARE(parse.count(), 2);
}

// A sender that restarted without the unit seeing it numbers from 1 again:
// its texts come under the message tags its last life delivered.
void tst_nmeainputbuffer::deliveredTagsOfAnUnseenNewLife_data()
{
    QTest::addColumn<QByteArrayList>("arrivals");
    QTest::addColumn<QList<QStringList>>("delivered");
    QTest::addColumn<bool>("lost");

    // The two lives differ in the body alone: part 2 has the tag 2-3-5-12 both times, with A2 or
    // B2 as its sentence. Whatever tells them apart must look at the sentences.
    const auto part = [](int number, const QString &life) {
        return textPart(number, 3, 5, 10 + number, QStringLiteral("%1%2").arg(life).arg(number));
    };
    const QStringList a{"A1", "A2", "A3"};
    // The control row: a true resend has the same sentences under the delivered tag, so it is
    // acknowledged, logged as already delivered and reports no loss.
    QTest::newRow("a resend") << QByteArrayList{part(1, "A"), part(2, "A"), part(3, "A"), part(2, "A")}
                              << QList<QStringList>{a} << false;
    // B2 comes under a tag delivered with A2 and is not taken for a resend: it opens a new text
    // that B3 and B1 complete. The loss is reported because the sender has evidently lived anew
    // without this unit noticing.
    QTest::newRow("another text, its first datagram last")
        << QByteArrayList{part(1, "A"), part(2, "A"), part(3, "A"), part(2, "B"), part(3, "B"), part(1, "B")}
        << QList<QStringList>{a, {"B1", "B2", "B3"}} << true;
    // The tags cannot tell the old life's unfinished first datagram from the
    // new one's: the text is spliced, and the new life's own first datagram
    // shows it, so the box's setup is asked for again.
    QTest::newRow("first datagram late after an unfinished text")
        << QByteArrayList{part(1, "A"), part(2, "B"), part(3, "B"), part(1, "B")}
        << QList<QStringList>{{"A1", "B2", "B3"}} << true;
}

void tst_nmeainputbuffer::deliveredTagsOfAnUnseenNewLife()
{
    QFETCH(QByteArrayList, arrivals);
    QFETCH(QList<QStringList>, delivered);
    QFETCH(bool, lost);

    NmeaInputBuffer buffer(1000);
    QSignalSpy ack(&buffer, &NmeaInputBuffer::emitAckSignal);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    QSignalSpy lostFrom(&buffer, &NmeaInputBuffer::acknowledgedTextLost);
    MessageCapture log;
    for (const QByteArray &bytes : arrivals)
        buffer.addDatagram(received(bytes));

    QList<QStringList> texts;
    for (const QList<QVariant> &each : parse) {
        QStringList bodies;
        for (const QString &sentence : each.first().value<NmeaGroupInfo>().getMessages())
            bodies << sentence.mid(9, sentence.indexOf(QLatin1Char('*')) - 9);
        texts << bodies;
    }
    QCOMPARE(texts, delivered);
    QCOMPARE(ack.count(), arrivals.size());
    // The signal may come more than once for one new life, so the check is whether it came and
    // that it names the right source, not how often.
    QCOMPARE(!lostFrom.isEmpty(), lost);
    for (const QList<QVariant> &each : lostFrom)
        QCOMPARE(each.first().toString(), QStringLiteral("SD0002"));
    QCOMPARE(log.count(QStringLiteral("carries other sentences than the one delivered under its tag: it begins a new "
                                      "text")) > 0,
             lost);
    QCOMPARE(log.count(QStringLiteral("already delivered; acknowledged again")), lost ? 0 : 1);
}

// A group given up: a settings text says so, and one holding datagrams this
// unit acknowledged is reported lost, except when its sender starts anew
// (that start brings its setup).
void tst_nmeainputbuffer::unfinishedTextsAreSaid_data()
{
    QTest::addColumn<QString>("textTag");
    QTest::addColumn<int>("cause"); // 0 time-out, 1 another text under its id, 2 sender's start, 3 too many open
    QTest::addColumn<bool>("said");
    QTest::addColumn<bool>("lost");

    // The two results differ by kind and cause. A settings text was acknowledged, so its sender
    // will not send it again and it counts as lost. A runtime text was not acknowledged: giving it
    // up is logged but is no loss. Standard sentences from other equipment pass without either.
    QTest::newRow("settings, timed out") << "t:pvrlsetup" << 0 << true << true;
    QTest::newRow("runtime, timed out") << "t:pvrlruntime" << 0 << true << false;
    QTest::newRow("other equipment, timed out") << "" << 0 << false << false;
    // The replaced text is not announced by the line that this case looks for, but its
    // acknowledged datagram still makes it a loss.
    QTest::newRow("settings, another text under its id") << "t:pvrlsetup" << 1 << false << true;
    QTest::newRow("settings, sender starts anew") << "t:pvrlsetup" << 2 << false << false;
    QTest::newRow("settings, sender holds too many") << "t:pvrlsetup" << 3 << true << true;
    QTest::newRow("runtime, sender holds too many") << "t:pvrlruntime" << 3 << true << false;
}

void tst_nmeainputbuffer::unfinishedTextsAreSaid()
{
    QFETCH(QString, textTag);
    QFETCH(int, cause);
    QFETCH(bool, said);
    QFETCH(bool, lost);

    NmeaInputBuffer buffer(1000);
    QSignalSpy lostFrom(&buffer, &NmeaInputBuffer::acknowledgedTextLost);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    // The sentences are the same for the three kinds and the t: field alone sets them apart. An
    // empty textTag must leave out the comma too, or the tag block would end in an empty field.
    const auto part = [&textTag](int number, int group_id, int line_count) {
        const QString tag = QStringLiteral("g:%1-2-%2,s:SD0002,d:SD0001,n:%3").arg(number).arg(group_id).arg(line_count)
            + (textTag.isEmpty() ? QString() : QLatin1Char(',') + textTag);
        return received(datagram({line(tag, sentence(QStringLiteral("PVRLAVG,Type_Setup,part %1").arg(number)))}));
    };
    MessageCapture log;
    buffer.addDatagram(part(1, 7, 30));
    if (cause == 0)
        TimerDriver::fire(buffer.getTimer(), buffer.getGroupTimeoutTicks() + 2);
    else if (cause == 1)
        buffer.addDatagram(part(1, 7, 90));
    else if (cause == 2)
        buffer.forgetDeliveredFrom(QStringLiteral("SD0002"));
    else {
        // With a share of one group, opening group 8 pushes out group 7 of the same source.
        buffer.setMaxOpenGroupsPerSource(1);
        buffer.addDatagram(part(1, 8, 31));
    }
    // After a time-out or a restart nothing is left. In the other two cases one group remains, and
    // it is the newcomer that displaced the first.
    QCOMPARE(buffer.groupCount(), cause == 0 || cause == 2 ? 0 : 1);
    QCOMPARE(parse.count(), 0);
    // For causes 1 and 2 this is the wording for too many groups, and the line is then expected
    // zero times. The variable hides the line() helper from here on; the part lambda above was
    // written before it and still calls the helper.
    const QString line = cause == 0
        ? QStringLiteral("Settings text in sentence group 7 from SD0002 could not be rebuilt: 1 of its 2 sentences came, "
                         "the rest did not come within 21 s; dropped")
        : QStringLiteral("Settings text in sentence group 7 from SD0002 could not be rebuilt: 1 of its 2 sentences came, "
                         "its sender holds too many unfinished groups; dropped");
    QCOMPARE(log.count(line), said ? 1 : 0);
    QCOMPARE(lostFrom.count(), lost ? 1 : 0);
    if (lost)
        QCOMPARE(lostFrom.first().first().toString(), QStringLiteral("SD0002"));
}

void tst_nmeainputbuffer::removeGroupBySource()
{
    NmeaInputBuffer buffer(1000);
    buffer.addDatagram(setupPart(1));
    buffer.addDatagram(setupPart(1, QStringLiteral("SD0003")));
    QCOMPARE(buffer.groupCount(), 2);
    // Both sources have a group under this tag, so the source decides which one goes.
    buffer.removeGroup(QStringLiteral("1-2-17-245"), QStringLiteral("SD0003"));
    QCOMPARE(buffer.groupCount(), 1);
    QCOMPARE(buffer.groupAt(0).getSourceSfi(), QStringLiteral("SD0002"));
    // SD0009 has no group at all, yet the remaining one, of SD0002, is removed: when no group fits
    // both, the tag alone is enough.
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
    // A total that is not a number gives nothing to count towards. The two datagrams share source
    // and group id and still stay apart, as do those of the next row, which have no group id.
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
    // Two datagrams that do not join leave two open groups. It matters that both can time out,
    // because a group with an unreadable total could otherwise stay for good.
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

    // The other source uses group id 5, which the flooder will use as well, so a mix-up between
    // sources would show when the group is completed below.
    buffer.addDatagram(gnssPart(QStringLiteral("5"), 1, other));
    for (int id = 1; id <= cap; ++id)
        buffer.addDatagram(gnssPart(QString::number(id), 1, flooder));
    // The flooder is exactly at its cap and the other source has one group: 1000 + 1.
    QCOMPARE(buffer.groupCount(), cap + 1);

    // Another source's complete group arriving meanwhile is delivered.
    buffer.addDatagram(gnssPart(QStringLiteral("9"), 1, QStringLiteral("SD0004")));
    buffer.addDatagram(gnssPart(QStringLiteral("9"), 2, QStringLiteral("SD0004")));
    QCOMPARE(parse.count(), 1);

    // The next one drops the flooder's oldest group, and that one only.
    buffer.addDatagram(gnssPart(QString::number(cap + 1), 1, flooder));
    QCOMPARE(buffer.groupCount(), cap + 1);
    // Group 2 completes, so the group that was pushed out was 1 and not a younger one. Group 5 of
    // the other source then completes as well, which brings 1001 down to 999, or cap - 1.
    buffer.addDatagram(gnssPart(QStringLiteral("2"), 2, flooder));
    QCOMPARE(parse.count(), 2);
    QCOMPARE(parse.last().first().value<NmeaGroupInfo>().getSourceSfi(), flooder);
    buffer.addDatagram(gnssPart(QStringLiteral("5"), 2, other));
    QCOMPARE(parse.count(), 3);
    QCOMPARE(parse.last().first().value<NmeaGroupInfo>().getSourceSfi(), other);
    QCOMPARE(buffer.groupCount(), cap - 1);
    // The first half of group 1 was dropped, so its second half opens a group instead of
    // completing one. The flooder is back at its cap with this and nothing further is pushed out.
    buffer.addDatagram(gnssPart(QStringLiteral("1"), 2, flooder));
    QCOMPARE(parse.count(), 3);
    QCOMPARE(buffer.groupCount(), cap);
}

// A settings text longer than any the units write is refused at its first
// datagram: nothing of it is held or acknowledged, and one line names its
// sender and size however many of its datagrams and resends come.
void tst_nmeainputbuffer::settingsTextOverTheCapDropped()
{
    NmeaInputBuffer buffer(1000);
    const int cap = buffer.getMaxSettingsTextSentences();
    QSignalSpy ack(&buffer, &NmeaInputBuffer::emitAckSignal);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    LimitedLogClock clock;
    MessageCapture log;

    // 1,000,000 characters in sentences of 67.
    const int sentences = 14926;
    // Two rounds of the first 50 parts make 100 arrivals. The refusal looks at the total in the
    // tag and not at what has piled up, so it already applies to the first part, and a single line
    // covers the hundred.
    for (int resend = 0; resend < 2; ++resend) {
        for (int part = 1; part <= 50; ++part)
            buffer.addDatagram(received(textPart(part, sentences, 7, part, QStringLiteral("Type_Runtime,x"))));
    }
    QCOMPARE(buffer.groupCount(), 0);
    QCOMPARE(ack.count(), 0);
    QCOMPARE(parse.count(), 0);
    QCOMPARE(log.messages(), QStringList{QStringLiteral("Settings text in sentence group 7 from SD0002 dropped: "
                                                        "14926 sentences, more than the %1 a settings text may have")
                                             .arg(cap)});

    // A text at the cap is taken whole.
    log.clear();
    // The cap itself is still allowed; refusal starts one above it. Line counts run from 1 to 999
    // and begin again, which part % 999 + 1 imitates: part 1 has 2, part 998 has 999 and part 999
    // has 1. The parts must be seen as consecutive across that step.
    for (int part = 1; part <= cap; ++part)
        buffer.addDatagram(received(textPart(part, cap, 8, part % 999 + 1, QStringLiteral("Type_Runtime,x"))));
    QCOMPARE(parse.count(), 1);
    QCOMPARE(ack.count(), cap);
    QVERIFY(log.messages().isEmpty());
}

void tst_nmeainputbuffer::damagedUnitToUnitDatagramsRefusedUnacknowledged_data()
{
    // Control characters are counted as framing errors, while a wrong checksum or a missing
    // sentence adds none to that count. All of these are refused in the same way.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("framingErrors");
    QTest::addColumn<QString>("line");

    const QString tag = QStringLiteral("g:1-1-40,s:SD0002,d:SD0001,n:77,t:pvrlsetup");
    const QString range = QStringLiteral("PVRLAVG,Type_Setup,SingleProperty,DemoSetup,Range=5");
    // The byte goes in before sentence() works out the checksum, so the checksum agrees and the
    // control character is the sole reason for refusal. The log shows it escaped as \x7F.
    QTest::newRow("a DEL byte") << datagram({line(tag, sentence(range + QLatin1Char('\x7f')))}) << 1
                                << "Unit-to-unit datagram 1-1-40-77 from SD0002 refused and not acknowledged: 1 of its "
                                   "1 sentences damaged; control characters in $PVRLAVG,Type_Setup,SingleProperty,"
                                   "DemoSetup,Range=5\\x7F*";
    QString wrongSum = sentence(range);
    // One letter is changed after the checksum was worked out, so the text no longer agrees with
    // it.
    wrongSum.replace(QLatin1String("Range"), QLatin1String("Rbnge"));
    QTest::newRow("a wrong checksum") << datagram({line(tag, wrongSum)}) << 0
                                      << "Unit-to-unit datagram 1-1-40-77 from SD0002 refused and not acknowledged: 1 "
                                         "of its 1 sentences damaged";
    QTest::newRow("no sentence at all") << datagram({line(tag, QStringLiteral("PVRLAVG,Range=5"))}) << 0
                                        << "Unit-to-unit datagram 1-1-40-77 from SD0002 refused and not acknowledged: 1 "
                                           "of its 1 sentences damaged";
    // A runtime text is refused by the same rule, although it would not be acknowledged when sound
    // either. The escape byte reaches the log as readable text and cannot act on a terminal.
    QTest::newRow("a runtime text")
        << datagram({line(QStringLiteral("g:1-1-40,s:SD0002,d:SD0001,n:77,t:pvrlruntime"),
                          sentence(QStringLiteral("PVRLAVG,Type_Runtime,SingleProperty,ESRuntime,Depth=5\x1b[2J")))})
        << 1
        << "Unit-to-unit datagram 1-1-40-77 from SD0002 refused and not acknowledged: 1 of its 1 sentences damaged; "
           "control characters in $PVRLAVG,Type_Runtime,SingleProperty,ESRuntime,Depth=5\\x1B[2J*";
}

// Refused before it is acknowledged: the sender resends it or knows it lost,
// and this unit has nothing acknowledged to miss.
void tst_nmeainputbuffer::damagedUnitToUnitDatagramsRefusedUnacknowledged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, framingErrors);
    QFETCH(QString, line);
    NmeaInputBuffer buffer(1000);
    QSignalSpy ack(&buffer, &NmeaInputBuffer::emitAckSignal);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    QSignalSpy lost(&buffer, &NmeaInputBuffer::acknowledgedTextLost);
    ErrorLogger *errors = ErrorLogger::getInstance();
    // The ErrorLogger is shared with the other rows, so the growth since this point is compared
    // and not the total.
    const int framingBefore = errors->getNmeaErrorCount(FramingError, UDP);
    LimitedLogClock clock;
    MessageCapture log;

    for (int resend = 0; resend < 3; ++resend)
        buffer.addDatagram(received(bytes));
    // Shows that nothing was left behind by the refusals: a group opened by one of them would time
    // out here and be reported as lost.
    TimerDriver::fire(buffer.getTimer(), buffer.getGroupTimeoutTicks() + 2);

    QCOMPARE(ack.count(), 0);
    QCOMPARE(parse.count(), 0);
    QCOMPARE(lost.count(), 0);
    QCOMPARE(buffer.groupCount(), 0);
    // The log line is limited but the error count is not: three arrivals of a datagram with a
    // control character add three.
    QCOMPARE(errors->getNmeaErrorCount(FramingError, UDP) - framingBefore, 3 * framingErrors);
    // Once in full: its resends are counted.
    const QStringList lines = log.messages().filter(QStringLiteral("refused and not acknowledged"));
    QCOMPARE(lines.size(), 1);
    // The line may go on after the expected words, so its beginning is compared.
    QVERIFY2(lines.first().startsWith(line), qPrintable(lines.first()));
}

// Its sender resends what was not acknowledged; a sound resend completes the text.
void tst_nmeainputbuffer::damagedDatagramResentSoundCompletesItsText()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy ack(&buffer, &NmeaInputBuffer::emitAckSignal);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    QSignalSpy lost(&buffer, &NmeaInputBuffer::acknowledgedTextLost);
    MessageCapture quiet;

    buffer.addDatagram(received(textPart(1, 2, 9, 50, QStringLiteral("Type_Setup,Draft=5.00"))));
    // Refusing part 2 must leave the open group alone. Part 1 stays held and acknowledged, so the
    // sender has just part 2 to send again.
    buffer.addDatagram(received(textPart(2, 2, 9, 51, QStringLiteral("Range=4\x7f"))));
    QCOMPARE(ack.count(), 1);
    QCOMPARE(buffer.groupCount(), 1);
    buffer.addDatagram(received(textPart(2, 2, 9, 51, QStringLiteral("Range=4"))));
    QCOMPARE(ack.count(), 2);
    QCOMPARE(parse.count(), 1);
    QCOMPARE(parse.first().first().value<NmeaGroupInfo>().getMessages(),
             (QStringList{sentence("PVRLAVG,Type_Setup,Draft=5.00"), sentence("PVRLAVG,Range=4")}));
    // The completed group is no longer open, so passing the time-out must not report it as lost.
    TimerDriver::fire(buffer.getTimer(), buffer.getGroupTimeoutTicks() + 2);
    QCOMPARE(lost.count(), 0);
}

// Each unit-to-unit text is handed on with its place in what its sender sent,
// from the line count of its first sentence, whatever datagram came first.
void tst_nmeainputbuffer::textsCarryTheirPlaceInWhatTheSourceSent()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    const auto order = [&parse](int i) { return parse.at(i).first().value<NmeaGroupInfo>().getOrder(); };

    // Line counts in this case go 997, 998, 999, 1, 2, 3: the count begins again at 1 after 999,
    // and a text after that step must still be placed later than one before it.
    buffer.addDatagram(received(textPart(1, 1, 3, 997, QStringLiteral("Gain=1"))));
    // Sentences 2 and 3 of a text that began at 998 (999, then 1), then its first.
    buffer.addDatagram(received(datagram({line("g:2-3-4,s:SD0002,d:SD0001,n:999,t:pvrlsetup",
                                               sentence("PVRLAVG,Range=2")),
                                          line("g:3-3-4,s:SD0002,d:SD0001,n:1,t:pvrlsetup",
                                               sentence("PVRLAVG,Mode=1"))})));
    // The first sentence at 998 completes a group that was opened by sentence 2 at 999. The place
    // comes from 998, worked out as 999 - 1 when the first has not come yet.
    buffer.addDatagram(received(textPart(1, 3, 4, 998, QStringLiteral("Type_Setup,Draft=2"))));
    buffer.addDatagram(received(textPart(1, 1, 5, 3, QStringLiteral("Gain=3"))));
    // Sent before the last, late.
    buffer.addDatagram(received(textPart(1, 1, 6, 2, QStringLiteral("Gain=2"))));
    // Standard sentences have no place.
    buffer.addDatagram(received(datagram({line("s:GP0001,n:3", sentence("GPZDA,201530.00,04,07,2002,00,00"))})));
    QCOMPARE(parse.count(), 5);
    QVERIFY(order(0) > 0);
    QVERIFY(order(1) > order(0));
    QVERIFY(order(2) > order(1));
    // The text with line count 2 arrives last but was sent before the one with 3, so its place
    // lies between 997 and 3 and not at the end. The place follows the sending and not the
    // arrival.
    QVERIFY(order(3) > order(0) && order(3) < order(2));
    // -1 marks a group without a place, so real places can be told by being above 0.
    QCOMPARE(order(4), qint64(-1));
}

// This unit pairing again is no new life of the sender: it resends what was
// not acknowledged, and what was delivered stays delivered.
void tst_nmeainputbuffer::pairingAgainKeepsWhatTheSourceSent()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy ack(&buffer, &NmeaInputBuffer::emitAckSignal);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    QSignalSpy lost(&buffer, &NmeaInputBuffer::acknowledgedTextLost);
    MessageCapture quiet;

    buffer.addDatagram(singleSetup());
    buffer.addDatagram(setupPart(1));
    // Called twice on purpose: pairing more than once in a row must lose no more than pairing
    // once. In contrast to forgetDeliveredFrom(), neither the open group nor the memory of
    // deliveries is dropped.
    buffer.startOrderAfresh(QStringLiteral("SD0002"));
    buffer.startOrderAfresh(QStringLiteral("SD0002"));
    // Recognised as a resend, so it is acknowledged and not handed on. It has line count 300 while
    // the open text began at 245, and the later check on the places relies on the buffer linking
    // the old order to the new one through it.
    buffer.addDatagram(singleSetup());
    buffer.addDatagram(setupPart(2));
    QCOMPARE(ack.count(), 4);
    QCOMPARE(parse.count(), 2);
    QCOMPARE(parse.last().first().value<NmeaGroupInfo>().getMessages(), (QStringList{Avg1, Avg2}));
    QCOMPARE(lost.count(), 0);
    // Its resends show that it lives on: the text it sent first stays first.
    QVERIFY(parse.last().first().value<NmeaGroupInfo>().getOrder() < parse.first().first().value<NmeaGroupInfo>().getOrder());
}

void tst_nmeainputbuffer::settingsTextWaitsForOneSentBefore_data()
{
    // The earlier text has line counts 50 and 51 and the later one 60. If the later, single
    // datagram were handed on at once, Range=5 would be applied first and then overwritten by the
    // older Range=2.
    QTest::addColumn<QByteArrayList>("arrivals");
    QTest::addColumn<int>("then"); // 0 nothing, 1 the resend window passes, 2 the sender starts anew
    QTest::addColumn<QStringList>("handedOn");

    const QByteArray earlierPart1 = textPart(1, 2, 9, 50, "Type_Setup,Range=2");
    const QByteArray earlierPart2 = textPart(2, 2, 9, 51, "Draft=3.00");
    const QByteArray later = textPart(1, 1, 10, 60, "Range=5");
    QTest::newRow("the earlier one completes") << QByteArrayList{earlierPart1, later, earlierPart2} << 0
                                               << QStringList{"Type_Setup,Range=2Draft=3.00", "Range=5"};
    QTest::newRow("the earlier one does not come in time") << QByteArrayList{earlierPart1, later} << 1
                                                           << QStringList{"Range=5"};
    QTest::newRow("its sender starts anew") << QByteArrayList{earlierPart1, later} << 2 << QStringList{"Range=5"};
    // Runtime texts are handed on directly, even with a settings text from line count 50 still
    // open.
    QTest::newRow("a runtime text does not wait")
        << QByteArrayList{earlierPart1,
                          datagram({line("g:1-1-10,s:SD0002,d:SD0001,n:60,t:pvrlruntime", sentence("PVRLAVG,Range=5"))})}
        << 0 << QStringList{"Range=5"};
    // The open text begins at 70 and the complete one is at 60. It was sent first, so there is
    // nothing for it to wait for.
    QTest::newRow("one sent before a text still coming does not wait")
        << QByteArrayList{textPart(1, 2, 9, 70, "Type_Setup,Range=2"), later} << 0 << QStringList{"Range=5"};
}

// A settings text waits while one its sender sent before is still coming
// (within its resends), so that the two take effect in the order sent.
void tst_nmeainputbuffer::settingsTextWaitsForOneSentBefore()
{
    QFETCH(QByteArrayList, arrivals);
    QFETCH(int, then);
    QFETCH(QStringList, handedOn);
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    MessageCapture quiet;
    for (const QByteArray &bytes : arrivals)
        buffer.addDatagram(received(bytes));
    if (then == 1) {
        // One tick before the end of the resend window the later text is still held back, so the
        // count is one short of what is expected in the end; the next tick lets it go without the
        // earlier one.
        TimerDriver::fire(buffer.getTimer(), buffer.senderOrder().getResendWindowTicks() - 1);
        QCOMPARE(parse.count(), handedOn.size() - 1);
        TimerDriver::fire(buffer.getTimer());
    } else if (then == 2) {
        // The restart drops the unfinished text, and with it the reason to wait: the complete text
        // is handed on and not lost along with the open group.
        buffer.forgetDeliveredFrom(QStringLiteral("SD0002"));
    }

    QStringList bodies;
    QList<qint64> places;
    for (const QList<QVariant> &each : parse) {
        const NmeaGroupInfo info = each.first().value<NmeaGroupInfo>();
        bodies << textOf(info);
        places << info.getOrder();
    }
    QCOMPARE(bodies, handedOn);
    // The places must rise in the order of delivery, since the receiver could otherwise take the
    // second text for the older one.
    for (int i = 1; i < places.size(); ++i)
        QVERIFY(places.at(i) > places.at(i - 1));
}

void tst_nmeainputbuffer::resendsAfterPairingAgainKeepTheirPlace_data()
{
    QTest::addColumn<QByteArrayList>("before");
    QTest::addColumn<QByteArrayList>("after");
    QTest::addColumn<QStringList>("handedOn");
    // Whether the last text handed on is placed before "Range=5".
    QTest::addColumn<bool>("placedBefore");

    const QByteArray range5 = textPart(1, 1, 10, 60, "Range=5");
    const QByteArray gain3 = textPart(1, 1, 11, 70, "Gain=3");
    // Range=5 coming again under its old tag proves that the box did not restart. The text with
    // line count 50 is then placed before the one with 60, although it is delivered last.
    QTest::newRow("a delivered text resent, then one sent before it")
        << QByteArrayList{range5, gain3} << QByteArrayList{range5, textPart(1, 1, 9, 50, "Range=2")}
        << QStringList{"Range=5", "Gain=3", "Range=2"} << true;
    // Range=5 was waiting for the text begun at 50 and is handed on before it after the pairing.
    // The text completed later still gets the smaller place, which tells the receiver that it is
    // the older one.
    QTest::newRow("the rest of a text sent before one that waited for it")
        << QByteArrayList{textPart(1, 2, 9, 50, "Range=2"), range5}
        << QByteArrayList{textPart(2, 2, 9, 51, "Draft=3.00")} << QStringList{"Range=5", "Range=2Draft=3.00"} << true;
    // A box started anew unseen numbers from 1 again, resending nothing.
    QTest::newRow("a new life") << QByteArrayList{range5, gain3} << QByteArrayList{textPart(1, 1, 1, 1, "Range=7")}
                                << QStringList{"Range=5", "Gain=3", "Range=7"} << false;
}

// This unit pairing again begins its junction box's order afresh, in case the
// box started anew unseen; what the box resends shows that it lives on, and a
// text it sent before another stays before it, whenever it completes.
void tst_nmeainputbuffer::resendsAfterPairingAgainKeepTheirPlace()
{
    QFETCH(QByteArrayList, before);
    QFETCH(QByteArrayList, after);
    QFETCH(QStringList, handedOn);
    QFETCH(bool, placedBefore);
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    MessageCapture quiet;
    for (const QByteArray &bytes : before)
        buffer.addDatagram(received(bytes));
    // From here on a low line count may be a new beginning. In the last row the count 1 comes
    // after 60 and 70 without a resend, and the text must be placed after them instead of before.
    buffer.startOrderAfresh(QStringLiteral("SD0002"));
    for (const QByteArray &bytes : after)
        buffer.addDatagram(received(bytes));

    QStringList bodies;
    // Starts as -1, the mark of a text without a place, so the check for a value above 0 also
    // fails if Range=5 was not handed on at all.
    qint64 range5 = -1;
    for (const QList<QVariant> &each : parse) {
        const NmeaGroupInfo info = each.first().value<NmeaGroupInfo>();
        bodies << textOf(info);
        if (bodies.last() == QLatin1String("Range=5"))
            range5 = info.getOrder();
    }
    QCOMPARE(bodies, handedOn);
    QVERIFY(range5 > 0);
    QCOMPARE(parse.last().first().value<NmeaGroupInfo>().getOrder() < range5, placedBefore);
}

// Start announcements come from any station under any SFI: what a source's
// start leaves behind lasts only while that source has groups open.
void tst_nmeainputbuffer::startsOfManySourcesHoldNothing()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    MessageCapture quiet;
    // The thousand sources, SD2000 to SD2999, have no open groups, so nothing of their earlier
    // order needs to be kept. If it were kept, announcements alone could make the memory grow
    // without end.
    for (int i = 0; i < 1000; ++i) {
        buffer.forgetDeliveredFrom(QStringLiteral("SD%1").arg(2000 + i));
        buffer.startOrderAfresh(QStringLiteral("SD%1").arg(2000 + i));
    }
    QCOMPARE(buffer.sourcesWithAnEarlierOrder(), 0);

    buffer.addDatagram(received(textPart(1, 2, 9, 50, "Type_Setup,Range=2")));
    // With a text still open the earlier order is needed to place it once it completes. It is let
    // go together with that group, as the count returns to 0 below.
    buffer.startOrderAfresh(QStringLiteral("SD0002"));
    QCOMPARE(buffer.sourcesWithAnEarlierOrder(), 1);
    buffer.addDatagram(received(textPart(2, 2, 9, 51, "Draft=3.00")));
    QCOMPARE(parse.count(), 1);
    QCOMPARE(buffer.sourcesWithAnEarlierOrder(), 0);
}

void tst_nmeainputbuffer::textsAfterMoreThanHalfTheCountsSentToOthersComeLater_data()
{
    QTest::addColumn<QString>("textTag");
    QTest::newRow("settings") << "pvrlsetup";
    QTest::newRow("runtime") << "pvrlruntime";
}

// A junction box that sends another unit its complete setup uses up counts
// this unit never sees; more than half of them within its resend window
// still leaves its next text after those before it.
void tst_nmeainputbuffer::textsAfterMoreThanHalfTheCountsSentToOthersComeLater()
{
    QFETCH(QString, textTag);
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    MessageCapture quiet;
    const auto text = [&textTag](int group_id, int line_count, const QString &body) {
        return received(datagram({line(QStringLiteral("g:1-1-%1,s:SD0002,d:SD0001,n:%2,t:%3")
                                           .arg(group_id)
                                           .arg(line_count)
                                           .arg(textTag),
                                       sentence(QStringLiteral("PVRLAVG,Type_Runtime,Depth=") + body))}));
    };
    // The line counts go 100, 110, 711, 712. From 110 to 711 is 601 forward, but 999 - 601 = 398
    // backward, so taking the shorter way round would place the third text before the second.
    buffer.addDatagram(text(20, 100, "10.0"));
    // One tick more than the resend window, so the first text lies outside it when the second
    // arrives, while the third comes just two ticks after the second. The decision has to hold
    // with a recent text at hand.
    TimerDriver::fire(buffer.getTimer(), buffer.senderOrder().getResendWindowTicks() + 1);
    buffer.addDatagram(text(21, 110, "11.0"));
    TimerDriver::fire(buffer.getTimer(), 2);
    // 600 lines to the other unit, then the next text to this one.
    buffer.addDatagram(text(30, 711, "12.0"));
    buffer.addDatagram(text(31, 712, "13.0"));
    QCOMPARE(parse.count(), 4);
    for (int i = 1; i < parse.size(); ++i)
        QVERIFY2(parse.at(i).first().value<NmeaGroupInfo>().getOrder()
                     > parse.at(i - 1).first().value<NmeaGroupInfo>().getOrder(),
                 qPrintable(QString::number(i)));
}

void tst_nmeainputbuffer::lateDatagramCompletesItsTextInItsPlace_data()
{
    // Counted from the arrival of the first half of the older setup to that of its second half.
    QTest::addColumn<int>("lateTicks");
    QTest::addColumn<bool>("pairedAgain");

    // Past the resend window, within the group's time-out.
    QTest::newRow("13 ticks late") << 13 << false;
    QTest::newRow("15 ticks late") << 15 << false;
    QTest::newRow("14 ticks late, this unit paired again meanwhile") << 14 << true;
}

// The missing datagram of an older setup, resent late, completes it in the
// place it was sent: before the texts sent after it, whatever came since;
// what the sender sends next still comes after everything.
void tst_nmeainputbuffer::lateDatagramCompletesItsTextInItsPlace()
{
    QFETCH(int, lateTicks);
    QFETCH(bool, pairedAgain);
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    MessageCapture quiet;

    // The first text stays half finished at line count 50. The two complete ones, at 60 and 70,
    // are sent after it and stop waiting once the resend window has passed, so they are delivered
    // before it.
    buffer.addDatagram(received(textPart(1, 2, 9, 50, "Type_Setup,Range=2")));
    buffer.addDatagram(received(textPart(1, 1, 10, 60, "Range=5")));
    buffer.addDatagram(received(textPart(1, 1, 11, 70, "Draft=4.00")));
    TimerDriver::fire(buffer.getTimer(), lateTicks);
    // The pairing begins a new order, and the runtime text at 80 is the first thing placed in it.
    // The older setup must still be placed in the order from before the pairing.
    if (pairedAgain) {
        buffer.startOrderAfresh(QStringLiteral("SD0002"));
        buffer.addDatagram(received(
            datagram({line("g:1-1-12,s:SD0002,d:SD0001,n:80,t:pvrlruntime", sentence("PVRLAVG,Type_Runtime,Depth=5"))})));
    }
    // Line count 51 belongs right after the held 50, so the text belongs before 60 and 70 whatever
    // was handed on meanwhile.
    buffer.addDatagram(received(textPart(2, 2, 9, 51, "Draft=3.00")));
    buffer.addDatagram(received(textPart(1, 1, 13, 90, "Gain=3")));

    QHash<QString, qint64> places;
    for (const QList<QVariant> &each : parse) {
        const NmeaGroupInfo info = each.first().value<NmeaGroupInfo>();
        places.insert(textOf(info), info.getOrder());
    }
    // The four texts are the older setup, Range=5, Draft=4.00 and Gain=3; the runtime text is the
    // fifth. Keyed by content, a text handed on twice would not raise the number.
    QCOMPARE(places.size(), pairedAgain ? 5 : 4);
    // A missing key gives 0, which is no valid place, so a setup that was not completed fails the
    // next check.
    const qint64 older = places.value(QStringLiteral("Type_Setup,Range=2Draft=3.00"));
    QVERIFY(older > 0);
    QVERIFY(older < places.value(QStringLiteral("Range=5")));
    QVERIFY(places.value(QStringLiteral("Range=5")) < places.value(QStringLiteral("Draft=4.00")));
    // Gain=3 has the highest line count, 90, and must come after the rest, so placing a late text
    // among old ones must not pull the next text back with it.
    for (auto place = places.cbegin(); place != places.cend(); ++place) {
        if (place.key() != QLatin1String("Gain=3"))
            QVERIFY2(place.value() < places.value(QStringLiteral("Gain=3")), qPrintable(place.key()));
    }
}

// A source counts its acknowledgements with its texts: each takes its place
// among them, and never begins the order afresh as a resend would not.
void tst_nmeainputbuffer::acknowledgementsTakePlacesInWhatTheSourceSent()
{
    NmeaInputBuffer buffer(1000);
    QSignalSpy parse(&buffer, &NmeaInputBuffer::parse);
    // The sentence is written out without a checksum and does not go through sentence(). The t:
    // field carries the message tag being acknowledged, here 1-1-3-12, behind pvrlack.
    const auto acknowledgement = [](int line_count) {
        return datagram({line(QStringLiteral("g:1-1-7,s:SD0002,d:SD0001,n:%1,t:pvrlack1-1-3-12").arg(line_count),
                              "$PVRLAVG,ackmessage\r\n")});
    };
    buffer.addDatagram(received(textPart(1, 1, 10, 60, "Range=5")));
    // The acknowledgement is not put into the buffer as a group: its place is asked for directly
    // from the bytes. Its line count 61 lies between the texts at 60 and 62, and the place must do
    // the same.
    const qint64 acknowledged = buffer.placeOfAcknowledgement(acknowledgement(61));
    buffer.addDatagram(received(textPart(1, 1, 11, 62, "Range=6")));
    // The first copy of a text sent before the acknowledgement, resent.
    buffer.addDatagram(received(textPart(1, 1, 9, 59, "Range=4")));
    QCOMPARE(parse.count(), 3);
    const auto place = [&parse](int i) { return parse.at(i).first().value<NmeaGroupInfo>().getOrder(); };
    QVERIFY(place(0) < acknowledged);
    QVERIFY(acknowledged < place(1));
    // The text at 59 comes last but was sent before the acknowledgement at 61, so its place is the
    // smaller one. Having placed an acknowledgement must not make a lower line count look like a
    // new beginning.
    QVERIFY(place(2) < acknowledged);
    // Without an n: field there is no line count to place it by, and the answer is -1 as for
    // standard sentences.
    QCOMPARE(buffer.placeOfAcknowledgement(datagram({line("g:1-1-7,s:SD0002,d:SD0001,t:pvrlack1-1-3-12",
                                                           "$PVRLAVG,ackmessage\r\n")})),
             qint64(-1));
}

QTEST_GUILESS_MAIN(tst_nmeainputbuffer)
#include "tst_nmeainputbuffer.moc"
