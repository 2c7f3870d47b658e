#include "net450/senderorder.h"

#include <QtTest>

// Each step: "see <n>" a datagram whose first line has count n arrives,
// "once <n>" the same for a datagram its sender never resends, "held <n>"
// for a datagram of a text still being assembled, "text <n>" a text whose
// first sentence has count n is placed, "tick <n>" lets n ticks pass,
// "afresh" the sender starts anew.
class tst_senderorder : public QObject
{
    Q_OBJECT

private slots:
    void placesFollowTheOrderSent_data();
    void placesFollowTheOrderSent();
    void sendersAreApart();
    void sendersHeldAreBounded();
};

void tst_senderorder::placesFollowTheOrderSent_data()
{
    QTest::addColumn<QStringList>("steps");
    // For each text after the first: whether it comes after every text placed before it.
    QTest::addColumn<QList<bool>>("latest");

    QTest::newRow("counting up") << QStringList{"see 5", "text 5", "see 9", "text 9", "see 400", "text 400"}
                                 << QList<bool>{true, true};
    QTest::newRow("across the wrap") << QStringList{"see 990", "text 990", "see 998", "text 998", "see 3", "text 3"}
                                     << QList<bool>{true, true};
    QTest::newRow("a resend of an earlier text")
        << QStringList{"see 100", "see 120", "text 120", "tick 12", "see 110", "text 110"} << QList<bool>{false};
    QTest::newRow("across the wrap, a resend") << QStringList{"see 995", "see 4", "text 4", "see 998", "text 998"}
                                               << QList<bool>{false};
    // What others were sent uses up counts: the sender's own texts in
    // between keep the reference.
    QTest::newRow("counts used up for other units")
        << QStringList{"see 100", "text 100", "see 400", "see 700", "see 950", "text 950"} << QList<bool>{true};
    QTest::newRow("older after the resend window")
        << QStringList{"see 100", "see 120", "text 120", "tick 13", "see 110", "text 110"} << QList<bool>{true};
    QTest::newRow("a new life counts from 1")
        << QStringList{"see 700", "text 700", "afresh", "see 1", "text 1", "see 2", "text 2"}
        << QList<bool>{true, true};
    QTest::newRow("a new life, the same count")
        << QStringList{"see 300", "text 300", "afresh", "see 300", "text 300"} << QList<bool>{true};
    // More than half the counts went to other units within the resend
    // window: the count looks behind, but lies before all the sender can
    // still be resending.
    QTest::newRow("past half the counts, sent to others")
        << QStringList{"see 100", "text 100", "tick 13", "see 110", "text 110", "see 711", "text 711", "see 712",
                       "text 712"}
        << QList<bool>{true, true, true};
    QTest::newRow("past half the counts, across the wrap")
        << QStringList{"see 900", "tick 13", "see 950", "text 950", "tick 2", "see 600", "text 600"}
        << QList<bool>{true};
    QTest::newRow("a resend from within the window, far behind")
        << QStringList{"see 100", "tick 13", "see 110", "see 500", "text 500", "tick 5", "see 120", "text 120"}
        << QList<bool>{false};
    QTest::newRow("a datagram never resent, behind") << QStringList{"see 100", "text 100", "see 120", "text 120",
                                                                    "once 110", "text 110"}
                                                     << QList<bool>{true, true};
    // The rest of a text still being assembled, resent after the window.
    QTest::newRow("a datagram of a text held open, late")
        << QStringList{"see 100", "see 120", "text 120", "tick 14", "held 101", "text 100", "see 130", "text 130"}
        << QList<bool>{false, true};
    QTest::newRow("a new life, then a resend of the old one")
        << QStringList{"see 900", "text 900", "afresh", "see 1", "text 1", "see 898", "text 898"}
        << QList<bool>{true, false};
}

void tst_senderorder::placesFollowTheOrderSent()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, latest);
    SenderOrder order;
    QCOMPARE(order.getResendWindowTicks(), 12);
    const QString source = QStringLiteral("SD0105");
    QList<bool> seen;
    qint64 highest = 0;
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString &what = words.first();
        if (what == QLatin1String("see") || what == QLatin1String("once") || what == QLatin1String("held")) {
            order.see(source, words.at(1).toInt(), what != QLatin1String("once"), what != QLatin1String("held"));
        } else if (what == QLatin1String("tick")) {
            for (int i = 0; i < words.at(1).toInt(); ++i)
                order.tick();
        } else if (what == QLatin1String("afresh")) {
            order.startAfresh(source);
        } else {
            const qint64 place = order.place(source, words.at(1).toInt());
            QVERIFY(place > 0);
            if (highest > 0)
                seen << (place > highest);
            highest = qMax(highest, place);
        }
    }
    QCOMPARE(seen, latest);
}

void tst_senderorder::sendersAreApart()
{
    SenderOrder order;
    order.see(QStringLiteral("SD0105"), 500);
    const qint64 first = order.place(QStringLiteral("SD0105"), 500);
    // Another sender's counts tell nothing of this one's.
    order.see(QStringLiteral("SD0107"), 900);
    QVERIFY(order.place(QStringLiteral("SD0105"), 480) < first);
    // A sender met again after long silence begins afresh, above all given before.
    for (int i = 0; i < 601; ++i)
        order.tick();
    order.see(QStringLiteral("SD0105"), 1);
    QVERIFY(order.place(QStringLiteral("SD0105"), 1) > first + 500);
}

// A station that sends under ever-new SFIs makes the order forget the sender
// heard from least recently; one heard from all along keeps its order.
void tst_senderorder::sendersHeldAreBounded()
{
    SenderOrder order;
    const QString box = QStringLiteral("SD0105");
    order.see(box, 100);
    const qint64 first = order.place(box, 100);
    for (int i = 0; i < 10000; ++i) {
        order.see(QStringLiteral("SD%1").arg(2000 + i), 1 + i % 999);
        if (i % 10 == 0)
            order.see(box, 100);
    }
    QVERIFY2(order.senders() <= SenderOrder::MaxSenders, qPrintable(QString::number(order.senders())));
    QCOMPARE(order.place(box, 101), first + 1);
}

QTEST_GUILESS_MAIN(tst_senderorder)
#include "tst_senderorder.moc"
