/*
 * Checks how one runtime property turns into the text, validity and limit state that a runtime
 * button shows. A property info is built from a description string and a source object; the test
 * then writes to the source object and reads the info back, with signal spies counting the
 * announcements. Some tests share the ESRuntime object fetched in initTestCase, so values and
 * validity set by one stay in place for the next. Others build a local Sensors object, whose
 * values start at zero and are marked valid.
 */
#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"
#include "presentation/propertydescription.h"
#include "presentation/runtimepropertyinfo.h"
#include "presentation/runtimepropertywithangleinfo.h"
#include "settings/runtimeserializableclass.h"
#include "settings/signalemitter.h"
#include "support/testworkdir.h"
#include "support/throwntext.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Carries no class info of its own, so the tests hand their description strings straight to the
// info. The setters emit even when the value is unchanged, which leaves the filtering of repeats
// to the receiver.
class Sensors : public RuntimeSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(double Heading READ getHeading WRITE setHeading NOTIFY HeadingChanged)
    Q_PROPERTY(double Position READ getPosition WRITE setPosition NOTIFY PositionChanged)
    Q_PROPERTY(double GpsDistance READ getGpsDistance WRITE setGpsDistance NOTIFY GpsDistanceChanged)

public:
    Sensors() : RuntimeSerializableClass(nullptr, QStringLiteral("Sensors"))
    {
        // A property that is not valid shows the placeholder instead of its number, so the three
        // are marked valid before any text is compared.
        for (const char *name : {"Heading", "Position", "GpsDistance"})
            setPropertyValid(QString::fromLatin1(name), true);
    }
    double getHeading() const { return m_heading; }
    void setHeading(double value) { m_heading = value; emit HeadingChanged(value); }
    double getPosition() const { return m_position; }
    void setPosition(double value) { m_position = value; emit PositionChanged(value); }
    double getGpsDistance() const { return m_gpsDistance; }
    void setGpsDistance(double value) { m_gpsDistance = value; emit GpsDistanceChanged(value); }

signals:
    void HeadingChanged(double value);
    void PositionChanged(double value);
    void GpsDistanceChanged(double value);

private:
    double m_heading = 0.0;
    double m_position = 0.0;
    double m_gpsDistance = 0.0;
};

// Takes the description from the class info of ESRuntime, so these tests follow the real unit,
// limits and name instead of a copy kept here.
QString description(const char *name)
{
    return PropertyDescription::classInfoText(&ESRuntime::staticMetaObject, QString::fromLatin1(name));
}

} // namespace

// Runtime values as the runtime buttons show them: texts, positions and
// headings, validity and limits, and the angle value announced as one's own.
class tst_runtimepropertyinfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void placeholderUntilValidAndReannouncedOnValidity();
    void limitsAreAnnouncedOnChangeOnly();
    void headingOfTheRealRuntimeObject();
    void shownText_data();
    void shownText();
    void setValueSendsInTheStoredUnit();
    void angleValueIsAnnouncedAsOwn();

private:
    TestWorkDir m_workDir;
    ESRuntime *m_runtime = nullptr;
};

void tst_runtimepropertyinfo::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // The runtime object belongs to ESDataClass; the pointer is borrowed and must not be deleted
    // here.
    m_runtime = ESDataClass::getInstance()->getESRuntime();
}

