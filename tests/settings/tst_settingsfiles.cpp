/*
 * Exercises saving and loading of settings objects against real files in a temporary working
 * directory. A case builds a small object tree, saves it or puts hand-written bytes in its place,
 * reads it back, and compares values, validity flags, file bytes and captured log lines. Three
 * themes run through the cases: the text format, the exclusion maps for defaults and for reading,
 * and what happens when a file is damaged or a disk is full. File paths are relative, so the
 * working directory must be in place before an object is built or a file is touched. Write delay
 * and log summing are switched off once at the start, which lets a case inspect files and messages
 * straight after a call.
 */
#include "app/ratelimitedlog.h"
#include "settings/settingsfilewriter.h"
#include "support/demosettings.h"
#include "support/messagecapture.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"
#include "support/throwntext.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTextCodec>
#include <QtTest>

// Initialised with the other statics, so the call runs before main() creates the application
// object and before any case asks for a SmallVolume.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// Relative to the current directory, so each case sees its own copy of the folder. File names are
// appended directly, which is why the trailing slash has to stay.
const QString SettingsDir = QStringLiteral("Setup_Files/KVD 410/");

// Shared by the setCustomDefaults() overrides below, which append their object name. It carries
// over from call to call, so clear it before each run whose order is compared.
QStringList g_customDefaultsOrder;

// A file that cannot be opened yields a marker text instead of an empty string, so a comparison
// can tell "not there" from "there but empty".
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

// QFile creates no folders, so the parent folder must exist. A failing QVERIFY records the failure
// but returns from this helper alone; the calling case carries on.
void writeText(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Same marker as readText(), but without UTF-8 decoding, which would replace invalid sequences and
// make different random contents look alike.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> folderBytes(const QString &folder)
{
    // QMap sorts by file name, so keys() can be compared with a fixed list. Hidden files are
    // included so that a leftover temporary file also shows up as a difference. The folder must
    // end in a slash.
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readBytes(folder + name));
    return files;
}

// A leaf that records when its custom defaults are applied. The base version is not called, so the
// values checked afterwards come from the class-info defaults.
class OrderedLimits : public DemoLimits
{
    Q_OBJECT

public:
    using DemoLimits::DemoLimits;
    void setCustomDefaults() override { g_customDefaultsOrder.append(objectName()); }
};

// The same recording for an object with children. Its inner Limits is not an OrderedLimits and
// leaves no entry, which is why the expected order lists Left, Right and Pair but not Limits.
class OrderedSetup : public DemoSetup
{
    Q_OBJECT

public:
    using DemoSetup::DemoSetup;
    void setCustomDefaults() override { g_customDefaultsOrder.append(objectName()); }
};

// Pair -> Left (leaf), Right (DemoSetup) -> Limits (leaf)
class Pair : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(OrderedLimits *Left READ getLeft CONSTANT)
    Q_PROPERTY(OrderedSetup *Right READ getRight CONSTANT)

public:
    // Both children get this object as parent, so Qt deletes them with it and the raw pointers
    // stay valid for its whole life. Left is created before Right, matching the order the
    // recursion is expected to visit them.
    Pair(QObject *parent, const QString &name)
        : SetupSerializableClass(parent, name),
          m_left(new OrderedLimits(this, QStringLiteral("Left"))),
          m_right(new OrderedSetup(this, QStringLiteral("Right")))
    {
    }
    OrderedLimits *getLeft() const { return m_left; }
    OrderedSetup *getRight() const { return m_right; }
    void setCustomDefaults() override { g_customDefaultsOrder.append(objectName()); }

private:
    OrderedLimits *m_left;
    OrderedSetup *m_right;
};

// One property for each form of class-info description. An entry belongs to the property of the
// same name, so the two names have to be changed together; Undescribed deliberately has no entry.
class Described : public LocalSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("EnumWithout", "type=enum name=EnumWithout enumList=a;b")
    Q_CLASSINFO("NumericValue", "type=value name=NumericValue isNumeric=true")
    Q_CLASSINFO("TextValue", "type=value name=TextValue isNumeric=false")
    Q_CLASSINFO("Explicit", "type=enum name=Explicit defaultValue=10.0")
    Q_CLASSINFO("Neither", "type=runtime name=Neither")
    Q_CLASSINFO("LaterWins", "defaultValue=1 type=value defaultValue=2")
    Q_CLASSINFO("CutAtSecondEquals", "type=value defaultValue=5=6")
    Q_PROPERTY(int EnumWithout MEMBER m_enumWithout)
    Q_PROPERTY(double NumericValue MEMBER m_numericValue)
    Q_PROPERTY(QString TextValue MEMBER m_textValue)
    Q_PROPERTY(double Explicit MEMBER m_explicit)
    Q_PROPERTY(QString Neither MEMBER m_neither)
    Q_PROPERTY(int LaterWins MEMBER m_laterWins)
    Q_PROPERTY(int CutAtSecondEquals MEMBER m_cut)
    Q_PROPERTY(int Undescribed MEMBER m_undescribed)

