#include "settings/settingsfilewriter.h"
#include "support/demosettings.h"
#include "support/fileidentity.h"
#include "support/messagecapture.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"

#include <QtTest>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

const QString SettingsDir = QStringLiteral("Setup_Files/KVD 410/");
const int Interval = SettingsFileWriter::defaultIntervalMs;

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

struct DrivenClock
{
    qint64 ms = 0;
    std::function<qint64()> function()
    {
        return [this] { return ms; };
    }
};

// A writer on a driven clock and a settings file it cannot write: a folder
// stands where the file should be, until the test removes it.
struct RefusedFile
{
    RefusedFile()
    {
        writer.setClock(clock.function());
        refused = QDir().mkpath(path);
    }

    TestWorkDir dir;
    SettingsFileWriter writer;
    DrivenClock clock;
    const QString path = dir.filePath(QStringLiteral("CU_DisplaySetup.txt"));
    bool refused = false;
};

// One save: when, and what the file is to hold.
using Steps = QList<QPair<int, QByteArray>>;

} // namespace

Q_DECLARE_METATYPE(Steps)

// How often settings files reach the storage, and that the last value always does.
class tst_settingsfilewriter : public QObject
{
    Q_OBJECT

private slots:
    void writtenAtMostOnceAnInterval_data();
    void writtenAtMostOnceAnInterval();
    void unchangedContentIsNotWrittenAgain();
    void waitingContentIsWrittenBeforeAReadAndAtShutdown();
    void failedWriteIsTriedAgain();
    void fullVolumeIsTriedLessOftenAndNothingLost();
    void waitingFileOutlastsManyOthers();
    void heldFilesTakeNoSaveUntilReleased();
};

void tst_settingsfilewriter::writtenAtMostOnceAnInterval_data()
{
    QTest::addColumn<Steps>("steps");
    // "ms:content" of each write, in order.
    QTest::addColumn<QStringList>("writes");

    QTest::newRow("one change, at once") << Steps{{0, "A"}} << QStringList{"0:A"};
    QTest::newRow("a burst: the first at once, the last when the interval ends")
        << Steps{{0, "A"}, {100, "B"}, {200, "C"}, {300, "D"}} << QStringList{"0:A", "5000:D"};
    QTest::newRow("back to what the file holds: nothing more")
        << Steps{{0, "A"}, {100, "B"}, {200, "A"}} << QStringList{"0:A"};
    QTest::newRow("a change after a quiet interval, at once")
        << Steps{{0, "A"}, {7000, "B"}, {7100, "C"}} << QStringList{"0:A", "7000:B", "12000:C"};
    Steps flood;
    for (int i = 0; i < 240; ++i)
        flood.append({i * 50, "Vessel" + QByteArray::number(i)});
    QTest::newRow("20 a second for 12 s") << flood
                                          << QStringList{"0:Vessel0", "5000:Vessel100", "10000:Vessel200",
                                                         "15000:Vessel239"};
}

void tst_settingsfilewriter::writtenAtMostOnceAnInterval()
{
    QFETCH(Steps, steps);
    QFETCH(QStringList, writes);

    TestWorkDir dir;
    SettingsFileWriter writer;
    DrivenClock clock;
    writer.setClock(clock.function());
    const QString path = dir.filePath(QStringLiteral("CU_DisplaySetup.txt"));

    // The timeline in steps of 50 ms, the timer's work done at each.
    QStringList seen;
    FileIdentity last = FileIdentity::of(path);
    const int end = steps.last().first + 3 * Interval;
    int next = 0;
    for (clock.ms = 0; clock.ms <= end; clock.ms += 50) {
        while (next < steps.size() && steps.at(next).first <= clock.ms)
            writer.save(path, steps.at(next++).second);
        writer.writeDue();
        const FileIdentity now = FileIdentity::of(path);
        if (now != last)
            seen << QString::number(clock.ms) + QLatin1Char(':') + QString::fromLatin1(readBytes(path));
        last = now;
    }
    QCOMPARE(seen, writes);
    QVERIFY(!writer.isPending(path));
}

