/*
 * Checks that the sentence factory, the handler registration and the product sets agree with each
 * other. The factory's keys are compared with fixed lists, and then each key is built and asked
 * for its class, talker and formatter. Every row of the product sets must lead to a handler class,
 * and registries are built for an echo sounder and for speed log products to count what they hold.
 * Adding or removing a sentence class or a set row therefore means changing the lists or counts
 * here.
 */
#include "app/systeminformation.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeahandlerset.h"
#include "nmea/nmeamessage.h"
#include "support/messagecapture.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "support/throwntext.h"

#include <QtTest>

#include <memory>

namespace {

constexpr NmeaHandlerRegistration::Table S = NmeaHandlerRegistration::Standard;
// Compared with a row's table below to put PVRL in front of a missing proprietary formatter, since
// names such as DAT and DPT exist in both tables.
constexpr NmeaHandlerRegistration::Table P = NmeaHandlerRegistration::Proprietary;

// QHash gives its keys in no fixed order, so they are sorted before being compared with a list.
QStringList sortedKeys(const QHash<QString, MessageCreator> &creators)
{
    QStringList keys = creators.keys();
    keys.sort();
    return keys;
}

// The list is kept by hand: a product set that is not entered here is not checked for missing
// handler classes. The pointers refer to the sets themselves, and the caller must not delete them.
QList<const NmeaHandlerSet *> allSets()
{
    return {&NmeaHandlerSet::satelliteLogSet(), &NmeaHandlerSet::wx8Set(), &NmeaHandlerSet::echoSounderSet(),
            &NmeaHandlerSet::furtherProductSet(), &NmeaHandlerSet::commonSet()};
}

// "<standard count> standard, <proprietary count> proprietary" of a registry's handlers.
QString handlerCounts(const NmeaHandlerContainer &container)
{
    int standard = 0;
    int proprietary = 0;
    // The conditional yields one of the two counters itself, not a copy, so the increment reaches
    // it.
    for (NmeaHandler *handler : container.getAllHandlers())
        ++(handler->isProprietary() ? proprietary : standard);
    return QStringLiteral("%1 standard, %2 proprietary").arg(standard).arg(proprietary);
}

} // namespace

// The whole catalogue as the product registers it: every sentence class in the
// factory and every handler of every product set.
class tst_sentencecatalogue : public QObject
{
    Q_OBJECT

private slots:
    void factoryHoldsExactlyTheCatalogue();
    void everySentenceClassBuilds_data();
    void everySentenceClassBuilds();
    void everySetRowHasAHandlerClass();
    void echoSounderControlUnitRegisters48Handlers();
    void speedLogControlUnitsHaveTheCommonSetOnly_data();
    void speedLogControlUnitsHaveTheCommonSetOnly();

private:
    // As a member it exists before the first test function runs and lasts until the test object is
    // destroyed.
    TestWorkDir m_workDir;
};

void tst_sentencecatalogue::factoryHoldsExactlyTheCatalogue()
{
    // The comparison is exact, so an additional key fails just as a missing one does.
    QCOMPARE(sortedKeys(NmeaMessage::standardMessageCreators()),
             (QStringList{"ACK", "ACN", "ALC", "ALF", "ALR", "ARC", "CUR", "DAT", "DBK", "DBS", "DBT", "DDC",
                          "DPT", "DTM", "EPV", "GGA", "GLL", "GSA", "GST", "GSV", "HBT", "HDT", "IIVBW", "MTW",
                          "NAK", "RMC", "ROT", "SRP", "THS", "VBW", "VHW", "VLW", "VTG", "XDR", "ZDA"}));
    QCOMPARE(sortedKeys(NmeaMessage::proprietaryMessageCreators()),
             (QStringList{"CFG", "CFGR", "DAT", "DEVSTART", "DPT", "DPT1", "DPT2", "ERRORCODE", "ERRORTABLE",
                          "GCF", "ICM", "MACA", "MTWF", "PAIR", "PARA", "REBOOT", "RSTO", "RSTT", "SCF", "SFIACK",
                          "SFICHANGE", "SFICHK", "SFITKN", "SLP", "SNF", "STL", "SYC", "TST", "VBWF", "VBWX",
                          "VMPCGTER"}));
}

