/*
 * Turns the incoming columns of one channel into numbered pairs of PDF pages, an echogram page and
 * a marks page. newDataReceived() counts columns until flushStrip() cuts a strip, which
 * drawStrip() records as pictures and a Printer in its own low-priority thread places on the page.
 * A full page or file makes startNewPdfFiles() retire that Printer and begin the next pair; the
 * end of the old one triggers announcePair(), which emits the ready signals. Changes of range or
 * unit can cut a strip early, while marks go to the Printer directly. pageMutex guards the page
 * state read from the Printer.
 */
#include "printing/printableechogramwidget.h"

#include "app/applicationclock.h"
#include "app/filesaver.h"
#include "diagnostics/estestscreensetup.h"
#include "echogram/echocolourpalettes.h"
#include "echogram/echosounderdatabuffer.h"
#include "echogram/markclass.h"
#include "echogram/markswidget.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "instrument/esalertsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "instrument/rangevaluefromenumcalculator.h"
#include "printing/printer.h"
#include "settings/esunitconverter.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLine>
#include <QLocale>
#include <QMutexLocker>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QThread>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

ESSetup *setupRoot()
{
    return ESDataClass::getInstance()->getESSetup();
}

ESOptionsSetup *depthOptions()
{
    return setupRoot()->getSetupSetup()->getOptionsSetup();
}

// Indexes count from 0 here. Any other index gives null, which callers passing the test screen's
// channel number must expect.
EsTransducerSetup *transducerSetup(int index)
{
    ESTransducerSelectSetup *select = setupRoot()->getSetupSetup()->getTransducerSelectSetup();
    if (index == 0)
        return select->getTransducerSetup1();
    if (index == 1)
        return select->getTransducerSetup2();
    return nullptr;
}

// Calls queued to the Printer's thread look ImageData and MarkData up by name, and would fail at
// run time if the types were not registered. The static runs the registration once for all
// widgets.
void registerPageRecords()
{
    static const bool registered = [] {
        qRegisterMetaType<ImageData>("ImageData");
        qRegisterMetaType<MarkData>("MarkData");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace

// The order matters: leftovers are collected before new pages appear in the folders, the counter
// is read before it is raised, and the range is known before the first page takes it over. The
// folder paths are relative to the working directory and count channels from 1, so channel 0
// writes to Ch1.
PrintableEchogramWidget::PrintableEchogramWidget(int channel, QWidget *parent, const QStringList &filedPageFolders)
    : AbstractEchogramDrawingWidget(channel, parent),
      echogramFolder(QStringLiteral("Tmp_Pdf_Echogram_Files/Ch%1/").arg(channel + 1)),
      marksFolder(QStringLiteral("Tmp_Pdf_Marks_Files/Ch%1/").arg(channel + 1)),
      counterFilePath(QStringLiteral("Tmp_Pdf_Echogram_Files/Newest_File_Number_Ch%1").arg(channel + 1)),
      stripRangeMetres(float(depthRangeMetres)),
      stripRangeDisplay(float(depthRange)),
      stripUnit(depthUnit),
      testScreenSetup(setupRoot()->getTestScreenSetup())
{
    // The snapshots and the depth signal follow this channel before the owner sets the buffer.
    this->channel = channel;
    registerPageRecords();

    // The overlay is a child of this widget and paints into marksPicture when drawStrip() asks for
    // it.
    marksOverlay = new MarksWidget(channel, 600, QSize(600, 500), 60, this);
    marksOverlay->setLiveMarksEnabled(true);
    marksOverlay->setRenderToPicture(true);
    marksOverlay->changeMarkVisibility(3);
    marksOverlay->changeShownMarkType(0);
    marksOverlay->setTimeScaleInSeconds(600);
    marksOverlay->setTextColor(Qt::black);
    marksOverlay->setBackgroundColor(QColor(255, 255, 255, 240));
    marksOverlay->setFontPixelSize(12);
    // The page's header and time axis are in UTC, as its marks page is.
    marksOverlay->setShowUtcTime(true);

    // Pages of an earlier run that were never filed go out first, once the
    // owner has wired this widget's announcements.
    const QStringList leftoverEchograms = clearFolder(echogramFolder);
    // The counter file lies one level above the channel folders, so clearing them does not delete
    // it.
    const QStringList leftoverMarks = clearFolder(marksFolder);
    if (!leftoverEchograms.isEmpty() || !leftoverMarks.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this, leftoverEchograms, leftoverMarks] { announceLeftovers(leftoverEchograms, leftoverMarks); },
            Qt::QueuedConnection);
    }
    // Filed pages come as bare names and leftovers with their path; the pattern in
    // readFileCounter() accepts both.
    QStringList filedPages;
    for (const QString &folder : filedPageFolders)
        filedPages.append(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files));
    readFileCounter(leftoverEchograms + leftoverMarks + filedPages);
    initDepthRange();
    startNewPdfFiles();

    // Must follow initDepthRange(), which sets the unit these metres are converted to.
    alarmShallowChanged(float(setupRoot()->getAlertSetup()->getAlarmShallow()));
    if (EsTransducerSetup *followed = followedTransducer())
        changeOffset(float(followed->getOffset()));

    // Both transducers stay connected and the selected channel is tested as a signal arrives, so
    // switching the channel needs no reconnecting.
    EsTransducerSetup *first = transducerSetup(0);
    EsTransducerSetup *second = transducerSetup(1);
    connect(first, &EsTransducerSetup::RangeChanged, this, [this](int v) {
        if (testScreenSetup->getSensorChannelNumber() == 0)
            slotChangeDepthRange(v);
    });
    connect(second, &EsTransducerSetup::RangeChanged, this, [this](int v) {
        if (testScreenSetup->getSensorChannelNumber() == 1)
            slotChangeDepthRange(v);
    });
    connect(first, &EsTransducerSetup::OffsetChanged, this, [this](double v) {
        if (testScreenSetup->getSensorChannelNumber() == 0)
            changeOffset(float(v));
    });
    connect(second, &EsTransducerSetup::OffsetChanged, this, [this](double v) {
        if (testScreenSetup->getSensorChannelNumber() == 1)
            changeOffset(float(v));
    });
    connect(testScreenSetup, &ESTestScreenSetup::SensorChannelNumberChanged, this, [this](int v) {
        // Only the two transducers have an offset to follow.
        if (EsTransducerSetup *followed = transducerSetup(v))
            changeOffset(float(followed->getOffset()));
    });
    connect(setupRoot()->getAlertSetup(), &ESAlertSetup::AlarmShallowChanged, this,
            [this](double v) { alarmShallowChanged(float(v)); });
    connect(depthOptions(), &ESOptionsSetup::ScalesDepthChanged, this,
            [this](int) { slotChangeDepthRange(rangeIndex); });
    if (MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer()) {
        ownChannelColumnsOnly = store->keepsMapPerChannel();
        connect(store, &MultipleES_TransducersBuffer::sigES_NewData, this, &PrintableEchogramWidget::newDataReceived);
    }
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    if (channel == 0) {
        connect(runtime, &ESRuntime::DepthTransducerCh1Changed, this,
                [this](double v) { setDepthValue(float(v)); });
    } else {
        connect(runtime, &ESRuntime::DepthTransducerCh2Changed, this,
                [this](double v) { setDepthValue(float(v)); });
    }
    // The signatures are matched as text at run time: a change to either one compiles and then
    // leaves the marks unconnected.
    if (MarkClass *markObject = ESDataClass::getInstance()->getMarkObject()) {
        connect(markObject, SIGNAL(markReceived(int, QString, QDateTime, QString)), this,
                SLOT(processMark(int, QString, QDateTime, QString)));
    }
}

