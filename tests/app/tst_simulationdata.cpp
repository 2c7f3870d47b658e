/*
 * Records and replays simulation data files under sim_data and compares the bytes and signals. A
 * SimulationDataManager holds the mode and the timer, and a file added to it collects what is
 * written until the next tick, or delivers one flush per tick during playback. The tests call
 * readWriteTimerTimeout() themselves and run no event loop, so the one-second timer does not
 * interfere. Each test has its own manager, and those that touch files create a TestWorkDir first,
 * because the paths are relative.
 */
#include "app/simulationdatafile.h"
#include "app/simulationdatamanager.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QByteArray separator = QByteArray(72, '#');
const QByteArray marker = QByteArray(13, '+');

// One flush as the file stores it: each chunk is followed by a separator line, then an empty line
// and the marker line close the flush. {"A"} gives A, the 72 signs, an empty line and the 13
// signs, each line ended by CR LF.
QByteArray flushText(const QList<QByteArray> &chunks)
{
    QByteArray text;
    for (const QByteArray &chunk : chunks)
        text += chunk + "\r\n" + separator + "\r\n";
    return text + "\r\n" + marker + "\r\n";
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QStringLiteral("sim_data"));
    QFile file(QStringLiteral("sim_data/") + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Records the order of the file's signals as "end" and the chunk texts.
QStringList playbackEvents(SimulationDataFile *file, int ticks, SimulationDataManager &manager)
{
    QStringList events;
    QObject::connect(file, &SimulationDataFile::endOfFileReached, [&events]() { events << "end"; });
    QObject::connect(file, &SimulationDataFile::textChunkData, [&events](const QString &c) { events << c; });
    for (int i = 0; i < ticks; ++i) {
        manager.readWriteTimerTimeout();
        events << "|";
    }
    return events;
}

} // namespace

class tst_simulationdata : public QObject
{
    Q_OBJECT
private slots:
    void recordingWritesFlushesOfChunks();
    void singleTextPlaybackDeliversOneFlushPerTickAndLoops();
    void listsKeepEmptyItems();
    void brokenTextFilesEndTheirTick_data();
    void brokenTextFilesEndTheirTick();
    void binaryFlushIsOneRecordOfTriples();
    void cutBinaryRecordDeliversOnlyWholeTriples();
    void switchingToRecordingDeletesTheFile();
    void inactiveTickStopsTheTimer();
    void writesDuringPlaybackAreDropped();
};

void tst_simulationdata::recordingWritesFlushesOfChunks()
{
    TestWorkDir dir;
    SimulationDataManager manager;
    // The two flags choose binary and list files, as the other tests show; the last argument is
    // the tag.
    SimulationDataFile *file = manager.addFile(QStringLiteral("text"), false, false, 7);
    QCOMPARE(file->tag(), 7);
    manager.setReading(false);
    file->writeTextChunk(QStringLiteral("A"));
    file->writeTextChunk(QStringLiteral("B"));
    manager.readWriteTimerTimeout();
    // The first tick has written both chunks as one flush; this one finds nothing waiting and must
    // not add an empty flush.
    manager.readWriteTimerTimeout();
    QCOMPARE(readAll(QStringLiteral("sim_data/text")), flushText({"A", "B"}));
}

void tst_simulationdata::singleTextPlaybackDeliversOneFlushPerTickAndLoops()
{
    TestWorkDir dir;
    writeFile(QStringLiteral("text"), flushText({"A", "B"}) + flushText({"C", "line1\r\nline2"}));
    SimulationDataManager manager;
    SimulationDataFile *file = manager.addFile(QStringLiteral("text"), false, false, 0);
    const QStringList events = playbackEvents(file, 3, manager);
    // The end signal comes in the tick that reads the last flush, ahead of that flush's chunks,
    // and the third tick starts over. Line breaks inside a chunk are lost: line1 and line2 come
    // back joined.
    QCOMPARE(events, (QStringList{"A", "B", "|", "end", "C", "line1line2", "|", "A", "B", "|"}));

    TestWorkDir other;
    writeFile(QStringLiteral("text"), flushText({"A", "B"}));
    SimulationDataManager single;
    SimulationDataFile *one = single.addFile(QStringLiteral("text"), false, false, 0);
    // With a single flush, each tick is also the last one, so both report the end.
    QCOMPARE(playbackEvents(one, 2, single), (QStringList{"end", "A", "B", "|", "end", "A", "B", "|"}));
}

void tst_simulationdata::listsKeepEmptyItems()
{
    TestWorkDir dir;
    SimulationDataManager manager;
    SimulationDataFile *file = manager.addFile(QStringLiteral("list"), false, true, 0);
    manager.setReading(false);
    // An empty list leaves no chunk, while an empty item survives as nothing between two tildes:
    // x~~y.
    file->writeTextList({});
    file->writeTextList({QStringLiteral("x"), QString(), QStringLiteral("y")});
    manager.readWriteTimerTimeout();
    QCOMPARE(readAll(QStringLiteral("sim_data/list")), flushText({"x~~y"}));

    manager.setReading(true);
    QSignalSpy lists(file, &SimulationDataFile::textListData);
    manager.readWriteTimerTimeout();
    QCOMPARE(lists.count(), 1);
    QCOMPARE(lists.at(0).at(0).value<QList<QString>>(), (QList<QString>{"x", "", "y"}));
}

void tst_simulationdata::brokenTextFilesEndTheirTick_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("chunks");
    QTest::newRow("empty") << QByteArray() << QStringList();
    // B has no separator behind it, yet the end of the file closes it as a chunk.
    QTest::newRow("no marker") << QByteArray("A\r\n" + separator + "\r\nB\r\n") << QStringList{"A", "B"};
    // Three signs are not the 13 of the marker, so the cut line is delivered as ordinary text; the
    // empty line before it adds nothing.
    QTest::newRow("cut in the marker line") << QByteArray("A\r\n" + separator + "\r\n\r\n+++") << QStringList{"A", "+++"};
}