// One row per factory key, 35 standard and 31 proprietary. The talker is part of the row name
// because a key can occur in both tables: "II DAT" builds MsgDat and "PVRL DAT" builds MsgPvrlDat.
void tst_sentencecatalogue::everySentenceClassBuilds_data()
{
    QTest::addColumn<QString>("talker");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("formatter");

    const QList<QPair<QString, QString>> standard{
        {"ACK", "MsgAck"}, {"ACN", "MsgAcn"}, {"ALC", "MsgAlc"}, {"ALF", "MsgAlf"}, {"ALR", "MsgAlr"},
        {"ARC", "MsgArc"}, {"CUR", "MsgCur"}, {"DAT", "MsgDat"}, {"DBK", "MsgDbk"}, {"DBS", "MsgDbs"},
        {"DBT", "MsgDbt"}, {"DDC", "MsgDdc"}, {"DPT", "MsgDpt"}, {"DTM", "MsgDtm"}, {"EPV", "MsgEpv"},
        {"GGA", "MsgGga"}, {"GLL", "MsgGll"}, {"GSA", "MsgGsa"}, {"GST", "MsgGst"}, {"GSV", "MsgGsv"},
        {"HBT", "MsgHbt"}, {"HDT", "MsgHdt"}, {"MTW", "MsgMtw"}, {"NAK", "MsgNak"}, {"RMC", "MsgRmc"},
        {"ROT", "MsgRot"}, {"SRP", "MsgSrp"}, {"THS", "MsgThs"}, {"VBW", "MsgVbw"}, {"VHW", "MsgVhw"},
        {"VLW", "MsgVlw"}, {"VTG", "MsgVtg"}, {"XDR", "MsgXdr"}, {"ZDA", "MsgZda"}};
    for (const auto &row : standard)
        QTest::newRow(qPrintable("II " + row.first)) << "II" << row.first << row.second << row.first;
    // Here the key is the whole address IIVBW and the talker is empty. It builds MsgIivbw, whereas
    // talker II with key VBW builds MsgVbw.
    QTest::newRow("IIVBW without talker") << "" << "IIVBW" << "MsgIivbw" << "IIVBW";

    const QList<QPair<QString, QString>> proprietary{
        {"CFG", "MsgPvrlCfg"}, {"CFGR", "MsgPvrlCfgr"}, {"DAT", "MsgPvrlDat"}, {"DEVSTART", "MsgPvrlDevStart"},
        {"DPT", "MsgPvrlDpt"}, {"ERRORCODE", "MsgPvrlErrorcode"}, {"ERRORTABLE", "MsgPvrlErrortable"},
        {"GCF", "MsgPvrlGcf"}, {"ICM", "MsgPvrlIcm"}, {"MACA", "MsgPvrlMaca"}, {"MTWF", "MsgPvrlMtwf"},
        {"PAIR", "MsgPvrlPair"}, {"PARA", "MsgPvrlPara"}, {"REBOOT", "MsgPvrlReboot"}, {"RSTO", "MsgPvrlRsto"},
        {"RSTT", "MsgPvrlRstt"}, {"SCF", "MsgPvrlScf"}, {"SFIACK", "MsgPvrlSfiAck"},
        {"SFICHANGE", "MsgPvrlSfiChange"}, {"SFICHK", "MsgPvrlSfiChk"}, {"SFITKN", "MsgPvrlSfiTkn"},
        {"SLP", "MsgPvrlSlp"}, {"SNF", "MsgPvrlSnf"}, {"STL", "MsgPvrlStl"}, {"SYC", "MsgPvrlSyc"},
        {"TST", "MsgPvrlTst"}, {"VBWF", "MsgPvrlVbwf"}, {"VBWX", "MsgPvrlVbwx"}, {"VMPCGTER", "MsgPvrlVmpcgter"}};
    for (const auto &row : proprietary)
        QTest::newRow(qPrintable("PVRL " + row.first)) << "PVRL" << row.first << row.second << row.first;
    // Key and formatter differ for DPT1 and DPT2: each key has its own class, but the message
    // reports DPT as its formatter. That is why the formatter has a column of its own.
    QTest::newRow("PVRL DPT1") << "PVRL" << "DPT1" << "MsgPvrlDpt1" << "DPT";
    QTest::newRow("PVRL DPT2") << "PVRL" << "DPT2" << "MsgPvrlDpt2" << "DPT";
}

void tst_sentencecatalogue::everySentenceClassBuilds()
{
    QFETCH(QString, talker);
    QFETCH(QString, key);
    QFETCH(QString, className);
    QFETCH(QString, formatter);

    std::unique_ptr<NmeaMessage> message;
    // An exception becomes text, so a failing constructor shows its message in the comparison and
    // the other rows still run. The unique_ptr takes ownership of what the factory returns.
    QCOMPARE(thrownText([&] { message.reset(NmeaMessage::createMessage(talker, key)); }), QString());
    // A null result is reported with talker and key before anything dereferences it.
    QVERIFY2(message, qPrintable(QStringLiteral("no class for ") + talker + key));
    // The meta object names the most derived class that has Q_OBJECT. A sentence class without
    // that macro would show up here under the name of its base.
    QCOMPARE(QString::fromLatin1(message->metaObject()->className()), className);
    QCOMPARE(message->getTalker(), talker);
    QCOMPARE(message->getFormatter(), formatter);
}