// The last strip is cut while the Printer still lives, then the Printer is retired and its thread
// waited for. What remains in unannouncedPairs is announced by hand, because calls queued to this
// widget from those threads are no longer delivered once it is being destroyed.
PrintableEchogramWidget::~PrintableEchogramWidget()
{
    flushStrip();
    retirePrinter();
    // The last Printers write their files now; waiting here keeps the next
    // start from emptying the folders under them.
    const QList<QThread *> threads = printerThreads;
    printerThreads.clear();
    for (QThread *thread : threads)
        thread->wait();
    qDeleteAll(threads);
    // The keys are copied first, since announcePair() erases from the map.
    const QList<qint32> numbers = unannouncedPairs.keys();
    for (qint32 number : numbers)
        announcePair(number);
}

QStringList PrintableEchogramWidget::pageFolders() const
{
    return {QFileInfo(echogramFolder).absoluteFilePath(), QFileInfo(marksFolder).absoluteFilePath()};
}

// The transducer chosen on the test screen, which sets offset and range and can be null;
// channelTransducer() instead goes by this widget's own channel.
EsTransducerSetup *PrintableEchogramWidget::followedTransducer() const
{
    return transducerSetup(testScreenSetup->getSensorChannelNumber());
}

EsTransducerSetup *PrintableEchogramWidget::channelTransducer() const
{
    return transducerSetup(channel == 0 ? 0 : 1);
}

// Creates the folder if needed, keeps the PDF files and deletes the other files, hidden ones too;
// subfolders stay. The results are path and name put together, so the path must end in a slash.
// The test for ".pdf" is case sensitive.
QStringList PrintableEchogramWidget::clearFolder(const QString &path)
{
    QDir dir;
    dir.mkpath(path);
    QDir folder(path);
    QStringList pages;
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &file : files) {
        if (file.endsWith(QLatin1String(".pdf")))
            pages.append(path + file);
        else
            folder.remove(file);
    }
    return pages;
}