void tst_runtimepropertyinfo::placeholderUntilValidAndReannouncedOnValidity()
{
    // Validity is cleared before the info is built, so its first text has to be the placeholder
    // whatever was set on the shared object earlier.
    m_runtime->setPropertyValid(QStringLiteral("DepthKeel"), false);
    RuntimePropertyInfo depth(description("DepthKeel"), m_runtime);
    QCOMPARE(depth.text(), QStringLiteral("-/-"));
    QCOMPARE(depth.displayedValueText(), QStringLiteral("-/-"));
    QVERIFY(!depth.integrity());
    QSignalSpy values(&depth, &PropertyInfo::valueChanged);
    QSignalSpy integrity(&depth, &PropertyInfo::integrityChanged);

    m_runtime->setPropertyValid(QStringLiteral("DepthKeel"), true);
    // Becoming valid and receiving 12.5 together give one valueChanged, not two.
    m_runtime->setProperty("DepthKeel", 12.5);
    QCOMPARE(depth.text(), QStringLiteral("12.5 m"));
    QCOMPARE(values.count(), 1);
    QCOMPARE(integrity.count(), 1);
    QVERIFY(depth.integrity());

    m_runtime->setPropertyValid(QStringLiteral("DepthKeel"), false);
    // The number is the same 12.5 as before, yet the count goes from 1 to 2, because losing
    // validity changes the shown text to the placeholder.
    m_runtime->setProperty("DepthKeel", 12.5);
    QCOMPARE(depth.text(), QStringLiteral("-/-"));
    QCOMPARE(values.count(), 2);
    m_runtime->setPropertyValid(QStringLiteral("DepthKeel"), true);
    m_runtime->setProperty("DepthKeel", 12.5);
    QCOMPARE(values.count(), 3);
    QCOMPARE(integrity.count(), 3);

    // Neither the value nor the validity differs from the last write, so the count has to stay at
    // 3.
    m_runtime->setProperty("DepthKeel", 12.5);
    QCOMPARE(values.count(), 3);
}

void tst_runtimepropertyinfo::limitsAreAnnouncedOnChangeOnly()
{
    RuntimePropertyInfo supply(description("Cu24V"), m_runtime);
    // Before the property is marked valid its value does not count as within limits, which makes
    // the first good value a change worth announcing.
    QVERIFY(!supply.isValueOk());
    QSignalSpy limits(&supply, &PropertyInfo::valueOkChanged);
    m_runtime->setPropertyValid(QStringLiteral("Cu24V"), true);

    m_runtime->setProperty("Cu24V", 24.0);
    QVERIFY(supply.isValueOk());
    // 24.0 turned the state to true for the first signal and 29.1 turns it to false for the
    // second; the repeated 29.1 adds none, so the count is 2.
    m_runtime->setProperty("Cu24V", 29.1);
    m_runtime->setProperty("Cu24V", 29.1);
    QCOMPARE(limits.count(), 2);
    QCOMPARE(limits.at(1).at(0).toBool(), false);
    QCOMPARE(supply.text(), QStringLiteral("29.1 V"));
}

void tst_runtimepropertyinfo::headingOfTheRealRuntimeObject()
{
    RuntimePropertyInfo heading(description("Heading"), m_runtime);
    m_runtime->setPropertyValid(QStringLiteral("Heading"), true);
    m_runtime->setProperty("Heading", 5.0);
    QCOMPARE(heading.text(), QStringLiteral("5.0 °"));
    // The trailing space is part of the expected name.
    QCOMPARE(heading.displayedName(), QStringLiteral("Heading "));
}

void tst_runtimepropertyinfo::shownText_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // Without a unit the heading is padded to three digits before the point, so 5.0 gives 005.0;
    // with its unit, as in the test above, it stays 5.0.
    QTest::newRow("heading without unit padded") << "name=Heading" << 5.0 << "005.0";
    QTest::newRow("long heading stays whole") << "name=Heading" << 123.4 << "123.4";
    // A position holds degrees times 100 plus minutes: 5912.3456 is 59 degrees and 12.3456
    // minutes, shown with one decimal. From 100 degrees on the decimal is dropped, so the 12.7
    // minutes of 12312.7 become 13.
    QTest::newRow("position below 100 degrees") << "name=Position" << 5912.3456 << "59°12.3'";
    QTest::newRow("position from 100 degrees") << "name=Position" << 12312.7 << "123°13'";
    QTest::newRow("negative position shows its magnitude") << "name=Position" << -5912.3456 << "59°12.3'";
    // 59.96 minutes would round to 60.0, so the degrees go up by one and the minutes restart at
    // 0.0.
    QTest::newRow("minutes that round to 60 carry") << "name=Position" << 5959.96 << "60°0.0'";
    QTest::newRow("three decimals") << "name=GpsDistance unit=NM numberOfDecimals=3" << 12.3456 << "12.346 NM";
    QTest::newRow("unit in the title") << "name=GpsDistance unit=NM unitInTitle=true" << 2.0 << "2.0";
}

