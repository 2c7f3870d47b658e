#pragma once

#include "echogram/abstractechogramdrawingwidget.h"
#include "printing/imagedata.h"
#include "printing/markdata.h"
#include "printing/sensortexts.h"
#include "printing/transducertexts.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QMutex>
#include <QPicture>
#include <QString>
#include <QStringList>

#include <functional>

class ESTestScreenSetup;
class EsTransducerSetup;
class Printer;
class QThread;

// The live echo stream of one channel, cut into printable strips off screen.
// Columns are only counted as they arrive; every few hundred columns the new
// ones are drawn into recorded pictures and handed with a snapshot of the
// header values to the Printer of the current file pair, which runs in its own
// thread. Each finished pair is announced with echogramFileReady and
// marksFileReady, echogram first.
class PrintableEchogramWidget : public AbstractEchogramDrawingWidget
{
    Q_OBJECT

public:
    static const int CounterFileSize = 4;

    // filedPageFolders: where pages of this channel were filed; numbering goes
    // on above them even when the counter file could not be saved.
    PrintableEchogramWidget(int channel, QWidget *parent = nullptr, const QStringList &filedPageFolders = {});
    ~PrintableEchogramWidget() override;

    // Seams for tests and benchmarks: the page state as the widget sees it,
    // and every strip just before it goes to the Printer.
    int pendingColumnCount() const { return pendingColumns; }
    int stripColumnLimitValue() const { return stripColumnLimit; }
    int columnsInCurrentFile() const { return columnsInFile; }
    float stripRangeInMetres() const { return stripRangeMetres; }
    qint32 fileNumber() const { return fileCounter; }
    // Where its pages wait until they are filed, as absolute paths.
    QStringList pageFolders() const;
    void setStripObserver(std::function<void(const ImageData &)> observer) { stripObserver = std::move(observer); }
    // Strips drawn from another buffer than the store's, e.g. one of another column length.
    void useEchoBuffer(EchosounderDataBuffer *echoBuffer) { buffer = echoBuffer; }

signals:
    void echogramFileReady(QString file_path);
    void marksFileReady(QString file_path);

public slots:
    void slotChangeDepthRange(int range_enum_index) override;

protected slots:
    void newDataReceived(int channel);
    void alarmShallowChanged(float value);
    void changeOffset(float value);
    void alarmWithOffsetChanged();
    void setDepthValue(float value);
    void processMark(int channel, QString mark, QDateTime date_time, QString depth);

private:
    void initDepthRange();
    // Empties the folder but for its PDF pages, which it returns by name.
    QStringList clearFolder(const QString &path);
    void announceLeftovers(const QStringList &echograms, const QStringList &marks);
    // pages: pages of an earlier run, filed or waiting.
    void readFileCounter(const QStringList &pages);
    void saveFileCounter();
    void makeFileNames(const QDateTime &utc, QString *echogramPath, QString *marksPath);
    void startNewPdfFiles();
    // Names the current pair by the time of its first content.
    void namePair(const QDateTime &utc);
    void retirePrinter();
    void announcePair(qint32 pairNumber);
    void takeSensorSnapshot();
    void takeTransducerSnapshot();
    void drawStrip();
    static int bottomRow(double row);
    void flushStrip(bool *pageComplete = nullptr);
    void resetAlarmSegments();
    void markStripStart();
    void takeCurrentRangeForStrip();
    void rereadAlarmAndOffset();
    EsTransducerSetup *followedTransducer() const;
    EsTransducerSetup *channelTransducer() const;

    QPicture echogramPicture;
    QPicture statusBarPicture;
    QPicture marksPicture;
    QList<HeldMarkPlate> heldPlates;
    QString echogramFolder;
    QString marksFolder;
    qint32 fileCounter = 0;
    // A save the disk refused is tried again before the pair is filed.
    bool fileCounterSaved = true;
    QString counterFilePath;
    Printer *printer = nullptr;
    QList<QThread *> printerThreads;
    QThread *printerThread = nullptr;
    QMutex pageMutex;
    int columnsInFile = 0;
    int pendingColumns = 0;
    int stripColumnLimit = 600;
    int headerReserve = 100;
    int lastStripColumns = 0;
    bool drawingEnabled = false;
    float stripRangeMetres;
    float stripRangeDisplay;
    int stripUnit;
    ESTestScreenSetup *testScreenSetup;
    float minRangeMetres = 9999.0f;
    float maxRangeMetres = 0.0f;
    // The strip's first column on the clock no step moves, and by the unit's own clock.
    qint64 stripStartMs = 0;
    QDateTime stripStartOwnUtc;
    bool snapshotDue = true;
    int statusBarWidth = 5;
    bool continuesPrevious = false;
    SensorTexts sensorTexts;
    TransducerTexts transducerTexts;
    QList<float> alarmValues;
    QList<int> alarmStartColumns;

    // The current pair has its names, from its first strip; before one, the
    // first mark's time stands in.
    bool pairNamed = false;
    QDateTime pairFirstMark;
    // The first content of a pair named by the unit's own clock, its first
    // column or, while none came, its first mark; -1 otherwise.
    qint64 pairOwnClockStartMs = -1;

    // Pairs whose announcement is still due, by number: the last ones are
    // announced by the destructor once their Printer threads have ended.
    QMap<qint32, QPair<QString, QString>> unannouncedPairs;
    std::function<void(const ImageData &)> stripObserver;
    // Where the store keeps a map per channel, only this channel's columns count.
    bool ownChannelColumnsOnly = false;
};