public:
    Described(QObject *parent, const QString &name) : LocalSerializableClass(parent, name) {}

    // The start values 7 and "x" differ from every default the test expects, so a property that
    // was skipped cannot pass for one that was set.
    int m_enumWithout = 7;
    double m_numericValue = 7;
    QString m_textValue = QStringLiteral("x");
    double m_explicit = 7;
    QString m_neither = QStringLiteral("x");
    int m_laterWins = 7;
    int m_cut = 7;
    int m_undescribed = 7;
};

// The text 2.5 does not convert to an int, and it sits between two good defaults. First and Third
// therefore show how far the walk over the properties got before it stopped.
class BadDefault : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("First", "type=value defaultValue=3")
    Q_CLASSINFO("Second", "type=value defaultValue=2.5")
    Q_CLASSINFO("Third", "type=value defaultValue=4")
    Q_PROPERTY(int First MEMBER m_first)
    Q_PROPERTY(int Second MEMBER m_second)
    Q_PROPERTY(int Third MEMBER m_third)

public:
    BadDefault(QObject *parent, const QString &name) : SetupSerializableClass(parent, name) {}

    // Zero differs from the described defaults 3 and 4, so it means "not reached".
    int m_first = 0;
    int m_second = 0;
    int m_third = 0;
};

} // namespace

// Qt Test runs initTestCase() first and then the other private slots in the order declared here. A
// slot ending in _data is not a case itself: it supplies the rows for the slot of the same name
// without the suffix.
class tst_settingsfiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void leavesWriteTheirFiles();
    void writeFailuresAreLogged();
    void readingBackRestoresValuesAndValidity();
    void fileTexts_data();
    void fileTexts();
    void missingFileKeepsValues();
    void fileIsNotProtectedByTimestamps();
    void classInfoDefaults();
    void defaultThatDoesNotConvertThrows();
    void exclusionMapsForDefaults();
    void exclusionMapsForFiles();
    void restoreWritesDefaultsToFiles();
    void fullVolumeKeepsEverySettingsFile();
    void damagedFileIsReportedAndKept_data();
    void damagedFileIsReportedAndKept();
    void damagedFileElsewhereIsOnlyReported();
    void sameDamageKeptOnce();
    void textValuesReadBackAsSaved_data();
    void textValuesReadBackAsSaved();
    void textValuesAFileCannotKeepAreRefused_data();
    void textValuesAFileCannotKeepAreRefused();
};

void tst_settingsfiles::leavesWriteTheirFiles()
{
    // Declared before the settings objects, so their relative paths resolve inside it and they are
    // destroyed before it is.
    TestWorkDir dir;
    DemoSetup setup(nullptr, QStringLiteral("DemoSetup"));
    setup.getLimits()->setLow(1.0);
    setup.getLimits()->setHigh(9.75);
    setup.writeAllToFiles();
    // A leaf inside a tree writes its tokens without header; the container writes nothing.
    QCOMPARE(readText(SettingsDir + QStringLiteral("JB_Limits.txt")), QStringLiteral("Low=1.00,High=9.75"));
    QVERIFY(!QFile::exists(SettingsDir + QStringLiteral("JB_DemoSetup.txt")));

    // Saving a single leaf must give the same headerless form as saving the whole tree: the header
    // depends on having a parent, not on which method was called.
    setup.getLimits()->setHigh(5.0);
    setup.getLimits()->saveToFile();
    QCOMPARE(readText(SettingsDir + QStringLiteral("JB_Limits.txt")), QStringLiteral("Low=1.00,High=5.00"));
    setup.saveToFile();
    QVERIFY(!QFile::exists(SettingsDir + QStringLiteral("JB_DemoSetup.txt")));

    // Without a parent the leaf puts its type in front of the values. High was not set and is
    // still written, as 0.00.
    DemoLimits top(nullptr, QStringLiteral("Top"));
    top.saveToFile();
    QCOMPARE(readText(SettingsDir + QStringLiteral("JB_Top.txt")), QStringLiteral("Type_Setup,Low=0.00,High=0.00"));

    // This class uses another file prefix, CU_ instead of JB_, and another header. Level is an
    // integer and appears without decimals.
    DemoLocal local(nullptr, QStringLiteral("Panel"));
    local.setLabel(QStringLiteral("Aft"));
    local.saveToFile();
    QCOMPARE(readText(SettingsDir + QStringLiteral("CU_Panel.txt")), QStringLiteral("Type_LocalSetup,Label=Aft,Level=0"));

    // Another directory, as saved setup sets use.
    QVERIFY(QDir().mkpath(QStringLiteral("Elsewhere")));
    setup.writeAllChildrenToFiles(QStringLiteral("Elsewhere/"));
    QCOMPARE(readText(QStringLiteral("Elsewhere/JB_Limits.txt")), QStringLiteral("Low=1.00,High=5.00"));

    // Saving a runtime object leaves no file. Comparing the complete folder listing proves it
    // whatever name such a file might have had.
    DemoRuntime runtime(nullptr, QStringLiteral("Runtime"));
    runtime.saveToFile();
    QCOMPARE(QDir(SettingsDir).entryList(QDir::Files),
             (QStringList{QStringLiteral("CU_Panel.txt"), QStringLiteral("JB_Limits.txt"), QStringLiteral("JB_Top.txt")}));
}

