/*
 * Checks that createMessage picks the right sentence class for a talker and a formatter.
 * Registration objects enter creators into a standard and a proprietary table before main runs;
 * the talker decides which table is searched, and the formatter is the key. The caller owns the
 * sentence that comes back. A missing key gives null, and an exception from a sentence's
 * constructor passes through.
 */
#include "nmea/nmeamessageregistration.h"
#include "support/throwntext.h"

#include <QtTest>

#include <memory>

namespace {

// Stand-ins for catalogue classes, registered the way the catalogue registers.
class MsgTestGga : public NmeaMessage
{
    Q_OBJECT
public:
    explicit MsgTestGga(const QString &talker) : NmeaMessage(talker, QStringLiteral("ZGA")) {}
};

class MsgTestVbw : public NmeaMessage
{
    Q_OBJECT
public:
    // Registered classes offer a constructor that takes only a talker. The protected one lets
    // MsgTestIivbw reuse the field table under another formatter.
    explicit MsgTestVbw(const QString &talker) : MsgTestVbw(talker, QStringLiteral("ZBW")) {}

protected:
    MsgTestVbw(const QString &talker, const QString &formatter) : NmeaMessage(talker, formatter)
    {
        static const NmeaFieldTable table{{"LongitudinalWaterSpeed", "type=float sendDecimals=2"}};
        initializeFields(table);
    }
};

class MsgTestIivbw : public MsgTestVbw
{
    Q_OBJECT
public:
    // The talker argument is ignored: the talker stays empty and II is part of the formatter. The
    // sentence is the same $IIZBW that MsgTestVbw writes for talker II, so the checksum is 63 for
    // both.
    explicit MsgTestIivbw(const QString &) : MsgTestVbw(QString(), QStringLiteral("IIZBW")) {}
};

class MsgTestDat : public NmeaMessage
{
    Q_OBJECT
public:
    explicit MsgTestDat(const QString &talker) : NmeaMessage(talker, QStringLiteral("ZAT")) {}
};

class MsgTestPvrlDat : public NmeaMessage
{
    Q_OBJECT
public:
    explicit MsgTestPvrlDat(const QString &) : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("ZAT")) {}
};

class MsgTestPvrlDpt1 : public NmeaMessage
{
    Q_OBJECT
public:
    // Writes ZPT but is registered as ZPT1: the lookup key and the formatter in the sentence need
    // not agree.
    explicit MsgTestPvrlDpt1(const QString &) : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("ZPT")) {}
};

class MsgTestPvrlPair : public NmeaMessage
{
    Q_OBJECT
public:
    explicit MsgTestPvrlPair(const QString &) : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("ZPR")) {}
};

class MsgTestBroken : public NmeaMessage
{
    Q_OBJECT
public:
    // canBeNullField=true is refused, so each construction throws. Registering the class does not,
    // since no sentence is built at that point.
    explicit MsgTestBroken(const QString &talker) : NmeaMessage(talker, QStringLiteral("BRK"))
    {
        static const NmeaFieldTable table{{"Value", "type=int canBeNullField=true"}};
        initializeFields(table);
    }
};

using Registration = NmeaMessageRegistration;
// These names are not used again; the constructors do the work. ZAT is entered in both tables with
// different classes, and neither entry may disturb the other.
const Registration gga(Registration::Standard, "ZGA", &Registration::create<MsgTestGga>);
const Registration vbw(Registration::Standard, "ZBW", &Registration::create<MsgTestVbw>);
const Registration iivbw(Registration::Standard, "IIZBW", &Registration::create<MsgTestIivbw>);
const Registration dat(Registration::Standard, "ZAT", &Registration::create<MsgTestDat>);
const Registration brk(Registration::Standard, "BRK", &Registration::create<MsgTestBroken>);
const Registration pvrlDat(Registration::Proprietary, "ZAT", &Registration::create<MsgTestPvrlDat>);
const Registration pvrlDpt1(Registration::Proprietary, "ZPT1", &Registration::create<MsgTestPvrlDpt1>);
const Registration pvrlPair(Registration::Proprietary, "ZPR", &Registration::create<MsgTestPvrlPair>);

} // namespace