void tst_simulationdata::brokenTextFilesEndTheirTick()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, chunks);
    TestWorkDir dir;
    writeFile(QStringLiteral("text"), content);
    SimulationDataManager manager;
    SimulationDataFile *file = manager.addFile(QStringLiteral("text"), false, false, 0);
    QSignalSpy ends(file, &SimulationDataFile::endOfFileReached);
    QSignalSpy texts(file, &SimulationDataFile::textChunkData);
    manager.readWriteTimerTimeout();
    QCOMPARE(ends.count(), 1);
    QStringList got;
    for (const QList<QVariant> &args : texts)
        got << args.at(0).toString();
    QCOMPARE(got, chunks);
}

void tst_simulationdata::binaryFlushIsOneRecordOfTriples()
{
    TestWorkDir dir;
    SimulationDataManager manager;
    SimulationDataFile *file = manager.addFile(QStringLiteral("echo"), true, false, 0);
    manager.setReading(false);
    file->writeBinaryChunk(QByteArray("\x01\x02", 2), QStringLiteral("info1"), 1);
    file->writeBinaryChunk(QByteArray("\x03", 1), QStringLiteral("info2"), 2);
    manager.readWriteTimerTimeout();

    const QByteArray bytes = readAll(QStringLiteral("sim_data/echo"));
    QByteArray content;
    QDataStream expected(&content, QIODevice::WriteOnly);
    expected << QByteArray("\x01\x02", 2) << QStringLiteral("info1") << qint32(1) << QByteArray("\x03", 1)
             << QStringLiteral("info2") << qint32(2);
    // A QByteArray in a QDataStream begins with its length as four big-endian bytes. The content
    // is (6 + 14 + 4) + (5 + 14 + 4) = 47 bytes, hex 2f, padded to 0000002f.
    QCOMPARE(bytes.mid(0, 4), QByteArray::fromHex(QByteArray::number(content.size(), 16).rightJustified(8, '0')));
    QCOMPARE(bytes.mid(4), content);

    manager.setReading(true);
    QSignalSpy triples(file, &SimulationDataFile::binaryData);
    QSignalSpy ends(file, &SimulationDataFile::endOfFileReached);
    manager.readWriteTimerTimeout();
    QCOMPARE(ends.count(), 1);
    QCOMPARE(triples.count(), 2);
    QCOMPARE(triples.at(0), (QList<QVariant>{QByteArray("\x01\x02", 2), "info1", 1}));
    QCOMPARE(triples.at(1), (QList<QVariant>{QByteArray("\x03", 1), "info2", 2}));
}

void tst_simulationdata::cutBinaryRecordDeliversOnlyWholeTriples()
{
    TestWorkDir dir;
    QByteArray content;
    QDataStream stream(&content, QIODevice::WriteOnly);
    stream << QByteArray("abc") << QStringLiteral("first") << qint32(1) << QByteArray("def")
           << QStringLiteral("second") << qint32(2);
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out << content;
    // The record is 4 + 52 bytes; without the last 3, one byte of the second number is left. The
    // length still promises 52, but only the first triple is whole.
    writeFile(QStringLiteral("echo"), record.left(record.size() - 3));

    SimulationDataManager manager;
    SimulationDataFile *file = manager.addFile(QStringLiteral("echo"), true, false, 0);
    QSignalSpy triples(file, &SimulationDataFile::binaryData);
    manager.readWriteTimerTimeout();
    QCOMPARE(triples.count(), 1);
    QCOMPARE(triples.at(0).at(1).toString(), QStringLiteral("first"));
}

void tst_simulationdata::switchingToRecordingDeletesTheFile()
{
    TestWorkDir dir;
    writeFile(QStringLiteral("text"), flushText({"A"}));
    SimulationDataManager manager;
    manager.addFile(QStringLiteral("text"), false, false, 0);
    QVERIFY(QFile::exists(QStringLiteral("sim_data/text")));
    // Switching to recording deletes at once, not at the next tick; the tick with nothing written
    // then creates no new file.
    manager.setReading(false);
    QVERIFY(!QFile::exists(QStringLiteral("sim_data/text")));
    manager.readWriteTimerTimeout();
    QVERIFY(!QFile::exists(QStringLiteral("sim_data/text")));
}

void tst_simulationdata::inactiveTickStopsTheTimer()
{
    SimulationDataManager manager;
    QVERIFY(manager.timer()->isActive());
    QCOMPARE(manager.timer()->interval(), 1000);
    manager.setActive(false);
    manager.readWriteTimerTimeout();
    QVERIFY(!manager.timer()->isActive());
    // Activating again does not restart a timer that an inactive tick has stopped.
    manager.setActive(true);
    QVERIFY(!manager.timer()->isActive());
}

void tst_simulationdata::writesDuringPlaybackAreDropped()
{
    TestWorkDir dir;
    SimulationDataManager manager;
    // The manager starts in playback: no setReading() call is needed for the write to be refused.
    SimulationDataFile *file = manager.addFile(QStringLiteral("text"), false, false, 0);
    MessageCapture capture;
    file->writeTextChunk(QStringLiteral("dropped"));
    QVERIFY(capture.contains(QStringLiteral("Writing:  dropped")));
    manager.setReading(false);
    manager.readWriteTimerTimeout();
    // The chunk was not kept for later either: the first recording tick has nothing to write.
    QVERIFY(!QFile::exists(QStringLiteral("sim_data/text")));
}

QTEST_GUILESS_MAIN(tst_simulationdata)
#include "tst_simulationdata.moc"
