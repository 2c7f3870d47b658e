/*
 * Tests saving, restoring and listing sets of setup files, using a plain folder as the storage
 * device. A case writes a trigger property on the shared options object through ask(), lets
 * pending events run with settle(), then checks three results: the files on disk, the texts
 * emitted by the root data object, and the captured log. Storage controller, setup file
 * controller, spy and log capture are rebuilt for each case, while the data objects and their
 * values live on for the whole run. A case therefore sets or records the values it later compares.
 */
#include "devices/esstoragedevicecontroller.h"
#include "instrument/esalertsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/esth35setup.h"
#include "settings/explicitwrite.h"
#include "settings/setupfilecontroller.h"
#include "settings/settingsfilewriter.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

class tst_setupfilecontroller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveWritesEveryLeafUnderTheTag();
    void tags_data();
    void tags();
    void listOfSavedTags();
    void restoreKeepsIoSettingsAndSendsOnce();
    void absentDeviceOnlyResetsTriggers();
    void requestsHeldInTextsAndFilesAskForNothing();

private:
    // Every file below the working directory, as relative paths.
    QStringList allFiles() const;
    // Gives the first argument of each parseData emission since the spy was created or last
    // cleared, in order of emission.
    QStringList sent() const;
    // The junction box writes a trigger on purpose, as its single-property text does.
    void ask(const char *trigger, const QVariant &value);
    // Checks come after this call because the reaction to a trigger may still be waiting in the
    // event queue when ask() returns.
    void settle() { QCoreApplication::processEvents(); }

    TestWorkDir m_workDir;
    MessageCapture *m_log = nullptr;
    LimitedLogClock *m_logClock = nullptr;
    ESDataClass *m_root = nullptr;
    ESOptionsSetup *m_options = nullptr;
    ESStorageDeviceController *m_storage = nullptr;
    SetupFileController *m_controller = nullptr;
    QSignalSpy *m_sent = nullptr;
    QString m_device;
};

void tst_setupfilecontroller::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
    m_root = ESDataClass::getInstance();
    m_options = m_root->getESSetup()->getSetupSetup()->getOptionsSetup();
    // The device folder lies below the working directory, so allFiles() also sees whatever is
    // saved to the device.
    m_device = m_workDir.filePath(QStringLiteral("device"));
}

void tst_setupfilecontroller::init()
{
    // Only the device folder is emptied. Other files in the working directory survive from case to
    // case, which is why cases compare against a list taken at their start.
    QDir(m_device).removeRecursively();
    QVERIFY(QDir().mkpath(m_device));
    m_storage = new ESStorageDeviceController();
    m_storage->setDefaultDevicePath(m_device);
    m_controller = new SetupFileController(m_storage, enum_LogToDevice::USB, QStringLiteral("/Saved_Setup_Files/"));
    m_sent = new QSignalSpy(m_root, &AbstractDataClass::parseData);
    m_log = new MessageCapture();
    // Each case's refusals are lines of their own, not summed up with the last case's.
    m_logClock = new LimitedLogClock();
}

void tst_setupfilecontroller::cleanup()
{
    // Teardown runs in the reverse order of init(): the spy and the controller go before the
    // storage controller whose pointer the controller was given.
    delete m_logClock;
    m_logClock = nullptr;
    delete m_log;
    delete m_sent;
    delete m_controller;
    delete m_storage;
}

