/*
 * Tests how a choice property shows, selects and steps through the entries of a list while its
 * settings object stores only an index. An EnumPropertyInfo is built from a description text and a
 * settings object; selecting writes the index through the property and sends one message over the
 * shared SignalEmitter. Spies on the settings object, on the info and on the emitter keep writes,
 * display updates and messages apart, so a test can require that one happens without the others.
 * The later tests cover push buttons and lists whose values change with the displayed unit.
 */
#include "instrument/esalertsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/enumwithdifferentunitspropertyinfo.h"
#include "presentation/propertydescription.h"
#include "settings/localserializableclass.h"
#include "settings/setupserializableclass.h"
#include "settings/signalemitter.h"
#include "support/testworkdir.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A setup object with one integer property, the index of the choice. Its setter does not compare
// with the old value, so ModeChanged counts every write, including one that changes nothing.
class ChoiceSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(int Mode READ getMode WRITE setMode NOTIFY ModeChanged)

public:
    explicit ChoiceSetup(int mode = 0) : SetupSerializableClass(nullptr, QStringLiteral("ChoiceSetup")), m_mode(mode)
    {
        // While the property is not valid, the info shows -/- and not the choice.
        setPropertyValid(QStringLiteral("Mode"), true);
    }
    int getMode() const { return m_mode; }
    void setMode(int value) { m_mode = value; emit ModeChanged(value); }

signals:
    void ModeChanged(int value);

private:
    int m_mode;
};

// The same property on the local base class, for the test in which a selection must end up in a
// file.
class ChoiceLocal : public LocalSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(int Mode READ getMode WRITE setMode NOTIFY ModeChanged)

public:
    ChoiceLocal() : LocalSerializableClass(nullptr, QStringLiteral("ChoiceLocal"))
    {
        setPropertyValid(QStringLiteral("Mode"), true);
    }
    int getMode() const { return m_mode; }
    void setMode(int value) { m_mode = value; emit ModeChanged(value); }

signals:
    void ModeChanged(int value);

private:
    int m_mode = 0;
};

const QString ThreeChoices = QStringLiteral("name=Mode enumList=A;B;C");
// The lists run in parallel and the stored index picks the same position in each: index 1 is 10 m,
// 30 ft or 5 fathoms. Blanks separate the entries of a description, so a list must not contain
// any.
const QString RangeDescription = QStringLiteral(
    "name=Mode unit=m measurement=depth changeable=true enumList=5;10;20 enumListMeters=5;10;20 "
    "enumListFeet=15;30;60 enumListFathoms=2;5;10");

} // namespace

// Choices: the shown texts, selecting and stepping within the limits, the
// buttons' announcements, and the choices whose values follow the unit.
class tst_enumpropertyinfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void choiceTexts_data();
    void choiceTexts();
    void storedIndexOutsideTheListReadsAsFirst();
    void selectingWritesAndSendsOnce();
    void selectingLocalChoiceSavesItsFile();
    void stepping_data();
    void stepping();
    void nothingAllowedKeepsTheChoice();
    void recheckGoesStraightToTheHighestAllowed();
    void buttonsAnnounceWithTheirDirection();
    void pushButtonPushesOnEveryPress_data();
    void pushButtonPushesOnEveryPress();
    void unitListsFollowTheDisplayedUnit();
    void unknownUnitsKeepTheShownValues_data();
    void unknownUnitsKeepTheShownValues();

private:
    // Constructed with the test object, so it exists before initTestCase() first asks for the
    // instrument tree.
    TestWorkDir m_workDir;
};

void tst_enumpropertyinfo::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // The button signals carry these two types. A QSignalSpy needs them registered to record the
    // arguments.
    qRegisterMetaType<EnumPropertyInfo *>();
    qRegisterMetaType<EnumButtonDir>();
    ESDataClass::getInstance();
}

