/*
 * Checks how a sentence datagram is read and acknowledged, and how datagrams gather into a group
 * until it is complete. The bytes come from the line(), sentence() and datagram() helpers or from
 * fixtures, are wrapped in an NmeaDatagram together with the SFIs whose acknowledgement is
 * awaited, and go into an NmeaDatagramGroup. The group's counts, sentences and completeness are
 * then compared with what the tag blocks announce. Some state lies outside the groups: the error
 * reporter, which a ReportCollector sets and clears, and the shared RateLimitedLog instance.
 */
#include "app/ratelimitedlog.h"
#include "net450/nmeadatagramgroup.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/sentencedatagrams.h"

#include <QtTest>

using SentenceDatagrams::datagram;
using SentenceDatagrams::line;
using SentenceDatagrams::sentence;

namespace {

// One call of the reporter. The enums are kept as int, which QCOMPARE prints as plain numbers when
// a comparison fails.
struct Report
{
    int kind;
    int port;
    int code;
    QString text;
};

// Installs a reporter for the lifetime of the object.
class ReportCollector
{
public:
    ReportCollector()
    {
        // The lambda holds a bare this, so the collector must stay where it was built until its
        // destructor takes the reporter away again.
        NmeaDatagramGroup::setSentenceErrorReporter(
            [this](NmeaErrorType kind, Port port, int code, const QString &text) {
                reports.append({int(kind), int(port), code, text});
            });
    }
    // Sets no reporter at all instead of bringing back an earlier one, so two collectors must not
    // overlap: the end of one silences the other.
    ~ReportCollector() { NmeaDatagramGroup::setSentenceErrorReporter(nullptr); }
    QList<Report> reports;
};

// Sentence i of a group of five, each telling its number.
QString numbered(int i)
{
    // The number follows a fixed 0, so numbered(3) has the body SDTXT,03,Sentence. Different
    // numbers give different sentences, which lets a test see the order in which they come back.
    return sentence(QStringLiteral("SDTXT,0%1,Sentence").arg(i));
}

// Sentence numbers from-to, each pair one datagram.
using NumberRanges = QList<QPair<int, int>>;

// The total 5 and the group id 42 stay fixed whatever the range, so a caller can also make numbers
// outside 1 to 5. fiveSentenceDatagram(4, 5, 103) gives the tags g:4-5-42 with n:103 and g:5-5-42
// with n:104.
QByteArray fiveSentenceDatagram(int from, int to, int firstLine)
{
    QByteArrayList lines;
    for (int i = from; i <= to; ++i)
        lines << line(QStringLiteral("g:%1-5-42,s:SD0002,n:%2").arg(i).arg(firstLine + i - from),
                      numbered(i));
    return datagram(lines);
}

} // namespace

class tst_nmeadatagramgroup : public QObject
{
    Q_OBJECT

private slots:
    void defaultDatagram();
    void fixtureDatagrams_data();
    void fixtureDatagrams();
    void sentencesOfDatagram();
    void acknowledgeFrom();
    void completeInOneDatagram();
    void completeInTwoDatagrams_data();
    void completeInTwoDatagrams();
    void completeOnlyWithEveryNumberOnce_data();
    void completeOnlyWithEveryNumberOnce();
    void repeatedDatagramCountsOnce();
    void withoutGroupFieldNeverCompletes();
    void exclamationSentencesAreReported();
    void floodWithoutSentencesReportsEveryOneAndLogsOncePerSender();
    void messageTagMatching();
    void copyStartsBookkeepingAfresh();
    void acknowledgeInGroup();
};

void tst_nmeadatagramgroup::defaultDatagram()
{
    // A record made from nothing counts as valid, unit-to-unit and internal. Code that takes
    // datagrams from elsewhere has to set the last two flags itself if they should be false.
    const NmeaDatagram none;
    QVERIFY(none.getDatagram().isEmpty());
    QVERIFY(none.getMessageTag().isEmpty());
    QVERIFY(!none.isAcknowledged());
    QVERIFY(!none.needsAcknowledgement());
    QVERIFY(none.isUnitToUnit());
    QVERIFY(none.isInternalInterface());
    QVERIFY(none.isValid());
    QCOMPARE(none.getTicks(), -1);

    const NmeaDatagram setup(datagram({line("g:1-1-3,s:SD0001,d:SD0002,n:9,t:pvrlsetup",
                                            sentence("PVRLAVG,Type_Setup"))}),
                             {"SD0002"});
    QVERIFY(setup.needsAcknowledgement());
    QVERIFY(setup.isValid());
    // The message tag is the g value followed by the line count n: 1-1-3 and 9 give 1-1-3-9.
    QCOMPARE(setup.getMessageTag(), QStringLiteral("1-1-3-9"));
    QCOMPARE(setup.getPendingSfis(), QStringList{"SD0002"});
    NmeaDatagram ticking = setup;
    // The count starts at -1, so the first tick brings it to 0 and a record that has had no tick
    // stays distinguishable from one that has had its first.
    QCOMPARE(ticking.incrementTicks(), 0);
    QCOMPARE(ticking.incrementTicks(), 1);
}

