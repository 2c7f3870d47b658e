/*
 * Checks the tree of local settings under ESLocalSetup: its defaults, its loading and saving
 * through text files, and the copying of values between screen pages A and B. Each case first
 * creates a TestWorkDir, writes the settings files it needs, and then builds the root, because the
 * files are read during construction. It then drives getters, setters and signals and compares
 * them with the files left on disk. The list of files matters as much as the values, since it
 * shows which object was saved.
 */
#include "app/ratelimitedlog.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/localdimmingsetup.h"
#include "instrument/localdimmingsetupcontainer.h"
#include "instrument/remotedimmingsetup.h"
#include "settings/settingsfilewriter.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The path is relative, so it depends on the current directory of the process. The trailing slash
// is needed because the helpers append the file name directly.
const QString SettingsDir = QStringLiteral("Setup_Files/KVD 410/");

// Sorted by name, so that a result can be compared with a literal list. A directory that does not
// exist gives an empty list, which is how the cases see that nothing was saved.
QStringList settingsFiles()
{
    return QDir(SettingsDir).entryList(QDir::Files, QDir::Name);
}

// A failing QVERIFY returns from this helper, not from its caller: the case is marked as failed
// but runs on. The QFile destructor flushes and closes the file, so the content is complete before
// a caller builds the root.
void writeSettingsFile(const QString &objectName, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(SettingsDir));
    QFile file(SettingsDir + QStringLiteral("CU_") + objectName + QStringLiteral(".txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened gives a marker text and not an empty string, so a failed comparison
// tells an absent file from an empty one.
QString readSettingsFile(const QString &objectName)
{
    QFile file(SettingsDir + QStringLiteral("CU_") + objectName + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

// The search goes through all descendants of the container and gives null when no preset has that
// name. Callers that dereference the result directly rely on the preset names being fixed.
LocalDimmingSetup *preset(const ESLocalSetup &root, const QString &name)
{
    return root.getDimmingSetupContainer()->findChild<LocalDimmingSetup *>(name);
}

} // namespace

class tst_eslocalsetup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before the other slots. A slot whose name ends in _data is
    // not a case of its own: it fills the table for the slot with the same name without the
    // suffix.
    void initTestCase();
    void firstStartGivesPageAndPresetDefaults();
    void firstStartOfOtherLocalSettingsAndDisplay();
    void constructorWritesNoFileAndTreeWritesElevenLeaves();
    void filesAreReadAndResetAfterLoad();
    void valuesTheirTypeCannotHoldStartWithTheDefault_data();
    void valuesTheirTypeCannotHoldStartWithTheDefault();
    void pageLookupByLetter_data();
    void pageLookupByLetter();
    void pageAChangeReachesPageBAndSavesOnlyIt();
    void pageBOnlyFieldsDoNotReachPageA();
    void pageBSharedFieldsReachPageA();
    void equalValueCopiesNothing();
    void refreshOfEveryValueCopiesNothing();
    void restoreOfDefaultsOverLiveTree();
};

// The interval is set on a shared instance and so holds for the whole run. The cases read a file
// straight after calling a setter, without waiting in between.
void tst_eslocalsetup::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
}

void tst_eslocalsetup::firstStartGivesPageAndPresetDefaults()
{
    TestWorkDir dir;
    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));

    // Page B is left out because it starts with ShowPage and Echogram1 at 1, where these three
    // start at 0.
    for (const QString &page : {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}) {
        ESRuntimeScreenSetup *setup = root.getRuntimeScreenSetup(page);
        QCOMPARE(setup->getShowPage(), 0);
        QCOMPARE(setup->getEchogram1(), 0);
    }
    ESRuntimeScreenSetup *pageB = root.getRuntimeScreenSetupB();
    QCOMPARE(pageB->getShowPage(), 1);
    QCOMPARE(pageB->getEchogram1(), 1);
    // Everything else on page B is the class-info default, like page A.
    ESRuntimeScreenSetup *pageA = root.getRuntimeScreenSetupA();
    QCOMPARE(pageB->getPicSpeed(), 2);
    QCOMPARE(pageA->getPicSpeed(), 2);
    QCOMPARE(pageA->getDigitalFontSize(), 1);
    QCOMPARE(pageA->getEchogram2(), 1);
    QCOMPARE(pageA->getInformation2(), 13);
    QCOMPARE(pageA->getBottomBar3(), 8);
    QCOMPARE(pageA->getEchoColour(), 0);
    QVERIFY(!pageA->echoColourFromDimmingPreset);

    struct Expected
    {
        const char *name;
        int brightness;
        int palette;
        int colour;
    };
    const Expected presets[] = {{"DayDimmingSetup", 205, 4, 0},
                                {"TwilightDimmingSetup", 129, 2, 1},
                                {"NightDimmingSetup", 6, 5, 3},
                                {"OffDimmingSetup", 1, 5, 3}};
    // One colour per preset is enough here, because pages A, B and C share the same start value: 0
    // for day, 1 for twilight, 3 for night and off.
    for (const Expected &expected : presets) {
        LocalDimmingSetup *setup = preset(root, QString::fromLatin1(expected.name));
        // Stops before the null dereference below and prints which preset was not found.
        QVERIFY2(setup, expected.name);
        QCOMPARE(setup->getBrightness(), expected.brightness);
        QCOMPARE(setup->getColorPalette(), expected.palette);
        QCOMPARE(setup->getEchogramColorPageA(), expected.colour);
        QCOMPARE(setup->getEchogramColorPageB(), expected.colour);
        QCOMPARE(setup->getEchogramColorPageC(), expected.colour);
    }

    RemoteDimmingSetup *remote = root.getDimmingSetup();
    QCOMPARE(remote->getDimmingPreset(), QStringLiteral("D"));
    QCOMPARE(remote->getColorPalette(), QStringLiteral("D"));
    // The preset is held both as a letter and as a number, and the two have to agree from the
    // first start: D goes with 0.
    QCOMPARE(remote->getDimmingPresetEnum(), 0);
    QCOMPARE(remote->getIgnorePercentageInDdc(), 1);
    QCOMPARE(remote->getBrightnessPercentage(), 50);
    QVERIFY(remote->isPropertyValid(QStringLiteral("DimmingPreset")));
}

