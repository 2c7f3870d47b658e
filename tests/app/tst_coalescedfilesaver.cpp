#include "app/coalescedfilesaver.h"
#include "support/fileidentity.h"
#include "support/smallvolume.h"
#include "support/timerdriver.h"

#include <QFile>
#include <QtTest>

#include <memory>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

} // namespace

// A file that received data change is written at most once a gap, the last
// content at the gap's end or when the saver ends; a save a full volume
// refused is tried again at the gap's end, not lost.
class tst_coalescedfilesaver : public QObject
{
    Q_OBJECT

private slots:
    void lastContentWrittenOnceAGap();
};

void tst_coalescedfilesaver::lastContentWrittenOnceAGap()
{
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString path = volume.filePath(QStringLiteral("Kept/Logging_Mode"));
    std::unique_ptr<CoalescedFileSaver> saver(new CoalescedFileSaver);
    QCOMPARE(saver->gapTimer()->interval(), 5000);

    saver->save(path, "Stop\n");
    QCOMPARE(readAll(path), QByteArray("Stop\n"));
    const FileIdentity first = FileIdentity::of(path);
    for (int flip = 0; flip < 20; ++flip)
        saver->save(path, flip % 2 == 0 ? QByteArray("Loop\n") : QByteArray("Stop\n"));
    saver->save(path, "Loop\n");
    QCOMPARE(FileIdentity::of(path), first);
    QVERIFY(TimerDriver::fire(saver->gapTimer()));
    QCOMPARE(readAll(path), QByteArray("Loop\n"));

    // Back to what the file holds within the gap: nothing to write at its end.
    saver->save(path, "Stop\n");
    saver->save(path, "Loop\n");
    const FileIdentity second = FileIdentity::of(path);
    QVERIFY(TimerDriver::fire(saver->gapTimer()));
    QCOMPARE(FileIdentity::of(path), second);
    QVERIFY(!saver->gapTimer()->isActive());

    // Refused by a full volume: the old file stays, and the gap's end tries
    // again, then twice as late at each failure, up to a minute.
    QVERIFY(volume.fill());
    saver->save(path, "Stop\n");
    QCOMPARE(readAll(path), QByteArray("Loop\n"));
    QVERIFY(saver->isWaiting());
    QList<int> retries;
    for (int failure = 0; failure < 6; ++failure) {
        retries << saver->gapTimer()->interval();
        QVERIFY(TimerDriver::fire(saver->gapTimer()));
        QCOMPARE(readAll(path), QByteArray("Loop\n"));
    }
    QCOMPARE(retries, (QList<int>{5000, 10000, 20000, 40000, 60000, 60000}));
    volume.release();
    QVERIFY(TimerDriver::fire(saver->gapTimer()));
    QCOMPARE(readAll(path), QByteArray("Stop\n"));
    QCOMPARE(saver->gapTimer()->interval(), 5000);

    // What waits when the saver ends is written.
    saver->save(path, "Loop\n");
    QCOMPARE(readAll(path), QByteArray("Stop\n"));
    saver.reset();
    QCOMPARE(readAll(path), QByteArray("Loop\n"));
}

QTEST_MAIN(tst_coalescedfilesaver)
#include "tst_coalescedfilesaver.moc"