// Merges both lists into the order of creation. Echograms 6 and 7 with marks page 7 go out as
// echogram 6, echogram 7, marks 7.
void PrintableEchogramWidget::announceLeftovers(const QStringList &echograms, const QStringList &marks)
{
    qDebug().noquote() << QStringLiteral("***Memory/Logging CU: files left from an earlier run: %1 echogram, %2 marks")
                              .arg(echograms.size())
                              .arg(marks.size());
    // Pair by pair in the order they were made, each echogram with its marks
    // page, as they are announced when made: the filing keeps and gives up the
    // pages of a pair together.
    static const QRegularExpression pairNumber(QStringLiteral("_(?:Echogram|Marks)_n([0-9]{1,10})[_.][^/]*$"));
    struct Leftover
    {
        // Ten digits can exceed 32 bits, hence the wider type. A name without a number gives 0 and
        // sorts first.
        qint64 pair;
        bool marks;
        QString path;
    };
    QList<Leftover> pages;
    for (const QString &path : echograms)
        pages.append({pairNumber.match(path).captured(1).toLongLong(), false, path});
    for (const QString &path : marks)
        pages.append({pairNumber.match(path).captured(1).toLongLong(), true, path});
    // A stable sort leaves pages of equal number and kind in the order of their folder listing.
    std::stable_sort(pages.begin(), pages.end(), [](const Leftover &a, const Leftover &b) {
        return a.pair < b.pair || (a.pair == b.pair && !a.marks && b.marks);
    });
    for (const Leftover &page : qAsConst(pages)) {
        if (page.marks)
            emit marksFileReady(page.path);
        else
            emit echogramFileReady(page.path);
    }
}

// The next pair goes above both the number kept and every page found, filed or
// still waiting, so that no new page takes the number of an earlier one, also
// when the counter file could not be saved before the program stopped.
void PrintableEchogramWidget::readFileCounter(const QStringList &pages)
{
    // At most nine digits are accepted, so the number fits a qint32. Names that do not match yield
    // 0 and cannot raise the highest number.
    static const QRegularExpression pageNumber(
        QStringLiteral("(?:^|/)KVD410_(?:Echogram|Marks)_n([0-9]{1,9})_utc[^/]*\\.pdf$"));
    qint32 highestFound = 0;
    for (const QString &page : pages)
        highestFound = qMax(highestFound, pageNumber.match(page).captured(1).toInt());

    // Set before the file is read, so each early return below leaves the highest page found as the
    // counter.
    fileCounter = highestFound;
    FileSaver::removeCopiesCutShort(counterFilePath);
    QFile file(counterFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Reading one byte more than a number takes reveals a file that is too long without loading
    // all of it.
    const QByteArray bytes = file.read(CounterFileSize + 1);
    QDataStream in(bytes);
    qint32 value = 0;
    in >> value;
    // Exactly one number, and one that still has a next.
    if (bytes.size() != CounterFileSize || value < 0 || value == std::numeric_limits<qint32>::max()) {
        qDebug().noquote() << QStringLiteral("The page counter file %1 holds no number in range (%2): pages go on "
                                             "after the highest page found, %3")
                                  .arg(counterFilePath,
                                       bytes.size() == CounterFileSize ? QString::number(value)
                                                                       : QStringLiteral("%1 bytes").arg(file.size()))
                                  .arg(highestFound);
        return;
    }
    // If the file holds 12 but page 15 was found, 15 stays and the next pair becomes 16.
    if (value < highestFound) {
        qDebug().noquote() << QStringLiteral("The page counter file %1 holds %2, below the page number %3 found: "
                                             "pages go on after %3")
                                  .arg(counterFilePath)
                                  .arg(value)
                                  .arg(highestFound);
        return;
    }
    fileCounter = value;
}

// The outcome is kept because announcePair() tries again when a save has failed.
void PrintableEchogramWidget::saveFileCounter()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << fileCounter;
    fileCounterSaved = FileSaver::save(counterFilePath, bytes);
}

// Either channel starts from the range of the first transducer; setDepthValue() brings in the
// range of the widget's own transducer with the first valid depth. The strip values are copies, as
// a strip may keep a larger range than the current one.
void PrintableEchogramWidget::initDepthRange()
{
    // The unit is taken over here so that a strip cut before the first range
    // change carries the unit its range is given in.
    checkIfUnitChanged();
    EsTransducerSetup *first = transducerSetup(0);
    RangeValueFromEnumCalculator *calculator = RangeValueFromEnumCalculator::getInstance();
    rangeIndex = first->getRange();
    depthRangeMetres = calculator->getRangeValueInMeters(rangeIndex, depthUnit);
    depthRange = calculator->getRangeValue(rangeIndex, depthUnit);
    rangeApplied = true;
    stripRangeMetres = float(depthRangeMetres);
    stripRangeDisplay = float(depthRange);
    stripUnit = depthUnit;
}

// The value itself is not used. What counts is the change from invalid to valid: range changes are
// ignored while there is no valid depth, so the range is read anew when depth returns.
void PrintableEchogramWidget::setDepthValue(float value)
{
    Q_UNUSED(value)
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    const bool valid = runtime->isPropertyValid(QStringLiteral("DepthTransducerCh%1").arg(channel + 1));
    if (!valid) {
        depthValid = false;
        return;
    }
    if (depthValid)
        return;
    depthValid = true;
    const int index = channelTransducer()->getRange();
    qDebug().noquote() << QStringLiteral("setDepthValue: ") + QString::number(index);
    slotChangeDepthRange(index);
}

