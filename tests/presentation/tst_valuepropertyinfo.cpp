/*
 * Exercises value infos that tie a described property of a settings object to displayed text,
 * units and push buttons. Small settings classes supply real Qt properties whose setters emit
 * change signals, so each test can drive a value from either side: through the info with setValue,
 * or through the object's own setter. Results are then read back as display text, stored text,
 * property values, signal counts, sent messages or a saved file. Tests build their own objects on
 * the stack, so only the working directory and process-wide items such as the signal emitters are
 * shared between them. Spies are created after the setup steps, so their counts cover just the
 * actions that follow.
 */
#include "instrument/esdataclass.h"
#include "presentation/propertyinfo.h"
#include "presentation/valuefromenumpropertyinfo.h"
#include "presentation/valuepropertyinfo.h"
#include "settings/localserializableclass.h"
#include "settings/setupserializableclass.h"
#include "settings/signalemitter.h"
#include "support/testworkdir.h"
#include "support/throwntext.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Settings object with one property for each formatting case: int, double and text. The names in
// Q_PROPERTY must match the name= entry of the descriptions, because the tests look properties up
// by that name.
class PanelSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Depth", "type=value name=Depth unit=m measurement=depth changeable=true validator=int;1;100")
    Q_CLASSINFO("Level", "type=value name=Level validator=float;0.0;50.0")
    Q_CLASSINFO("Label", "type=value name=Label isNumeric=false validator=regex;x")
    Q_PROPERTY(int Depth READ getDepth WRITE setDepth NOTIFY DepthChanged)
    Q_PROPERTY(double Level READ getLevel WRITE setLevel NOTIFY LevelChanged)
    Q_PROPERTY(QString Label READ getLabel WRITE setLabel NOTIFY LabelChanged)

public:
    // The default name ends up in the sent messages: setupSourceSendsOneMessage looks for
    // "PanelSetup" between the message kind and the property name.
    explicit PanelSetup(const QString &name = QStringLiteral("PanelSetup")) : SetupSerializableClass(nullptr, name)
    {
        // Each property is marked valid up front so that tests see values; with the flag off, the
        // display is expected to be the "-/-" placeholder.
        for (const char *property : {"Depth", "Level", "Label"})
            setPropertyValid(QString::fromLatin1(property), true);
    }
    int getDepth() const { return m_depth; }
    // Emits even when the value is unchanged. invalidSourceShowsPlaceholder depends on this: it
    // sets 30 again just to trigger a notification after the validity flag has changed.
    void setDepth(int value) { m_depth = value; emit DepthChanged(value); }
    double getLevel() const { return m_level; }
    void setLevel(double value) { m_level = value; emit LevelChanged(value); }
    QString getLabel() const { return m_label; }
    void setLabel(const QString &value) { m_label = value; emit LabelChanged(value); }

signals:
    void DepthChanged(int value);
    void LevelChanged(double value);
    void LabelChanged(QString value);

private:
    int m_depth = 0;
    double m_level = 0.0;
    QString m_label;
};

// Counterpart of PanelSetup for local settings: a write is expected to end up in the object's own
// file instead of in a message.
class PanelLocal : public LocalSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(double RangeValue READ getRangeValue WRITE setRangeValue NOTIFY RangeValueChanged)

public:
    PanelLocal() : LocalSerializableClass(nullptr, QStringLiteral("PanelLocal"))
    {
        setPropertyValid(QStringLiteral("RangeValue"), true);
    }
    double getRangeValue() const { return m_rangeValue; }
    // Emits on every call, so a spy on RangeValueChanged counts writes, not just changes of value.
    void setRangeValue(double value) { m_rangeValue = value; emit RangeValueChanged(value); }

signals:
    void RangeValueChanged(double value);

private:
    double m_rangeValue = 0.0;
};

// Stands in for a choice partner: only its announcements and unit matter.
class PartnerInfo : public PropertyInfo
{
    Q_OBJECT

public:
    using PropertyInfo::PropertyInfo;
    QString text() const override { return QString(); }
    void updateGUI() override {}

protected:
    // Source values are ignored; the test passes a null source and emits valueChanged by hand.
    void readValueFromSourceProperty(QVariant) override {}
};

const QString DepthDescription =
    QStringLiteral("name=Depth unit=m measurement=depth changeable=true validator=int;1;100");
// Gives neither a unit nor a number of decimals, so expected texts have one decimal and end with
// the bare separator, as in "4.0 ".
const QString LevelDescription = QStringLiteral("name=Level validator=float;0.0;50.0");
const QString RangeValueDescription = QStringLiteral(
    "name=RangeValue unit=m measurement=depth changeable=true isLocal=true validator=float;0;6000 defaultValue=500");

} // namespace