void tst_nmeadatagramgroup::fixtureDatagrams_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("other equipment") << QFINDTESTDATA("data/other_equipment.txt");
    QTest::newRow("junction box") << QFINDTESTDATA("data/unit_traffic.txt");
}

void tst_nmeadatagramgroup::fixtureDatagrams()
{
    QFETCH(QString, path);
    const auto groups = SentenceDatagrams::readFixtures(path);
    // Without this check a fixture file that is not found or holds no groups would pass, since the
    // loop below would have nothing to compare.
    QVERIFY(!groups.isEmpty());
    MessageCapture quiet;
    for (const auto &group : groups) {
        for (const auto &each : group.datagrams) {
            const NmeaDatagram record(each.bytes, {});
            // An expectation other than the text true, a missing one included, stands for an
            // invalid datagram; a missing sentence count reads as 0 in the same way.
            QVERIFY2(record.isValid() == (each.expected.value("valid") == QLatin1String("true")),
                     qPrintable(group.name));
            QCOMPARE(record.countSentences(), each.expected.value("sentencecount").toInt());
        }
        // A datagram that is its whole group gives exactly the sentences delivered.
        if (group.datagrams.size() == 1 && !group.delivered.isEmpty())
            QCOMPARE(NmeaDatagram(group.datagrams.first().bytes, {}).getSentences(), group.delivered);
    }
}

void tst_nmeadatagramgroup::sentencesOfDatagram()
{
    const QString hdt = sentence(QStringLiteral("HEHDT,274.07,T"));
    const QString rot = sentence(QStringLiteral("HEROT,-0.3,A"));
    const NmeaDatagram sound(
        datagram({line("g:1-2-34,s:HE0001,n:5", hdt), line("g:2-2-34,s:HE0001,n:6", rot)}), {});
    QCOMPARE(sound.getSentences(), QStringList({hdt, rot}));
    QCOMPARE(sound.countSentences(), 2);

    MessageCapture log;
    // The second tag block is written by hand with the checksum 00 instead of going through
    // line(). One bad block spoils the whole datagram: the sound HEHDT sentence before it is not
    // returned either.
    const NmeaDatagram corrupt(
        datagram({line("g:1-2-34,s:HE0001,n:5", hdt),
                  QByteArray("\\g:2-2-34,s:HE0001,n:6*00\\") + rot.toLatin1()}),
        {});
    QVERIFY(!corrupt.isValid());
    QVERIFY(corrupt.getSentences().isEmpty());
    QCOMPARE(log.count(QStringLiteral("Corrupt Header!")), 1);
    QVERIFY(log.contains(QStringLiteral("g:2-2-34,s:HE0001,n:6")));
}

