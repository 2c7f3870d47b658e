/*
 * Checks the list of choices that RuntimeEnumPropertyInfo builds from a setting's description text
 * and the page object owning the setting. The descriptions come from the meta-object of
 * ESRuntimeScreenSetup and the pages from the ESDataClass singleton; a test pairs the two and
 * reads the values, texts and source object names back. The infos live only inside a test, but the
 * pages are shared, so a choice written to a page stays for later tests. Qt Test runs the slots in
 * declaration order, which puts the check of page A's defaults ahead of the tests that write
 * choices.
 */
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntimescreensetup.h"
#include "presentation/propertydescription.h"
#include "presentation/runtimeenumpropertyinfo.h"
#include "settings/localserializableclass.h"
#include "support/testworkdir.h"
#include "support/throwntext.h"

#include <QtTest>

namespace {

// A page object whose name carries no page letter.
class UnnamedPage : public LocalSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(int Information1 READ getInformation1 WRITE setInformation1 NOTIFY Information1Changed)

public:
    UnnamedPage() : LocalSerializableClass(nullptr, QStringLiteral("RuntimeScreenSetup")) {}
    int getInformation1() const { return 0; }
    // Stores nothing: the property can be written and notifies, yet it reads 0 afterwards.
    void setInformation1(int value) { emit Information1Changed(value); }

signals:
    void Information1Changed(int value);
};

QString description(const char *name)
{
    // Reads from the static meta-object, so no page instance is needed and the tests work on the
    // description the class really carries.
    return PropertyDescription::classInfoText(&ESRuntimeScreenSetup::staticMetaObject, QString::fromLatin1(name));
}

ESRuntimeScreenSetup *page(const char *letter)
{
    // Repeated calls give the same object: the page D test writes through one call and reads the
    // value back through another.
    return ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetup(QString::fromLatin1(letter));
}

} // namespace

// The choices of the runtime pages' information buttons and bottom bars, built
// from the runtime and bottom-bar objects' lists for the owning page.
class tst_runtimeenumpropertyinfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void informationDefaultsOfPageA_data();
    void informationDefaultsOfPageA();
    void runtimeValuesComeFirst();
    void connectorPairsOfPageC();
    void pageDOffersTheRuntimeValuesOnly();
    void bottomBars();
    void refusedDescriptions_data();
    void refusedDescriptions();

private:
    // Constructed with the test object, so it exists before initTestCase first asks for the
    // settings singleton.
    TestWorkDir m_workDir;
};

void tst_runtimeenumpropertyinfo::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs with a
    // null page A.
    QVERIFY(page("A"));
    QCOMPARE(page("A")->objectName(), QStringLiteral("RuntimeScreenSetupA"));
}

void tst_runtimeenumpropertyinfo::informationDefaultsOfPageA_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::newRow("Information1") << "Information1" << "AlarmShallow";
    QTest::newRow("Information2") << "Information2" << "CombinedGain";
    QTest::newRow("Information3") << "Information3" << "TvgPercentage";
    QTest::newRow("Information4") << "Information4" << "DepthSurface";
    QTest::newRow("Information5") << "Information5" << "Draft";
}

void tst_runtimeenumpropertyinfo::informationDefaultsOfPageA()
{
    QFETCH(QString, setting);
    QFETCH(QString, value);
    // The temporary byte array lives to the end of this full expression, long enough for
    // description() to copy its characters.
    RuntimeEnumPropertyInfo info(description(setting.toLatin1().constData()), page("A"));
    // Nine runtime values at 0 to 8 and fourteen further ones at 9 to 22.
    QCOMPARE(info.count(), 23);
    QCOMPARE(info.currentValue(), value);
    QCOMPARE(info.sourceObjectNameForConnector(QStringLiteral("1")).isEmpty(), false);
}

void tst_runtimeenumpropertyinfo::runtimeValuesComeFirst()
{
    RuntimeEnumPropertyInfo info(description("Information1"), page("A"));
    // The order matters because a page stores its choice as an index: a value inserted in front
    // would give stored numbers another meaning.
    const QStringList runtimeValues{QStringLiteral("DepthSurface"), QStringLiteral("DepthKeel"),
                                    QStringLiteral("DepthTransducer"), QStringLiteral("SpeedGPS"),
                                    QStringLiteral("SpeedSOGLog"), QStringLiteral("SpeedSTWLog"),
                                    QStringLiteral("Heading"), QStringLiteral("ROT"), QStringLiteral("LOGDepth")};
    for (int index = 0; index < runtimeValues.size(); ++index) {
        QCOMPARE(info.valueAt(index), runtimeValues.at(index));
        QCOMPARE(info.firstSourceNames().at(index), QStringLiteral("ESRuntime"));
    }
    QCOMPARE(info.textAt(0), QStringLiteral("DPTH Blw Surface"));
    QCOMPARE(info.textAt(6), QStringLiteral("Heading"));
    QCOMPARE(info.textAt(7), QStringLiteral("ROT °/min"));
    QCOMPARE(info.valueAt(9), QStringLiteral("AlarmShallow"));
    QCOMPARE(info.textAt(9), QStringLiteral("Alarm Shallow"));
    QCOMPARE(info.valueAt(22), QStringLiteral("PrintingOnOff"));
    QCOMPARE(info.firstSourceNames().at(22), QStringLiteral("TH35Setup"));
}