void tst_eslocalsetup::firstStartOfOtherLocalSettingsAndDisplay()
{
    TestWorkDir dir;
    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));

    ESOtherLocalSettings *other = root.getOtherLocalSettings();
    QCOMPARE(other->getHistoryRange(), 6);
    QCOMPARE(other->getHistoryRangeValue(), 500.0);
    QCOMPARE(other->getScopeRangeY(), 20.0);
    QCOMPARE(other->getShowMarksOnHistoryScreen(), 3);
    QCOMPARE(other->getNmeaPort1Status(), 0);
    QCOMPARE(other->getNMEALoopTest(), 0);

    CU_R550_Setup *display = root.getDisplaySetup();
    QCOMPARE(display->getSoftwareVersion(), QStringLiteral("SW-R557_1.1.0.9"));
    QCOMPARE(display->getDisplaySerialNumber(), 99999u);
    QCOMPARE(display->getLocalSFI(), QStringLiteral("SD1235"));
    QCOMPARE(display->getPairedSFI(), QStringLiteral("SD0105"));
    QCOMPARE(display->getGroup(), 3);
    QCOMPARE(display->getSystemName(), QStringLiteral("Vorlund_Display"));
    QCOMPARE(display->getIP(), QStringLiteral("-/-"));
    QCOMPARE(display->getCalibrateTouchScreen(), 0);
}

// Eleven is four screen pages, four dimming presets and the three single objects DimmingSetup,
// DisplaySetup and OtherLocalSettings. The root and the preset container get no file of their own.
// A new leaf in the tree has to be added to the list in name order.
void tst_eslocalsetup::constructorWritesNoFileAndTreeWritesElevenLeaves()
{
    TestWorkDir dir;
    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));
    QCOMPARE(settingsFiles(), QStringList());

    root.writeAllToFiles();
    const QStringList expected = {
        QStringLiteral("CU_DayDimmingSetup.txt"),      QStringLiteral("CU_DimmingSetup.txt"),
        QStringLiteral("CU_DisplaySetup.txt"),         QStringLiteral("CU_NightDimmingSetup.txt"),
        QStringLiteral("CU_OffDimmingSetup.txt"),      QStringLiteral("CU_OtherLocalSettings.txt"),
        QStringLiteral("CU_RuntimeScreenSetupA.txt"),  QStringLiteral("CU_RuntimeScreenSetupB.txt"),
        QStringLiteral("CU_RuntimeScreenSetupC.txt"),  QStringLiteral("CU_RuntimeScreenSetupD.txt"),
        QStringLiteral("CU_TwilightDimmingSetup.txt"),
    };
    QCOMPARE(settingsFiles(), expected);
    // Compares the whole text, and so pins the file format: name=value pairs joined by commas, in
    // a fixed order, with no comma at the end.
    QCOMPARE(readSettingsFile(QStringLiteral("DimmingSetup")),
             QStringLiteral("OperationMode=0,IgnorePercentageInDdc=1,DimmingPreset=D,BrightnessPercentage=50,"
                            "ColorPalette=D,CurrentBrightnessPercentage=50,DimmingPresetEnum=0,ColorPaletteEnum=0"));
}