void tst_settingsfilewriter::unchangedContentIsNotWrittenAgain()
{
    TestWorkDir dir;
    {
        DemoLimits limits(nullptr, QStringLiteral("Limits"));
        limits.setHigh(5.0);
        limits.saveToFile();
    }
    const QString path = SettingsDir + QStringLiteral("JB_Limits.txt");
    const QByteArray saved = readBytes(path);
    QCOMPARE(saved, QByteArray("Type_Setup,Low=0.00,High=5.00"));
    // As an earlier run left it: the writer learns what it holds by reading it.
    QVERIFY(QFile::remove(path));
    QVERIFY(writeBytes(path, saved));
    const FileIdentity left = FileIdentity::of(path);

    DemoLimits limits(nullptr, QStringLiteral("Limits"));
    limits.readFromFile(SettingsDir, QStringList());
    limits.saveToFile();
    limits.setHigh(5.0);
    limits.saveToFile();
    QCOMPARE(FileIdentity::of(path), left);
    QVERIFY(!SettingsFileWriter::instance()->isPending(path));

    // Removed behind its back: written again, though nothing changed.
    QVERIFY(QFile::remove(path));
    limits.saveToFile();
    QVERIFY(SettingsFileWriter::instance()->isPending(path));
    SettingsFileWriter::instance()->flush(path);
    QCOMPARE(readBytes(path), saved);
}

void tst_settingsfilewriter::waitingContentIsWrittenBeforeAReadAndAtShutdown()
{
    TestWorkDir dir;
    const QString path = SettingsDir + QStringLiteral("JB_Limits.txt");
    DemoLimits limits(nullptr, QStringLiteral("Limits"));
    limits.setHigh(1.0);
    limits.saveToFile();
    limits.setHigh(2.0);
    limits.saveToFile();
    QCOMPARE(readBytes(path), QByteArray("Type_Setup,Low=0.00,High=1.00"));
    QVERIFY(SettingsFileWriter::instance()->isPending(path));

    DemoLimits reader(nullptr, QStringLiteral("Limits"));
    reader.readFromFile(SettingsDir, QStringList());
    QCOMPARE(reader.getHigh(), 2.0);
    QCOMPARE(readBytes(path), QByteArray("Type_Setup,Low=0.00,High=2.00"));

    limits.setHigh(3.0);
    limits.saveToFile();
    QVERIFY(SettingsFileWriter::instance()->isPending(path));
    SettingsFileWriter::instance()->flushAll();
    QCOMPARE(readBytes(path), QByteArray("Type_Setup,Low=0.00,High=3.00"));
    QVERIFY(!SettingsFileWriter::instance()->isPending(path));
}

void tst_settingsfilewriter::failedWriteIsTriedAgain()
{
    RefusedFile file;
    QVERIFY(file.refused);
    SettingsFileWriter &writer = file.writer;
    DrivenClock &clock = file.clock;
    const QString &path = file.path;

    MessageCapture capture;
    writer.save(path, "A");
    QVERIFY(capture.contains(QStringLiteral("File not saved, the old one is kept: ") + path));
    QVERIFY(writer.isPending(path));

    QVERIFY(QDir(path).removeRecursively());
    clock.ms = Interval - 1;
    writer.writeDue();
    QVERIFY(!QFileInfo::exists(path));
    clock.ms = Interval;
    writer.writeDue();
    QCOMPARE(readBytes(path), QByteArray("A"));
    QVERIFY(!writer.isPending(path));
}

