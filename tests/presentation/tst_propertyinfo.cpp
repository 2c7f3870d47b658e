/*
 * Builds property infos from description texts and checks what they make of them: names, units,
 * validators, errors and reactions to changed settings. Most checks go through BareInfo, which
 * adds nothing to PropertyInfo but a count of GUI refreshes, while the SFI test uses
 * ValuePropertyInfo with the descriptions stored in the settings classes. A description is parsed
 * during construction, so a bad one shows as an exception from the constructor. The options
 * object, the SFI list and the unit lookup are shared by the whole process, so what one test sets
 * there can reach the next.
 */
#include "instrument/cu_r550_setup.h"
#include "instrument/esalertsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "presentation/propertydescription.h"
#include "presentation/propertyinfo.h"
#include "presentation/valuepropertyinfo.h"
#include "settings/listofsfisonnetwork.h"
#include "settings/validator.h"
#include "support/testworkdir.h"
#include "support/throwntext.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The smallest concrete info: the base's parsing, units and signals only.
class BareInfo : public PropertyInfo
{
    Q_OBJECT

public:
    using PropertyInfo::PropertyInfo;
    QString text() const override { return QString(); }
    // Counting the calls lets a test tell a real refresh from a change that was rightly ignored.
    void updateGUI() override { ++refreshes; }
    int refreshes = 0;

protected:
    // Left empty because the infos built here have no source object; values are passed straight to
    // the conversion and validator calls.
    void readValueFromSourceProperty(QVariant) override {}
};

// Returns the same object at each call, so a setting changed by one test keeps its value for those
// after it.
ESOptionsSetup *options()
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
}

} // namespace

// The description grammar, the validators it builds, unit conversion and the
// unit and auto-mode settings that infos follow.
class tst_propertyinfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void grammar_data();
    void grammar();
    void badDescriptionsThrow_data();
    void badDescriptionsThrow();
    void validators_data();
    void validators();
    void sfiValidatorsReadTheLiveList();
    void unitConversion_data();
    void unitConversion();
    void followsTheDepthUnitThroughTheLookup();
    void autoModeMarksTheName();
    void classInfoTextsAreUtf8();

private:
    TestWorkDir m_workDir;
};

void tst_propertyinfo::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // The result is dropped: the call is there so that the settings tree exists before a test
    // builds an info that follows it.
    ESDataClass::getInstance();
}

void tst_propertyinfo::grammar_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("displayedName");
    QTest::addColumn<QString>("alternativeText");
    QTest::addColumn<QString>("longPress");
    QTest::addColumn<QString>("unit");

    // Only the display name turns underscores into blanks; the alternative text and the unit keep
    // theirs. The blank at the end of each displayed name separates it from a suffix, which is
    // empty here.
    QTest::newRow("underscores to blanks in the display name")
        << "name=AlarmShallow nameToDisplay=Alarm_Shallow_(Keel) alternativeText=Enter_Depth unit=_"
        << "AlarmShallow" << "Alarm Shallow (Keel) " << "Enter_Depth" << "" << "_";
    QTest::newRow("no display name: the name") << "type=enum name=Acoustics enumList=Auto;Chirp;Continuous"
                                                << "Acoustics" << "Acoustics " << "" << "" << "";
    QTest::newRow("key in capitals") << "NAME=Depth" << "Depth" << "Depth " << "" << "" << "";
    // Letters before a key do no harm, but letters after it do: "nameToDisplay" alone does not
    // count as a name, as the "no name" row of the bad descriptions shows.
    QTest::newRow("key after other letters") << "xname=Depth" << "Depth" << "Depth " << "" << "" << "";
    QTest::newRow("second = drops the rest") << "name=a=b" << "a" << "a " << "" << "" << "";
    QTest::newRow("token without = ignored") << "name=Depth nameToDisplay" << "Depth" << "Depth " << "" << "" << "";
    QTest::newRow("last occurrence wins") << "name=A name=B unit=m unit=ft" << "B" << "B " << "" << "" << "ft";
    // Follows from the same matching: "onlyLongPress" ends in the longPress key, whatever the case
    // of its letters, so its value is read as the long-press description too.
    QTest::newRow("onlyLongPress is also a longPress")
        << "name=Mode onlyLongPress=true" << "Mode" << "Mode " << "" << "true" << "";
    QTest::newRow("long-press choices kept") << "name=Draft longPress=Change;Default:10" << "Draft" << "Draft "
                                             << "" << "Change;Default:10" << "";
    // Two blanks in a row give an empty token between them, which has to be passed over without
    // losing the unit behind it.
    QTest::newRow("double blank gives an empty token") << "name=Depth  unit=m" << "Depth" << "Depth " << "" << ""
                                                       << "m";
}