void tst_enumpropertyinfo::choiceTexts_data()
{
    // Three forms of one choice: value is the raw list entry, shown has the underscores replaced,
    // and text adds a blank and the unit. The blank stays when there is no unit, hence "off " in
    // the first row.
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("text");

    QTest::newRow("no unit") << "name=Mode enumList=ON;off" << 1 << "off" << "off" << "off ";
    QTest::newRow("underscores shown as blanks") << "name=Mode enumList=Alr_and_Man;Basic" << 0 << "Alr_and_Man"
                                                 << "Alr and Man" << "Alr and Man ";
    // The pair has to be recognized before single underscores are replaced, otherwise a__b would
    // show two blanks.
    QTest::newRow("double underscore shown as one") << "name=Mode enumList=a__b;c" << 0 << "a__b" << "a_b"
                                                    << "a_b ";
    QTest::newRow("with unit") << "name=Mode enumList=200;50 unit=kHz" << 0 << "200" << "200" << "200 kHz";
    // The second list changes only what is shown; currentValue() still gives the entry 1 of
    // enumList.
    QTest::newRow("display texts") << "name=Mode enumList=0;1 enumListToDisplay=Very_Low;High" << 1 << "1"
                                   << "High" << "High ";
}

void tst_enumpropertyinfo::choiceTexts()
{
    QFETCH(QString, description);
    QFETCH(int, stored);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, text);
    ChoiceSetup settings(stored);
    EnumPropertyInfo info(description, &settings);
    QCOMPARE(info.currentIndex(), stored);
    QCOMPARE(info.currentValue(), value);
    QCOMPARE(info.currentText(), shown);
    QCOMPARE(info.text(), text);

    // The signal carries the shown form, without the unit that text() adds.
    QSignalSpy values(&info, &PropertyInfo::valueChanged);
    info.updateGUI();
    QCOMPARE(values.count(), 1);
    QCOMPARE(values.at(0).at(0).toString(), shown);

    // The inverse of the text rule selects the same choice again.
    info.setCurrentIndex(stored == 0 ? 1 : 0);
    // The choice was moved away just before, so arriving at the stored index again is the work of
    // this call.
    info.setCurrentText(shown);
    QCOMPARE(info.currentIndex(), stored);
}

// With three choices, a stored 7 or -2 reads as index 0. Reading does not repair the stored value:
// the settings keep the 7 and no message goes out.
void tst_enumpropertyinfo::storedIndexOutsideTheListReadsAsFirst()
{
    ChoiceSetup settings(7);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    EnumPropertyInfo info(ThreeChoices, &settings);
    QCOMPARE(info.currentIndex(), 0);
    QCOMPARE(settings.getMode(), 7);
    settings.setMode(-2);
    QCOMPARE(info.currentIndex(), 0);
    QCOMPARE(sent.count(), 0);

    settings.setPropertyValid(QStringLiteral("Mode"), false);
    QCOMPARE(info.text(), QStringLiteral("-/-"));
}

void tst_enumpropertyinfo::selectingWritesAndSendsOnce()
{
    ChoiceSetup settings;
    EnumPropertyInfo info(ThreeChoices, &settings);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy writes(&settings, &ChoiceSetup::ModeChanged);
    QSignalSpy values(&info, &PropertyInfo::valueChanged);

    // One selection is one write, one message and one display update. Only the end of the message,
    // Mode=2, is compared.
    info.setCurrentIndex(2);
    QCOMPARE(settings.getMode(), 2);
    QCOMPARE(writes.count(), 1);
    QCOMPARE(sent.count(), 1);
    QVERIFY(sent.at(0).at(0).toString().endsWith(QStringLiteral("Mode=2")));
    QCOMPARE(values.count(), 1);
    QCOMPARE(values.at(0).at(0).toString(), QStringLiteral("C"));

    // Selecting the current index again sends nothing, unlike a step, which sends even when it
    // lands where it was.
    info.setCurrentIndex(2);
    QCOMPARE(sent.count(), 1);
    // A value that is not in the list selects the first choice, here moving from index 2 to 0.
    info.setCurrentValue(QStringLiteral("missing"));
    QCOMPARE(info.currentIndex(), 0);
}

void tst_enumpropertyinfo::selectingLocalChoiceSavesItsFile()
{
    ChoiceLocal settings;
    EnumPropertyInfo info(ThreeChoices, &settings);
    info.setSourceObject(&settings);
    QVERIFY(info.isLocal());
    info.setCurrentIndex(1);
    // The test calls no save function, so the file must be written by the time setCurrentIndex()
    // returns.
    QFile file(settings.getDirectory() + settings.getFileName());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QVERIFY(file.readAll().contains("Mode=1"));
}