// Free values: formatting by validator kind, the two units, writing back to
// the settings object, bound buttons and the value that follows a choice.
class tst_valuepropertyinfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void setValueFormatsByValidatorKind_data();
    void setValueFormatsByValidatorKind();
    void sourceChangeCutsButUnitChangeDoesNot();
    void setupSourceSendsOneMessage();
    void localSourceSavesItsFile();
    void invalidSourceShowsPlaceholder();
    void nonNumericShowsBlanks();
    void badFlagsThrow_data();
    void badFlagsThrow();
    void onlyTheLastBoundButtonAnnounces();
    void extraButtonWithoutFollowKeepsItsText();
    void followsItsChoicePartner();

private:
    // As a member it is created before initTestCase and lives until the last test has finished.
    TestWorkDir m_workDir;
};

void tst_valuepropertyinfo::initTestCase()
{
    // A failure here makes Qt Test skip the remaining test functions, so none runs without a
    // working directory.
    QVERIFY(m_workDir.isValid());
    // QSignalSpy keeps arguments as QVariant, so the pointer type has to be registered before the
    // button tests spy on signals that carry it.
    qRegisterMetaType<ValuePropertyInfo *>();
    ESDataClass::getInstance();
}

void tst_valuepropertyinfo::setValueFormatsByValidatorKind_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariant>("property");

    QTest::newRow("int") << DepthDescription << "12" << "12" << QVariant(12);
    // Under an int validator a typed fraction is neither rounded to 13 nor cut to 12; the expected
    // result is 0.
    QTest::newRow("int from a fraction") << DepthDescription << "12.7" << "0" << QVariant(0);
    QTest::newRow("float gets its decimal") << LevelDescription << "7" << "7.0" << QVariant(7.0);
    // The leading space separates the added entry from the validator entry before it.
    QTest::newRow("float with three decimals") << LevelDescription + " numberOfDecimals=3" << "7.25" << "7.250"
                                               << QVariant(7.25);
    QTest::newRow("text kept") << "name=Label isNumeric=false validator=regex;x" << "Bridge_2" << "Bridge_2"
                               << QVariant(QStringLiteral("Bridge_2"));
}

void tst_valuepropertyinfo::setValueFormatsByValidatorKind()
{
    QFETCH(QString, description);
    PanelSetup panel;
    ValuePropertyInfo info(description, &panel);
    QFETCH(QString, entered);
    info.setValue(entered);
    QFETCH(QString, stored);
    QCOMPARE(info.storedValueText(), stored);
    QFETCH(QVariant, property);
    // Reads through the meta-object by the info's own name, which proves that the value reached
    // the settings object and not just the info's stored text.
    QCOMPARE(panel.property(info.name().toLatin1().constData()), property);
}

void tst_valuepropertyinfo::sourceChangeCutsButUnitChangeDoesNot()
{
    PanelSetup panel;
    ValuePropertyInfo info(DepthDescription, &panel);
    info.setDisplayedUnit(QStringLiteral("ft"));
    // Created after the unit change, so the count below covers only what setDepth causes.
    QSignalSpy values(&info, &PropertyInfo::valueChanged);

    // 30 m is about 98.43 ft. Arriving from the source, it is cut to the whole number 98, while
    // the updateGUI call below keeps one decimal and gives 98.4.
    panel.setDepth(30);
    QCOMPARE(info.valueText(), QStringLiteral("98"));
    QCOMPARE(values.count(), 1);
    QCOMPARE(info.text(), QStringLiteral("98 ft"));

    info.updateGUI();
    QCOMPARE(info.valueText(), QStringLiteral("98.4"));
    QCOMPARE(values.last().at(0).toString(), QStringLiteral("98.4"));

    // Entered in feet, stored in whole metres.
    info.setValue(QStringLiteral("100"));
    // 100 ft is 30.48 m, which the int property holds as 30. The display must keep the entered 100
    // and not convert 30 m back to 98.4 ft.
    QCOMPARE(info.storedValueText(), QStringLiteral("30"));
    QCOMPARE(panel.getDepth(), 30);
    QCOMPARE(info.text(), QStringLiteral("100 ft"));
}

