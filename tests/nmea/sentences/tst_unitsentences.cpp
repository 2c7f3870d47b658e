/*
 * Checks the unit-to-unit sentence classes from one table of rows. For each formatter the case
 * fetches the creator, makes a message, compares its class, talker, formatter and field names,
 * then reads a received field text and writes it out again. To cover a further sentence class, add
 * a row in fieldTables_data(); the case itself holds nothing specific to one sentence.
 */
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "support/sentenceexchange.h"

#include <QtTest>

#include <memory>

// The field tables of the unit-to-unit sentences: names in field order, the
// class the factory makes, and a round trip of received fields.
class tst_unitsentences : public QObject
{
    Q_OBJECT

private slots:
    void fieldTables_data();
    void fieldTables();
};

void tst_unitsentences::fieldTables_data()
{
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("received");

    QTest::newRow("SLP") << "SLP" << "MsgPvrlSlp" << QStringList{"TargetSfi", "SetToSleep"} << "SD0105,1";
    QTest::newRow("ICM") << "ICM" << "MsgPvrlIcm" << QStringList{"MessageVersion", "CommandId", "Parameters"}
                         << "0,98,abc";
    QTest::newRow("DEVSTART") << "DEVSTART" << "MsgPvrlDevStart" << QStringList{"LocalSfi"} << "SD0105";
    QTest::newRow("REBOOT") << "REBOOT" << "MsgPvrlReboot" << QStringList{"SourceSfi", "Description"} << "SD0105,C";
    // The trailing comma is an empty third field, and it has to come back out: dropping it would
    // change the sentence.
    QTest::newRow("SFICHK") << "SFICHK" << "MsgPvrlSfiChk" << QStringList{"NewSfi", "OldSfi", "Confirmation"}
                            << "SD1240,SD1235,";
    QTest::newRow("SFITKN") << "SFITKN" << "MsgPvrlSfiTkn" << QStringList{"SourceSfi", "SfiTaken"} << "SD0105,SD1235";
    QTest::newRow("SFIACK") << "SFIACK" << "MsgPvrlSfiAck"
                            << QStringList{"SourceSfi", "DestinationSfi", "MessageTypeToAck", "OptionalDescription"}
                            << "SD0105,SD1235,PAIR,P";
    QTest::newRow("SFICHANGE") << "SFICHANGE" << "MsgPvrlSfiChange" << QStringList{"NewSfi", "OldSfi"}
                               << "SD1240,SD1235";
    QTest::newRow("PAIR") << "PAIR" << "MsgPvrlPair" << QStringList{"SourceSfi", "DestinationSfi", "PairDevices"}
                          << "SD1235,SD0105,U";
    // One field with empty content: the sentence written is "$PVRLGCF," and then the checksum
    // part, so the comma stays.
    QTest::newRow("GCF") << "GCF" << "MsgPvrlGcf" << QStringList{"DummyParameter"} << "";
    QTest::newRow("CFGR") << "CFGR" << "MsgPvrlCfgr"
                          << QStringList{"MessagePartIndex", "Param1", "Param2", "Param3", "Param4", "Param5",
                                         "Param6", "Param7", "Param8"}
                          << "2,192,168,1,20,00:11:22:AA:BB:CC,1235,0105,4";
    QTest::newRow("SCF") << "SCF" << "MsgPvrlScf"
                         << QStringList{"SystemName", "IP1", "IP2", "IP3", "IP4", "LocalSfi", "PairedSfi", "Group"}
                         << "Ship,192,168,1,20,1235,0105,8";
    QTest::newRow("MACA") << "MACA" << "MsgPvrlMaca" << QStringList{"MacAddress"} << "00:1A:2B:3C:4D:5E";
    QTest::newRow("VMPCGTER") << "VMPCGTER" << "MsgPvrlVmpcgter" << QStringList{"Command"} << "9";
    QTest::newRow("ERRORCODE") << "ERRORCODE" << "MsgPvrlErrorcode" << QStringList{"ErrorId", "ErrorCount"}
                               << "0,-1";
    // No named fields, yet four values are received; they must still come through the round trip
    // unchanged.
    QTest::newRow("ERRORTABLE") << "ERRORTABLE" << "MsgPvrlErrortable" << QStringList() << "70,71,0,5";
}

void tst_unitsentences::fieldTables()
{
    QFETCH(QString, formatter);
    QFETCH(QString, className);
    QFETCH(QStringList, fields);
    QFETCH(QString, received);

    // Whatever talker is asked for, a proprietary sentence is "PVRL".
    const MessageCreator creator = NmeaMessage::proprietaryMessageCreators().value(formatter);
    // value() gives an empty creator for a formatter that is not registered, and that must not be
    // called, so the case ends here.
    QVERIFY(creator);
    // The creator hands over ownership. "SD" differs from the expected talker, so the talker check
    // below shows that it is ignored.
    std::unique_ptr<NmeaMessage> message(creator(QStringLiteral("SD")));
    // This is the class's own name only if it has Q_OBJECT; without it the base class's name would
    // appear.
    QCOMPARE(QString::fromLatin1(message->metaObject()->className()), className);
    QCOMPARE(message->getTalker(), QStringLiteral("PVRL"));
    QCOMPARE(message->getFormatter(), formatter);

    QStringList names;
    for (int i = 0; i < message->fieldCount(); ++i)
        names.append(QString::fromLatin1(message->fieldName(i)));
    // Comparing whole lists catches a missing, added or swapped field, and the order matters since
    // the fields are received by position.
    QCOMPARE(names, fields);

    QCOMPARE(message->deserializeParamaters(received), int(SentenceOk));
    QCOMPARE(message->getCompleteSentence(),
             SentenceExchange::framed(QStringLiteral("PVRL") + formatter + QLatin1Char(',') + received));
}

QTEST_GUILESS_MAIN(tst_unitsentences)
#include "tst_unitsentences.moc"