// Columns of different ranges share a strip as long as the largest is at most six times the
// smallest. After 10 m a change to 50 m only widens the strip, because 50 is not above 60; a
// further change to 100 m cuts it and starts the next at 100 m. A new unit also cuts it.
void PrintableEchogramWidget::slotChangeDepthRange(int range_enum_index)
{
    if (!depthValid)
        return;
    const bool unitChanged = checkIfUnitChanged();
    if (range_enum_index == rangeIndex && rangeApplied)
        return;
    rangeIndex = range_enum_index;
    rangeApplied = true;
    RangeValueFromEnumCalculator *calculator = RangeValueFromEnumCalculator::getInstance();
    depthRangeMetres = calculator->getRangeValueInMeters(rangeIndex, depthUnit);
    depthRange = calculator->getRangeValue(rangeIndex, depthUnit);

    const float metres = float(depthRangeMetres);
    minRangeMetres = qMin(minRangeMetres, metres);
    maxRangeMetres = qMax(maxRangeMetres, metres);
    if (maxRangeMetres > 6 * minRangeMetres || unitChanged) {
        // The strip must be cut before its range and unit are replaced below, since drawStrip()
        // scales by them.
        flushStrip();
        if (unitChanged) {
            // The alarm and offset were kept in the old unit.
            rereadAlarmAndOffset();
            // flushStrip() may have begun a segment with the value in the old unit, so the list is
            // started again after the conversion.
            resetAlarmSegments();
        }
        stripRangeMetres = metres;
        stripRangeDisplay = float(depthRange);
        continuesPrevious = false;
        minRangeMetres = maxRangeMetres = metres;
    } else if (stripRangeMetres < metres) {
        // The strip's scale only grows here: after a change to a smaller range the strip keeps its
        // larger one, and the new columns fill just its upper part.
        stripRangeMetres = metres;
        stripRangeDisplay = float(depthRange);
    }
}

// Stores the converted values without opening an alarm segment; the caller does that once both are
// in the new unit.
void PrintableEchogramWidget::rereadAlarmAndOffset()
{
    shallowAlarmDepth =
        ESUnitConverter::convertDepthFromMeters(float(setupRoot()->getAlertSetup()->getAlarmShallow()), depthUnit);
    if (EsTransducerSetup *followed = followedTransducer()) {
        transducerOffset = ESUnitConverter::convertDepthFromMeters(float(followed->getOffset()), depthUnit);
        alarmOffset = int(transducerOffset);
    }
}

// The new value is kept in any case, but a change below 0.01 in the display unit opens no new
// segment, so rounding in the conversion leaves no step in the line.
void PrintableEchogramWidget::alarmShallowChanged(float value)
{
    const double converted = ESUnitConverter::convertDepthFromMeters(value, depthUnit);
    const double old = shallowAlarmDepth;
    shallowAlarmDepth = converted;
    if (std::fabs(converted - old) >= 0.01)
        alarmWithOffsetChanged();
}

// The offset shifts the alarm line, so it opens a new segment under the same 0.01 limit as the
// alarm depth.
void PrintableEchogramWidget::changeOffset(float value)
{
    const double converted = ESUnitConverter::convertDepthFromMeters(value, depthUnit);
    const double old = transducerOffset;
    transducerOffset = converted;
    alarmOffset = int(converted);
    if (std::fabs(converted - old) >= 0.01)
        alarmWithOffsetChanged();
}

// The two lists run in parallel: value j holds from start column j to the next start. Columns are
// counted from the start of the strip, which pendingColumns gives; the lists must be appended to
// and cleared together.
void PrintableEchogramWidget::alarmWithOffsetChanged()
{
    alarmValues.append(float(alarmOffset + shallowAlarmDepth));
    alarmStartColumns.append(pendingColumns);
}

// Leaves a single segment with the current value. After a strip was drawn pendingColumns is 0, so
// it spans the new strip from its first column.
void PrintableEchogramWidget::resetAlarmSegments()
{
    alarmValues.clear();
    alarmStartColumns.clear();
    alarmWithOffsetChanged();
}

// Each accepted signal counts as one column. The parameter hides the member of the same name,
// hence this->channel.
void PrintableEchogramWidget::newDataReceived(int channel)
{
    // A column of another channel's map is not in this page's buffer: counted,
    // it would have the strip draw this channel's columns again.
    if (ownChannelColumnsOnly && channel != this->channel)
        return;
    // Time and texts are taken with the first column after a cut, so they describe the beginning
    // of the strip and not the moment it is printed.
    if (snapshotDue) {
        markStripStart();
        snapshotDue = false;
        takeSensorSnapshot();
        takeTransducerSnapshot();
    }
    ++columnsInFile;
    // The 3600th column fills the file, even if the page has rows left.
    const bool fileFull = columnsInFile > 3599;
    ++pendingColumns;
    if (pendingColumns >= stripColumnLimit || fileFull) {
        bool pageComplete = false;
        flushStrip(&pageComplete);
        // Set after the cut so that the strip just handed over keeps its own flag.
        // startNewPdfFiles() clears it again, because the first strip on a page continues nothing.
        continuesPrevious = true;
        if (fileFull || pageComplete)
            startNewPdfFiles();
    }
}