void tst_settingsfiles::writeFailuresAreLogged()
{
    TestWorkDir dir;
    MessageCapture capture;
    DemoLimits limits(nullptr, QStringLiteral("Limits"));
    // A directory that occupies the file's name makes the save fail even for a root user, whom
    // read-only permission bits would not stop.
    QVERIFY(QDir().mkpath(SettingsDir + QStringLiteral("JB_Limits.txt")));
    limits.saveToFile();
    // The expected text stops after the path and ": ", so the system's reason that follows may
    // differ between platforms.
    const QString notSaved = QStringLiteral("File not saved, the old one is kept: Setup_Files/KVD 410/");
    QVERIFY(capture.contains(notSaved + QStringLiteral("JB_Limits.txt: ")));
    QVERIFY(QFileInfo(SettingsDir + QStringLiteral("JB_Limits.txt")).isDir());

    // A second, fresh directory while the first is still alive. Locals are destroyed in reverse
    // order, so this one goes first.
    TestWorkDir blocked;
    // A plain file named like the upper folder makes it impossible to create anything below it.
    writeText(QStringLiteral("Setup_Files"), "not a directory");
    capture.clear();
    // The folder is created when an object is constructed, so the blocking file and the capture
    // must both be in place by now.
    DemoLimits homeless(nullptr, QStringLiteral("Homeless"));
    QVERIFY(capture.contains(QStringLiteral("Problem creating settings directory: Setup_Files/KVD 410")));
    homeless.saveToFile();
    QVERIFY(capture.contains(notSaved + QStringLiteral("JB_Homeless.txt: ")));
}

void tst_settingsfiles::readingBackRestoresValuesAndValidity()
{
    TestWorkDir dir;
    Pair source(nullptr, QStringLiteral("Pair"));
    source.getLeft()->setLow(1.25);
    source.getLeft()->setHigh(-7.5);
    source.getRight()->getLimits()->setLow(3.0);
    source.getRight()->setGain(8.0);
    source.writeAllToFiles();

    // File names derive from object names, so a second tree with the same names finds the files of
    // the first. Its values start at zero, which makes each restored number come from disk.
    Pair target(nullptr, QStringLiteral("Pair"));
    target.readAllFromFiles({});
    QCOMPARE(target.getLeft()->getLow(), 1.25);
    QCOMPARE(target.getLeft()->getHigh(), -7.5);
    QCOMPARE(target.getRight()->getLimits()->getLow(), 3.0);
    // High of the inner Limits was not set in the source, so its file holds 0.00. It still becomes
    // valid: being read from a file sets the flag, not having a value other than zero.
    QVERIFY(target.getLeft()->isPropertyValid(QStringLiteral("Low")));
    QVERIFY(target.getRight()->getLimits()->isPropertyValid(QStringLiteral("High")));
    // Plain values of a container travel in texts only, never in files.
    QCOMPARE(target.getRight()->getGain(), 0.0);
}

// Read the expected columns against the start values Bridge and 1 set in fileTexts(). Where a row
// expects one of these with an I, the text gave no usable value, so the old one stays and is
// flagged invalid.
void tst_settingsfiles::fileTexts_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("validity");

    // validity: one letter per property, Label then Level: V valid, I invalid.
    QTest::newRow("with header") << QByteArray("Type_LocalSetup,Label=Aft,Level=2") << "Aft" << 2 << "VV";
    QTest::newRow("without header") << QByteArray("Label=Aft,Level=2\n") << "Aft" << 2 << "VV";
    QTest::newRow("value with a space is read whole") << QByteArray("Label=Port Wing,Level=2") << "Port Wing" << 2
                                                      << "VV";
    QTest::newRow("empty file") << QByteArray() << "Bridge" << 1 << "II";
    QTest::newRow("blank file") << QByteArray("  \n\t ") << "Bridge" << 1 << "II";
    // An empty value does not clear the property: Label stays Bridge and turns invalid, while
    // Level after it is still read as 2.
    QTest::newRow("empty value") << QByteArray("Label=,Level=2") << "Bridge" << 2 << "IV";
    QTest::newRow("value that does not convert") << QByteArray("Label=Aft,Level=x") << "Aft" << 1 << "VI";
    // The first three pieces have no "=", name an unknown property, or name QObject's own
    // objectName. None may take effect or stop the reading, so Level=2 at the end still arrives.
    QTest::newRow("bad tokens skipped") << QByteArray("Label,Wide=3,objectName=X,Level=2") << "Bridge" << 2 << "IV";
}

void tst_settingsfiles::fileTexts()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, label);
    QFETCH(int, level);
    QFETCH(QString, validity);
    TestWorkDir dir;
    DemoLocal local(nullptr, QStringLiteral("Panel"));
    local.setLabel(QStringLiteral("Bridge"));
    local.setLevel(1);
    // Written after the object is built, because its constructor creates the folder this file goes
    // into.
    writeText(SettingsDir + QStringLiteral("CU_Panel.txt"), content);
    local.readAllFromFiles({});
    QCOMPARE(local.getLabel(), label);
    QCOMPARE(local.getLevel(), level);
    // objectName is a writable Qt property, so a file could rename the object, and later saves
    // would then go to another file name.
    QCOMPARE(local.objectName(), QStringLiteral("Panel"));
    QCOMPARE(local.isPropertyValid(QStringLiteral("Label")), validity.at(0) == QLatin1Char('V'));
    QCOMPARE(local.isPropertyValid(QStringLiteral("Level")), validity.at(1) == QLatin1Char('V'));
}