void tst_runtimeenumpropertyinfo::connectorPairsOfPageC()
{
    RuntimeEnumPropertyInfo info(description("Information1"), page("C"));
    QCOMPARE(info.textAt(info.indexOfValue(QStringLiteral("CombinedGain"))), QStringLiteral("Gain Ch1"));

    info.setCurrentValue(QStringLiteral("Range"));
    QCOMPARE(info.currentValue(), QStringLiteral("Range"));
    // Range exists once per transducer, so the connector picks the object; AlertDeep below has a
    // single source and gives the same name for both connectors.
    QCOMPARE(info.sourceObjectNameForConnector(QStringLiteral("1")), QStringLiteral("TransducerSetup1"));
    QCOMPARE(info.sourceObjectNameForConnector(QStringLiteral("2")), QStringLiteral("TransducerSetup2"));

    info.setCurrentValue(QStringLiteral("AlertDeep"));
    QCOMPARE(info.sourceObjectNameForConnector(QStringLiteral("1")), QStringLiteral("AlertSetup"));
    QCOMPARE(info.sourceObjectNameForConnector(QStringLiteral("2")), QStringLiteral("AlertSetup"));
}

void tst_runtimeenumpropertyinfo::pageDOffersTheRuntimeValuesOnly()
{
    // Index 13 would fit page A's 23 choices but not the 9 here. The info falls back to index 0
    // and leaves the stored 13 alone. It must be written before the info is built.
    page("D")->setProperty("Information2", 13);
    RuntimeEnumPropertyInfo info(description("Information2"), page("D"));
    QCOMPARE(info.count(), 9);
    QCOMPARE(info.currentIndex(), 0);
    QCOMPARE(page("D")->property("Information2").toInt(), 13);
}

void tst_runtimeenumpropertyinfo::bottomBars()
{
    RuntimeEnumPropertyInfo range(description("BottomBar1"), page("A"));
    QCOMPARE(range.count(), 1);
    QCOMPARE(range.currentValue(), QStringLiteral("Range"));
    QCOMPARE(range.sourceObjectNameForConnector(QStringLiteral("1")), QStringLiteral("TransducerSetup1"));

    RuntimeEnumPropertyInfo bars(description("BottomBar2"), page("B"));
    QCOMPARE(bars.count(), 10);
    QCOMPARE(bars.valueAt(0), QStringLiteral("CombinedGain"));
    QCOMPARE(bars.valueAt(9), QStringLiteral("None"));

    // A bar with nothing to show still has one entry, with an empty value and no source object.
    RuntimeEnumPropertyInfo none(description("BottomBar3"), page("D"));
    QCOMPARE(none.count(), 1);
    QCOMPARE(none.currentValue(), QString());
    QCOMPARE(none.sourceObjectNameForConnector(QStringLiteral("2")), QString());
}

void tst_runtimeenumpropertyinfo::refusedDescriptions_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("unnamedPage");
    QTest::addColumn<QString>("error");

    // This row and the next expect the same text, so the message alone does not tell a bad page
    // name from a missing list.
    QTest::newRow("page without letter") << "name=Information1 enumList=RuntimeInformation" << true
                                         << "RuntimeEnumPropertyInfo::RuntimeEnumPropertyInfo constructor exception";
    QTest::newRow("no list kind") << "name=Information1" << false
                                  << "RuntimeEnumPropertyInfo::RuntimeEnumPropertyInfo constructor exception";
    QTest::newRow("display list first") << "name=BottomBar1 enumListToDisplay=Range enumList=RangeBottomBarsInformation"
                                        << false << "wrong enum property info parameters";
    QTest::newRow("widget data lists")
        << "name=Information1 enumList=RuntimeDataInformation" << false
        << "RuntimeEnumPropertyInfo::constructRuntimeWidgetsDataInformationLists() ERROR!";
}

void tst_runtimeenumpropertyinfo::refusedDescriptions()
{
    QFETCH(QString, description);
    QFETCH(bool, unnamedPage);
    QFETCH(QString, error);
    UnnamedPage unnamed;
    // The cast gives both branches one type, since the two page pointers have no common type of
    // their own.
    QObject *source = unnamedPage ? static_cast<QObject *>(&unnamed) : page("A");
    QCOMPARE(thrownText([&] { RuntimeEnumPropertyInfo info(description, source); }), error);
}

// The moc output is included below because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(tst_runtimeenumpropertyinfo)
#include "tst_runtimeenumpropertyinfo.moc"