void tst_nmeadatagramgroup::acknowledgeFrom()
{
    const QString avg = sentence(QStringLiteral("PVRLAVG,Type_Setup"));
    NmeaDatagram sent(
        datagram({line("g:1-1-3,s:SD0001,d:SD0002,d:SD0003,d:SD0004,n:9,t:pvrlsetup", avg)}),
        {"SD0002", "SD0003", "SD0004"});
    // The acknowledgements come out of order, SD0003 before SD0002, and the datagram stays open
    // until the last awaited SFI has answered.
    sent.acknowledgeFrom(QStringLiteral("SD0003"));
    sent.acknowledgeFrom(QStringLiteral("SD0002"));
    QVERIFY(!sent.isAcknowledged());
    QCOMPARE(sent.getPendingSfis(), QStringList{"SD0004"});
    const QByteArray onlyThird = datagram({line("g:1-1-3,s:SD0001,d:SD0004,n:9,t:pvrlsetup", avg)});
    // The bytes are rewritten as well: the d: fields of those that answered are gone and the
    // result equals a datagram built for SD0004 alone, checksum included. A resend therefore goes
    // to those still missing.
    QCOMPARE(sent.getDatagram(), onlyThird);

    // An SFI that was not awaited changes neither the state nor the bytes.
    sent.acknowledgeFrom(QStringLiteral("SD0009"));
    QVERIFY(!sent.isAcknowledged());
    QCOMPARE(sent.getDatagram(), onlyThird);

    // The last acknowledgement closes the datagram but leaves its last d: field in place, so the
    // bytes do not turn into a datagram without a destination.
    sent.acknowledgeFrom(QStringLiteral("SD0004"));
    QVERIFY(sent.isAcknowledged());
    QCOMPARE(sent.getDatagram(), onlyThird);

    // With no destinations named, there is nobody to tick off, and one acknowledgement from
    // whichever SFI settles the datagram.
    NmeaDatagram toAll(datagram({line("g:1-1-3,s:SD0001,n:9,t:pvrlsetup", avg)}), {});
    toAll.acknowledgeFrom(QStringLiteral("SD0007"));
    QVERIFY(toAll.isAcknowledged());
}

void tst_nmeadatagramgroup::completeInOneDatagram()
{
    NmeaDatagramGroup group;
    group.addDatagram(NmeaDatagram(fiveSentenceDatagram(1, 5, 100), {}));
    QCOMPARE(group.getExpectedSentences(), 5);
    QCOMPARE(group.getReceivedSentences(), 5);
    QCOMPARE(group.getGroupId(), QStringLiteral("42"));
    QCOMPARE(group.getSourceSfi(), QStringLiteral("SD0002"));
    QVERIFY(group.isComplete());
}

void tst_nmeadatagramgroup::completeInTwoDatagrams_data()
{
    QTest::addColumn<bool>("secondFirst");
    QTest::newRow("in order") << false;
    QTest::newRow("second first") << true;
}

void tst_nmeadatagramgroup::completeInTwoDatagrams()
{
    QFETCH(bool, secondFirst);
    const NmeaDatagram first(fiveSentenceDatagram(1, 3, 100), {});
    const NmeaDatagram second(fiveSentenceDatagram(4, 5, 103), {});
    NmeaDatagramGroup group;
    // In the row with the second first, sentences 4 and 5 arrive before 1 to 3, and getSentences()
    // must still give them as 1 to 5.
    group.addDatagram(secondFirst ? second : first);
    QVERIFY(!group.isComplete());
    group.addDatagram(secondFirst ? first : second);
    QVERIFY(group.isComplete());
    QCOMPARE(group.getSentences(), (QStringList{numbered(1), numbered(2), numbered(3), numbered(4), numbered(5)}));
}

// A group of five in datagrams of the sentence numbers given, in arrival order.
void tst_nmeadatagramgroup::completeOnlyWithEveryNumberOnce_data()
{
    QTest::addColumn<NumberRanges>("datagrams");
    QTest::addColumn<bool>("complete");

    QTest::newRow("last first") << NumberRanges{{5, 5}, {1, 2}, {3, 4}} << true;
    QTest::newRow("middle last") << NumberRanges{{1, 2}, {5, 5}, {3, 4}} << true;
    QTest::newRow("one sentence each, shuffled") << NumberRanges{{4, 4}, {2, 2}, {5, 5}, {1, 1}, {3, 3}} << true;
    // Five sentences counted, but number 3 twice and 5 never.
    QTest::newRow("a number twice, one missing") << NumberRanges{{1, 3}, {3, 4}} << false;
    // The numbers 1, 2, 3, 5 and 6 make five sentences while 4 is missing; in the next row 0 to 4
    // make five while 5 is missing.
    QTest::newRow("a number beyond the count") << NumberRanges{{1, 3}, {5, 6}} << false;
    QTest::newRow("number 0") << NumberRanges{{0, 1}, {2, 4}} << false;
}

