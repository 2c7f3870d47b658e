/*
 * Checks that DimmingController keeps a brightness level between 0 and 255 in memory and writes it
 * to the backlight device only when told to. Changing the level and applying it are separate
 * steps, so the level tests need no device. The tests that apply point the controller to a path in
 * a test folder first.
 */
#include "devices/dimmingcontroller.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QFile>
#include <QtTest>

class tst_dimmingcontroller : public QObject
{
    Q_OBJECT

private slots:
    void initSetsMiddleLevel();
    void levelChanges_data();
    void levelChanges();
    void applyWritesLevelToDevice();
    void applyToMissingDeviceFails();
};

void tst_dimmingcontroller::initSetsMiddleLevel()
{
    DimmingController dimming;
    QVERIFY(dimming.init());
    QCOMPARE(dimming.brightness(), 128);
}

// Names the call a data row makes. The two ByOne steps use the default argument, so the value in
// their rows is not used.
enum class Step { Set, Increase, Decrease, IncreaseByOne, DecreaseByOne };
Q_DECLARE_METATYPE(Step)

void tst_dimmingcontroller::levelChanges_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("level");

    QTest::newRow("set within range") << 128 << Step::Set << 40 << 40;
    QTest::newRow("set above range clamps") << 128 << Step::Set << 300 << 255;
    QTest::newRow("set below range clamps") << 128 << Step::Set << -5 << 0;
    QTest::newRow("set to current level") << 128 << Step::Set << 128 << 128;
    QTest::newRow("increase by nothing") << 128 << Step::Increase << 0 << 128;
    QTest::newRow("increase past top clamps") << 250 << Step::Increase << 10 << 255;
    // 250 + INT_MAX does not fit in an int, so a plain int sum would overflow before it could be
    // clamped to 255.
    QTest::newRow("increase by huge delta clamps") << 250 << Step::Increase << INT_MAX << 255;
    QTest::newRow("increase by one") << 128 << Step::IncreaseByOne << 0 << 129;
    QTest::newRow("decrease past bottom clamps") << 3 << Step::Decrease << 10 << 0;
    QTest::newRow("decrease by huge delta clamps") << 3 << Step::Decrease << INT_MAX << 0;
    QTest::newRow("decrease by one at bottom") << 0 << Step::DecreaseByOne << 0 << 0;
    QTest::newRow("negative increase lowers") << 128 << Step::Increase << -28 << 100;
}

void tst_dimmingcontroller::levelChanges()
{
    QFETCH(int, start);
    QFETCH(Step, step);
    QFETCH(int, value);
    QFETCH(int, level);

    DimmingController dimming;
    dimming.init();
    dimming.setBrightness(start);
    // Guards the row itself: a start outside 0 to 255 would be clamped, and the step would begin
    // from another level.
    QCOMPARE(dimming.brightness(), start);

    switch (step) {
    case Step::Set:
        dimming.setBrightness(value);
        break;
    case Step::Increase:
        dimming.increaseBrightness(value);
        break;
    case Step::Decrease:
        dimming.decreaseBrightness(value);
        break;
    case Step::IncreaseByOne:
        dimming.increaseBrightness();
        break;
    case Step::DecreaseByOne:
        dimming.decreaseBrightness();
        break;
    }
    QCOMPARE(dimming.brightness(), level);
}

void tst_dimmingcontroller::applyWritesLevelToDevice()
{
    TestWorkDir dir;
    QVERIFY(dir.isValid());
    const QString device = dir.filePath(QStringLiteral("brightness"));

    DimmingController dimming;
    // The default is only compared, then replaced before anything is applied, so the machine's
    // real backlight is not touched.
    QCOMPARE(dimming.backlightPath(), QStringLiteral("/sys/class/backlight/backlight/brightness"));
    dimming.setBacklightPath(device);
    dimming.init();
    QVERIFY(dimming.applyBrightness());

    QFile written(device);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("128\n"));
    // An open QFile cannot be opened again, and the next read has to start at the beginning of the
    // file.
    written.close();

    // The slots keep the level only; nothing reaches the device until applied.
    dimming.setBrightness(7);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("128\n"));
    written.close();

    QVERIFY(dimming.applyBrightness());
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The shorter text must replace the old one in full; written over 128 without truncation it
    // would leave a stray 8 on a second line.
    QCOMPARE(written.readAll(), QByteArray("7\n"));
}

void tst_dimmingcontroller::applyToMissingDeviceFails()
{
    TestWorkDir dir;
    QVERIFY(dir.isValid());
    // The parent folders do not exist, so the file cannot be created: the call has to return false
    // and log the path.
    const QString device = dir.filePath(QStringLiteral("no/such/folder/brightness"));

    DimmingController dimming;
    dimming.setBacklightPath(device);
    dimming.init();
    MessageCapture capture;
    QVERIFY(!dimming.applyBrightness());
    QVERIFY(capture.contains(QStringLiteral("Cannot write backlight level to ") + device));
    QVERIFY(!QFile::exists(device));
}

QTEST_GUILESS_MAIN(tst_dimmingcontroller)
#include "tst_dimmingcontroller.moc"