// A volume that stays full: the old file is kept, each try waits twice as
// long as the one before, up to a minute, and the last content lands once
// there is room again; what waits when the program ends is written then.
void tst_settingsfilewriter::fullVolumeIsTriedLessOftenAndNothingLost()
{
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    SettingsFileWriter writer;
    DrivenClock clock;
    writer.setClock(clock.function());
    // A folder not there yet is made.
    const QString path = volume.filePath(QStringLiteral("Kept/Logging_Mode"));

    writer.save(path, "Loop\n");
    QCOMPARE(readBytes(path), QByteArray("Loop\n"));
    QVERIFY(volume.fill());
    clock.ms = Interval;
    writer.save(path, "Stop\n");
    QCOMPARE(readBytes(path), QByteArray("Loop\n"));
    QVERIFY(writer.isPending(path));

    QList<int> gaps;
    for (int failure = 0; failure < 6; ++failure) {
        const int gap = writer.gapMs(path);
        gaps << gap;
        clock.ms += gap - 1;
        writer.writeDue();
        QCOMPARE(writer.gapMs(path), gap);
        clock.ms += 1;
        writer.writeDue();
        QCOMPARE(readBytes(path), QByteArray("Loop\n"));
    }
    QCOMPARE(gaps, (QList<int>{5000, 10000, 20000, 40000, 60000, 60000}));
    // A newer value while the volume is full waits for the same try.
    writer.save(path, "Stop\n");
    QVERIFY(writer.isPending(path));

    volume.release();
    clock.ms += writer.gapMs(path);
    writer.writeDue();
    QCOMPARE(readBytes(path), QByteArray("Stop\n"));
    QCOMPARE(writer.gapMs(path), Interval);

    clock.ms += 1;
    writer.save(path, "Loop\n");
    QCOMPARE(readBytes(path), QByteArray("Stop\n"));
    writer.flushAll();
    QCOMPARE(readBytes(path), QByteArray("Loop\n"));
}

// A file its volume refuses waits while the unit writes many other files
// elsewhere (setup sets saved under new tags): it is not forgotten with its
// content, which lands once the volume takes it.
void tst_settingsfilewriter::waitingFileOutlastsManyOthers()
{
    RefusedFile file;
    QVERIFY(file.refused);
    SettingsFileWriter &writer = file.writer;
    const QString &path = file.path;
    writer.save(path, "SystemName=Kept");
    QVERIFY(writer.isPending(path));

    for (int n = 0; n < 2 * SettingsFileWriter::maxRememberedFiles; ++n) {
        const QString other = file.dir.filePath(QStringLiteral("Sets/T%1/JB_Setup.txt").arg(n));
        writer.save(other, "Type_Setup");
        QCOMPARE(readBytes(other), QByteArray("Type_Setup"));
    }
    QVERIFY(writer.isPending(path));

    QVERIFY(QDir(path).removeRecursively());
    writer.flushAll();
    QCOMPARE(readBytes(path), QByteArray("SystemName=Kept"));
}

// Files being replaced another way take none of the saves made meanwhile,
// not even at a flush; what waited for a file that was replaced is dropped,
// what waits for another is written once the hold ends.
void tst_settingsfilewriter::heldFilesTakeNoSaveUntilReleased()
{
    TestWorkDir dir;
    SettingsFileWriter writer;
    DrivenClock clock;
    writer.setClock(clock.function());
    const QString display = dir.filePath(QStringLiteral("CU_DisplaySetup.txt"));
    const QString page = dir.filePath(QStringLiteral("CU_RuntimeScreenSetupB.txt"));
    writer.save(display, "SystemName=C000051");
    clock.ms = 100;
    // A change just before: it waits for the interval.
    writer.save(display, "SystemName=C000102");
    QVERIFY(writer.isPending(display));
    {
        const SettingsFileWriter::Hold hold({display, page}, &writer);
        writer.save(page, "PicSpeed=2");
        clock.ms = 3 * Interval;
        writer.writeDue();
        writer.flush(page);
        writer.flushAll();
        QCOMPARE(readBytes(display), QByteArray("SystemName=C000051"));
        QCOMPARE(readBytes(page), QByteArray("<missing>"));
        QVERIFY(writeBytes(display, "SystemName=Vorlund_Display"));
        writer.replaced(display, "SystemName=Vorlund_Display");
    }
    QVERIFY(!writer.isPending(display));
    writer.writeDue();
    QCOMPARE(readBytes(page), QByteArray("PicSpeed=2"));
    QCOMPARE(readBytes(display), QByteArray("SystemName=Vorlund_Display"));

    // The replacement counts as a write: the next change waits an interval.
    clock.ms += Interval - 1;
    writer.save(display, "SystemName=C000153");
    QVERIFY(writer.isPending(display));
    clock.ms += 1;
    writer.writeDue();
    QCOMPARE(readBytes(display), QByteArray("SystemName=C000153"));
}

QTEST_MAIN(tst_settingsfilewriter)
#include "tst_settingsfilewriter.moc"
