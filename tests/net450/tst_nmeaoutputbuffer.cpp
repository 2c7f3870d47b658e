/*
 * Drives an NmeaOutputBuffer through its timer and checks how long a sent text waits for
 * acknowledgements and what is signalled meanwhile. sentGroup() builds a sent group, a test adds
 * it to a buffer of its own, TimerDriver makes the ticks, and signal spies collect resends, losses
 * and acknowledgements. With the default count of 10, the first tick after a group is added
 * resends nothing, ticks 2 to 11 resend it and tick 12 gives it up. The tests count their ticks
 * from this, so a change to that schedule moves the numbers below.
 */
#include "net450/nmeaoutputbuffer.h"
#include "support/sentencedatagrams.h"
#include "support/timerdriver.h"

#include <QtTest>

using SentenceDatagrams::datagram;
using SentenceDatagrams::line;
using SentenceDatagrams::sentence;

namespace {

// A sent settings group of one datagram, as the transfer controller records it.
NmeaDatagramGroup sentGroup(int id, const QStringList &destinations, bool internal = false)
{
    // For id 5 and destination SD0002 the finished tag reads
    // g:1-1-5,s:SD0001,d:SD0002,n:105,t:pvrlsetup. An acknowledgement names this text as
    // 1-1-5-105, so the tests that acknowledge rely on n being 100 plus the id.
    QString tag = QStringLiteral("g:1-1-%1,s:SD0001").arg(id);
    for (const QString &sfi : destinations)
        tag += QStringLiteral(",d:") + sfi;
    tag += QStringLiteral(",n:%1,t:pvrlsetup").arg(100 + id);
    NmeaDatagram record(datagram({line(tag, sentence(QStringLiteral("PVRLAVG,Type_Setup")))}),
                        destinations);
    // Has to come back as the second argument of resendDatagram.
    record.setInternalInterface(internal);
    NmeaDatagramGroup group;
    group.appendSentDatagram(record);
    group.setGroupId(QString::number(id));
    group.setSourceSfi(QStringLiteral("SD0001"));
    group.setDestinationSfis(destinations);
    group.setComplete(true);
    return group;
}

} // namespace

class tst_nmeaoutputbuffer : public QObject
{
    Q_OBJECT

private slots:
    void resentTenTimesThenLost_data();
    void resentTenTimesThenLost();
    void heldGroupIsNeverReplaced();
    void resentTextIsSaidResentWhenAcknowledged_data();
    void resentTextIsSaidResentWhenAcknowledged();
    void expiryDoesNotSkipNextGroup();
    void resendCountIsAMember();
    void lateAcknowledgementStillCounts_data();
    void lateAcknowledgementStillCounts();
    void withdrawnTextIsResentNoMore();
};

void tst_nmeaoutputbuffer::resentTenTimesThenLost_data()
{
    QTest::addColumn<QStringList>("destinations");
    QTest::addColumn<bool>("internal");
    QTest::newRow("two destinations, external") << QStringList{"SD0002", "SD0003"} << false;
    // With no destination there is no SFI to name, so giving up the group emits no loss at all.
    QTest::newRow("no destination, internal") << QStringList() << true;
}