void tst_settingsfiles::missingFileKeepsValues()
{
    TestWorkDir dir;
    MessageCapture capture;
    DemoLocal local(nullptr, QStringLiteral("Panel"));
    local.setLevel(2);
    // Reads one object from an explicit directory. The expected message confirms that
    // getDirectory() yields the settings folder including its slash.
    local.readFromFile(local.getDirectory(), {});
    QCOMPARE(local.getLevel(), 2);
    QVERIFY(capture.contains(QStringLiteral("Problem opening file for reading: Setup_Files/KVD 410/CU_Panel.txt")));
}

void tst_settingsfiles::fileIsNotProtectedByTimestamps()
{
    TestWorkDir dir;
    DemoLimits limits(nullptr, QStringLiteral("Limits"));
    // The number in brackets is the time the value was received, here 42 for Low. The file read
    // below carries no time at all.
    QVERIFY(limits.deserializeSingleProperty(QStringLiteral("Type_Setup,SingleProperty,Limits,Low(42)=2")));
    writeText(SettingsDir + QStringLiteral("JB_Limits.txt"), "Type_Setup,Low=6.50,High=1.00");
    limits.readAllFromFiles({});
    QCOMPARE(limits.getLow(), 6.5);
    // The file's 6.5 replaces the received 2, but the stored time remains 42: reading a file
    // neither checks the timestamp nor changes it.
    QCOMPARE(limits.receivedTimestamp(QStringLiteral("Low")), qint64(42));
}

void tst_settingsfiles::classInfoDefaults()
{
    TestWorkDir dir;
    Described described(nullptr, QStringLiteral("Described"));
    // The argument lists property names to leave alone; an empty list spares none.
    described.setDefaultValuesFromClassInfo({});
    // Without a defaultValue the description decides: an enum or numeric value becomes 0, a
    // non-numeric value "-/-", and a type that is neither an empty text.
    QCOMPARE(described.m_enumWithout, 0);
    QCOMPARE(described.m_numericValue, 0.0);
    QCOMPARE(described.m_textValue, QStringLiteral("-/-"));
    QCOMPARE(described.m_explicit, 10.0);
    QCOMPARE(described.m_neither, QString(""));
    // This entry holds defaultValue=1 and later defaultValue=2. The last one counts, giving 2.
    QCOMPARE(described.m_laterWins, 2);
    // From defaultValue=5=6 the part between the first and second "=" is used, giving 5.
    QCOMPARE(described.m_cut, 5);
    // A property without a class-info entry is passed over and keeps its 7.
    QCOMPARE(described.m_undescribed, 7);
    // Defaults touch no flags.
    QVERIFY(!described.isPropertyValid(QStringLiteral("Explicit")));

    Described spared(nullptr, QStringLiteral("Spared"));
    spared.setDefaultValuesFromClassInfo({QStringLiteral("TextValue"), QStringLiteral("LaterWins")});
    QCOMPARE(spared.m_textValue, QStringLiteral("x"));
    QCOMPARE(spared.m_laterWins, 7);
    QCOMPARE(spared.m_explicit, 10.0);
}

void tst_settingsfiles::defaultThatDoesNotConvertThrows()
{
    TestWorkDir dir;
    MessageCapture capture;
    BadDefault bad(nullptr, QStringLiteral("Bad"));
    // The exception text is general; the property concerned is named in the log line checked next,
    // so both are needed to find the wrong entry.
    QCOMPARE(thrownText([&] { bad.setDefaultValuesFromClassInfo({}); }),
             QStringLiteral("Incorrect defaultValue for serializable class property"));
    QVERIFY(capture.contains(QStringLiteral("Incorrect defaultValue for property Second")));
    // Nothing is rolled back: First already has its 3 when Second throws, and Third is not
    // reached. An exception therefore leaves the object partly on defaults.
    QCOMPARE(bad.m_first, 3);
    QCOMPARE(bad.m_third, 0);
}