void tst_eslocalsetup::filesAreReadAndResetAfterLoad()
{
    TestWorkDir dir;
    writeSettingsFile(QStringLiteral("DisplaySetup"),
                      "SoftwareVersion=SW-R557_1.0.0.3,CalibrateTouchScreen=1,LocalSFI=SD4321,"
                      "DisplaySerialNumber=12345,Group=5");
    writeSettingsFile(QStringLiteral("RuntimeScreenSetupA"), "PicSpeed=5,DepthValue=2");
    // Both values differ from page B's start value of 1. After loading, ShowPage keeps the 0 from
    // the file while Echogram1 is back at 1, so the reset touches one and not the other.
    writeSettingsFile(QStringLiteral("RuntimeScreenSetupB"), "Echogram1=0,ShowPage=0,PicSpeed=1");
    writeSettingsFile(QStringLiteral("NightDimmingSetup"), "Brightness=40");

    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));

    CU_R550_Setup *display = root.getDisplaySetup();
    QCOMPARE(display->getCalibrateTouchScreen(), 0);
    QCOMPARE(display->getSoftwareVersion(), QStringLiteral("SW-R557_1.1.0.9"));
    QCOMPARE(display->getLocalSFI(), QStringLiteral("SD4321"));
    // The file has no entry for this field. SD1235 is what LocalSFI holds on a first start, before
    // the file's SD4321 takes its place.
    QCOMPARE(display->getPreviousLocalSFI(), QStringLiteral("SD1235"));
    QCOMPARE(display->getDisplaySerialNumber(), 12345u);
    QCOMPARE(display->getGroup(), 5);

    // Loading copies nothing between the pages: the links come after it.
    QCOMPARE(root.getRuntimeScreenSetupA()->getPicSpeed(), 5);
    QCOMPARE(root.getRuntimeScreenSetupA()->getDepthValue(), 2);
    QCOMPARE(root.getRuntimeScreenSetupB()->getPicSpeed(), 1);
    QCOMPARE(root.getRuntimeScreenSetupB()->getDepthValue(), 0);
    QCOMPARE(root.getRuntimeScreenSetupB()->getShowPage(), 0);
    QCOMPARE(root.getRuntimeScreenSetupB()->getEchogram1(), 1);
    QCOMPARE(preset(root, QStringLiteral("NightDimmingSetup"))->getBrightness(), 40);

    // The reset after loading is not saved.
    QVERIFY(readSettingsFile(QStringLiteral("DisplaySetup")).contains(QLatin1String("CalibrateTouchScreen=1")));
    QVERIFY(readSettingsFile(QStringLiteral("RuntimeScreenSetupB")).contains(QLatin1String("Echogram1=0")));
}

// Each row names an object, a property, a bad value, the reason expected in the log, and a valid
// name=value pair that stands after the bad one in the same file.
void tst_eslocalsetup::valuesTheirTypeCannotHoldStartWithTheDefault_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("neighbour");

    // Entries count from 0, so a list of 2 takes 0 and 1. The next row tests the other end with
    // -1.
    QTest::newRow("page shown, no such entry") << "RuntimeScreenSetupA" << "ShowPage" << "99999"
                                               << "no entry 99999 in its list of 2" << "DepthValue=2";
    QTest::newRow("picture speed before the list") << "RuntimeScreenSetupA" << "PicSpeed" << "-1"
                                                   << "no entry -1 in its list of 7" << "DepthValue=2";
    // This number still fits in an int, so reading it as a number succeeds and the list check has
    // to refuse it.
    QTest::newRow("mark type, largest int") << "RuntimeScreenSetupB" << "MarkTypeToShow" << "2147483647"
                                            << "no entry 2147483647 in its list of 4" << "DepthValue=2";
    // Text such as inf can be read as a double, so a successful conversion alone is not enough to
    // accept the value.
    QTest::newRow("scope range, infinite") << "OtherLocalSettings" << "ScopeRangeY" << "inf"
                                           << "not a finite number" << "HistoryRangeValue=5.5";
    QTest::newRow("language, no such entry") << "DisplaySetup" << "Language" << "99999"
                                             << "no entry 99999 in its list of 1" << "SystemName=Bridge7";
}

