/*
 * Checks how a container turns sets of rows into handler objects, and which sets a given role and
 * product get. The catalogue's own sets are examined as plain row lists, while container behaviour
 * is tried on small sets written in the tests. A row names only a table and a formatter; the class
 * behind it comes from registrations made before main runs. A container creates its handlers in
 * its constructor, so message captures and runtime data have to be in place before it is built.
 */
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerset.h"
#include "support/messagecapture.h"
#include "support/systeminformationtestseam.h"

#include <QtTest>

namespace {

constexpr NmeaHandlerRegistration::Table S = NmeaHandlerRegistration::Standard;
constexpr NmeaHandlerRegistration::Table P = NmeaHandlerRegistration::Proprietary;

// Handlers of the tests' own, under formatters the catalogue does not use.
class TestHandler : public NmeaHandler
{
    Q_OBJECT
public:
    TestHandler(QObject *parent, const char *formatter, bool proprietary)
        : NmeaHandler(nullptr, QString::fromLatin1(formatter), true, parent, proprietary)
    {
    }
};

// The creator is handed only a parent, so formatter and table are fixed inside it. The parent
// becomes the handler's owner, which the lookup test checks against the container.
NmeaHandler *createStandardZha(QObject *parent) { return new TestHandler(parent, "ZHA", false); }
NmeaHandler *createProprietaryZha(QObject *parent) { return new TestHandler(parent, "ZHA", true); }
NmeaHandler *createStandardZhb(QObject *parent) { return new TestHandler(parent, "ZHB", false); }
NmeaHandler *createProprietaryZhc(QObject *parent) { return new TestHandler(parent, "ZHC", true); }

// No test reads this array; constructing its elements is what makes the four classes known to
// containers. ZHA is entered in both tables, ZHB only as standard and ZHC only as proprietary, so
// a lookup that strays into the wrong table shows up.
const NmeaHandlerRegistration registrations[] = {
    {S, "ZHA", &createStandardZha},
    {P, "ZHA", &createProprietaryZha},
    {S, "ZHB", &createStandardZhb},
    {P, "ZHC", &createProprietaryZhc},
};

// Keeps row order and repeats, so the exact comparisons below check order too and removeDuplicates
// can reveal a key entered twice.
QStringList keys(const NmeaHandlerSet &set, NmeaHandlerRegistration::Table table)
{
    QStringList keys;
    for (const NmeaHandlerSetRow &row : set.rows()) {
        if (row.table == table)
            keys.append(QString::fromLatin1(row.formatter));
    }
    return keys;
}

} // namespace

class tst_nmeahandlercontainer : public QObject
{
    Q_OBJECT

private slots:
    void setsPerIdentity_data();
    void setsPerIdentity();
    void echoSounderControlUnitHas48Handlers();
    void setContents();
    void changesAfterConstruction();
    void lookupByTalkerAndFormatter();
    void laterKeyReplacesEarlier();
    void missingClassSkipped();
    void runtimeDataForMarkedRows();
};

// The order of the expected sets is part of the comparison: product set first, common set last.
void tst_nmeahandlercontainer::setsPerIdentity_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("furtherProduct");
    QTest::addColumn<QStringList>("sets");

    const QString common = QStringLiteral("common set");
    const QString echo = QStringLiteral("echo-sounder set");
    QTest::newRow("CU KVD410") << "CU" << "KVD410" << false << QStringList{echo, common};
    QTest::newRow("JB KVD420") << "JB" << "KVD420" << false << QStringList{echo, common};
    QTest::newRow("CU KVD430") << "CU" << "KVD430" << false << QStringList{echo, common};
    QTest::newRow("CU PERAVO_5000") << "CU" << "PERAVO_5000" << false << QStringList{common};
    QTest::newRow("JB PERAVO_5000") << "JB" << "PERAVO_5000" << false
                                    << QStringList{"satellite speed-log set", common};
    QTest::newRow("JB PERAVO_6000") << "JB" << "PERAVO_6000" << false
                                    << QStringList{"satellite speed-log set", common};
    QTest::newRow("CU WX8") << "CU" << "WX8" << false << QStringList{common};
    QTest::newRow("JB WX8") << "JB" << "WX8" << false << QStringList{"WX8 set", common};
    // With the flag set, KVD410 no longer brings the echo-sounder set: JB gets the further-product
    // set instead, and CU is left with the common set alone.
    QTest::newRow("JB further product") << "JB" << "KVD410" << true
                                        << QStringList{"further-product set", common};
    QTest::newRow("CU further product") << "CU" << "KVD410" << true << QStringList{common};
}