void tst_settingsfiles::exclusionMapsForDefaults()
{
    TestWorkDir dir;
    Pair pair(nullptr, QStringLiteral("Pair"));

    g_customDefaultsOrder.clear();
    pair.setDefaultValuesFromClassInfo_RecursivelyForAllChildren({});
    QCOMPARE(pair.getLeft()->getLow(), 1.0);
    QCOMPARE(pair.getLeft()->getHigh(), 9.75);
    QCOMPARE(pair.getRight()->getLimits()->getHigh(), 9.75);
    // Only leaves take class-info defaults.
    QCOMPARE(pair.getRight()->getGain(), 0.0);
    // Custom defaults run after everything below the object.
    QCOMPARE(g_customDefaultsOrder, (QStringList{"Left", "Right", "Pair"}));

    // Set back to zero so the next call shows which of the two defaults it applies: Low returns to
    // 1.0, while the excluded High stays 0.0.
    pair.getLeft()->setLow(0.0);
    pair.getLeft()->setHigh(0.0);
    pair.setDefaultValuesFromClassInfo_RecursivelyForAllChildren({{pair.getLeft(), {QStringLiteral("High")}}});
    QCOMPARE(pair.getLeft()->getLow(), 1.0);
    QCOMPARE(pair.getLeft()->getHigh(), 0.0);

    pair.getLeft()->setLow(0.0);
    pair.getRight()->getLimits()->setLow(0.0);
    g_customDefaultsOrder.clear();
    // An empty list does not mean "exclude nothing": it leaves out the object with everything
    // below it, including its custom defaults. Right's inner Limits therefore keeps 0.0, and Pair
    // is the single name recorded.
    pair.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(
        {{pair.getLeft(), {}}, {pair.getRight(), {}}});
    QCOMPARE(pair.getLeft()->getLow(), 0.0);
    QCOMPARE(pair.getRight()->getLimits()->getLow(), 0.0);
    QCOMPARE(g_customDefaultsOrder, QStringList{"Pair"});

    // A list for an object with children is reported and has no effect.
    MessageCapture capture;
    // Low of the inner Limits is still 0.0 from the step before, so reaching 1.0 proves the
    // misplaced list was ignored and the branch not skipped.
    pair.setDefaultValuesFromClassInfo_RecursivelyForAllChildren({{pair.getRight(), {"Low", "High"}}});
    QCOMPARE(pair.getRight()->getLimits()->getLow(), 1.0);
    QVERIFY(capture.contains(QStringLiteral("WRONG PARAMETERS GIVEN TO "
                                            "***SerializableClass::setDefaultValuesFromClassInfo_RecursivelyForAllChildren***"
                                            ", Check implementation of this function!")));
    QVERIFY(capture.contains(QStringLiteral("\n\nSETUP NAME: Right\nEXCLUDED PROPERTIES: (Low, High)\n\n")));
}

void tst_settingsfiles::exclusionMapsForFiles()
{
    TestWorkDir dir;
    // Needed here because the files are written before a settings object exists to create the
    // folder.
    QVERIFY(QDir().mkpath(SettingsDir));
    writeText(SettingsDir + QStringLiteral("JB_Left.txt"), "Low=2.00,High=3.00");
    writeText(SettingsDir + QStringLiteral("JB_Limits.txt"), "Low=4.00,High=5.00");

    Pair pair(nullptr, QStringLiteral("Pair"));
    // Names listed for a leaf are skipped one by one: Low takes 2.00 from the file, while High
    // ignores the 3.00 there and stays at 0.
    pair.readAllFromFiles({{pair.getLeft(), {QStringLiteral("High")}}});
    QCOMPARE(pair.getLeft()->getLow(), 2.0);
    QCOMPARE(pair.getLeft()->getHigh(), 0.0);
    QCOMPARE(pair.getRight()->getLimits()->getHigh(), 5.0);

    // A new tree, since the first already holds file values. As with defaults, an empty list skips
    // the whole branch, so the zeros remain.
    Pair skipped(nullptr, QStringLiteral("Pair"));
    skipped.readAllFromFiles({{skipped.getLeft(), {}}, {skipped.getRight(), {}}});
    QCOMPARE(skipped.getLeft()->getLow(), 0.0);
    QCOMPARE(skipped.getRight()->getLimits()->getLow(), 0.0);

    MessageCapture capture;
    Pair misused(nullptr, QStringLiteral("Pair"));
    // A property list on an object with children is reported and otherwise ignored, so the inner
    // Limits still reads its 4.00.
    misused.readAllFromFiles({{misused.getRight(), {QStringLiteral("Low")}}});
    QCOMPARE(misused.getRight()->getLimits()->getLow(), 4.0);
    QVERIFY(capture.contains(QStringLiteral("WRONG PARAMETERS GIVEN TO ***SerializableClass::readAllChildrenFromFiles***, "
                                            "Check implementation of this function!")));
}

void tst_settingsfiles::restoreWritesDefaultsToFiles()
{
    TestWorkDir dir;
    Pair pair(nullptr, QStringLiteral("Pair"));
    // Saved first so that an old value is on disk; the second save has to replace 42.00 with the
    // default 1.00.
    pair.getLeft()->setLow(42.0);
    pair.writeAllToFiles();
    // Right is left out with an empty list, so its Limits is saved with the zeros it started with
    // instead of 1.00 and 9.75.
    pair.setDefaultValuesFromClassInfo_RecursivelyForAllChildren({{pair.getRight(), {}}});
    pair.writeAllToFiles();
    QCOMPARE(readText(SettingsDir + QStringLiteral("JB_Left.txt")), QStringLiteral("Low=1.00,High=9.75"));
    QCOMPARE(readText(SettingsDir + QStringLiteral("JB_Limits.txt")), QStringLiteral("Low=0.00,High=0.00"));
    // One file for each of the two leaves. Hidden files are counted too, so a temporary file left
    // by the replacing save would fail here.
    QVERIFY(QDir(SettingsDir).entryList(QDir::Files | QDir::Hidden).size() == 2);
}

void tst_settingsfiles::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
    // Rows reuse file names: every line is written, none summed up.
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
}

