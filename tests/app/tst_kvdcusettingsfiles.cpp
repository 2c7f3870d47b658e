/*
 * Runs the built program in working folders whose settings files were prepared beforehand, then
 * judges it by the bytes left on disk and by its output. The set-up run captures one settings file
 * as the program writes it by default; the damaged-file cases cut or grow that text and later
 * expect it back. The full-disk case compares snapshots of the whole settings folder, taken around
 * starts with and without free space.
 */
#include "support/smallvolume.h"
#include "support/unitprogram.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

// Initialised before main, so the namespace is entered before the application object exists and
// before a test makes a volume or starts a program.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// Relative, because the program's messages quote it in this form; file access puts the working
// folder in front.
const QString SettingsFolder = QStringLiteral("Setup_Files/KVD 410/");
// Both saved by the program as it starts, when their content changed.
const QString DisplaySetupFile = QStringLiteral("CU_DisplaySetup.txt");
const QString OtherSettingsFile = QStringLiteral("CU_OtherLocalSettings.txt");

// The marker keeps a file that cannot be opened apart from an empty one, which is a test case of
// its own.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every settings file of a working folder with its bytes.
QMap<QString, QByteArray> settingsFiles(const QString &workingFolder)
{
    const QString folder = workingFolder + QLatin1Char('/') + SettingsFolder;
    QMap<QString, QByteArray> files;
    // Hidden files count too, and names are keys, so comparing two maps also shows a file added,
    // left over or gone.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readBytes(folder + name));
    return files;
}

} // namespace

// The built program's settings files when its disk is full or a file is damaged.
class tst_kvdcusettingsfiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fullDiskStartKeepsEverySettingsFile();
    void damagedFileIsReportedAndKept_data();
    void damagedFileIsReportedAndKept();

private:
    // Starts the program in the folder; false (and the reason) when it does not come up.
    bool start(UnitProgram &unit, const QString &workingFolder, QString *why);

    // Filled by initTestCase, which Qt Test runs before it calls the data function that builds
    // rows from it.
    QByteArray m_otherSettings;
};

bool tst_kvdcusettingsfiles::start(UnitProgram &unit, const QString &workingFolder, QString *why)
{
    unit.setWorkingDirectory(workingFolder);
    return unit.startCopy(QStringLiteral(KVD_CU_PROGRAM), why);
}

void tst_kvdcusettingsfiles::initTestCase()
{
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    // The file as the program writes it with its defaults.
    UnitProgram unit;
    QString why;
    QVERIFY2(start(unit, unit.workingDirectory(), &why), qPrintable(why));
    m_otherSettings = readBytes(unit.workingDirectory() + QLatin1Char('/') + SettingsFolder + OtherSettingsFile);
    // Fails for an empty file as well as for the "<missing>" marker, as neither holds "=".
    QVERIFY2(m_otherSettings.contains('='), m_otherSettings.constData());
}