// Two clocks are noted: the monotonic one dates the strip once the junction box's time is known,
// and the system time stands in until then.
void PrintableEchogramWidget::markStripStart()
{
    stripStartMs = ApplicationClock::monotonicMs();
    stripStartOwnUtc = ApplicationClock::systemUtc();
}

// Forgets the ranges seen so far, so a wide range on the last page neither scales nor cuts the
// first strip of the next.
void PrintableEchogramWidget::takeCurrentRangeForStrip()
{
    stripRangeMetres = float(depthRangeMetres);
    stripRangeDisplay = float(depthRange);
    continuesPrevious = false;
    minRangeMetres = maxRangeMetres = float(depthRangeMetres);
}

// Draws the pending columns, dates the strip, hands it to the Printer and prepares the next one.
// pageComplete is written only when a strip reached a Printer, so the caller must set it
// beforehand.
void PrintableEchogramWidget::flushStrip(bool *pageComplete)
{
    // drawStrip() uses up pendingColumns, so drawing is enabled for this one call and does nothing
    // at other times.
    drawingEnabled = true;
    drawStrip();
    drawingEnabled = false;
    // Four columns or fewer are not printed. They go back to the count, so 3 columns read here are
    // drawn again with the next strip; its start time and snapshots stay as they were.
    if (lastStripColumns <= 4) {
        pendingColumns += lastStripColumns;
        stripUnit = depthUnit;
        return;
    }

    // The box's time of the first column once the unit has it, a step of the
    // system clock since changing nothing; before, the unit's own clock then.
    QDateTime startTime = ApplicationClock::utcAtMonotonic(stripStartMs);
    const bool ownClock = !startTime.isValid();
    if (ownClock)
        startTime = stripStartOwnUtc;
    // The length is measured on the monotonic clock, so a step of the system time cannot stretch
    // the strip or turn it backwards.
    const QDateTime endTime = startTime.addMSecs(ApplicationClock::monotonicMs() - stripStartMs);
    ImageData image(echogramPicture, statusBarPicture, marksPicture, startTime, endTime, sensorTexts,
                    transducerTexts, int(stripRangeDisplay), ESUnitConverter::depthUnitName(stripUnit),
                    continuesPrevious);
    if (ownClock)
        image.ownClockStartMs = stripStartMs;
    image.heldPlates = heldPlates;
    if (stripObserver)
        stripObserver(image);
    // The first strip gives the pair its time, replacing the name set when the pair began.
    if (printer && !pairNamed) {
        namePair(image.startTime);
        pairOwnClockStartMs = image.ownClockStartMs;
    }
    // Waits until the Printer has placed the strip, because the rows left on the page are read
    // just below. The Printer must therefore not wait for this thread meanwhile.
    if (printer)
        QMetaObject::invokeMethod(printer, "appendImage", Qt::BlockingQueuedConnection, Q_ARG(ImageData, image));

    stripUnit = depthUnit;
    markStripStart();
    snapshotDue = true;
    resetAlarmSegments();

    if (!printer)
        return;
    int rows = 0;
    bool newPage = false;
    {
        QMutexLocker locker(&pageMutex);
        rows = printer->remainingPageRows();
        newPage = printer->isNewPage();
    }
    if (pageComplete)
        *pageComplete = newPage;
    // The next strip is cut where the page ends, at 600 columns at most: 250 rows left give a
    // limit of 250, 900 give 600.
    stripColumnLimit = qMin(rows, 600);
    if (newPage)
        takeCurrentRangeForStrip();
}

// The result is a row, with -1 for no bottom; drawStrip() takes 0 and below as no bottom. A NaN
// gives -1 and a row of 2000000 gives 1000000.
int PrintableEchogramWidget::bottomRow(double row)
{
    // The depth is the peer's value: one that gives no row is no bottom, and a
    // huge one is held to what a pixel coordinate can take.
    if (!std::isfinite(row))
        return -1;
    return int(qBound(-1000000.0, row, 1000000.0));
}