void tst_settingsfiles::fullVolumeKeepsEverySettingsFile()
{
    SmallVolume volume;
    // Where the volume cannot be set up the case is skipped with the reason, not failed.
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(volume.path()));
    // Declared after the volume, so the process moves out of its folder before the volume object
    // is destroyed, also when a failing check returns early.
    const auto back = qScopeGuard([&previous] { QDir::setCurrent(previous); });

    Pair pair(nullptr, QStringLiteral("Pair"));
    DemoLocal local(nullptr, QStringLiteral("Panel"));
    pair.getLeft()->setLow(1.25);
    pair.writeAllToFiles();
    local.setLabel(QStringLiteral("Bridge"));
    local.saveToFile();
    // Taken while there is still space. It is the state that every failed save below must leave
    // untouched.
    const QMap<QString, QByteArray> before = folderBytes(SettingsDir);
    QCOMPARE(before.keys(), (QStringList{QStringLiteral("CU_Panel.txt"), QStringLiteral("JB_Left.txt"),
                                         QStringLiteral("JB_Limits.txt")}));
    QVERIFY(volume.fill());

    MessageCapture capture;
    // The values have to change, otherwise a save that did go through would write the same bytes
    // and go unnoticed.
    pair.getLeft()->setLow(2.5);
    pair.getRight()->getLimits()->setHigh(3.0);
    pair.writeAllToFiles();
    local.setLabel(QStringLiteral("Wing"));
    // No saveToFile() follows for this object, yet a failed save of its file is expected below:
    // serializing a single property saves the file as well.
    local.serializeSingleProperty(QStringLiteral("Label"));
    // Compares names and contents, so neither a shortened file nor a leftover partial one can
    // pass.
    QCOMPARE(folderBytes(SettingsDir), before);
    // Exactly one line per file: none may fail silently, and none may be reported twice.
    for (const QString &name : before.keys())
        QCOMPARE(capture.count(QStringLiteral("File not saved, the old one is kept: ") + SettingsDir + name
                               + QStringLiteral(": No space left on device")),
                 1);

    // Once space returns, the next saves are whole.
    volume.release();
    // The failed saves did not undo the values in memory, so saving again is enough to bring 2.50,
    // 3.00 and Wing to disk.
    pair.writeAllToFiles();
    local.saveToFile();
    QCOMPARE(readText(SettingsDir + QStringLiteral("JB_Left.txt")), QStringLiteral("Low=2.50,High=0.00"));
    QCOMPARE(readText(SettingsDir + QStringLiteral("JB_Limits.txt")), QStringLiteral("Low=0.00,High=3.00"));
    QCOMPARE(readText(SettingsDir + QStringLiteral("CU_Panel.txt")),
             QStringLiteral("Type_LocalSetup,Label=Wing,Level=0"));
}

// A size of 0 means the content is used as it is. The label column is what the object holds after
// reading, where Bridge is its start value and so means nothing was taken over.
void tst_settingsfiles::damagedFileIsReportedAndKept_data()
{
    QTest::addColumn<QByteArray>("content");
    // The file is grown to this size with zero bytes (sparse, nothing written).
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("label");

    QByteArray random(300, Qt::Uninitialized);
    // The fixed seed gives the same 300 bytes in every run, so a failure can be repeated.
    // bounded(256) covers all byte values from 0 to 255.
    QRandomGenerator generator(70);
    for (char &byte : random)
        byte = char(generator.bounded(256));

    // What the writer writes, also in older forms, is no damage.
    QTest::newRow("as written") << QByteArray("Type_LocalSetup,Label=Aft,Level=2") << qint64(0) << false << "Aft";
    QTest::newRow("inside a tree, no header") << QByteArray("Label=Aft,Level=2") << qint64(0) << false << "Aft";
    QTest::newRow("older, without a property") << QByteArray("Label=Aft") << qint64(0) << false << "Aft";
    // A complete name=value pair with an unknown name is ignored without a report, so files saved
    // with a since-removed property stay readable.
    QTest::newRow("a property no longer there") << QByteArray("Label=Aft,Retired=4,Level=2") << qint64(0) << false
                                                << "Aft";
    // A piece without "=" that follows a text value belongs to that value, giving "Port,Aft".
    // After a number it cannot belong anywhere, which makes the row "piece after a number" damage.
    QTest::newRow("text value holding a comma") << QByteArray("Label=Port,Aft,Level=2") << qint64(0) << false
                                                << "Port,Aft";
    QTest::newRow("empty value") << QByteArray("Label=,Level=2") << qint64(0) << false << "Bridge";
    QTest::newRow("line break at the end") << QByteArray("Label=Aft,Level=2\r\n") << qint64(0) << false << "Aft";

    QTest::newRow("empty") << QByteArray() << qint64(0) << true << "Bridge";
    QTest::newRow("white space only") << QByteArray(" \n") << qint64(0) << true << "Bridge";
    QTest::newRow("random bytes") << random << qint64(0) << true << "Bridge";
    const QByteArray whole("Type_LocalSetup,Label=Aft,Level=2");
    // The text has 33 characters, so the first 16 are kept: just the header and its comma. A
    // header without any property behind it counts as damage.
    QTest::newRow("cut in half") << whole.left(whole.size() / 2) << qint64(0) << true << "Bridge";
    QTest::newRow("cut in a name") << QByteArray("Type_LocalSetup,Lab") << qint64(0) << true << "Bridge";
    // Damage does not rule out using what can be read: the header is wrong, but Label is still
    // taken over. The same holds for the row after this one.
    QTest::newRow("header of another type") << QByteArray("Type_Setup,Label=Aft,Level=2") << qint64(0) << true
                                            << "Aft";
    QTest::newRow("piece after a number") << QByteArray("Level=2,Aft,Label=Aft") << qint64(0) << true << "Aft";
    // What a file cannot keep is not taken from it either.
    QTest::newRow("control character in a value") << QByteArray("Label=Aft\x1b[2J,Level=2") << qint64(0) << true
                                                  << "Bridge";
    // The start of the file is a good text, yet Label stays Bridge: a file of 52,428,800 bytes is
    // reported without its values being used.
    QTest::newRow("50 MB") << QByteArray("Label=Aft,Level=2") << qint64(50 * 1024 * 1024) << true << "Bridge";
}