QStringList tst_setupfilecontroller::allFiles() const
{
    QStringList files;
    // Folders are not listed, so an empty folder left behind goes unnoticed here and needs a check
    // of its own.
    QDirIterator it(m_workDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(m_workDir.path()).relativeFilePath(it.next());
    // QDirIterator promises no order; sorting lets two lists be compared directly.
    files.sort();
    return files;
}

QStringList tst_setupfilecontroller::sent() const
{
    QStringList texts;
    for (const QList<QVariant> &arguments : *m_sent)
        texts << arguments.at(0).toString();
    return texts;
}

void tst_setupfilecontroller::ask(const char *trigger, const QVariant &value)
{
    // The request object has to stay alive across setProperty(), since it marks this one write as
    // a deliberate request. The same values arriving through deserialize() or readFromFile() start
    // nothing, as the last case shows.
    const ExplicitWrite request(m_options, QString::fromLatin1(trigger));
    m_options->setProperty(trigger, value);
}

void tst_setupfilecontroller::saveWritesEveryLeafUnderTheTag()
{
    QCOMPARE(m_controller->getSavedSetsFolder(), m_device + QStringLiteral("/Saved_Setup_Files/"));
    m_root->getESSetup()->getAlertSetup()->setAlarmShallow(21.0);
    ask("SetupSave", QStringLiteral("T1"));
    settle();

    const QDir folder(m_device + QStringLiteral("/Saved_Setup_Files/T1"));
    const QStringList files = folder.entryList(QDir::Files);
    // One file is expected per leaf object of the setup, so adding or removing a leaf changes this
    // number here and in the other cases that count files.
    QCOMPARE(files.size(), 33);
    for (const QString &file : files)
        QVERIFY2(file.startsWith(QLatin1String("JB_")) && file.endsWith(QLatin1String(".txt")), qPrintable(file));
    QVERIFY(files.contains(QStringLiteral("JB_TH35Setup.txt")));
    QVERIFY(files.contains(QStringLiteral("JB_NoiseTestResultsCh2FreqHigh.txt")));
    QFile alert(folder.filePath(QStringLiteral("JB_AlertSetup.txt")));
    QVERIFY(alert.open(QIODevice::ReadOnly));
    QVERIFY(alert.readAll().contains("AlarmShallow=21.00"));

    // The trigger falls back, is sent and stored; its echo does nothing.
    QCOMPARE(m_options->getSetupSave(), QStringLiteral("_"));
    // The single text carries the fallback value "_". The requested "T1" is not sent, nor is a
    // second text for the reset.
    QCOMPARE(sent().size(), 1);
    QVERIFY(sent().first().startsWith(QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,OptionsSetup,SetupSave")));
    QVERIFY(sent().first().endsWith(QStringLiteral("=_")));
    QFile options(m_options->getDirectory() + m_options->getFileName());
    QVERIFY(options.open(QIODevice::ReadOnly));
    QVERIFY(options.readAll().contains("SetupSave=_"));
}

void tst_setupfilecontroller::tags_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("saved");

    // The first two accepted rows cover punctuation lying between Z and a in ASCII: caret,
    // brackets, underscore and backtick. The backslash lies in the same run but is refused below.
    QTest::newRow("caret") << "a^b" << true;
    QTest::newRow("brackets and accents") << "[x]_`y`" << true;
    QTest::newRow("one character") << "Q" << true;
    // Twenty characters is the longest accepted tag; the next row goes one over the limit.
    QTest::newRow("twenty characters") << QString(20, QLatin1Char('z')) << true;
    QTest::newRow("twenty-one characters") << QString(21, QLatin1Char('z')) << false;
    // As a path, this tag would lead out of the folder of saved sets and name one beside it.
    QTest::newRow("parent by slash") << "../x" << false;
    QTest::newRow("parent by backslash") << "..\\x" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("dot") << "a.b" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letter outside ASCII") << QStringLiteral("\u00e4") << false;
}

void tst_setupfilecontroller::tags()
{
    QFETCH(QString, tag);
    QFETCH(bool, saved);
    const QStringList before = allFiles();

    ask("SetupSave", tag);
    settle();
    QCOMPARE(m_options->getSetupSave(), QStringLiteral("_"));
    // Exactly one of the two must hold: the tag is saved, or its refusal is logged.
    QVERIFY(m_log->contains(QStringLiteral("Setup set tag refused")) != saved);
    if (saved) {
        QCOMPARE(QDir(m_device + QStringLiteral("/Saved_Setup_Files/") + tag).entryList(QDir::Files).size(), 33);
        return;
    }
    // Only the options file, rewritten with the reset trigger, may differ.
    QCOMPARE(allFiles(), before);
    // A refused tag must not even create the base folder, which allFiles() would miss as it lists
    // files only.
    QVERIFY(!QFileInfo::exists(m_device + QStringLiteral("/Saved_Setup_Files")));

    ask("SetupRestore", tag);
    settle();
    QCOMPARE(m_options->getSetupRestore(), QStringLiteral("_"));
    // One refusal comes from the save above and one from this restore.
    QCOMPARE(m_log->count(QStringLiteral("Setup set tag refused")), 2);
    // Each trigger's reset goes out as a single property. A complete setup text would lack that
    // word and show that the refused restore had gone ahead.
    for (const QString &text : sent())
        QVERIFY2(text.contains(QLatin1String("SingleProperty")), qPrintable(text));
}

void tst_setupfilecontroller::listOfSavedTags()
{
    // The old value makes sure that the "?" below is a fresh answer: init() has emptied the
    // device, so there are no sets to list.
    m_options->setAvailableSetupsList(QStringLiteral("old"));
    ask("RequestAvailableSetupsList", 1);
    settle();
    QCOMPARE(m_options->getAvailableSetupsList(), QStringLiteral("?"));
    QCOMPARE(m_options->getRequestAvailableSetupsList(), 0);
    QVERIFY(m_log->contains(QStringLiteral("request received")));

    // Saving b before A shows that the list is sorted rather than in order of creation.
    for (const char *tag : {"b", "A"}) {
        ask("SetupSave", QLatin1String(tag));
        settle();
    }
    // A folder without files is listed too, so the list goes by folder names: A, b and c joined
    // with "?" give "A?b?c".
    QVERIFY(QDir().mkpath(m_device + QStringLiteral("/Saved_Setup_Files/c")));
    m_sent->clear();
    ask("RequestAvailableSetupsList", 1);
    settle();
    QCOMPARE(m_options->getAvailableSetupsList(), QStringLiteral("A?b?c"));
    // The trigger's reset is sent first, then the list.
    QCOMPARE(sent().size(), 2);
    QVERIFY(sent().at(0).contains(QLatin1String("RequestAvailableSetupsList")));
    QVERIFY(sent().at(1).endsWith(QLatin1String("AvailableSetupsList=A?b?c")));

    // A request of 0 is the trigger's own echo.
    m_sent->clear();
    ask("RequestAvailableSetupsList", 0);
    settle();
    QCOMPARE(m_sent->count(), 0);
}

void tst_setupfilecontroller::restoreKeepsIoSettingsAndSendsOnce()
{
    ESSetup *setup = m_root->getESSetup();
    setup->getAlertSetup()->setAlarmShallow(25.0);
    setup->getTH35Setup()->setLocalSFI(QStringLiteral("SD0105"));
    ask("SetupSave", QStringLiteral("Harbour"));
    settle();

    setup->getAlertSetup()->setAlarmShallow(40.0);
    // Puts 40.00 into the stored file, so finding 25.00 there later proves that the restore wrote
    // it.
    setup->getAlertSetup()->saveToFile();
    setup->getTH35Setup()->setLocalSFI(QStringLiteral("SD0190"));
    m_sent->clear();
    ask("SetupRestore", QStringLiteral("Harbour"));
    settle();

    QCOMPARE(setup->getAlertSetup()->getAlarmShallow(), 25.0);
    // The set was saved with SD0105, yet the current SD0190 stays: a restore leaves this IO
    // setting alone.
    QCOMPARE(setup->getTH35Setup()->getLocalSFI(), QStringLiteral("SD0190"));
    QCOMPARE(m_options->getSetupRestore(), QStringLiteral("_"));
    const QStringList texts = sent();
    // First the trigger's reset, then the whole setup in one text instead of one text per restored
    // value.
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts.at(0).contains(QLatin1String("SetupRestore")));
    QVERIFY(texts.at(1).startsWith(QLatin1String("Type_Setup,SerializableClass1=AlertSetup,AlarmShallow=25.00,")));
    // The restored values are the stored ones from now on.
    QFile alert(setup->getAlertSetup()->getDirectory() + setup->getAlertSetup()->getFileName());
    QVERIFY(alert.open(QIODevice::ReadOnly));
    QVERIFY(alert.readAll().contains("AlarmShallow=25.00"));

    // A tag without saved files changes nothing and still sends the setup.
    m_sent->clear();
    ask("SetupRestore", QStringLiteral("Nowhere"));
    settle();
    QCOMPARE(setup->getAlertSetup()->getAlarmShallow(), 25.0);
    QCOMPARE(sent().size(), 2);
}

void tst_setupfilecontroller::absentDeviceOnlyResetsTriggers()
{
    // The controller was built for USB, so losing the SD device must not stop a save.
    emit m_storage->esDevicePresenceChanged(enum_LogToDevice::SD, false);
    ask("SetupSave", QStringLiteral("Present"));
    settle();
    QCOMPARE(QDir(m_device + QStringLiteral("/Saved_Setup_Files/Present")).entryList(QDir::Files).size(), 33);

    emit m_storage->esDevicePresenceChanged(enum_LogToDevice::USB, false);
    ask("SetupSave", QStringLiteral("Absent"));
    settle();
    QCOMPARE(m_options->getSetupSave(), QStringLiteral("_"));
    QVERIFY(!QFileInfo::exists(m_device + QStringLiteral("/Saved_Setup_Files/Absent")));

    m_sent->clear();
    ask("SetupRestore", QStringLiteral("Present"));
    settle();
    QCOMPARE(m_options->getSetupRestore(), QStringLiteral("_"));
    // Just the reset is sent, against two texts for a restore with the device present. The folder
    // of the set still exists, so the reported presence decides, not the disk.
    QCOMPARE(sent().size(), 1);

    ask("RequestAvailableSetupsList", 1);
    settle();
    QCOMPARE(m_options->getAvailableSetupsList(), QStringLiteral("?"));
}

// A complete setup or a file that still holds a request carries it as a
// value: nothing is saved, restored, listed or sent.
void tst_setupfilecontroller::requestsHeldInTextsAndFilesAskForNothing()
{
    const QStringList before = allFiles();
    const QString list = m_options->getAvailableSetupsList();
    const QString held = QStringLiteral("SetupSave=Held,SetupRestore=Held,RequestAvailableSetupsList=1");

    QVERIFY(m_options->deserialize(QStringLiteral("Type_Setup,") + held));
    settle();
    // The value stays as "Held" instead of falling back to "_", which shows that the controller
    // did not act on it.
    QCOMPARE(m_options->getSetupRestore(), QStringLiteral("Held"));
    QCOMPARE(m_options->getRequestAvailableSetupsList(), 1);

    // Back to the resting values, so that "Held" further down can only have come from the file.
    m_options->setSetupSave(QStringLiteral("_"));
    m_options->setSetupRestore(QStringLiteral("_"));
    m_options->setRequestAvailableSetupsList(0);
    const QString folder = m_workDir.filePath(QStringLiteral("held/"));
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + m_options->getFileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(held.toLatin1()) > 0);
    // Closing flushes the text to disk before readFromFile() opens the same file.
    file.close();
    m_options->readFromFile(folder, QStringList());
    settle();
    QCOMPARE(m_options->getSetupRestore(), QStringLiteral("Held"));

    QCOMPARE(sent(), QStringList());
    // The file written by this case is the one permitted addition; the list is sorted again to
    // match the order of allFiles().
    QStringList expected = before + QStringList{QStringLiteral("held/JB_OptionsSetup.txt")};
    expected.sort();
    QCOMPARE(allFiles(), expected);
    QCOMPARE(m_options->getAvailableSetupsList(), list);
}

// Runs the cases under a QCoreApplication, without a GUI. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_setupfilecontroller)
#include "tst_setupfilecontroller.moc"