void tst_valuepropertyinfo::setupSourceSendsOneMessage()
{
    PanelSetup panel;
    ValuePropertyInfo info(LevelDescription, &panel);
    // Gives the info a first value before the spies exist, so only the change to 12.5 is counted.
    info.setValue(QStringLiteral("1"));
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy values(&info, &PropertyInfo::valueChanged);

    info.setValue(QStringLiteral("12.5"));
    QCOMPARE(sent.count(), 1);
    QVERIFY(sent.at(0).at(0).toString().contains(QStringLiteral("SingleProperty,PanelSetup,Level")));
    QVERIFY(sent.at(0).at(0).toString().endsWith(QStringLiteral("=12.5")));
    // Writing to the panel makes it emit LevelChanged back; a count of one shows that this echo is
    // not announced as a second change.
    QCOMPARE(values.count(), 1);
    QCOMPARE(info.text(), QStringLiteral("12.5 "));

    sent.clear();
    // Setting the stored value directly must reach the panel and send a message too, just as
    // setValue does.
    info.setStoredValue(QStringLiteral("3"));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(panel.getLevel(), 3.0);
}

void tst_valuepropertyinfo::localSourceSavesItsFile()
{
    PanelLocal local;
    ValuePropertyInfo info(RangeValueDescription, &local);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    info.setValue(QStringLiteral("250"));
    QCOMPARE(local.getRangeValue(), 250.0);
    // A local object saves to its file, so nothing may go out through the emitter.
    QCOMPARE(sent.count(), 0);
    // Directory and file name are joined without adding a separator.
    QFile file(local.getDirectory() + local.getFileName());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QVERIFY(file.readAll().contains("RangeValue=250"));
}

void tst_valuepropertyinfo::invalidSourceShowsPlaceholder()
{
    PanelSetup panel;
    ValuePropertyInfo info(DepthDescription, &panel);
    panel.setDepth(30);
    panel.setPropertyValid(QStringLiteral("Depth"), false);
    // No setter ran after the flag changed, so text() has to take validity into account when it is
    // called.
    QCOMPARE(info.text(), QStringLiteral("-/-"));

    // Validity alone changes: the value is announced again.
    QSignalSpy values(&info, &PropertyInfo::valueChanged);
    panel.setDepth(30);
    QCOMPARE(values.count(), 1);
    panel.setPropertyValid(QStringLiteral("Depth"), true);
    panel.setDepth(30);
    QCOMPARE(values.count(), 2);
    QCOMPARE(info.text(), QStringLiteral("30 m"));

    info.setAlternativeText(QStringLiteral("off"));
    info.showAlternativeText(true);
    QCOMPARE(info.text(), QStringLiteral("off"));
}

void tst_valuepropertyinfo::nonNumericShowsBlanks()
{
    PanelSetup panel;
    panel.setLabel(QStringLiteral("_"));
    ValuePropertyInfo name(QStringLiteral("name=Label isNumeric=false validator=regex;x"), &panel);
    name.updateGUI();
    // A lone "_" in a text property shows as a blank, followed by the separator space with no unit
    // after it. The numeric case below keeps "_" when it is the unit.
    QCOMPARE(name.text(), QStringLiteral("  "));

    ValuePropertyInfo level(QStringLiteral("name=Level unit=_ validator=float;0;1"), &panel);
    level.updateGUI();
    QCOMPARE(level.text(), QStringLiteral("0.0 _"));
}

void tst_valuepropertyinfo::badFlagsThrow_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("error");

    QTest::newRow("isProtected") << LevelDescription + " isProtected=maybe" << "wrong isProtected parameter";
    QTest::newRow("isLocal") << LevelDescription + " isLocal=1" << "wrong isLocal parameter";
    QTest::newRow("isNumeric") << LevelDescription + " isNumeric=yes" << "wrong isNumeric parameter";
    QTest::newRow("no validator") << "name=Level unit=m" << "wrong value property info parameters";
    QTest::newRow("unknown validator kind") << "name=Level validator=foo;1;2"
                                            << "wrong value property info parameters";
}

void tst_valuepropertyinfo::badFlagsThrow()
{
    QFETCH(QString, description);
    PanelSetup panel;
    QFETCH(QString, error);
    // The info is built inside the lambda so that the error from its constructor can be compared
    // as text.
    QCOMPARE(thrownText([&] { ValuePropertyInfo info(description, &panel); }), error);

    // Flag values are accepted in any case, shown by TRUE, whereas "1", "yes" and "maybe" are
    // refused in the rows above.
    ValuePropertyInfo flags(LevelDescription + QStringLiteral(" isProtected=TRUE isLocal=false"), &panel);
    QVERIFY(flags.isProtected());
    QVERIFY(!flags.isLocal());
}