void tst_settingsfiles::damagedFileIsReportedAndKept()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(bool, damaged);
    QFETCH(QString, label);
    TestWorkDir dir;
    DemoLocal local(nullptr, QStringLiteral("Panel"));
    local.setLabel(QStringLiteral("Bridge"));
    const QString path = SettingsDir + QStringLiteral("CU_Panel.txt");
    writeText(path, content);
    if (size > 0)
        QVERIFY(QFile::resize(path, size));
    // Read after the resize and before loading, because a damaged file is moved away by the load
    // and its copy must match these bytes.
    const QByteArray bytes = readBytes(path);

    MessageCapture capture;
    local.readAllFromFiles({});
    QCOMPARE(local.getLabel(), label);
    // The text ends in " (", where the reason begins. The reason itself is not compared, since it
    // differs between the rows.
    const QStringList reports = capture.messages().filter(QStringLiteral("Damaged settings file ") + path + " (");
    QCOMPARE(reports.size(), damaged ? 1 : 0);
    const QStringList kept = QDir(SettingsDir).entryList({QStringLiteral("CU_Panel.txt.damaged-*")}, QDir::Files);
    // An undamaged file must stay in place unchanged; reading does not rewrite it, not even in an
    // older form.
    if (!damaged) {
        QVERIFY(kept.isEmpty());
        QCOMPARE(readBytes(path), bytes);
        return;
    }
    // Moved aside under a name with the time, before anything is saved over it.
    QCOMPARE(kept.size(), 1);
    // The report has to end with the actual name of the copy, so that whoever reads the log can
    // find it.
    QVERIFY2(reports.first().endsWith(QStringLiteral(", kept as ") + SettingsDir + kept.first()),
             qPrintable(reports.first()));
    QVERIFY(!QFile::exists(path));
    // Saving creates a new file under the freed name. The copy is compared after this, which shows
    // that the save does not reach it.
    local.saveToFile();
    QCOMPARE(readBytes(SettingsDir + kept.first()), bytes);
    // Level is taken from the object because the rows state no expected level, and it depends on
    // how much of each file was readable.
    QCOMPARE(readText(path), QStringLiteral("Type_LocalSetup,Label=") + label + QStringLiteral(",Level=")
                                 + QString::number(local.getLevel()));
}

void tst_settingsfiles::damagedFileElsewhereIsOnlyReported()
{
    // A saved setup set is read, never saved over: it stays where it is.
    TestWorkDir dir;
    DemoLimits limits(nullptr, QStringLiteral("Limits"));
    QVERIFY(QDir().mkpath(QStringLiteral("Saved/Deep")));
    writeText(QStringLiteral("Saved/Deep/JB_Limits.txt"), "Low=2.00,Hi");
    MessageCapture capture;
    // The directory passed in is not the object's own. Low=2.00 is used although the text breaks
    // off in the next name, and the damage is reported.
    limits.readFromFile(QStringLiteral("Saved/Deep/"), {});
    QCOMPARE(limits.getLow(), 2.0);
    QCOMPARE(capture.messages().filter(QStringLiteral("Damaged settings file Saved/Deep/JB_Limits.txt (")).size(), 1);
    // The complete listing shows both that the file was not moved and that no copy was put beside
    // it.
    QCOMPARE(QDir(QStringLiteral("Saved/Deep")).entryList(QDir::Files), QStringList{QStringLiteral("JB_Limits.txt")});
}