void tst_enumpropertyinfo::stepping_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("start");
    // -1 stands for no limit, which leaves the end of the list as the maximum.
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QList<int>>("disabled");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("end");

    // The choice C at index 2 exists but lies above the maximum of 1, so the step from 1 goes to
    // 0.
    QTest::newRow("next wraps at the maximum") << ThreeChoices << 1 << 1 << QList<int>() << true << 0;
    QTest::newRow("previous wraps to the maximum") << ThreeChoices << 0 << 1 << QList<int>() << false << 1;
    QTest::newRow("next skips a disabled choice") << ThreeChoices << 0 << -1 << QList<int>{1} << true << 2;
    QTest::newRow("previous skips a disabled choice") << ThreeChoices << 2 << -1 << QList<int>{1} << false << 0;
    QTest::newRow("inverted next goes down") << ThreeChoices + " invertedNextAndPrevious=true" << 1 << -1
                                             << QList<int>() << true << 0;
    QTest::newRow("inverted previous goes up") << ThreeChoices + " invertedNextAndPrevious=true" << 1 << -1
                                               << QList<int>() << false << 2;
    // The search passes 2 and 0, both disabled, and ends at 1 where it began.
    QTest::newRow("only one allowed: the same again") << ThreeChoices << 1 << -1 << QList<int>{0, 2} << true << 1;
}

void tst_enumpropertyinfo::stepping()
{
    QFETCH(QString, description);
    QFETCH(int, start);
    QFETCH(int, maximum);
    QFETCH(QList<int>, disabled);
    QFETCH(bool, forward);
    QFETCH(int, end);
    ChoiceSetup settings(start);
    EnumPropertyInfo info(description, &settings);
    // The false in both calls turns off the recheck, which could otherwise move the choice before
    // the step.
    info.setMaximumIndex(maximum, false);
    info.setDisabledIndexes(disabled, false);
    // Created after the limits are set, so the single message counted below belongs to the step.
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    if (forward)
        info.next();
    else
        info.previous();
    QCOMPARE(info.currentIndex(), end);
    QCOMPARE(settings.getMode(), end);
    // A step always writes and announces, also when it lands where it was.
    QCOMPARE(sent.count(), 1);
}

// With every index disabled a step must still come to an end, and it neither moves nor sends. The
// current index stays at 1 although it is disabled itself.
void tst_enumpropertyinfo::nothingAllowedKeepsTheChoice()
{
    ChoiceSetup settings(1);
    EnumPropertyInfo info(ThreeChoices, &settings);
    info.disableIndexes({0, 1, 2});
    QVERIFY(info.selectableTexts().isEmpty());
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    info.next();
    info.previous();
    QCOMPARE(info.currentIndex(), 1);
    QCOMPARE(sent.count(), 0);

    info.enableIndex(2);
    QCOMPARE(info.selectableTexts(), QStringList{QStringLiteral("C")});
    // Disables the other indexes and also moves the choice, from 1 to the one that is left.
    info.allowOnlyIndex(0);
    QCOMPARE(info.currentIndex(), 0);
    QCOMPARE(info.selectableValues(), QStringList{QStringLiteral("A")});
}

void tst_enumpropertyinfo::recheckGoesStraightToTheHighestAllowed()
{
    ChoiceSetup settings(5);
    EnumPropertyInfo sixChoices(QStringLiteral("name=Mode enumList=a;b;c;d;e;f"), &settings);
    QSignalSpy writes(&settings, &ChoiceSetup::ModeChanged);
    // The choice goes from 5 to 2 in a single write. Stepping down through 4 and 3 would give
    // three writes, and every value on the way would be sent.
    sixChoices.setMaximumIndex(2, true);
    QCOMPARE(sixChoices.currentIndex(), 2);
    QCOMPARE(writes.count(), 1);
    // -1 lifts the limit, so the maximum is the last of the six choices again, index 5.
    sixChoices.setMaximumIndex(-1, false);
    QCOMPARE(sixChoices.maximumIndex(), 5);

    // The alert-deep identifier under ALF: the peer hears C(3033) only, not
    // OFF and W(3032) on the way.
    ESAlertSetup *alerts = ESDataClass::getInstance()->getESSetup()->getAlertSetup();
    alerts->setProperty("AlertDeepID", 2);
    // Takes the description from the class info of the settings class, so the test follows the
    // choices that class really declares.
    EnumPropertyInfo alertDeep(
        PropertyDescription::classInfoText(alerts->metaObject(), QStringLiteral("AlertDeepID")), alerts);
    QCOMPARE(alertDeep.currentText(), QStringLiteral("W(456)"));
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy values(&alertDeep, &PropertyInfo::valueChanged);
    // The list names the indexes to take out: the current choice is index 2, it is in the list,
    // and it has to give way.
    alertDeep.setEnumList({2, 4}, true);
    QCOMPARE(alertDeep.currentText(), QStringLiteral("C(3033)"));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(values.count(), 1);

    // Index 2 is still out, but the current choice is no longer that one, so the recheck finds
    // nothing to do and sends nothing.
    alertDeep.setEnumList({2}, true);
    QCOMPARE(sent.count(), 1);
}