void tst_nmeaoutputbuffer::resentTenTimesThenLost()
{
    QFETCH(QStringList, destinations);
    QFETCH(bool, internal);
    NmeaOutputBuffer buffer(1000);
    QSignalSpy resend(&buffer, &NmeaOutputBuffer::resendDatagram);
    QSignalSpy lost(&buffer, &NmeaOutputBuffer::lostCommunicationWithSfi);
    const NmeaDatagramGroup group = sentGroup(5, destinations, internal);
    buffer.addGroup(group);

    // The tick may come right after the text was sent, so it resends nothing yet.
    TimerDriver::fire(buffer.getTimer());
    QCOMPARE(resend.count(), 0);
    TimerDriver::fire(buffer.getTimer(), 10);
    QCOMPARE(resend.count(), 10);
    for (const auto &arguments : resend) {
        QCOMPARE(arguments.at(0).value<QByteArrayList>(),
                 QByteArrayList{group.getDatagrams().first().getDatagram()});
        QCOMPARE(arguments.at(1).toBool(), internal);
    }
    QCOMPARE(lost.count(), 0);
    QCOMPARE(buffer.groupCount(), 1);

    // The twelfth tick, after one idle and ten resending ones, ends the wait: no eleventh resend,
    // one loss for each destination, and the group is gone.
    TimerDriver::fire(buffer.getTimer());
    QCOMPARE(resend.count(), 10);
    QCOMPARE(lost.count(), destinations.size());
    for (int i = 0; i < lost.count(); ++i) {
        QCOMPARE(lost.at(i).first().toString(), destinations.at(i));
        QCOMPARE(lost.at(i).at(1).toStringList(), QStringList{sentence(QStringLiteral("PVRLAVG,Type_Setup"))});
        // The third argument is the number the buffer gives a text, counted from 1 in the order of
        // adding. withdraw() takes the same number.
        QCOMPARE(lost.at(i).at(2).toULongLong(), quint64(1));
    }
    QCOMPARE(buffer.groupCount(), 0);
}

// A group under the id of one that waits is refused: the waiting one goes on
// being resent until it is answered or given up, and said lost then.
void tst_nmeaoutputbuffer::heldGroupIsNeverReplaced()
{
    NmeaOutputBuffer buffer(1000);
    QSignalSpy resend(&buffer, &NmeaOutputBuffer::resendDatagram);
    QSignalSpy lost(&buffer, &NmeaOutputBuffer::lostCommunicationWithSfi);
    QVERIFY(buffer.addGroup(sentGroup(5, {"SD0002"})));
    QVERIFY(buffer.addGroup(sentGroup(6, {"SD0002"})));
    QVERIFY(buffer.waitsUnder(5) && buffer.waitsUnder(6) && !buffer.waitsUnder(7));
    TimerDriver::fire(buffer.getTimer(), 3);
    // The refusal must not restart the count either. The 3 ticks before and the 9 after make 12,
    // which gives up both groups; counted anew from here, id 5 would still be resending after 9.
    QVERIFY(!buffer.addGroup(sentGroup(5, {"SD0004"})));
    QCOMPARE(buffer.groupCount(), 2);
    QCOMPARE(buffer.groupAt(0).getDestinationSfis(), QStringList{"SD0002"});
    TimerDriver::fire(buffer.getTimer(), 9);
    QCOMPARE(lost.count(), 2);
    QCOMPARE(lost.first().at(2).toULongLong(), quint64(1));
    QCOMPARE(buffer.groupCount(), 0);
    QVERIFY(!buffer.waitsUnder(5));
    // Its id is free again once it is given up.
    QVERIFY(buffer.addGroup(sentGroup(5, {"SD0004"})));
}

void tst_nmeaoutputbuffer::resentTextIsSaidResentWhenAcknowledged_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("resent");
    QTest::newRow("before the first tick") << 0 << false;
    QTest::newRow("at the first tick, nothing resent") << 1 << false;
    QTest::newRow("after one resend") << 2 << true;
    // Twelve ticks have given the group up, so this acknowledgement no longer finds it waiting and
    // must still be marked as resent.
    QTest::newRow("given up, late") << 12 << true;
}