void tst_propertyinfo::grammar()
{
    QFETCH(QString, description);
    BareInfo info(description, nullptr);
    QFETCH(QString, name);
    QCOMPARE(info.name(), name);
    QFETCH(QString, displayedName);
    QCOMPARE(info.displayedName(), displayedName);
    QFETCH(QString, alternativeText);
    QCOMPARE(info.alternativeText(), alternativeText);
    QFETCH(QString, longPress);
    QCOMPARE(info.longPressDescription(), longPress);
    QFETCH(QString, unit);
    QCOMPARE(info.unit(), unit);
    // Until a unit is set or a setting changes, values are shown in the unit they are stored in.
    QCOMPARE(info.displayedUnit(), info.unit());
}

void tst_propertyinfo::badDescriptionsThrow_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("error");

    // A display name cannot stand in for the name, which is the one entry a description must have.
    QTest::newRow("no name") << "nameToDisplay=Depth unit=m" << "wrong property info parameters";
    QTest::newRow("empty name") << "name= unit=m" << "wrong property info parameters";
    QTest::newRow("float with one argument") << "name=X validator=float;1.0" << "wrong float validator parameters";
    QTest::newRow("float with five arguments") << "name=X validator=float;1;2;m;0;9"
                                               << "wrong float validator parameters";
    // The arguments run min, max, a third that may be empty, and an extra accepted value; here the
    // fourth, "y", is not a number.
    QTest::newRow("float bad extra") << "name=X validator=float;1;2;;y" << "wrong additional value parameter";
    // Two things are wrong here, a min that is a letter and five arguments. The min is reported,
    // so it is read before the arguments are counted.
    QTest::newRow("min before count") << "name=X validator=float;a;2;m;0;9" << "wrong min parameter";
    QTest::newRow("int min is a letter") << "name=X validator=int;x;5" << "wrong min parameter";
    QTest::newRow("int max is a letter") << "name=X validator=int;1;y" << "wrong max parameter";
    QTest::newRow("int with four arguments") << "name=X validator=int;1;5;m;n" << "wrong int validator parameters";
    // -1 would do as a min for int, but uint has to refuse it instead of wrapping it round to a
    // large number.
    QTest::newRow("uint negative min") << "name=X validator=uint;-1;5" << "wrong min parameter";
    QTest::newRow("uint with one argument") << "name=X validator=uint;1" << "wrong uint validator parameters";
    QTest::newRow("regex without pattern") << "name=X validator=regex" << "wrong regex validator parameters";
    QTest::newRow("ip with two messages") << "name=X validator=ip;a;b" << "wrong ip validator parameters";
    QTest::newRow("sfi with four arguments") << "name=X validator=sfi;a;b;c;d" << "wrong sfi validator parameters";
}

void tst_propertyinfo::badDescriptionsThrow()
{
    QFETCH(QString, description);
    QFETCH(QString, error);
    // The constructor itself throws, so the info never comes into being; the lambda only gives
    // thrownText() something to call.
    QCOMPARE(thrownText([&] { BareInfo info(description, nullptr); }), error);
}

void tst_propertyinfo::validators_data()
{
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("accepted");

    // 0.0 lies below the min of 1.0 and passes only as the extra value; 0.5 in the third row is
    // neither in the range nor the extra value, and fails.
    QTest::newRow("float extra value") << "float;1.0;100.0;;0.0" << "0.0" << true;
    QTest::newRow("float upper bound") << "float;1.0;100.0;;0.0" << "100" << true;
    QTest::newRow("float below range") << "float;1.0;100.0;;0.0" << "0.5" << false;
    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned number; it would not fit into a signed
    // int of that size.
    QTest::newRow("uint whole range") << "uint;0;4294967295" << "4294967295" << true;
    QTest::newRow("int kind found in any case") << "INT;1;10" << "11" << false;
    QTest::newRow("regex whole match") << "regex;[A-z0-9]{2,20}" << "Setup1" << true;
    // "Setup" alone would match the pattern, so a mere search would accept this input. The blank
    // is outside the character class, and the whole text must match.
    QTest::newRow("regex partial match") << "regex;[A-z0-9]{2,20}" << "Setup 1" << false;
    QTest::newRow("ip with message") << "ip;Wrong_message" << "192.168.1.20" << true;
}

