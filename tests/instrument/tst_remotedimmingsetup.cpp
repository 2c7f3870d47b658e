/*
 * Checks the dimming settings in which a preset and a palette are each held twice, as a letter and
 * as a numeric position. Writing either form updates the other through its setter, and unknown
 * input settles on "U" and -1. The tests start from a defaulted object, write one side, and read
 * both sides back or count the signals. Other properties are checked for whether writing an
 * unchanged value still signals.
 */
#include "instrument/remotedimmingsetup.h"
#include "support/testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A remote dimming object as the local setup root leaves it on a first start.
class DefaultedRemoteDimming
{
public:
    // Applies the class-info defaults at once, so each test starts with both letters at "D" and
    // both positions at 0.
    DefaultedRemoteDimming() : setup(nullptr, QStringLiteral("DimmingSetup"))
    {
        setup.setDefaultValuesFromClassInfo(QStringList());
    }
    // Declared before setup so that the work directory is in place when setup is built and is
    // still there when setup is destroyed.
    TestWorkDir dir;
    RemoteDimmingSetup setup;
};

} // namespace

class tst_remotedimmingsetup : public QObject
{
    Q_OBJECT

private slots:
    void defaultsSetBothPositionsToDay();
    void lettersAndPositionsSettle_data();
    void lettersAndPositionsSettle();
    void letterChangeSignalsOnceEachSide();
    void unknownLetterStaysWhenPositionIsAlreadyUnknown();
    void changeOnlyAndAlwaysSignallingWrites();
};

// The letters and the positions must agree from the start, since the later tests treat "D" and 0
// as the state before their write.
void tst_remotedimmingsetup::defaultsSetBothPositionsToDay()
{
    DefaultedRemoteDimming remote;
    QCOMPARE(remote.setup.getDimmingPreset(), QStringLiteral("D"));
    QCOMPARE(remote.setup.getColorPalette(), QStringLiteral("D"));
    QCOMPARE(remote.setup.getDimmingPresetEnum(), 0);
    QCOMPARE(remote.setup.getColorPaletteEnum(), 0);
    QCOMPARE(remote.setup.getOperationMode(), 0);
}

// The letters D, K, N and O stand at positions 0 to 3. Each row writes one side and gives the
// state in which both sides must end.
void tst_remotedimmingsetup::lettersAndPositionsSettle_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("position");

    QTest::newRow("preset K") << QStringLiteral("DimmingPreset") << QVariant(QStringLiteral("K"))
                              << QStringLiteral("K") << 1;
    QTest::newRow("preset O") << QStringLiteral("DimmingPreset") << QVariant(QStringLiteral("O"))
                              << QStringLiteral("O") << 3;
    // An unknown letter does not survive here: it moves the position from 0 to -1, and that change
    // in turn sets the letter to "U".
    QTest::newRow("preset X") << QStringLiteral("DimmingPreset") << QVariant(QStringLiteral("X"))
                              << QStringLiteral("U") << -1;
    QTest::newRow("preset empty") << QStringLiteral("DimmingPreset") << QVariant(QString())
                                  << QStringLiteral("U") << -1;
    QTest::newRow("preset position 2") << QStringLiteral("DimmingPresetEnum") << QVariant(2)
                                       << QStringLiteral("N") << 2;
    // A position outside 0 to 3 is not kept as written: 7 becomes -1, just as -5 does in the last
    // row.
    QTest::newRow("preset position 7") << QStringLiteral("DimmingPresetEnum") << QVariant(7)
                                       << QStringLiteral("U") << -1;
    QTest::newRow("palette N") << QStringLiteral("ColorPalette") << QVariant(QStringLiteral("N"))
                               << QStringLiteral("N") << 2;
    // The letters are case-sensitive, so "d" counts as unknown although "D" is the default.
    QTest::newRow("palette lower d") << QStringLiteral("ColorPalette") << QVariant(QStringLiteral("d"))
                                     << QStringLiteral("U") << -1;
    QTest::newRow("palette X") << QStringLiteral("ColorPalette") << QVariant(QStringLiteral("X"))
                               << QStringLiteral("U") << -1;
    QTest::newRow("palette position 2") << QStringLiteral("ColorPaletteEnum") << QVariant(2)
                                        << QStringLiteral("N") << 2;
    QTest::newRow("palette position -5") << QStringLiteral("ColorPaletteEnum") << QVariant(-5)
                                         << QStringLiteral("U") << -1;
}