// Only the acknowledgement that may be a resend's says so: the receiver may
// have taken the text at its first arrival, well before.
void tst_nmeaoutputbuffer::resentTextIsSaidResentWhenAcknowledged()
{
    QFETCH(int, ticks);
    QFETCH(bool, resent);
    NmeaOutputBuffer buffer(1000);
    QSignalSpy acknowledged(&buffer, &NmeaOutputBuffer::textAcknowledged);
    buffer.addGroup(sentGroup(5, {"SD0002"}));
    TimerDriver::fire(buffer.getTimer(), ticks);
    // The 40 is the place of the acknowledgement in what the SFI sent, and comes back as the third
    // argument of the signal. The resent flag is the fifth.
    buffer.acknowledge(QStringLiteral("1-1-5-105"), QStringLiteral("SD0002"), 40);
    QCOMPARE(acknowledged.count(), 1);
    QCOMPARE(acknowledged.first().at(4).toBool(), resent);
}

void tst_nmeaoutputbuffer::expiryDoesNotSkipNextGroup()
{
    NmeaOutputBuffer buffer(1000);
    QSignalSpy resend(&buffer, &NmeaOutputBuffer::resendDatagram);
    QSignalSpy lost(&buffer, &NmeaOutputBuffer::lostCommunicationWithSfi);
    buffer.addGroup(sentGroup(1, {"SD0002"}));
    TimerDriver::fire(buffer.getTimer(), 5);
    buffer.addGroup(sentGroup(2, {"SD0003"}));
    // Group 1 has now seen 11 ticks and used its ten resends. Group 2 has seen 6, which makes five
    // resends.
    TimerDriver::fire(buffer.getTimer(), 6);
    resend.clear();
    // This one tick gives up group 1 and must still resend group 2 behind it. A loop that removes
    // an entry while walking the list could pass over the next one.
    TimerDriver::fire(buffer.getTimer());
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.first().first().toString(), QStringLiteral("SD0002"));
    QCOMPARE(resend.count(), 1);
    QVERIFY(resend.first().first().value<QByteArrayList>().first().contains("d:SD0003"));
    QCOMPARE(buffer.groupCount(), 1);
}

void tst_nmeaoutputbuffer::resendCountIsAMember()
{
    NmeaOutputBuffer buffer(1000);
    QCOMPARE(buffer.getResendCount(), 10);
    buffer.setResendCount(2);
    QSignalSpy resend(&buffer, &NmeaOutputBuffer::resendDatagram);
    QSignalSpy lost(&buffer, &NmeaOutputBuffer::lostCommunicationWithSfi);
    buffer.addGroup(sentGroup(9, {"SD0002"}));
    // With a count of 2, tick 1 is idle, ticks 2 and 3 resend and tick 4 gives up.
    TimerDriver::fire(buffer.getTimer(), 4);
    QCOMPARE(resend.count(), 2);
    QCOMPARE(lost.count(), 1);
}

void tst_nmeaoutputbuffer::lateAcknowledgementStillCounts_data()
{
    QTest::addColumn<QStringList>("destinations");
    QTest::addColumn<QStringList>("inTime");
    QTest::addColumn<bool>("idUsedAgain");
    QTest::addColumn<QStringList>("taken");
    QTest::newRow("the one destination late") << QStringList{"SD0002"} << QStringList() << false
                                              << QStringList{"SD0002"};
    QTest::newRow("one of two in time, the other late")
        << QStringList{"SD0002", "SD0003"} << QStringList{"SD0002"} << false << QStringList{"SD0002", "SD0003"};
    // A new text under the same message tag: the acknowledgement names that one.
    QTest::newRow("a new text under its message tag ends it")
        << QStringList{"SD0002"} << QStringList() << true << QStringList();
}