void tst_propertyinfo::validators()
{
    QFETCH(QString, validator);
    BareInfo info(QStringLiteral("name=X validator=") + validator, nullptr);
    // Also guards the call below, as a kind that was not recognised leaves a null validator.
    QVERIFY(info.validator());
    QFETCH(QString, input);
    QFETCH(bool, accepted);
    QCOMPARE(info.validator()->validate(input), accepted);

    // An unknown kind is no error: the constructor does not throw, and the info simply has no
    // validator. Callers have to allow for null.
    BareInfo unknownKind(QStringLiteral("name=X validator=foo;1;2"), nullptr);
    QVERIFY(!unknownKind.validator());
}

void tst_propertyinfo::sfiValidatorsReadTheLiveList()
{
    ESDataClass *root = ESDataClass::getInstance();
    ESAlertSetup *alerts = root->getESSetup()->getAlertSetup();
    CU_R550_Setup *display = root->getESLocalSetup()->getDisplaySetup();
    // The descriptions are read from the classes' own meta-objects, so a changed class info text
    // for either property is tested here as well.
    ValuePropertyInfo alarmSfi(PropertyDescription::classInfoText(alerts->metaObject(), QStringLiteral("AlarmSFI")),
                               alerts);
    ValuePropertyInfo localSfi(
        PropertyDescription::classInfoText(display->metaObject(), QStringLiteral("LocalSFI")), display);

    // Seen after the infos were built: the list is read at each check.
    ListOfSfisOnNetwork::getInstance()->addSfi(QStringLiteral("CA1235"));
    ListOfSfisOnNetwork::getInstance()->addSfi(QStringLiteral("SD0105"));

    // The same list serves two opposite rules: the alarm SFI may be one that is on the network,
    // while the local SFI must not be.
    QVERIFY(alarmSfi.validator()->validate(QStringLiteral("CA1235")));
    QVERIFY(!alarmSfi.validator()->validate(QStringLiteral("C1235")));
    // The message belongs to the check just made above; each validator has its own text for a
    // refused input.
    QCOMPARE(alarmSfi.validator()->errorMessage(), QStringLiteral("- Invalid input!"));

    QVERIFY(!localSfi.validator()->validate(QStringLiteral("SD0105")));
    QCOMPARE(localSfi.validator()->errorMessage(),
             QStringLiteral("- SFI is taken by another device on the network!"));
    // Differs from the listed SD0105 in the last digit only, so it is free to use.
    QVERIFY(localSfi.validator()->validate(QStringLiteral("SD0106")));
}

void tst_propertyinfo::unitConversion_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("displayedUnit");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("displayed");

    const QString depth = QStringLiteral("name=D unit=m measurement=depth changeable=true");
    // 150.5 m is about 493.8 ft, shown as 494; 12.5 m is about 41.01 ft, shown as 41.0. In these
    // rows the stored and the converted figure lie on the same side of 100, so they do not settle
    // which of the two decides on the decimals.
    QTest::newRow("no decimals from 100 up") << depth << "ft" << "150.5" << "494";
    QTest::newRow("one decimal below 100") << depth << "ft" << "12.5" << "41.0";
    // Placeholder text for a missing value has to come through as it is, not as a zero.
    QTest::newRow("not a number passes") << depth << "ft" << "-/-" << "-/-";
    // Without a conversion the text is not rounded either: 12.55 keeps both decimals, though a
    // converted value below 100 would get one.
    QTest::newRow("same unit passes unformatted") << depth << "m" << "12.55" << "12.55";
    QTest::newRow("three decimals below 100") << depth + " numberOfDecimals=3" << "ft" << "12.5" << "41.010";
    // The number of decimals asked for holds only below 100; from there on it is ignored and the
    // value is shown whole.
    QTest::newRow("three decimals, none from 100") << depth + " numberOfDecimals=3" << "ft" << "150.5" << "494";
    // One knot is about 0.514 m/s, so 10 kn gives 5.14, shown with one decimal as 5.1.
    QTest::newRow("speed") << "name=S unit=kn measurement=speed changeable=true" << "m/s" << "10" << "5.1";
    QTest::newRow("not changeable") << "name=S unit=kn measurement=speed changeable=false" << "m/s" << "10"
                                    << "10";
    QTest::newRow("distance never converts") << "name=G unit=NM measurement=distance changeable=true" << "Km"
                                             << "10" << "10";
    QTest::newRow("unit outside the family keeps the value") << depth << "yd" << "12.5" << "12.5";
}

void tst_propertyinfo::unitConversion()
{
    QFETCH(QString, description);
    QFETCH(QString, stored);
    QFETCH(QString, displayed);
    BareInfo info(description, nullptr);
    QFETCH(QString, displayedUnit);
    // Set by hand, so the conversion is tested apart from the settings and the lookup that choose
    // the unit otherwise.
    info.setDisplayedUnit(displayedUnit);
    QCOMPARE(info.toDisplayedUnit(stored), displayed);
}