void tst_kvdcusettingsfiles::fullDiskStartKeepsEverySettingsFile()
{
    SmallVolume volume(4 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString displaySetup = volume.filePath(SettingsFolder + DisplaySetupFile);
    QString why;
    {
        UnitProgram first;
        QVERIFY2(start(first, volume.path(), &why), qPrintable(why));
    } // killed (SIGKILL)
    // Read after the block has ended the first program, so nothing is still writing to the folder.
    const QMap<QString, QByteArray> before = settingsFiles(volume.path());
    QVERIFY(before.contains(DisplaySetupFile));
    // Left by an earlier version: the start has a change to save.
    QByteArray earlier = before.value(DisplaySetupFile);
    // replace() changes nothing when the text is absent, so this check must come first. Both
    // literals have to follow the program's version.
    QVERIFY(earlier.contains("SoftwareVersion=SW-R557_1.1.0.9"));
    earlier.replace("SoftwareVersion=SW-R557_1.1.0.9", "SoftwareVersion=SW-R557_1.1.0.8");
    QVERIFY(writeBytes(displaySetup, earlier));
    // Differs from `before` in one character, 9 turned into 8. It is taken before the volume is
    // filled, since the edit itself needs room.
    const QMap<QString, QByteArray> left = settingsFiles(volume.path());
    QVERIFY(volume.fill());

    {
        UnitProgram onFullDisk;
        QVERIFY2(start(onFullDisk, volume.path(), &why), qPrintable(why));
        QCOMPARE(settingsFiles(volume.path()), left);
        QVERIFY2(onFullDisk.output().contains(QStringLiteral("File not saved, the old one is kept: ") + SettingsFolder
                                              + DisplaySetupFile + QStringLiteral(": No space left on device")),
                 qPrintable(onFullDisk.output().right(3000)));
    }
    // Checked again once the program has been killed, so a change made after the first comparison
    // shows too.
    QCOMPARE(settingsFiles(volume.path()), left);

    // With space again the start-up's save writes the file anew, whole.
    volume.release();
    const QDateTime saved = QFileInfo(displaySetup).lastModified();
    // The check below asks for a strictly later time, so the new save must not fall on the same
    // timestamp.
    QTest::qWait(20);
    UnitProgram withSpace;
    QVERIFY2(start(withSpace, volume.path(), &why), qPrintable(why));
    QVERIFY(QFileInfo(displaySetup).lastModified() > saved);
    // Equal to `before`, not `left`: the version has gone from 8 back to 9 and no other file
    // differs.
    QCOMPARE(settingsFiles(volume.path()), before);
    QVERIFY(!withSpace.output().contains(QStringLiteral("File not saved")));
}

void tst_kvdcusettingsfiles::damagedFileIsReportedAndKept_data()
{
    QTest::addColumn<QByteArray>("content");
    // Grown to this size with zero bytes (a sparse file) when not 0.
    QTest::addColumn<qint64>("size");

    QByteArray random(300, Qt::Uninitialized);
    // The fixed seed gives the same 300 bytes in every run, so a failure can be repeated.
    QRandomGenerator generator(70);
    for (char &byte : random)
        byte = char(generator.bounded(256));

    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("random bytes") << random << qint64(0);
    QTest::newRow("cut in half") << m_otherSettings.left(m_otherSettings.size() / 2) << qint64(0);
    QTest::newRow("50 MB") << m_otherSettings << qint64(50 * 1024 * 1024);
}

void tst_kvdcusettingsfiles::damagedFileIsReportedAndKept()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    UnitProgram unit;
    const QString folder = unit.workingDirectory() + QLatin1Char('/') + SettingsFolder;
    // Opening a file for writing does not create missing folders, and the damaged file must be
    // there before the start.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(folder + OtherSettingsFile, content));
    if (size > 0)
        QVERIFY(QFile::resize(folder + OtherSettingsFile, size));
    // Read back from disk instead of using `content`, so the 50 MB row includes the zero bytes
    // added by the resize.
    const QByteArray damaged = readBytes(folder + OtherSettingsFile);

    QString why;
    QVERIFY2(start(unit, unit.workingDirectory(), &why), qPrintable(why));
    const QStringList kept = QDir(folder).entryList({OtherSettingsFile + QStringLiteral(".damaged-*")}, QDir::Files);
    // Also guards kept.first() below, which needs a non-empty list.
    QCOMPARE(kept.size(), 1);
    QVERIFY2(unit.output().contains(QStringLiteral("Damaged settings file ") + SettingsFolder + OtherSettingsFile),
             qPrintable(unit.output().right(3000)));
    QVERIFY(unit.output().contains(QStringLiteral(", kept as ") + SettingsFolder + kept.first()));
    QCOMPARE(readBytes(folder + kept.first()), damaged);
    // The start-up then saved the defaults under the file's own name.
    QCOMPARE(readBytes(folder + OtherSettingsFile), m_otherSettings);
}

QTEST_MAIN(tst_kvdcusettingsfiles)
#include "tst_kvdcusettingsfiles.moc"
