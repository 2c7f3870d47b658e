#include "settings/receivedorder.h"
#include "support/messagecapture.h"

#include <QtTest>

class tst_receivedorder : public QObject
{
    Q_OBJECT

private slots:
    void memoryOfSendersIsBounded();
};

// A station that sends under ever-new SFIs makes the memory forget the sender
// heard from least recently, never grow without end; a sender heard from all
// along stays in the order it sent.
void tst_receivedorder::memoryOfSendersIsBounded()
{
    MessageCapture quiet;
    ReceivedOrder::Memory memory;
    QObject setup;
    setup.setObjectName(QStringLiteral("DemoSetup"));
    const auto apply = [&memory, &setup](const QString &sender, qint64 place) {
        const ReceivedOrder order(memory, sender, place);
        return ReceivedOrder::admits(&setup, QStringLiteral("Gain"), QStringLiteral("1.5"));
    };
    const QString box = QStringLiteral("SD0105");

    QVERIFY(apply(box, 5000));
    for (int i = 0; i < 10000; ++i) {
        QVERIFY(apply(QStringLiteral("SD%1").arg(2000 + i), 10 + i));
        if (i % 10 == 0)
            QVERIFY(apply(box, 5001 + i));
    }
    QVERIFY2(memory.senders() <= ReceivedOrder::Memory::MaxSenders, qPrintable(QString::number(memory.senders())));
    QVERIFY(!apply(box, 4000));
    QVERIFY(apply(box, 20000));
}

QTEST_GUILESS_MAIN(tst_receivedorder)
#include "tst_receivedorder.moc"