void tst_enumpropertyinfo::buttonsAnnounceWithTheirDirection()
{
    ChoiceSetup settings;
    EnumPropertyInfo info(ThreeChoices, &settings);
    // Declared before the buttons on purpose. Locals are destroyed in reverse order, so the
    // buttons leave their parent first; a parent that went first would delete its children on the
    // stack.
    QWidget screen;
    QPushButton own(&screen);
    QPushButton reverse(&screen);
    // Moves the second button clear of the first, as both start at the top left corner of the
    // screen.
    reverse.move(0, 50);
    screen.show();
    info.setButton(&own);
    info.addReverseButton(&reverse);
    // Added twice, yet one click below gives one signal, so a repeated button must not be
    // connected again.
    info.addReverseButton(&reverse);
    QCOMPARE(own.text(), QStringLiteral("A "));

    QSignalSpy pressed(SetupPropertyInfo::signalEmitter(), &SignalEmitter::signalButtonOfEnumPropertyInfoPressed);
    QSignalSpy released(SetupPropertyInfo::signalEmitter(), &SignalEmitter::signalButtonOfEnumPropertyInfoReleased);
    QTest::mouseClick(&own, Qt::LeftButton);
    QTest::mouseClick(&reverse, Qt::LeftButton);
    QCOMPARE(pressed.count(), 2);
    QCOMPARE(released.count(), 2);
    QCOMPARE(pressed.at(0).at(0).value<EnumPropertyInfo *>(), &info);
    QCOMPARE(pressed.at(0).at(1).value<EnumButtonDir>(), Forward);
    QCOMPARE(pressed.at(1).at(1).value<EnumButtonDir>(), Reverse);
    QCOMPARE(released.at(1).at(1).value<EnumButtonDir>(), Reverse);
    // The clicks only announce the button and its direction. Nothing here reacts to the signals,
    // so the index stays at 0.
    QCOMPARE(info.currentIndex(), 0);

    info.removeReverseButton(&reverse);
    QTest::mouseClick(&reverse, Qt::LeftButton);
    QCOMPARE(pressed.count(), 2);

    // Written past the info, straight into the settings; the button text must follow the
    // property's change signal.
    settings.setMode(2);
    QCOMPARE(own.text(), QStringLiteral("C "));
}

void tst_enumpropertyinfo::pushButtonPushesOnEveryPress_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("press");
    // Both stored values are tried with all three ways of pressing, six rows in total, because the
    // value must make no difference to a push.
    for (int stored : {0, 1}) {
        for (const char *press : {"previous", "next", "chooser"})
            QTest::newRow(qPrintable(QStringLiteral("%1, value held %2").arg(QLatin1String(press)).arg(stored)))
                << stored << QString::fromLatin1(press);
    }
}