void tst_nmeahandlercontainer::setsPerIdentity()
{
    QFETCH(QString, role);
    QFETCH(QString, product);
    QFETCH(bool, furtherProduct);
    QFETCH(QStringList, sets);

    MessageCapture quiet;
    auto identity = SystemInformationTestSeam::construct(SystemInformationTestSeam::identity(role, "LINUX", product));
    // The flag has to be set before setsFor is called, since the choice of sets depends on it.
    identity->productIsSpeedLogC = furtherProduct;
    QStringList names;
    for (const NmeaHandlerSet *set : NmeaHandlerSet::setsFor(*identity))
        names.append(set->name());
    QCOMPARE(names, sets);
}

// 48 is 29 standard plus 19 proprietary keys. The common set gives 2 and 17 of them, which leaves
// 27 and 2 for the echo-sounder set. A row added to either set changes these totals.
void tst_nmeahandlercontainer::echoSounderControlUnitHas48Handlers()
{
    QStringList standard = keys(NmeaHandlerSet::echoSounderSet(), S) + keys(NmeaHandlerSet::commonSet(), S);
    QStringList proprietary = keys(NmeaHandlerSet::echoSounderSet(), P) + keys(NmeaHandlerSet::commonSet(), P);
    // Sizes are compared first because removeDuplicates alters the list; it returns the number of
    // entries it removed.
    QCOMPARE(standard.size(), 29);
    QCOMPARE(proprietary.size(), 19);
    // No key twice within one table, so every row gives a handler of its own.
    QCOMPARE(standard.removeDuplicates(), 0);
    QCOMPARE(proprietary.removeDuplicates(), 0);
    QCOMPARE(keys(NmeaHandlerSet::commonSet(), S), (QStringList{"DDC", "SRP"}));
    QCOMPARE(keys(NmeaHandlerSet::commonSet(), P).size(), 17);
}

// DPT stands in both tables of the echo-sounder set, which is no clash, because a key is table
// plus formatter.
void tst_nmeahandlercontainer::setContents()
{
    const QStringList echoStandard = keys(NmeaHandlerSet::echoSounderSet(), S);
    const QStringList echoProprietary = keys(NmeaHandlerSet::echoSounderSet(), P);
    QVERIFY(echoStandard.contains("DAT") && echoStandard.contains("THS") && echoStandard.contains("DPT"));
    QCOMPARE(echoProprietary, (QStringList{"DPT", "SYC"}));
    QVERIFY(!echoStandard.contains("SNF") && !echoStandard.contains("VBWF"));

    const QStringList satellite = keys(NmeaHandlerSet::satelliteLogSet(), S);
    QVERIFY(satellite.contains("IIVBW") && satellite.contains("GSV") && satellite.contains("GST"));
    QCOMPARE(satellite.size(), 21);
    QCOMPARE(keys(NmeaHandlerSet::wx8Set(), S).size(), 13);
    QCOMPARE(keys(NmeaHandlerSet::furtherProductSet(), P),
             (QStringList{"RSTT", "RSTO", "STL", "VBWF", "MTWF", "DAT", "SNF", "CFG", "TST"}));
    QCOMPARE(keys(NmeaHandlerSet::furtherProductSet(), S).size(), 21);
}

// Collects the rows that ask for a change to their handler after it is created. Just three do so
// in the five sets, and THS, for example, yields "echo-sounder set THS quiet runtime". Marking a
// further row makes the list longer and fails the comparison.
void tst_nmeahandlercontainer::changesAfterConstruction()
{
    QStringList changed;
    for (const NmeaHandlerSet *set : {&NmeaHandlerSet::satelliteLogSet(), &NmeaHandlerSet::wx8Set(),
                                      &NmeaHandlerSet::echoSounderSet(), &NmeaHandlerSet::furtherProductSet(),
                                      &NmeaHandlerSet::commonSet()}) {
        for (const NmeaHandlerSetRow &row : set->rows()) {
            if (row.clearPeriodicOutput || row.dataObject != NmeaHandlerSetRow::KeepDataObject)
                changed.append(set->name() + " " + row.formatter + (row.clearPeriodicOutput ? " quiet" : "")
                               + (row.dataObject == NmeaHandlerSetRow::UseRuntimeData ? " runtime" : ""));
        }
    }
    QCOMPARE(changed, (QStringList{"echo-sounder set THS quiet runtime", "echo-sounder set VBW quiet",
                                   "echo-sounder set VTG quiet"}));
}