class tst_nmeamessagefactory : public QObject
{
    Q_OBJECT

private slots:
    void createMessage_data();
    void createMessage();
    void registeringAgainReplaces();
    void schemaErrorReachesTheCaller();
};

// An empty class name means that null is expected. PVRL ZGA and GP ZPR show that there is no
// fallback from one table to the other, and lower-case pvrl counts as an ordinary talker.
void tst_nmeamessagefactory::createMessage_data()
{
    QTest::addColumn<QString>("talker");
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("GP ZGA") << "GP" << "ZGA" << "MsgTestGga" << "$GPZGA,*67\r\n";
    QTest::newRow("PVRL ZGA") << "PVRL" << "ZGA" << "" << "";
    QTest::newRow("GP ZPR") << "GP" << "ZPR" << "" << "";
    QTest::newRow("II ZBW") << "II" << "ZBW" << "MsgTestVbw" << "$IIZBW,*63\r\n";
    QTest::newRow("no talker IIZBW") << "" << "IIZBW" << "MsgTestIivbw" << "$IIZBW,*63\r\n";
    QTest::newRow("SD ZAT") << "SD" << "ZAT" << "MsgTestDat" << "$SDZAT,*74\r\n";
    QTest::newRow("PVRL ZAT") << "PVRL" << "ZAT" << "MsgTestPvrlDat" << "$PVRLZAT,*7B\r\n";
    QTest::newRow("PVRL ZPT1 sends as ZPT") << "PVRL" << "ZPT1" << "MsgTestPvrlDpt1" << "$PVRLZPT,*6A\r\n";
    QTest::newRow("pvrl uses the standard table") << "pvrl" << "ZPR" << "" << "";
    QTest::newRow("unknown formatter") << "GP" << "XYZ" << "" << "";
}

void tst_nmeamessagefactory::createMessage()
{
    QFETCH(QString, talker);
    QFETCH(QString, formatter);
    QFETCH(QString, className);
    QFETCH(QString, sentence);

    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(talker, formatter));
    if (className.isEmpty()) {
        QCOMPARE(message.get(), nullptr);
        return;
    }
    QVERIFY(message);
    // Needs Q_OBJECT in every class: without it MsgTestIivbw would be reported as its base,
    // MsgTestVbw.
    QCOMPARE(QString::fromLatin1(message->metaObject()->className()), className);
    QCOMPARE(message->parent(), nullptr);
    QCOMPARE(message->getCompleteSentence(), sentence);
}

void tst_nmeamessagefactory::registeringAgainReplaces()
{
    auto &creators = NmeaMessage::proprietaryMessageCreators();
    // The registration below is destroyed at its closing brace, yet its entry stays in the table.
    // The saved creator has to be put back, or later lookups of PVRL ZAT would get
    // MsgTestPvrlPair.
    const MessageCreator original = creators.value("ZAT");
    { const Registration again(Registration::Proprietary, "ZAT", &Registration::create<MsgTestPvrlPair>); }
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage("PVRL", "ZAT"));
    QCOMPARE(message->getFormatter(), QStringLiteral("ZPR"));
    creators.insert("ZAT", original);
    QVERIFY(NmeaMessage::standardMessageCreators().value("ZAT") == &Registration::create<MsgTestDat>);
}

void tst_nmeamessagefactory::schemaErrorReachesTheCaller()
{
    // The exception leaves createMessage before delete gets a pointer.
    QCOMPARE(thrownText([] { delete NmeaMessage::createMessage("SD", "BRK"); }),
             QStringLiteral("void NmeaMessage::initializeProperties(): classinfo field error!"));
}

QTEST_GUILESS_MAIN(tst_nmeamessagefactory)
#include "tst_nmeamessagefactory.moc"