void tst_valuepropertyinfo::onlyTheLastBoundButtonAnnounces()
{
    PanelSetup panel;
    ValuePropertyInfo info(LevelDescription, &panel);
    // The parent is declared before its buttons, so the buttons are destroyed first and detach
    // themselves; in the reverse order the parent would delete stack objects.
    QWidget screen;
    QPushButton first(&screen);
    QPushButton second(&screen);
    second.move(0, 50);
    screen.show();

    info.setButton(&first);
    // Taken before the second binding, to show later that the first button is no longer updated.
    const QString firstText = first.text();
    info.setButton(&second);
    QCOMPARE(info.button(), &second);
    QCOMPARE(second.text(), info.text());

    QSignalSpy pressed(SetupPropertyInfo::signalEmitter(), &SignalEmitter::signalButtonOfValuePropertyInfoPressed);
    QSignalSpy released(SetupPropertyInfo::signalEmitter(), &SignalEmitter::signalButtonOfValuePropertyInfoReleased);
    QTest::mouseClick(&first, Qt::LeftButton);
    QCOMPARE(pressed.count(), 0);
    QTest::mouseClick(&second, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 1);
    QCOMPARE(pressed.at(0).at(0).value<ValuePropertyInfo *>(), &info);

    info.setValue(QStringLiteral("4"));
    QCOMPARE(second.text(), QStringLiteral("4.0 "));
    QCOMPARE(first.text(), firstText);

    // A null button unbinds the current one, so the next click must leave the count at 1.
    info.setButton(nullptr);
    QTest::mouseClick(&second, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
}

void tst_valuepropertyinfo::extraButtonWithoutFollowKeepsItsText()
{
    PanelSetup panel;
    ValuePropertyInfo info(LevelDescription, &panel);
    QWidget screen;
    QPushButton quiet(QStringLiteral("Level"), &screen);
    QPushButton follower(&screen);
    follower.move(0, 50);
    screen.show();

    info.addButton(&quiet, false);
    // Adding the same button twice must not connect it twice: the single click below is expected
    // to announce once.
    info.addButton(&quiet, false);
    info.addButton(&follower, true);
    QSignalSpy pressed(SetupPropertyInfo::signalEmitter(), &SignalEmitter::signalButtonOfValuePropertyInfoPressed);

    info.setValue(QStringLiteral("5"));
    QCOMPARE(quiet.text(), QStringLiteral("Level"));
    QCOMPARE(follower.text(), QStringLiteral("5.0 "));
    QTest::mouseClick(&quiet, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);

    // A removed button keeps its last text, "5.0 ", and its clicks are no longer announced.
    info.removeButton(&follower);
    info.setValue(QStringLiteral("6"));
    QCOMPARE(follower.text(), QStringLiteral("5.0 "));
    QTest::mouseClick(&follower, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
}

void tst_valuepropertyinfo::followsItsChoicePartner()
{
    PanelLocal local;
    ValueFromEnumPropertyInfo value(RangeValueDescription, &local);
    PartnerInfo partner(QStringLiteral("name=Range unit=m measurement=depth changeable=true"), nullptr);
    value.setEnumPartner(&partner);
    value.updateGUI();
    // Created after updateGUI, so writes made during setup are not counted.
    QSignalSpy writes(&local, &PanelLocal::RangeValueChanged);

    emit partner.valueChanged(QStringLiteral("500"));
    QCOMPARE(writes.count(), 1);
    QCOMPARE(local.getRangeValue(), 500.0);

    // Only 0.05 away from the 500 already held, so no new write is expected.
    emit partner.valueChanged(QStringLiteral("500.05"));
    QCOMPARE(writes.count(), 1);

    partner.setDisplayedUnit(QStringLiteral("ft"));
    emit partner.valueChanged(QStringLiteral("1000"));
    // The unit change and the announcement together cause one write. 1000 ft is 304.8 m, stored as
    // 305.0, while the text keeps the partner's 1000 and takes over its unit.
    QCOMPARE(writes.count(), 2);
    QCOMPARE(value.storedValueText(), QStringLiteral("305.0"));
    QCOMPARE(local.getRangeValue(), 305.0);
    QCOMPARE(value.text(), QStringLiteral("1000 ft"));

    // An entry converted to metres must not come back from the object's echo
    // re-converted with a rounding error (1000 ft read as 1001 ft).
    value.setValue(QStringLiteral("1000"));
    QCOMPARE(local.getRangeValue(), 305.0);
    QCOMPARE(value.text(), QStringLiteral("1000.0 ft"));
}

// Supplies main with the QApplication that the widget tests need. The .moc include after it brings
// in the meta-object code for the Q_OBJECT classes declared in this source file.
QTEST_MAIN(tst_valuepropertyinfo)
#include "tst_valuepropertyinfo.moc"