// A value a file holds that its property cannot take leaves the default at
// start-up, and a line says so; the file's other values are read.
void tst_eslocalsetup::valuesTheirTypeCannotHoldStartWithTheDefault()
{
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, why);
    QFETCH(QString, neighbour);
    // The log limiter is a shared instance that lives on from row to row, so its period is set
    // before a tree is built that may write messages.
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
    const QByteArray name = property.toLatin1();
    // Finds the object by name through the common base class, so that one slot can test pages,
    // display and other settings alike and read their values as Qt properties.
    const auto settingsOf = [&](const ESLocalSetup &root) { return root.findChild<SerializableClass *>(object); };

    // The default is taken from a tree without files, so the table need not repeat it. The inner
    // block destroys that tree and its directory before the second ones are created; the QVariant
    // outlives both.
    QVariant defaultValue;
    {
        TestWorkDir fresh;
        ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));
        defaultValue = settingsOf(root)->property(name.constData());
    }
    TestWorkDir dir;
    // For the first row the file reads ShowPage=99999,DepthValue=2. The bad value comes first, so
    // the neighbour is read only if loading goes on after a refusal.
    writeSettingsFile(object, (property + QLatin1Char('=') + value + QLatin1Char(',') + neighbour).toLatin1());
    // Has to exist before the root, because the message is written while the constructor loads the
    // files.
    MessageCapture log;
    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));

    SerializableClass *settings = settingsOf(root);
    QCOMPARE(settings->property(name.constData()), defaultValue);
    // Comparing the whole filtered list demands exactly one such line. In the first row it names
    // RuntimeScreenSetupA.ShowPage=99999, gives the file and the reason, and ends with "it stays
    // 0".
    QCOMPARE(log.messages().filter(QStringLiteral("Value not accepted")),
             QStringList{QStringLiteral("Value not accepted: %1.%2=%3 in %4CU_%1.txt (%5); it stays %6")
                             .arg(object, property, value, SettingsDir, why, defaultValue.toString())});
    // Splits the pair at the equals sign: HistoryRangeValue=5.5 gives the property name and the
    // text 5.5, which is compared with the property converted to text.
    const QByteArray neighbourName = neighbour.section(QLatin1Char('='), 0, 0).toLatin1();
    QCOMPARE(settings->property(neighbourName.constData()).toString(), neighbour.section(QLatin1Char('='), 1));
}

// An empty object name stands for a lookup that must give null. The letter has to match exactly:
// lower case, two letters, an empty text and an unknown letter all find nothing.
void tst_eslocalsetup::pageLookupByLetter_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("objectName");

    QTest::newRow("A") << QStringLiteral("A") << QStringLiteral("RuntimeScreenSetupA");
    QTest::newRow("B") << QStringLiteral("B") << QStringLiteral("RuntimeScreenSetupB");
    QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("RuntimeScreenSetupC");
    QTest::newRow("D") << QStringLiteral("D") << QStringLiteral("RuntimeScreenSetupD");
    QTest::newRow("lower case") << QStringLiteral("a") << QString();
    QTest::newRow("two letters") << QStringLiteral("AB") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("E") << QStringLiteral("E") << QString();
}

void tst_eslocalsetup::pageLookupByLetter()
{
    QFETCH(QString, page);
    QFETCH(QString, objectName);

    TestWorkDir dir;
    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));
    ESRuntimeScreenSetup *setup = root.getRuntimeScreenSetup(page);
    if (objectName.isEmpty()) {
        QCOMPARE(setup, nullptr);
        return;
    }
    QVERIFY(setup);
    QCOMPARE(setup->objectName(), objectName);
    // The page is a direct child of the root, which therefore deletes it; a caller must not delete
    // it or keep it longer than the root.
    QCOMPARE(setup->parent(), &root);
}