// A choice named twice is a push button (the manual mark): listed once, and
// each press, a tap or its choice picked again and again, is one push; the
// value, which means nothing, is neither written nor sent here.
void tst_enumpropertyinfo::pushButtonPushesOnEveryPress()
{
    QFETCH(int, stored);
    QFETCH(QString, press);
    ChoiceSetup settings(stored);
    // The repeated name is what makes this a push button; two different names, as in twoChoices
    // below, do not.
    EnumPropertyInfo info(QStringLiteral("name=Mode enumList=Mark;Mark bidirectionalChange=false"), &settings);
    QVERIFY(info.isPushButton());
    QCOMPARE(info.selectableTexts(), QStringList{QStringLiteral("Mark")});
    QCOMPARE(info.text(), QStringLiteral("Mark "));
    QSignalSpy pushed(&info, &EnumPropertyInfo::pushed);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy writes(&settings, &ChoiceSetup::ModeChanged);

    // The count is compared after every press, so a push that is dropped or doubled shows at once
    // and cannot be evened out by a later one.
    for (int n = 1; n <= 3; ++n) {
        if (press == QLatin1String("previous"))
            info.previous();
        else if (press == QLatin1String("next"))
            info.next();
        else
            info.setCurrentText(info.selectableTexts().first());
        QCOMPARE(pushed.count(), n);
    }
    // A text that is not among the choices is no push.
    info.setCurrentText(QStringLiteral("Other"));
    QCOMPARE(pushed.count(), 3);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(settings.getMode(), stored);
    QCOMPARE(info.currentIndex(), stored);

    EnumPropertyInfo twoChoices(QStringLiteral("name=Mode enumList=Mark;Other"), &settings);
    QVERIFY(!twoChoices.isPushButton());
}

// Changing the unit switches to another list at the same index: 10 m becomes 30 ft, with index 1
// unchanged. That is a matter of display only, so nothing may be written or sent.
void tst_enumpropertyinfo::unitListsFollowTheDisplayedUnit()
{
    ChoiceSetup settings(1);
    EnumWithDifferentUnitsPropertyInfo range(RangeDescription, &settings);
    EnumWithDifferentUnitsPropertyInfo fixed(QString(RangeDescription).replace(
                                                 QStringLiteral("changeable=true"), QStringLiteral("changeable=false")),
                                             &settings);
    QCOMPARE(range.text(), QStringLiteral("10 m"));
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy writes(&settings, &ChoiceSetup::ModeChanged);
    QSignalSpy values(&range, &PropertyInfo::valueChanged);

    range.setDisplayedUnit(QStringLiteral("ft"));
    range.updateGUI();
    QCOMPARE(range.text(), QStringLiteral("30 ft"));
    QCOMPARE(values.last().at(0).toString(), QStringLiteral("30"));
    QCOMPARE(range.currentIndex(), 1);
    QCOMPARE(range.currentDisplayedValue(), QStringLiteral("30"));
    // The shown 30 ft converted to metres: 30 times 0.3048 is 9.144, given as 9.1.
    // currentValueInMeters() does not convert but reads entry 1 of the metre list, which is 10.
    QCOMPARE(range.currentValue(), QStringLiteral("9.1"));
    QCOMPARE(range.currentValueInMeters(), QStringLiteral("10"));
    // The description has no list for knots, and the answer is then an empty string.
    QCOMPARE(range.currentValueInKn(), QString());
    // 45 lies between two entries of 15;30;60. Only an exact entry has an index, there is no
    // nearest match.
    QCOMPARE(range.indexInFeet(QStringLiteral("45")), -1);
    QCOMPARE(range.indexInFeet(QStringLiteral("60")), 2);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(writes.count(), 0);

    // The info with changeable=false stays with the metre list, so its value is the plain entry 10
    // without conversion.
    fixed.updateGUI();
    QCOMPARE(fixed.text(), QStringLiteral("10 m"));
    QCOMPARE(fixed.currentValue(), QStringLiteral("10"));
}

void tst_enumpropertyinfo::unknownUnitsKeepTheShownValues_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("outside every list") << "yd";
    QTest::newRow("no knots list") << "kn";
}

void tst_enumpropertyinfo::unknownUnitsKeepTheShownValues()
{
    QFETCH(QString, unit);
    ChoiceSetup settings(2);
    EnumWithDifferentUnitsPropertyInfo range(RangeDescription, &settings);
    // Starts in fathoms so that keeping the shown list can be told from falling back to metres:
    // index 2 is 10 in fathoms but 20 in metres.
    range.setDisplayedUnit(QStringLiteral("fm"));
    range.updateGUI();
    QCOMPARE(range.currentDisplayedValue(), QStringLiteral("10"));
    const QString value = range.currentValue();

    range.setDisplayedUnit(unit);
    range.updateGUI();
    QCOMPARE(range.currentDisplayedValue(), QStringLiteral("10"));
    QCOMPARE(range.currentValue(), value);
}

// The test shows real buttons and clicks them, which takes a full QApplication.
QTEST_MAIN(tst_enumpropertyinfo)
#include "tst_enumpropertyinfo.moc"