void tst_propertyinfo::followsTheDepthUnitThroughTheLookup()
{
    BareInfo changeable(QStringLiteral("name=D unit=m measurement=depth changeable=true"), nullptr);
    BareInfo fixed(QStringLiteral("name=F unit=m measurement=depth changeable=false"), nullptr);

    // Without a lookup a change is only logged.
    PropertyInfo::setUnitLookup(nullptr);
    // With no lookup the index 1 cannot be turned into a unit name, so the info keeps its unit and
    // does not refresh.
    options()->setScalesDepth(1);
    QCOMPARE(changeable.displayedUnit(), QStringLiteral("m"));
    QCOMPARE(changeable.refreshes, 0);

    // Gives "ft" for one pair only, ScalesDepth with index 1, and "m" for anything else, so an
    // info that asked with a wrong name or index would stay at metres.
    PropertyInfo::setUnitLookup([](const QString &scales, int index) {
        return scales == QLatin1String("ScalesDepth") && index == 1 ? QStringLiteral("ft") : QStringLiteral("m");
    });
    // The setting is already 1 from above, yet the info must change now: setting a value again
    // still reaches the infos, and the lookup is asked at that moment.
    options()->setScalesDepth(1);
    QCOMPARE(changeable.displayedUnit(), QStringLiteral("ft"));
    QCOMPARE(changeable.refreshes, 1);
    QCOMPARE(fixed.displayedUnit(), QStringLiteral("m"));
    QCOMPARE(fixed.refreshes, 0);

    // Set once more, the unit is "ft" before and after, so there is nothing to redraw and the
    // count stays at 1.
    options()->setScalesDepth(1);
    QCOMPARE(changeable.refreshes, 1);

    options()->setScalesDepth(0);
    QCOMPARE(changeable.displayedUnit(), QStringLiteral("m"));
    QCOMPARE(changeable.refreshes, 2);
    // The lookup is static and would outlast this test's infos, so it is taken out again for the
    // tests that follow.
    PropertyInfo::setUnitLookup(nullptr);
}

void tst_propertyinfo::autoModeMarksTheName()
{
    BareInfo gain(QStringLiteral("name=CombinedGain nameToDisplay=Gain autoMode=true"), nullptr);
    BareInfo manual(QStringLiteral("name=Draft"), nullptr);
    QVERIFY(gain.hasAutoMode());
    // Created after the info, so the count below holds only what the settings change sends out.
    QSignalSpy names(&gain, &PropertyInfo::displayedNameChanged);

    // Here 0 is the value that turns the automatic mode on, and 1 further down turns it off.
    options()->setAutoFunctions(0);
    // The name is put together as name, blank, suffix and " (A)". With an empty suffix two blanks
    // meet; with the suffix "1" it reads "Gain 1 (A)".
    QCOMPARE(gain.displayedName(), QStringLiteral("Gain  (A)"));
    QCOMPARE(names.count(), 1);
    gain.setNameSuffix(QStringLiteral("1"));
    QCOMPARE(gain.displayedName(), QStringLiteral("Gain 1 (A)"));
    QCOMPARE(names.last().at(0).toString(), QStringLiteral("Gain 1 (A)"));
    // Without autoMode in its description an info ignores the setting, so its name gets no mark.
    QCOMPARE(manual.displayedName(), QStringLiteral("Draft "));

    options()->setAutoFunctions(1);
    // Only the mark goes; the suffix set earlier stays.
    QCOMPARE(gain.displayedName(), QStringLiteral("Gain 1"));
}

void tst_propertyinfo::classInfoTextsAreUtf8()
{
    const QString description =
        PropertyDescription::classInfoText(&ESRuntime::staticMetaObject, QStringLiteral("ROT"));
    // The degree sign takes two bytes in UTF-8. Read as Latin-1 they would become two characters,
    // and this comparison would fail.
    QCOMPARE(description, QStringLiteral("type=runtime name=ROT nameToDisplay=ROT_°/min"));
    BareInfo rot(description, nullptr);
    QCOMPARE(rot.displayedName(), QStringLiteral("ROT °/min "));
    // A class info that does not exist gives an empty text and no error; an info built from that
    // would throw, as it has no name.
    QCOMPARE(PropertyDescription::classInfoText(&ESOptionsSetup::staticMetaObject, QStringLiteral("Nothing")),
             QString());
}

// The include after it is needed because classes with Q_OBJECT are defined in a .cpp file, whose
// moc output has to be compiled along with it.
QTEST_MAIN(tst_propertyinfo)
#include "tst_propertyinfo.moc"