void tst_remotedimmingsetup::lettersAndPositionsSettle()
{
    QFETCH(QString, property);
    QFETCH(QVariant, written);
    QFETCH(QString, letter);
    QFETCH(int, position);

    DefaultedRemoteDimming remote;
    // Writes by property name, so one test body serves letters and positions of both pairs.
    // QVERIFY also catches a misspelt name in a row, since setProperty returns false for an
    // undeclared property.
    QVERIFY(remote.setup.setProperty(property.toLatin1().constData(), written));

    // The prefix matches both "DimmingPreset" and "DimmingPresetEnum", so the pair is found
    // whichever side was written. The position's name is the letter's name with "Enum" added.
    const bool preset = property.startsWith(QLatin1String("DimmingPreset"));
    const QString letterProperty = preset ? QStringLiteral("DimmingPreset") : QStringLiteral("ColorPalette");
    QCOMPARE(remote.setup.property(letterProperty.toLatin1().constData()).toString(), letter);
    QCOMPARE(remote.setup.property((letterProperty + QStringLiteral("Enum")).toLatin1().constData()).toInt(),
             position);
    // The other pair is left alone.
    const QString otherLetter = preset ? QStringLiteral("ColorPalette") : QStringLiteral("DimmingPreset");
    QCOMPARE(remote.setup.property(otherLetter.toLatin1().constData()).toString(), QStringLiteral("D"));
}

// Letter and position update each other, so the exchange has to stop once both agree. Writing "K"
// moves the position to 1, which stands for "K" again, and each side must have signalled once. A
// further round would show up as a higher count.
void tst_remotedimmingsetup::letterChangeSignalsOnceEachSide()
{
    DefaultedRemoteDimming remote;
    QSignalSpy letters(&remote.setup, &RemoteDimmingSetup::DimmingPresetChanged);
    QSignalSpy positions(&remote.setup, &RemoteDimmingSetup::DimmingPresetEnumChanged);
    QSignalSpy palette(&remote.setup, &RemoteDimmingSetup::ColorPaletteChanged);

    remote.setup.setDimmingPreset(QStringLiteral("K"));

    QCOMPARE(letters.count(), 1);
    QCOMPARE(positions.count(), 1);
    QCOMPARE(positions.at(0).at(0).toInt(), 1);
    QCOMPARE(palette.count(), 0);
}

// The replacement by "U" depends on the position changing. "Q" moves it from 0 to -1, so the
// letter becomes "U". "X" then finds it at -1 already, nothing changes on that side, and the
// letter stays as written.
void tst_remotedimmingsetup::unknownLetterStaysWhenPositionIsAlreadyUnknown()
{
    DefaultedRemoteDimming remote;
    remote.setup.setColorPalette(QStringLiteral("Q"));
    QCOMPARE(remote.setup.getColorPalette(), QStringLiteral("U"));
    QCOMPARE(remote.setup.getColorPaletteEnum(), -1);

    remote.setup.setColorPalette(QStringLiteral("X"));
    QCOMPARE(remote.setup.getColorPalette(), QStringLiteral("X"));
    QCOMPARE(remote.setup.getColorPaletteEnum(), -1);
}

void tst_remotedimmingsetup::changeOnlyAndAlwaysSignallingWrites()
{
    DefaultedRemoteDimming remote;
    QSignalSpy brightness(&remote.setup, &RemoteDimmingSetup::BrightnessPercentageChanged);
    QSignalSpy current(&remote.setup, &RemoteDimmingSetup::CurrentBrightnessPercentageChanged);
    QSignalSpy mode(&remote.setup, &RemoteDimmingSetup::OperationModeChanged);
    QSignalSpy ignore(&remote.setup, &RemoteDimmingSetup::IgnorePercentageInDdcChanged);

    // The first three writes repeat the current values. Both brightness properties stay silent,
    // while OperationMode signals although it was 0 before.
    remote.setup.setProperty("BrightnessPercentage", 50);
    remote.setup.setProperty("CurrentBrightnessPercentage", 50);
    remote.setup.setProperty("OperationMode", 0);
    remote.setup.setProperty("IgnorePercentageInDdc", 1);
    QCOMPARE(brightness.count(), 0);
    QCOMPARE(current.count(), 0);
    QCOMPARE(mode.count(), 1);
    QCOMPARE(ignore.count(), 1);

    // A real change must still signal, which shows that the silence above came from the equal
    // value and not from a dead signal.
    remote.setup.setBrightnessPercentage(70);
    QCOMPARE(brightness.count(), 1);
    QCOMPARE(remote.setup.getBrightnessPercentage(), 70);
}

QTEST_GUILESS_MAIN(tst_remotedimmingsetup)
#include "tst_remotedimmingsetup.moc"