// A destination that acknowledges a text after its resends ended has acted on
// it: the acknowledgement still says the text was taken, once.
void tst_nmeaoutputbuffer::lateAcknowledgementStillCounts()
{
    QFETCH(QStringList, destinations);
    QFETCH(QStringList, inTime);
    QFETCH(bool, idUsedAgain);
    QFETCH(QStringList, taken);
    NmeaOutputBuffer buffer(1000);
    QSignalSpy lost(&buffer, &NmeaOutputBuffer::lostCommunicationWithSfi);
    QSignalSpy acknowledged(&buffer, &NmeaOutputBuffer::textAcknowledged);
    const QString tag = QStringLiteral("1-1-5-105");
    buffer.addGroup(sentGroup(5, destinations));
    for (const QString &sfi : inTime)
        buffer.acknowledge(tag, sfi, 7);
    // Whoever acknowledged in time is not said lost: with two destinations and one answer, 2 - 1
    // leaves one loss.
    TimerDriver::fire(buffer.getTimer(), 12);
    QCOMPARE(lost.count(), destinations.size() - inTime.size());
    QCOMPARE(buffer.groupCount(), 0);
    // This group gets the message tag 1-1-5-105 again, so the acknowledgements below must not be
    // credited to the text given up before.
    if (idUsedAgain)
        buffer.addGroup(sentGroup(5, {"SD0009"}));

    // A destination that was in time acknowledges a second time here. Its one signal stays the
    // earlier one, with place 7 and not 40.
    for (const QString &sfi : destinations)
        buffer.acknowledge(tag, sfi, 40);
    if (!idUsedAgain)
        buffer.acknowledge(tag, destinations.first(), 41);
    QStringList sfis;
    for (const auto &arguments : acknowledged) {
        sfis << arguments.at(0).toString();
        QCOMPARE(arguments.at(1).toStringList(), QStringList{sentence(QStringLiteral("PVRLAVG,Type_Setup"))});
        QCOMPARE(arguments.at(2).toLongLong(), inTime.contains(sfis.last()) ? 7 : 40);
        QCOMPARE(arguments.at(3).toULongLong(), quint64(1));
    }
    QCOMPARE(sfis, taken);
    // A text given up is remembered just until its destinations have answered or a new text takes
    // its message tag, so these entries do not pile up.
    QCOMPARE(buffer.givenUpCount(), 0);
}

// A text a later one stands in for is withdrawn: never resent, nobody said
// lost for it, yet a destination that acknowledges what it took of it before
// is heard, under its own count.
void tst_nmeaoutputbuffer::withdrawnTextIsResentNoMore()
{
    NmeaOutputBuffer buffer(1000);
    QSignalSpy resend(&buffer, &NmeaOutputBuffer::resendDatagram);
    QSignalSpy lost(&buffer, &NmeaOutputBuffer::lostCommunicationWithSfi);
    QSignalSpy acknowledged(&buffer, &NmeaOutputBuffer::textAcknowledged);
    buffer.addGroup(sentGroup(5, {"SD0002"}));
    buffer.addGroup(sentGroup(6, {"SD0002"}));
    TimerDriver::fire(buffer.getTimer(), 2);
    QCOMPARE(resend.count(), 2);
    // The 1 is the number of the first text, not its group id 5. No text has the number 77, so
    // that call must change nothing.
    buffer.withdraw(1);
    buffer.withdraw(77);
    QCOMPARE(buffer.groupCount(), 1);
    resend.clear();

    TimerDriver::fire(buffer.getTimer(), 12);
    // Group 6 was resent once before, so nine of its ten resends remain. The tenth of these ticks
    // gives it up and the last two find nothing waiting.
    QCOMPARE(resend.count(), 9);
    for (const auto &arguments : resend)
        QVERIFY(arguments.at(0).value<QByteArrayList>().first().contains("g:1-1-6,"));
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.first().at(2).toULongLong(), quint64(2));

    buffer.acknowledge(QStringLiteral("1-1-5-105"), QStringLiteral("SD0002"), 40);
    buffer.acknowledge(QStringLiteral("1-1-5-105"), QStringLiteral("SD0002"), 41);
    QCOMPARE(acknowledged.count(), 1);
    QCOMPARE(acknowledged.first().at(2).toLongLong(), qint64(40));
    QCOMPARE(acknowledged.first().at(3).toULongLong(), quint64(1));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_nmeaoutputbuffer)
#include "tst_nmeaoutputbuffer.moc"