void tst_nmeahandlercontainer::lookupByTalkerAndFormatter()
{
    const NmeaHandlerSet set("test set", {{S, "ZHA"}, {P, "ZHA"}, {S, "ZHB"}});
    NmeaHandlerContainer container({&set}, nullptr);

    // The talker only chooses the table. PVRL leads to the proprietary one, while II, GP, an empty
    // talker and lower-case pvrl all lead to the same standard handler.
    NmeaHandler *standard = container.getHandler(QStringLiteral("II"), QStringLiteral("ZHA"));
    NmeaHandler *proprietary = container.getHandler(QStringLiteral("PVRL"), QStringLiteral("ZHA"));
    QVERIFY(standard && proprietary && standard != proprietary);
    QVERIFY(!standard->isProprietary() && proprietary->isProprietary());
    QCOMPARE(container.getHandler(QStringLiteral("GP"), QStringLiteral("ZHA")), standard);
    QCOMPARE(container.getHandler(QString(), QStringLiteral("ZHA")), standard);
    QCOMPARE(container.getHandler(QStringLiteral("pvrl"), QStringLiteral("ZHA")), standard);
    // There is no fallback between tables: ZHB is standard only, so PVRL gets null. GGA gets null
    // because the set has no row for it.
    QVERIFY(!container.getHandler(QStringLiteral("PVRL"), QStringLiteral("ZHB")));
    QVERIFY(!container.getHandler(QStringLiteral("SD"), QStringLiteral("GGA")));

    // Standard handlers come before proprietary ones, whatever the row order: ZHB is the last row
    // of the set but second here.
    const QList<NmeaHandler *> all = container.getAllHandlers();
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.at(0), standard);
    QCOMPARE(all.at(1)->getFormatter(), QStringLiteral("ZHB"));
    QCOMPARE(all.at(2), proprietary);
    for (NmeaHandler *handler : all)
        QCOMPARE(handler->parent(), &container);
}

// Four rows hold three distinct keys, because both sets name standard ZHA. Four handlers are
// created, but only three are listed.
void tst_nmeahandlercontainer::laterKeyReplacesEarlier()
{
    const NmeaHandlerSet product("product", {{S, "ZHA"}, {P, "ZHC"}});
    const NmeaHandlerSet common("common", {{S, "ZHB"}, {S, "ZHA"}});
    NmeaHandlerContainer container({&product, &common}, nullptr);

    const QList<NmeaHandler *> all = container.getAllHandlers();
    QCOMPARE(all.size(), 3);
    NmeaHandler *zha = container.getHandler(QStringLiteral("SD"), QStringLiteral("ZHA"));
    QCOMPARE(all.count(zha), 1);
    // The replaced handler stays a child, out of reach.
    QCOMPARE(container.findChildren<NmeaHandler *>().size(), 4);
}

void tst_nmeahandlercontainer::missingClassSkipped()
{
    // The capture has to exist first, because the message is issued while the container is being
    // constructed. A row without a registered class is logged and left out, and ZHB still gets its
    // handler.
    MessageCapture capture;
    const NmeaHandlerSet set("test set", {{S, "ZHB"}, {P, "ZXX"}});
    NmeaHandlerContainer container({&set}, nullptr);
    QCOMPARE(container.getAllHandlers().size(), 1);
    QVERIFY(!container.getHandler(QStringLiteral("PVRL"), QStringLiteral("ZXX")));
    QVERIFY(capture.contains("no handler class for PVRLZXX of the test set"));
}

void tst_nmeahandlercontainer::runtimeDataForMarkedRows()
{
    const NmeaHandlerSet set("test set", {{S, "ZHA", true, NmeaHandlerSetRow::UseRuntimeData}, {S, "ZHB"}});
    QObject runtime;
    // The pointer is static and is taken up during construction. Resetting it straight afterwards
    // keeps later containers from picking up this local object, while the marked handler keeps
    // what it was given. Since runtime is declared before the container, it also outlives it.
    NmeaHandlerContainer::setRuntimeData(&runtime);
    NmeaHandlerContainer container({&set}, nullptr);
    NmeaHandlerContainer::setRuntimeData(nullptr);

    NmeaHandler *marked = container.getHandler(QStringLiteral("SD"), QStringLiteral("ZHA"));
    QCOMPARE(marked->getDataObject(), &runtime);
    QCOMPARE(marked->getOutputDataObject(), &runtime);
    QVERIFY(!marked->isPeriodicOutput());
    NmeaHandler *plain = container.getHandler(QStringLiteral("SD"), QStringLiteral("ZHB"));
    // A row without marks leaves its handler as constructed, even though runtime data was set at
    // that time.
    QVERIFY(!plain->getDataObject());
    QVERIFY(plain->isPeriodicOutput());
}

// The moc include below is required because classes with Q_OBJECT are defined in this .cpp.
QTEST_GUILESS_MAIN(tst_nmeahandlercontainer)
#include "tst_nmeahandlercontainer.moc"