void tst_runtimepropertyinfo::shownText()
{
    QFETCH(QString, description);
    QFETCH(double, value);
    QFETCH(QString, text);
    Sensors sensors;
    RuntimePropertyInfo info(description, &sensors);
    // The name comes from the parsed description, so a row can address whichever Sensors property
    // it names. Writing after the info exists makes the text follow a change.
    sensors.setProperty(info.name().toLatin1().constData(), value);
    QCOMPARE(info.text(), text);
}

void tst_runtimepropertyinfo::setValueSendsInTheStoredUnit()
{
    RuntimePropertyInfo depth(description("DepthSurface"), m_runtime);
    // Storage stays in metres while the display is in feet: 10.0 m times 3.2808 shows as 32.8, and
    // 100 ft entered below is stored as 30.5.
    depth.setDisplayedUnit(QStringLiteral("ft"));
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy values(&depth, &PropertyInfo::valueChanged);

    depth.setValue(QStringLiteral("10.0"));
    QCOMPARE(depth.displayedValueText(), QStringLiteral("32.8"));
    QCOMPARE(values.count(), 1);
    QCOMPARE(sent.count(), 1);
    QVERIFY(sent.at(0).at(0).toString().contains(QStringLiteral("DepthSurface")));
    QVERIFY(sent.at(0).at(0).toString().endsWith(QStringLiteral("=10.0")));

    depth.setDisplayedValue(QStringLiteral("100"));
    QCOMPARE(depth.storedValueText(), QStringLiteral("30.5"));
    // The second message carries the converted metres, not the 100 that was entered in feet.
    QVERIFY(sent.at(1).at(0).toString().endsWith(QStringLiteral("=30.5")));
}

void tst_runtimepropertyinfo::angleValueIsAnnouncedAsOwn()
{
    Sensors sensors;
    // The missing angleProperty piece makes the constructor throw, so construction sits in a
    // lambda whose error text can be compared.
    QCOMPARE(thrownText([&] { RuntimePropertyWithAngleInfo info(QStringLiteral("name=Position"), &sensors); }),
             QStringLiteral("Angle property not defined!"));

    RuntimePropertyWithAngleInfo position(QStringLiteral("name=Position angleProperty=Heading"), &sensors);
    QCOMPARE(position.anglePropertyName(), QStringLiteral("Heading"));
    RuntimePropertyInfo heading(QStringLiteral("name=Heading unit=°"), &sensors);
    // The description supplies just the name of the angle property; the link to the heading info
    // is made by this call.
    position.setAngleProperty(&heading);
    QSignalSpy values(&position, &PropertyInfo::valueChanged);

    // Position itself is not written. Its one valueChanged comes from the heading and carries the
    // heading's number without the unit.
    sensors.setHeading(90.0);
    QCOMPARE(values.count(), 1);
    QCOMPARE(values.at(0).at(0).toString(), QStringLiteral("90.0"));
    QCOMPARE(position.angleProperty(), &heading);

    // A null angle ends the link, so the next heading change must leave the count at 1.
    position.setAngleProperty(nullptr);
    sensors.setHeading(91.0);
    QCOMPARE(values.count(), 1);
}

// The moc output is included after this line because the classes with Q_OBJECT are defined in this
// source file and not in a header.
QTEST_MAIN(tst_runtimepropertyinfo)
#include "tst_runtimepropertyinfo.moc"