// Records the echo image with the bottom and alarm lines, the status bar and the marks in three
// pictures. Columns are read from the newest backwards and laid from the right edge to the left.
void PrintableEchogramWidget::drawStrip()
{
    if (!drawingEnabled || !buffer)
        return;

    // Held until the bottom rows have been copied: the runs are read through pointers and the
    // depths must belong to the same columns. The drawing after unlock() uses the copies.
    buffer->lock();
    const int c = buffer->getColumnSize();
    // One scale for the echo image, the bottom line and the page's depth axis.
    const double rowsPerMetre = stripRangeMetres > 0.0f ? canvasHeight / double(stripRangeMetres) : 0.0;
    echogramPicture = QPicture();
    QPainter painter(&echogramPicture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QVector<QRgb> colours = palettes ? palettes->getPrintColorTable() : QVector<QRgb>();

    buffer->resetReading();
    int read = 0;
    bool more = pendingColumns > 0;
    while (more && pendingColumns > 0) {
        uchar *data = nullptr;
        int count = 0;
        float runRange = 0.0f;
        more = buffer->getNextColumnRun(&data, &count, &runRange, canvasWidth, pendingColumns);
        // An empty run ends the loop, which would otherwise turn without pendingColumns ever
        // falling.
        if (count <= 0 || !data)
            break;
        pendingColumns -= count;
        read += count;
        // read already includes this run, so x is its left edge: on a canvas 600 wide, runs of 200
        // and 100 columns start at 400 and 300.
        const int x = canvasWidth - read;
        // A run without a range (a slot never written) has no scale: it stays blank.
        if (runRange <= 0.0f || stripRangeMetres <= 0.0f || c <= 0)
            continue;
        // In the buffer each image row is one column in time, with c samples. The row length is
        // passed because QImage would otherwise expect rows padded to four bytes. Turning by 90
        // degrees puts the first sample at the top and the first row at the right.
        QImage run(data, c, count, c, QImage::Format_Indexed8);
        run.setColorTable(colours);
        const QImage upright = run.transformed(QTransform().rotate(90), Qt::FastTransformation);
        // Sample rows count in the run's metres, strip rows in the strip's:
        // the two lengths meet only through metres.
        const int r = int(stripRangeMetres / runRange * c);
        if (r < c) {
            if (r > 0)
                painter.drawImage(QRect(x, 0, count, canvasHeight), upright, QRect(0, 0, count, r));
        } else {
            painter.drawImage(QRect(x, 0, count, int(runRange * rowsPerMetre)), upright);
        }
    }
    buffer->resetReading();
    // Columns the buffer could not supply are given up, not carried into the next strip.
    pendingColumns = 0;

    const int n = buffer->getBottomDepths().size();
    // The first strip column with data: a canvas of 600, 250 columns read and 600 depths give 350.
    // The bounds keep it a valid index when there are few depths or none.
    const int s = qBound(0, canvasWidth - read, qMax(0, n - 1));
    lastStripColumns = read;

    QVector<int> rows;
    rows.reserve(qMax(0, n - s));
    // The store counts offset 0 as its newest column; strip column n - 1 is the newest.
    for (int i = s; i < n; ++i)
        rows.append(bottomRow(rowsPerMetre * double(buffer->getBottomDepthAt((i + 1) % n))));
    buffer->unlock();

    // rows starts at strip column s, so the offset is taken off here and the code below can count
    // in strip columns.
    auto rowAt = [&](int i) { return rows.at(i - s); };
    QVector<QLine> bottomLines;
    for (int i = s; i < n - 1; ++i) {
        const int y0 = rowAt(i);
        const int y1 = rowAt(i + 1);
        // Only neighbours that both have a bottom and lie close together are joined, so a lost
        // bottom or a jump leaves a gap.
        if (y0 > 0 && y1 > 0 && std::abs(y0 - y1) < adjacentDepthLimit)
            bottomLines.append(QLine(i, y0, i + 1, y1));
    }
    QPen bottomPen(depthLineColor, depthLineWidth);
    // A cosmetic pen keeps its width when the picture is scaled on playback.
    bottomPen.setCosmetic(true);
    painter.setPen(bottomPen);
    // A bottom below the strip's range would run over the page's time axis and header.
    painter.setClipRect(QRect(0, 0, canvasWidth, canvasHeight));
    painter.drawLines(bottomLines);
    painter.setClipping(false);

    statusBarPicture = QPicture();
    {
        QPainter bar(&statusBarPicture);
        QPen pen(Qt::green, statusBarWidth);
        pen.setCosmetic(true);
        const int row = canvasHeight - statusBarWidth / 2;
        // Neighbouring stretches of one state become a single line, green with a bottom and red
        // without.
        auto drawRun = [&](int from, int to, bool valid) {
            pen.setColor(valid ? Qt::green : Qt::red);
            bar.setPen(pen);
            bar.drawLine(from, row, to, row);
        };
        if (n > 0) {
            int runStart = s;
            bool runValid = rowAt(s) > 0;
            for (int i = s; i < n - 1; ++i) {
                // A stretch is valid if both its ends have a bottom. Rows 5, 5, 0, 5, 5 from
                // column 0 give green 0 to 1, red 1 to 3 and green 3 to 4.
                const bool valid = rowAt(i) > 0 && rowAt(i + 1) > 0;
                if (i == s) {
                    runValid = valid;
                } else if (valid != runValid) {
                    drawRun(runStart, i, runValid);
                    runStart = i;
                    runValid = valid;
                }
            }
            // The last run has no change after it to trigger its drawing, so it is closed here.
            drawRun(runStart, n - 1, runValid);
        }
    }

    if (!alarmValues.isEmpty() && stripRangeDisplay > 0.0f) {
        // Rows per display unit: the alarm values are kept in the display unit.
        const double ka = canvasHeight / double(stripRangeDisplay);
        enum Place { Off, InRange, Beyond };
        // An alarm below 0.01 counts as switched off; one deeper than the range has no line of its
        // own on the strip.
        auto placeOf = [&](float v) { return v < 0.01f ? Off : (v <= depthRange ? InRange : Beyond); };
        auto rowOf = [&](float v) {
            switch (placeOf(v)) {
            case Off:
                return 0;
            case InRange:
                return int(v * ka);
            case Beyond:
                break;
            }
            return int(depthRange * ka);
        };
        QPen alarmPen(Qt::red, 2);
        alarmPen.setCosmetic(true);
        painter.setPen(alarmPen);
        for (int j = 0; j < alarmValues.size(); ++j) {
            const float v = alarmValues.at(j);
            // Segment starts count from the first column of the strip, so s moves them to the
            // canvas; the last segment runs to the newest column.
            const int x0 = s + alarmStartColumns.at(j);
            const int x1 = j + 1 < alarmValues.size() ? s + alarmStartColumns.at(j + 1) : n - 1;
            const Place place = placeOf(v);
            if (place == InRange)
                painter.drawLine(x0, rowOf(v), x1, rowOf(v));
            if (j == 0)
                continue;
            const float previous = alarmValues.at(j - 1);
            const Place previousPlace = placeOf(previous);
            // A vertical line joins two segments whose rows can differ. It is left out when both
            // are off or both beyond the range, where there is no step to show.
            if (place == InRange || previousPlace == InRange || (place == Off && previousPlace == Beyond)
                || (place == Beyond && previousPlace == Off)) {
                painter.drawLine(x0, rowOf(v), x0, rowOf(previous));
            }
        }
    }

    marksPicture = QPicture();
    // Emptied first, so a strip without an overlay does not carry the labels of the last one.
    heldPlates.clear();
    if (marksOverlay) {
        marksOverlay->setPaintDevice(&marksPicture);
        marksOverlay->renderToPicture();
        // Detached after use, so the overlay does not go on pointing at the picture.
        marksOverlay->setPaintDevice(nullptr);
        heldPlates = marksOverlay->takeHeldPlates();
    }

    painter.end();
    // Covers just the columns with data, at full height, whatever was painted. The corners are
    // inclusive, hence the -1.
    const QRect stripRect(QPoint(s, 0), QPoint(canvasWidth - 1, canvasHeight - 1));
    echogramPicture.setBoundingRect(stripRect);
    statusBarPicture.setBoundingRect(stripRect);
}

void PrintableEchogramWidget::takeSensorSnapshot()
{
    sensorTexts = SensorTexts::fromRuntime(ESDataClass::getInstance()->getESRuntime(), depthOptions()->getScalesSpeed());
}

// Channel and gain are stored from 0 and printed from 1: channel 0 with a gain of 4 reads "1" and
// "5".
void PrintableEchogramWidget::takeTransducerSnapshot()
{
    EsTransducerSetup *transducer = channelTransducer();
    transducerTexts = TransducerTexts(QString::number(channel + 1),
                                      QString::number(transducer->getSensorFrequencyKHz()) + QStringLiteral("kHz"),
                                      QString::number(transducer->getCombinedGain() + 1),
                                      QString::number(transducer->getPowerPercentage()) + QLatin1Char('%'),
                                      QString::number(transducer->getTvgPercentage()) + QLatin1Char('%'),
                                      EsTransducerSetup::partNumberName(transducer->getPartNumber()));
}

// The channel is ignored, so a mark goes on this widget's page whichever channel it names. A depth
// that reads as a number is converted to the display unit; other text passes unchanged.
void PrintableEchogramWidget::processMark(int channel, QString mark, QDateTime date_time, QString depth)
{
    Q_UNUSED(channel)
    if (!printer)
        return;
    bool isNumber = false;
    const float value = depth.toFloat(&isNumber);
    if (isNumber)
        depth = ESUnitConverter::depthToString(value, depthUnit, 1, true, QStringLiteral(" "));
    // The time of reception the strip writes beside the mark, so that both pages name it alike.
    const QDateTime now = date_time.isValid() ? date_time.toUTC() : ApplicationClock::recordUtc();
    MarkData row(mark, now, depth);
    const qint64 receivedMs = ApplicationClock::monotonicMs();
    if (!ApplicationClock::utcAtMonotonic(receivedMs).isValid())
        row.ownClockMs = receivedMs;
    // The first mark is remembered to name the pair only if no strip comes; the first strip
    // replaces both the name and the clock value.
    if (!pairNamed && !pairFirstMark.isValid()) {
        pairFirstMark = now;
        // A pair of marks only takes the box's time of its first as it is filed.
        pairOwnClockStartMs = row.ownClockMs;
    }
    // Queued without waiting, as nothing here depends on the result. Marks and strips still reach
    // the Printer in the order they were sent.
    QMetaObject::invokeMethod(printer, "appendMark", Qt::QueuedConnection, Q_ARG(MarkData, row));
}

void PrintableEchogramWidget::makeFileNames(const QDateTime &utc, QString *echogramPath, QString *marksPath)
{
    // The time the page header writes, with the month as every log name has it.
    const QString stamp = ApplicationClock::utcToString(utc, QStringLiteral("yyyy_MMM_dd-hh_mm_ss"));
    const QString suffix = QStringLiteral("_n") + QString::number(fileCounter).rightJustified(6, QLatin1Char('0'))
                           + QStringLiteral("_utc") + stamp;
    *echogramPath = echogramFolder + QStringLiteral("KVD410_Echogram") + suffix + QStringLiteral(".pdf");
    *marksPath = marksFolder + QStringLiteral("KVD410_Marks") + suffix + QStringLiteral(".pdf");
}

// A pair named when it begins would carry the clock of a moment before any
// of its content, and the unit's own clock for good where the junction box's
// time came meanwhile: its header would tell another time than its name.
void PrintableEchogramWidget::namePair(const QDateTime &utc)
{
    QString echogramPath;
    QString marksPath;
    makeFileNames(utc, &echogramPath, &marksPath);
    // Overwrites the entry of this pair, so the announcement uses the same paths the Printer is
    // given below.
    unannouncedPairs.insert(fileCounter, qMakePair(echogramPath, marksPath));
    QMetaObject::invokeMethod(printer, "setFilePaths", Qt::QueuedConnection, Q_ARG(QString, echogramPath),
                              Q_ARG(QString, marksPath));
    pairNamed = true;
}

// The calls are queued in a fixed order: names first, then the dating by the box's time, deletion
// last. The Printer works through them in its own thread, and its end leads to announcePair().
void PrintableEchogramWidget::retirePrinter()
{
    if (!printer)
        return;
    // Without a strip: named by its first mark, or as it ends.
    if (!pairNamed)
        namePair(pairFirstMark.isValid() ? pairFirstMark : ApplicationClock::recordUtc());
    // Strips cut and marks taken before the box's time came are dated by it
    // as the page is filed, once it has come: name, header and marks by one
    // reckoning.
    const QDateTime boxTimeAtZero = ApplicationClock::utcAtMonotonic(0);
    if (boxTimeAtZero.isValid()) {
        QMetaObject::invokeMethod(printer, "dateOwnClockContent", Qt::QueuedConnection,
                                  Q_ARG(qint64, boxTimeAtZero.toMSecsSinceEpoch()));
        // The pair's start is counted from monotonic zero: if that was 12:00:00, a start at 90000
        // ms names the pair 12:01:30.
        if (pairOwnClockStartMs >= 0)
            namePair(boxTimeAtZero.addMSecs(pairOwnClockStartMs));
    }
    QMetaObject::invokeMethod(printer, "deleteLater", Qt::QueuedConnection);
    // The Printer may still be working in its thread, so no further call may be made through this
    // pointer.
    printer = nullptr;
    printerThread = nullptr;
}

// Taking the entry out of the map makes a second call for the same pair do nothing, so the
// destructor can announce what is left without doubling a signal.
void PrintableEchogramWidget::announcePair(qint32 pairNumber)
{
    const auto it = unannouncedPairs.find(pairNumber);
    if (it == unannouncedPairs.end())
        return;
    const QString echogramPath = it->first;
    const QString marksPath = it->second;
    unannouncedPairs.erase(it);
    // A filed page whose number the counter file does not hold would be
    // numbered again after a restart.
    if (!fileCounterSaved)
        saveFileCounter();
    emit echogramFileReady(echogramPath);
    qDebug().noquote() << QStringLiteral("***Memory/Logging CU: ****## Emit signal echogramFileReady, echo path: ")
                                  + echogramPath + QStringLiteral(", marks path: ") + marksPath;
    emit marksFileReady(marksPath);
}

void PrintableEchogramWidget::startNewPdfFiles()
{
    // Must come before the counter is raised: retiring may name the old pair, and namePair() uses
    // the current number.
    retirePrinter();
    columnsInFile = 0;
    // At the last number the pairs go on under it, told apart by their time.
    if (fileCounter < std::numeric_limits<qint32>::max())
        ++fileCounter;
    // Saved before the pair has any content, so a stop in between costs a number and does not
    // reuse one.
    saveFileCounter();
    pairNamed = false;
    pairOwnClockStartMs = -1;
    pairFirstMark = QDateTime();
    // Replaced by the names of its first content.
    QString echogramPath;
    QString marksPath;
    makeFileNames(ApplicationClock::recordUtc(), &echogramPath, &marksPath);
    const qint32 pairNumber = fileCounter;
    unannouncedPairs.insert(pairNumber, qMakePair(echogramPath, marksPath));

    // Created without a parent, since an object with one cannot be moved to another thread.
    printer = new Printer(echogramPath, marksPath, headerReserve, &pageMutex);
    printerThread = new QThread;
    QThread *thread = printerThread;
    // The thread object belongs to this widget's thread, so it is deleted there after it has
    // finished; the next connection takes it off the list the destructor waits on.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater, Qt::QueuedConnection);
    connect(
        thread, &QThread::finished, this, [this, thread] { printerThreads.removeAll(thread); }, Qt::QueuedConnection);
    printerThreads.append(thread);
    printer->moveToThread(thread);
    // pairNumber is captured by value, because fileCounter has usually moved on by the time this
    // Printer is gone. With this widget as context the call runs in the widget's thread.
    connect(printer, &QObject::destroyed, this, [this, pairNumber] { announcePair(pairNumber); });
    thread->start(QThread::LowPriority);

    {
        // The thread is already running, so the rows are read under the mutex, as in flushStrip().
        QMutexLocker locker(&pageMutex);
        stripColumnLimit = qMin(printer->remainingPageRows(), 600);
    }
    takeCurrentRangeForStrip();
}