void tst_eslocalsetup::pageAChangeReachesPageBAndSavesOnlyIt()
{
    TestWorkDir dir;
    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));
    ESRuntimeScreenSetup *pageA = root.getRuntimeScreenSetupA();
    ESRuntimeScreenSetup *pageB = root.getRuntimeScreenSetupB();
    // The spies are attached after construction, so they count nothing that was emitted during
    // loading.
    QSignalSpy onA(pageA, &ESRuntimeScreenSetup::PicSpeedChanged);
    QSignalSpy onB(pageB, &ESRuntimeScreenSetup::PicSpeedChanged);

    // Sets the value by property name, which has to trigger the link in the same way as a direct
    // call of the setter.
    QVERIFY(pageA->setProperty("PicSpeed", 4));

    QCOMPARE(pageB->getPicSpeed(), 4);
    QCOMPARE(onB.count(), 1);
    // The copy comes back to A as an equal value and stops there.
    QCOMPARE(onA.count(), 1);
    // A setter does not save its own object. It is the copy into the other page that saves, and it
    // saves the page that received the value, so there is no file for page A.
    QCOMPARE(settingsFiles(), QStringList{QStringLiteral("CU_RuntimeScreenSetupB.txt")});
    // The commas on both sides keep the text from matching a longer number such as 40 or a longer
    // name that ends in PicSpeed.
    QVERIFY(readSettingsFile(QStringLiteral("RuntimeScreenSetupB")).contains(QLatin1String(",PicSpeed=4,")));
}

void tst_eslocalsetup::pageBOnlyFieldsDoNotReachPageA()
{
    TestWorkDir dir;
    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));
    ESRuntimeScreenSetup *pageA = root.getRuntimeScreenSetupA();
    ESRuntimeScreenSetup *pageB = root.getRuntimeScreenSetupB();

    // These two fields are copied from A to B but not back, so page B may differ from page A until
    // A changes them again.
    pageB->setDepthValue(2);
    pageB->setInformation1(3);
    QCOMPARE(pageA->getDepthValue(), 0);
    QCOMPARE(pageA->getInformation1(), 9);
    // No copy took place, and so nothing was saved.
    QCOMPARE(settingsFiles(), QStringList());

    // The next change on page A overwrites page B.
    pageA->setDepthValue(1);
    QCOMPARE(pageB->getDepthValue(), 1);

    // Never copied in either direction.
    pageA->setShowPage(1);
    pageA->setEchogram2(2);
    pageA->setProperty("DigitalFontSize", 3);
    pageB->setEchogramSplit(1);
    QCOMPARE(pageB->getEchogram2(), 1);
    QCOMPARE(pageB->getDigitalFontSize(), 1);
    QCOMPARE(pageA->getEchogramSplit(), 0);
    // Page B starts with ShowPage 1, the same value page A was given above. Moving B to 0 makes
    // the two differ, so that a copy from A would show.
    pageB->setShowPage(0);
    pageA->setShowPage(1);
    QCOMPARE(pageB->getShowPage(), 0);

    // Pages C and D are not linked.
    root.getRuntimeScreenSetupC()->setPicSpeed(6);
    QCOMPARE(pageA->getPicSpeed(), 2);
    pageA->setPicSpeed(5);
    QCOMPARE(root.getRuntimeScreenSetupD()->getPicSpeed(), 2);
}

// These four fields are linked in both directions. Here page B is the source, so page A is the
// page that is saved, and page B's own change leaves no file.
void tst_eslocalsetup::pageBSharedFieldsReachPageA()
{
    TestWorkDir dir;
    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));
    ESRuntimeScreenSetup *pageA = root.getRuntimeScreenSetupA();
    ESRuntimeScreenSetup *pageB = root.getRuntimeScreenSetupB();

    pageB->setEchoColour(3);
    pageB->setShowMarks(0);
    pageB->setMarkTypeToShow(2);
    pageB->setPicSpeed(6);
    QCOMPARE(pageA->getEchoColour(), 3);
    QCOMPARE(pageA->getShowMarks(), 0);
    QCOMPARE(pageA->getMarkTypeToShow(), 2);
    QCOMPARE(pageA->getPicSpeed(), 6);
    QCOMPARE(settingsFiles(), QStringList{QStringLiteral("CU_RuntimeScreenSetupA.txt")});
}

void tst_eslocalsetup::equalValueCopiesNothing()
{
    TestWorkDir dir;
    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));
    QSignalSpy onB(root.getRuntimeScreenSetupB(), &ESRuntimeScreenSetup::PicSpeedChanged);

    // Page A already holds 2 from the defaults, so this call changes nothing. The same rule ends
    // the round trip between the linked pages, which would otherwise keep copying to each other.
    root.getRuntimeScreenSetupA()->setPicSpeed(2);

    QCOMPARE(onB.count(), 0);
    QCOMPARE(settingsFiles(), QStringList());
}