// A damaged file that comes back as it was (a start-up save writing the same
// bytes, a restore of an old card) is kept aside once, however often it is met.
void tst_settingsfiles::sameDamageKeptOnce()
{
    TestWorkDir dir;
    DemoLocal local(nullptr, QStringLiteral("Panel"));
    const QString path = SettingsDir + QStringLiteral("CU_Panel.txt");
    // Lists the folder anew on each call, so it reflects the state after the latest read.
    const auto kept = [] {
        return QDir(SettingsDir).entryList({QStringLiteral("CU_Panel.txt.damaged-*")}, QDir::Files, QDir::Name);
    };
    MessageCapture capture;
    // The first round moves the file aside; the second and third find the same bytes already kept.
    // That gives the two "already kept as" lines counted after the loop, while the number of
    // copies stays at 1.
    for (int start = 0; start < 3; ++start) {
        writeText(path, "Type_LocalSetup,Label=Aft\x7f,Level=2");
        local.readAllFromFiles({});
        // The damaged file leaves its place even when no new copy is made, otherwise each later
        // start would read it again.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(kept().size(), 1);
        QCOMPARE(readBytes(SettingsDir + kept().first()), QByteArray("Type_LocalSetup,Label=Aft\x7f,Level=2"));
    }
    QCOMPARE(capture.count(QStringLiteral(", already kept as ") + SettingsDir + kept().first()), 2);

    // Other damage is kept beside it.
    writeText(path, "Type_LocalSetup,Label=Aft\x7f,Level=1");
    // One differing byte, Level 1 instead of 2, makes it other damage. Both copies arise within
    // moments of each other, so their names must differ even then.
    local.readAllFromFiles({});
    QCOMPARE(kept().size(), 2);
}

// These texts contain the separators of the file format itself, or blanks and letters that
// trimming or a wrong encoding would change.
void tst_settingsfiles::textValuesReadBackAsSaved_data()
{
    QTest::addColumn<QString>("label");

    QTest::newRow("\"=\" inside") << QStringLiteral("Aft=Bridge");
    QTest::newRow("\"=\" at both ends and twice") << QStringLiteral("=Aft==Bridge=");
    QTest::newRow("\",\" inside") << QStringLiteral("Port,Aft");
    QTest::newRow("blanks") << QStringLiteral(" Aft  Bridge ");
    QTest::newRow("Latin-1 letters") << QStringLiteral("Br\u00fccke");
}

// What the settings file holds survives a restart byte for byte.
void tst_settingsfiles::textValuesReadBackAsSaved()
{
    QFETCH(QString, label);
    TestWorkDir dir;
    // Whether the umlaut can be kept depends on the locale the test runs in; a plain ASCII locale
    // cannot encode it, and the row is skipped.
    if (!QTextCodec::codecForLocale()->canEncode(label))
        QSKIP("the locale's encoding cannot hold the value; it is refused when it arrives");
    DemoLocal saved(nullptr, QStringLiteral("Panel"));
    saved.setLabel(label);
    saved.setLevel(2);
    saved.saveToFile();

    MessageCapture capture;
    // Same name, hence the same file, but a new object: it stands for the program after a restart
    // and knows nothing except what the file says.
    DemoLocal restarted(nullptr, QStringLiteral("Panel"));
    restarted.readAllFromFiles({});
    QCOMPARE(restarted.getLabel(), label);
    QCOMPARE(restarted.getLevel(), 2);
    // Correct values are not enough: a file the program wrote itself must not be reported as
    // damaged or otherwise commented on when read.
    QVERIFY2(capture.messages().isEmpty(), qPrintable(capture.messages().join(QLatin1Char('\n'))));
}

// The second column is the complete log line. Control characters appear in it escaped, a line
// break as the two characters \n, so that one refusal stays one line.
void tst_settingsfiles::textValuesAFileCannotKeepAreRefused_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("line");

    QTest::newRow("C1 control byte") << QStringLiteral("Aft\u0081") << QStringLiteral(
        "Value not accepted: Panel.Label=Aft\\x81 from SD0105 (control characters); it stays Bridge");
    QTest::newRow("line break") << QStringLiteral("Aft\nBridge") << QStringLiteral(
        "Value not accepted: Panel.Label=Aft\\nBridge from SD0105 (control characters); it stays Bridge");
    // Written to a file, "Port,Aft=2" would be split at the comma and "Aft=2" taken for a property
    // of its own, leaving just "Port". A comma or a "=" alone is accepted, as the rows of
    // textValuesReadBackAsSaved() show.
    QTest::newRow("\"=\" after \",\"") << QStringLiteral("Port,Aft=2")
                                   << QStringLiteral("Value not accepted: Panel.Label=Port,Aft=2 from SD0105 (\"=\" "
                                                     "after \",\", which a settings file cannot keep); it stays Bridge");
}

// A value that the file could not give back as it came is refused when it
// arrives, with one line, and the property keeps its value.
void tst_settingsfiles::textValuesAFileCannotKeepAreRefused()
{
    QFETCH(QString, label);
    QFETCH(QString, line);
    TestWorkDir dir;
    DemoLocal local(nullptr, QStringLiteral("Panel"));
    local.setLabel(QStringLiteral("Bridge"));
    MessageCapture capture;
    {
        // applyValue() is not told the sender, yet the log line names SD0105: it comes from this
        // object, which must be alive during the call. It needs a name, since an unnamed temporary
        // would be gone at the end of its own statement.
        const SerializableClass::ValueOrigin origin(SerializableClass::ValueOrigin::Sender, QStringLiteral("SD0105"));
        QVERIFY(!local.applyValue(QStringLiteral("Label"), label));
    }
    QCOMPARE(local.getLabel(), QStringLiteral("Bridge"));
    // Comparing the whole list also rules out a second message about the same refusal.
    QCOMPARE(capture.messages(), QStringList{line});
}

// Runs the cases with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_settingsfiles)
#include "tst_settingsfiles.moc"
