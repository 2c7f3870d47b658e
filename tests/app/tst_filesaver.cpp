/*
 * Checks that a save either replaces a file whole or leaves the old content in place with a reason
 * and a logged message. Failures are real ones, brought about by a filled volume and a folder that
 * does not exist. The later tests plant the temporary copies an interrupted save would leave and
 * check that the clean-up removes those and nothing else, also when the path given is a symbolic
 * link. Messages are captured only after the set-up, so the counts cover just the call under test.
 */
#include "app/filesaver.h"
#include "support/copycutshort.h"
#include "support/messagecapture.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Initialised before main, so the namespace is entered ahead of the application object and of the
// first volume a test sets up.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

class tst_filesaver : public QObject
{
    Q_OBJECT
private slots:
    void savesWholeFile();
    void fullVolumeKeepsTheOldFileAndSaysWhy_data();
    void fullVolumeKeepsTheOldFileAndSaysWhy();
    void unwritableFolderKeepsTheOldFile();
    void copiesCutShortGoTheFileStays();
    void copiesCutShortOfALinkedFileGo_data();
    void copiesCutShortOfALinkedFileGo();
};

namespace {

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    // The marker keeps a missing or unreadable file from passing for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

void tst_filesaver::savesWholeFile()
{
    TestWorkDir dir;
    const QString path = dir.filePath("CU_Settings.txt");
    QVERIFY(FileSaver::save(path, "old\n"));
    QVERIFY(FileSaver::save(path, "Type_LocalSetup\nnew\n"));
    QCOMPARE(fileContent(path), QByteArray("Type_LocalSetup\nnew\n"));
    // The second save replaced the first, and no temporary copy is left beside the file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"CU_Settings.txt"});
}

void tst_filesaver::fullVolumeKeepsTheOldFileAndSaysWhy_data()
{
    QTest::addColumn<int>("newSize");
    // Small enough to sit in the save file's buffer until commit, as a settings text does.
    QTest::newRow("a few hundred bytes") << 300;
    // 204800 bytes do not fit the buffer, so the full volume can already refuse them while
    // writing, before the commit.
    QTest::newRow("larger than the buffer") << 200 * 1024;
}

void tst_filesaver::fullVolumeKeepsTheOldFileAndSaysWhy()
{
    QFETCH(int, newSize);
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString path = volume.filePath("CU_RuntimeScreenSetupB.txt");
    const QByteArray old("Type_LocalSetup\nRuntimeScreenSetupB\nShowPage=1\n");
    QVERIFY(FileSaver::save(path, old));
    // Filled only after the old text is saved, so there is a whole file to keep and no room for
    // its successor.
    QVERIFY(volume.fill());

    MessageCapture capture;
    QString reason;
    QVERIFY(!FileSaver::save(path, QByteArray(newSize, 'n'), &reason));
    QCOMPARE(fileContent(path), old);
    QVERIFY2(reason.contains(QStringLiteral("No space left on device")), qPrintable(reason));
    QCOMPARE(capture.count(QStringLiteral("File not saved, the old one is kept: ") + path), 1);
    QCOMPARE(QDir(volume.path()).entryList(QDir::Files).size(), 2); // no temporary file left

    // Once space returns the next save is whole.
    volume.release();
    QVERIFY(FileSaver::save(path, QByteArray(newSize, 'n')));
    QCOMPARE(fileContent(path), QByteArray(newSize, 'n'));
}

void tst_filesaver::unwritableFolderKeepsTheOldFile()
{
    TestWorkDir dir;
    MessageCapture capture;
    // The folder is never created, so there is nowhere to put even the temporary copy.
    const QString path = dir.filePath("missing-folder/CU_Settings.txt");
    QString reason;
    QVERIFY(!FileSaver::save(path, "text", &reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY(capture.contains(QStringLiteral("File not saved, the old one is kept: ") + path));
}

// Killed before its copy took the old file's place, a save leaves the copy
// beside the file under the name the save file gave it.
void tst_filesaver::copiesCutShortGoTheFileStays()
{
    TestWorkDir dir;
    const QString path = dir.filePath("CU_DisplaySetup.txt");
    QVERIFY(FileSaver::save(path, "Brightness=5"));
    // Two copies, so that a clean-up stopping at the first match would be noticed.
    const QStringList cut = {plantCopyCutShort(path, "Brightness=9"), plantCopyCutShort(path, "Brightness=7")};
    QVERIFY(!cut.contains(QString()));
    // Near misses of the pattern, which is the file's full name, a dot and six letters: endings of
    // seven or three characters, six with a digit among them, a longer name in front, and another
    // file's copy.
    const QStringList others = {"CU_DisplaySetup.txt.backup1", "CU_DisplaySetup.txt.bak",
                                "CU_DisplaySetup.txt.AbCdEfG", "CU_DisplaySetup.txt.AbC1Ef",
                                "XCU_DisplaySetup.txt.AbCdEf", "JB_AlertSetup.txt.AbCdEf"};
    for (const QString &name : others) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The name fits the pattern exactly, but it is a folder and has to stay.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("CU_DisplaySetup.txt.QwErTy")));

    MessageCapture capture;
    QCOMPARE(FileSaver::removeCopiesCutShort(path), 2);

    for (const QString &copy : cut) {
        QVERIFY2(!QFile::exists(copy), qPrintable(copy));
        const QString line = QStringLiteral("A save cut short left a temporary copy beside %1; removed: %2");
        QCOMPARE(capture.count(line.arg(path, copy)), 1);
    }
    QCOMPARE(capture.messages().size(), 2);
    QCOMPARE(fileContent(path), QByteArray("Brightness=5"));
    for (const QString &name : others)
        QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("CU_DisplaySetup.txt.QwErTy"))).isDir());
}

void tst_filesaver::copiesCutShortOfALinkedFileGo_data()
{
    QTest::addColumn<int>("links");
    QTest::newRow("a link to a file in another folder") << 1;
    QTest::newRow("a link to a link") << 2;
}

// A save through a link replaces the file linked to: its copy lies beside that file.
void tst_filesaver::copiesCutShortOfALinkedFileGo()
{
    QFETCH(int, links);
    TestWorkDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("kept/more")));
    const QString target = dir.filePath("kept/more/Current_Ordinal_Number");
    QVERIFY(FileSaver::save(target, QByteArray::fromHex("00000029")));
    QString path = target;
    // Each turn links to the result of the one before: with two links, Link1 points to Link0 and
    // Link0 to the target, and path ends as Link1.
    for (int i = 0; i < links; ++i) {
        const QString link = dir.filePath(QStringLiteral("Link%1").arg(i));
        QVERIFY(QFile::link(path, link));
        path = link;
    }
    QVERIFY(FileSaver::save(path, QByteArray::fromHex("0000002A")));
    // Had the save replaced the link instead of the file behind it, path would now be a plain file
    // and the target would still hold 00000029.
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(fileContent(target), QByteArray::fromHex("0000002A"));
    // Planted in kept/more beside the target, while the clean-up below is given the link in the
    // top folder, so it has to follow the whole chain to find the copy.
    const QString copy = plantCopyCutShort(target, QByteArray::fromHex("0000002B"));
    QVERIFY(!copy.isEmpty());

    MessageCapture capture;
    QCOMPARE(FileSaver::removeCopiesCutShort(path), 1);
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(capture.count(QStringLiteral("; removed: ") + copy), 1);
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(fileContent(path), QByteArray::fromHex("0000002A"));
}

QTEST_MAIN(tst_filesaver)
#include "tst_filesaver.moc"