// The start-up announces every value again so that the screens show them;
// that is no change of page A, and page B keeps its own values and file.
void tst_eslocalsetup::refreshOfEveryValueCopiesNothing()
{
    TestWorkDir dir;
    // The two files disagree on PicSpeed and EchoColour, and page B has no DepthValue, so a copy
    // in either direction would be visible.
    writeSettingsFile(QStringLiteral("RuntimeScreenSetupA"), "PicSpeed=3,DepthValue=2,EchoColour=1");
    writeSettingsFile(QStringLiteral("RuntimeScreenSetupB"), "PicSpeed=4,EchoColour=2");
    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));
    ESRuntimeScreenSetup *pageA = root.getRuntimeScreenSetupA();
    ESRuntimeScreenSetup *pageB = root.getRuntimeScreenSetupB();
    QSignalSpy speedA(pageA, &ESRuntimeScreenSetup::PicSpeedChanged);

    // The change signal is emitted although the value is the same, as the spy's count of 2 shows.
    // A link therefore cannot take the signal alone as proof of a change. The second call checks
    // that the first has not altered what the links compare with.
    root.emitAllPropertyNotifySignals();
    root.emitAllPropertyNotifySignals();

    QCOMPARE(speedA.count(), 2);
    QCOMPARE(pageA->getPicSpeed(), 3);
    QCOMPARE(pageB->getPicSpeed(), 4);
    QCOMPARE(pageB->getDepthValue(), 0);
    QCOMPARE(pageB->getEchoColour(), 2);
    QCOMPARE(pageA->getEchoColour(), 1);
    // A save writes the other fields too, so finding the short text unchanged shows that the file
    // was not written again.
    QCOMPARE(readSettingsFile(QStringLiteral("RuntimeScreenSetupA")),
             QStringLiteral("PicSpeed=3,DepthValue=2,EchoColour=1"));
    QCOMPARE(readSettingsFile(QStringLiteral("RuntimeScreenSetupB")), QStringLiteral("PicSpeed=4,EchoColour=2"));

    // A change after it is copied as before, both ways.
    pageA->setPicSpeed(5);
    // The values run 3 to 5 on A, 5 to 4 on B, then 4 to 3 on A. The last step returns A to the
    // value it had during the refresh and must still count as a change.
    QCOMPARE(pageB->getPicSpeed(), 5);
    pageB->setPicSpeed(4);
    QCOMPARE(pageA->getPicSpeed(), 4);
    pageA->setPicSpeed(3);
    QCOMPARE(pageB->getPicSpeed(), 3);
}

void tst_eslocalsetup::restoreOfDefaultsOverLiveTree()
{
    TestWorkDir dir;
    ESLocalSetup root(nullptr, QStringLiteral("ESLocalSetup"));
    ESRuntimeScreenSetup *pageA = root.getRuntimeScreenSetupA();
    ESRuntimeScreenSetup *pageB = root.getRuntimeScreenSetupB();
    // Travels to page B as well, while the EchogramSplit and ShowPage set on page B below stay
    // there. Both pages thus have something to restore.
    pageA->setEchoColour(2);
    pageB->setEchogramSplit(1);
    pageB->setShowPage(0);
    preset(root, QStringLiteral("DayDimmingSetup"))->setBrightness(17);

    // The tree stays linked while the defaults are put back, so the restore itself can set off
    // copies and saves.
    root.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());

    for (ESRuntimeScreenSetup *page : {pageA, pageB}) {
        QCOMPARE(page->getEchoColour(), 0);
        QCOMPARE(page->getEchogramSplit(), 0);
    }
    // Page B gets back its own start value of 1, not the 0 of the other pages, and the day preset
    // likewise returns from 17 to its own 205.
    QCOMPARE(pageB->getShowPage(), 1);
    QCOMPARE(preset(root, QStringLiteral("DayDimmingSetup"))->getBrightness(), 205);
    // The live links copied page A's restored colour into page B and saved it.
    QVERIFY(readSettingsFile(QStringLiteral("RuntimeScreenSetupB")).contains(QLatin1String(",EchoColour=0,")));
}

// Runs the cases with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_eslocalsetup)
#include "tst_eslocalsetup.moc"
