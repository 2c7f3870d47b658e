/*
 * Checks that the two system-type classes load and save their setting through a file in their own
 * directory, whatever directory the caller passes. The helper create() hands both out as
 * SerializableClass and the test reaches the setting by property name, so one test body serves
 * both data rows. A second test counts the range parameter sets held by EsPredefinedParameterSets
 * and found in its serialised text.
 */
#include "instrument/displaysystemtypesetup.h"
#include "instrument/espredefinedparametersets.h"
#include "instrument/systemtypesetup.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", so a failed comparison shows the reason
    // and is not mistaken for an empty file.
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QStringLiteral("<missing>");
}

// Both system-type classes, each under its own object name.
std::unique_ptr<SerializableClass> create(bool display)
{
    if (display)
        return std::unique_ptr<SerializableClass>(new DisplaySystemTypeSetup(nullptr, QStringLiteral("DisplaySysTypeSetup")));
    return std::unique_ptr<SerializableClass>(new SystemTypeSetup(nullptr, QStringLiteral("SysTypeSetup")));
}

} // namespace

class tst_systemtypesetup : public QObject
{
    Q_OBJECT

private slots:
    void filesStayInOwnDirectory_data();
    void filesStayInOwnDirectory();
    void parameterSetsPerRange();
};

void tst_systemtypesetup::filesStayInOwnDirectory_data()
{
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("setup side") << false << "JB_SysTypeSetup.txt";
    QTest::newRow("display side") << true << "CU_DisplaySysTypeSetup.txt";
}

void tst_systemtypesetup::filesStayInOwnDirectory()
{
    QFETCH(bool, display);
    QFETCH(QString, fileName);
    TestWorkDir workDir;
    MessageCapture quiet;

    std::unique_ptr<SerializableClass> setup = create(display);
    // Starting from 3 makes sure the 0 below comes from the defaults and not from a fresh object.
    setup->setProperty("RqtWx7SelectedSystemType", 3);
    setup->setDefaultValuesFromClassInfo(QStringList());
    QCOMPARE(setup->property("RqtWx7SelectedSystemType").toInt(), 0);

    const QString own = setup->getDirectory() + fileName;
    // The directory has to exist, or the check that no file appears in it would pass merely
    // because nothing could be written there.
    QVERIFY(QDir().mkpath(QStringLiteral("Saved")));
    setup->setProperty("RqtWx7SelectedSystemType", 2);
    setup->writeToFile(QStringLiteral("Saved/"));
    QVERIFY(!QFile::exists(QStringLiteral("Saved/") + fileName));
    QCOMPARE(readAll(own), QStringLiteral("RqtWx7SelectedSystemType=2").prepend(
                               display ? QStringLiteral("Type_LocalSetup,") : QStringLiteral("Type_Setup,")));

    // A file in the other directory is never read; the own one is, with exclusions.
    QFile other(QStringLiteral("Saved/") + fileName);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("RqtWx7SelectedSystemType=1");
    other.close();
    // Three different values tell the sources apart: 0 in memory, 1 in Saved/, 2 in the own file.
    setup->setProperty("RqtWx7SelectedSystemType", 0);
    setup->readFromFile(QStringLiteral("Saved/"), QStringList());
    QCOMPARE(setup->property("RqtWx7SelectedSystemType").toInt(), 2);
    setup->setProperty("RqtWx7SelectedSystemType", 0);
    // The own file still holds 2, so staying at 0 shows that the excluded name was skipped.
    setup->readFromFile(QStringLiteral("Saved/"), QStringList{"RqtWx7SelectedSystemType"});
    QCOMPARE(setup->property("RqtWx7SelectedSystemType").toInt(), 0);
}

void tst_systemtypesetup::parameterSetsPerRange()
{
    TestWorkDir workDir;
    EsPredefinedParameterSets sets(nullptr, QStringLiteral("PredefinedParameterSets"));
    QCOMPARE(sets.getParametersForRange10()->objectName(), QStringLiteral("ParametersForRange10"));
    QCOMPARE(sets.getParametersForRange6000()->parent(), &sets);
    QCOMPARE(sets.findChildren<EsParameterSet *>().size(), 13);
    QCOMPARE(sets.serialize().count(QStringLiteral("SerializableClass1=ParametersForRange")), 13);
}

QTEST_GUILESS_MAIN(tst_systemtypesetup)
#include "tst_systemtypesetup.moc"