void tst_nmeadatagramgroup::completeOnlyWithEveryNumberOnce()
{
    QFETCH(NumberRanges, datagrams);
    QFETCH(bool, complete);
    NmeaDatagramGroup group;
    // Line counts run on in arrival order: for the ranges 5-5, 1-2, 3-4 they are 100, 101-102 and
    // 103-104. They say nothing here about the sentence numbers, which alone must decide. The
    // variable hides the line() helper inside this function.
    int line = 100;
    for (const auto &range : datagrams) {
        group.addDatagram(NmeaDatagram(fiveSentenceDatagram(range.first, range.second, line), {}));
        line += range.second - range.first + 1;
    }
    // The count alone would call every row complete.
    QCOMPARE(group.getReceivedSentences(), 5);
    QCOMPARE(group.isComplete(), complete);
    if (complete)
        QCOMPARE(group.getSentences(), (QStringList{numbered(1), numbered(2), numbered(3), numbered(4), numbered(5)}));
}

void tst_nmeadatagramgroup::repeatedDatagramCountsOnce()
{
    const NmeaDatagram first(fiveSentenceDatagram(1, 3, 100), {});
    NmeaDatagramGroup group;
    group.addDatagram(first);
    // The same datagram again is dropped whole. Were it counted, 3 + 3 = 6 would exceed the 5
    // expected although 4 and 5 have not come.
    group.addDatagram(first);
    QCOMPARE(group.getReceivedSentences(), 3);
    QCOMPARE(group.getDatagrams().size(), 1);
    QVERIFY(!group.isComplete());
}

void tst_nmeadatagramgroup::withoutGroupFieldNeverCompletes()
{
    const QString dpt = sentence(QStringLiteral("SDDPT,12.3,0.5"));
    NmeaDatagramGroup group;
    // Without a g field the group expects one sentence, yet three came. Having more than expected
    // must not count as complete.
    group.addDatagram(NmeaDatagram(
        datagram({line("s:SD0002,n:1", dpt), line("s:SD0002,n:2", dpt), line("s:SD0002,n:3", dpt)}),
        {}));
    QCOMPARE(group.getExpectedSentences(), 1);
    QCOMPARE(group.getReceivedSentences(), 3);
    QVERIFY(!group.isComplete());
}

void tst_nmeadatagramgroup::exclamationSentencesAreReported()
{
    ReportCollector collector;
    MessageCapture log;
    // The sentence begins with an exclamation mark and bypasses the sentence() helper. The group
    // counts no sentence in it, so the datagram goes to the reporter instead.
    const QByteArray bytes = datagram({line("s:AI0001,n:310", "!AIVDM,1,1,,A,13aEOK,0*00\r\n")});
    NmeaDatagramGroup group;
    group.addDatagram(NmeaDatagram(bytes, {}));
    QCOMPARE(group.getReceivedSentences(), 0);
    QVERIFY(!group.isComplete());
    QCOMPARE(collector.reports.size(), 1);
    const Report &report = collector.reports.first();
    QCOMPARE(report.kind, int(FramingError));
    QCOMPARE(report.port, int(UDP));
    QCOMPARE(report.code, 76);
    // UdPbC fills positions 0 to 4, so remove(5, 1) takes out the zero byte that follows it: the
    // reported text is the datagram without that byte. The removal works on a copy because bytes
    // is const.
    QCOMPARE(report.text, QString::fromLatin1(QByteArray(bytes).remove(5, 1)));
    QVERIFY(log.contains(QStringLiteral("Sentence datagram without a sentence:")));
}

void tst_nmeadatagramgroup::floodWithoutSentencesReportsEveryOneAndLogsOncePerSender()
{
    LimitedLogClock clock;
    ReportCollector collector;
    MessageCapture log;
    const QString ais = QStringLiteral("!AIVDM,1,1,,A,13aEOK,0*00\r\n");
    // A new group for each datagram shows that the limit on log lines is kept outside the group,
    // by sender. The reporter is not limited: 100 + 1 datagrams give 101 reports.
    for (int n = 1; n <= 100; ++n) {
        NmeaDatagramGroup group;
        group.addDatagram(NmeaDatagram(datagram({line(QStringLiteral("s:AI0001,n:%1").arg(n), ais)}), {}));
    }
    NmeaDatagramGroup other;
    other.addDatagram(NmeaDatagram(datagram({line(QStringLiteral("s:AI0002,n:1"), ais)}), {}));

    QCOMPARE(collector.reports.size(), 101);
    QCOMPARE(log.messages(),
             (QStringList{"Sentence datagram without a sentence: UdPbC\\x00\\s:AI0001,n:1*09\\!AIVDM,1,1,,A,13aEOK,0*00\\r\\n",
                          "Sentence datagram without a sentence: UdPbC\\x00\\s:AI0002,n:1*0A\\!AIVDM,1,1,,A,13aEOK,0*00\\r\\n"}));
    // Of the 100 datagrams from AI0001 one was logged, which leaves 99 held back under its name;
    // AI0002 has its own first line.
    QCOMPARE(RateLimitedLog::instance()->pendingCount(QStringLiteral("Sentence datagram without a sentence"),
                                                      QStringLiteral("AI0001")),
             99);
}