void tst_sentencecatalogue::everySetRowHasAHandlerClass()
{
    // Gaps are collected over all sets, so one failure lists every missing class with its set.
    QStringList missing;
    for (const NmeaHandlerSet *set : allSets()) {
        for (const NmeaHandlerSetRow &row : set->rows()) {
            // A null creator means that no handler class is known for this table and formatter.
            // Nothing is constructed here.
            if (!NmeaHandlerRegistration::creator(row.table, QString::fromLatin1(row.formatter)))
                missing.append(set->name() + QStringLiteral(": ") + QLatin1String(row.table == P ? "PVRL" : "")
                               + QLatin1String(row.formatter));
        }
    }
    QCOMPARE(missing, QStringList());
    // Registered for no set, part of the system all the same.
    for (const char *key : {"VBWX", "DPT1", "DPT2"})
        QVERIFY2(NmeaHandlerRegistration::creator(P, QString::fromLatin1(key)), key);
}

void tst_sentencecatalogue::echoSounderControlUnitRegisters48Handlers()
{
    // The capture is in place before the registry is requested, so that a "no handler class"
    // message written while it is built is counted at the end.
    MessageCapture quiet;
    const SystemInformation *identity = SystemInformation::getInstance();
    // A precondition: the counts below hold only for a control unit with this product identity.
    QVERIFY(identity->productIsKvd410 && identity->softwareIsCu);
    NmeaHandlerContainer *registry = NmeaHandlerContainer::getInstance();
    QCOMPARE(registry->getAllHandlers().size(), 48);
    // 29 and 19 make the 48 above. The split also notices a handler that moved from one kind to
    // the other while the total stayed the same.
    QCOMPARE(handlerCounts(*registry), QStringLiteral("29 standard, 19 proprietary"));
    for (NmeaHandler *handler : registry->getAllHandlers())
        QVERIFY2(handler->getMessage(), qPrintable(handler->getTalker() + handler->getFormatter()));
    // DPT is registered twice, and the talker must decide which of the two handlers is returned.
    QVERIFY(registry->getHandler(QStringLiteral("PVRL"), QStringLiteral("DPT"))
            != registry->getHandler(QStringLiteral("II"), QStringLiteral("DPT")));
    // These three have handler classes, but this product's sets must not bring them in.
    for (const char *absent : {"SNF", "VBWF", "DAT"})
        QVERIFY2(!registry->getHandler(QStringLiteral("PVRL"), QString::fromLatin1(absent)), absent);
    QVERIFY(quiet.count(QStringLiteral("NmeaHandlerContainer: no handler class")) == 0);
}

void tst_sentencecatalogue::speedLogControlUnitsHaveTheCommonSetOnly_data()
{
    QTest::addColumn<QString>("product");

    QTest::newRow("PERAVO_5000") << "PERAVO_5000";
    QTest::newRow("PERAVO_6000") << "PERAVO_6000";
    QTest::newRow("WX8") << "WX8";
}

void tst_sentencecatalogue::speedLogControlUnitsHaveTheCommonSetOnly()
{
    QFETCH(QString, product);

    MessageCapture quiet;
    // The identity is made for the row's product alone, and the registry below is a local object
    // built from the sets chosen for it. The shared registry is not used, so rows cannot affect
    // each other through it.
    auto identity = SystemInformationTestSeam::construct(SystemInformationTestSeam::identity("CU", "WINDOWS", product));
    NmeaHandlerContainer registry(NmeaHandlerSet::setsFor(*identity), nullptr);
    // 19 handlers in all. DDC and SRP, looked up below, are the two standard ones, and a position
    // sentence such as GGA has none.
    QCOMPARE(handlerCounts(registry), QStringLiteral("2 standard, 17 proprietary"));
    QVERIFY(!registry.getHandler(QStringLiteral("GP"), QStringLiteral("GGA")));
    QVERIFY(registry.getHandler(QStringLiteral("II"), QStringLiteral("DDC")));
    QVERIFY(registry.getHandler(QStringLiteral("II"), QStringLiteral("SRP")));
}

QTEST_GUILESS_MAIN(tst_sentencecatalogue)
#include "tst_sentencecatalogue.moc"