void tst_nmeadatagramgroup::messageTagMatching()
{
    NmeaDatagramGroup group;
    // The tag reads sentence 2 of 5, group 42, line count 100. Matching looks at the total and the
    // group id: another sentence number or line count still fits, while 4 for 5, 43 for 42 or a
    // tag of three parts does not.
    group.setFromMessageTag(QStringLiteral("2-5-42-100"));
    QCOMPARE(group.getGroupId(), QStringLiteral("42"));
    QCOMPARE(group.getExpectedSentences(), 5);
    QVERIFY(group.matchesMessageTag(QStringLiteral("5-5-42-104")));
    QVERIFY(!group.matchesMessageTag(QStringLiteral("1-4-42-104")));
    QVERIFY(!group.matchesMessageTag(QStringLiteral("1-5-43-104")));
    QVERIFY(!group.matchesMessageTag(QStringLiteral("5-42-104")));
    // A tag of three parts is refused and leaves the group id as it was.
    group.setFromMessageTag(QStringLiteral("1-1-7"));
    QCOMPARE(group.getGroupId(), QStringLiteral("42"));
}

void tst_nmeadatagramgroup::copyStartsBookkeepingAfresh()
{
    NmeaDatagramGroup group;
    group.addDatagram(NmeaDatagram(fiveSentenceDatagram(1, 5, 100), {}));
    group.setDelivered(true);
    // A copy takes over the datagrams, group id and source but resets the counts and the delivered
    // flag. It still answers isComplete() with true, so its counts must not be used to judge
    // completeness. Moving, further down, keeps everything checked.
    const NmeaDatagramGroup copy(group);
    QCOMPARE(copy.getReceivedSentences(), 0);
    QCOMPARE(copy.getExpectedSentences(), -1);
    QVERIFY(!copy.isDelivered());
    QVERIFY(copy.isComplete());
    QCOMPARE(copy.getGroupId(), QStringLiteral("42"));
    QCOMPARE(copy.getSourceSfi(), QStringLiteral("SD0002"));
    QCOMPARE(copy.getDatagrams().size(), 1);

    NmeaDatagramGroup moved(std::move(group));
    QCOMPARE(moved.getReceivedSentences(), 5);
    QVERIFY(moved.isDelivered());
}

void tst_nmeadatagramgroup::acknowledgeInGroup()
{
    const QString avg = sentence(QStringLiteral("PVRLAVG,Type_Setup"));
    NmeaDatagramGroup group;
    group.addDatagram(NmeaDatagram(
        datagram({line("g:1-2-3,s:SD0001,d:SD0002,n:9,t:pvrlsetup", avg)}), {"SD0002"}));
    group.addDatagram(NmeaDatagram(
        datagram({line("g:2-2-3,s:SD0001,d:SD0002,n:10,t:pvrlsetup", avg)}), {"SD0002"}));
    // The answer is about the whole group: it is false here although the datagram 1-2-3-9 itself
    // is now acknowledged, and true once the second has been answered too.
    QVERIFY(!group.acknowledge(QStringLiteral("1-2-3-9"), QStringLiteral("SD0002")));
    QVERIFY(group.findDatagram(QStringLiteral("1-2-3-9"))->isAcknowledged());
    QVERIFY(group.acknowledge(QStringLiteral("2-2-3-10"), QStringLiteral("SD0002")));
    group.removeDatagram(*group.findDatagram(QStringLiteral("1-2-3-9")));
    QCOMPARE(group.getDatagrams().size(), 1);
    QVERIFY(!group.findDatagram(QStringLiteral("1-2-3-9")));
    // An empty group has nothing outstanding and counts as acknowledged.
    QVERIFY(NmeaDatagramGroup().allAcknowledged());
}

QTEST_GUILESS_MAIN(tst_nmeadatagramgroup)
#include "tst_nmeadatagramgroup.moc"
