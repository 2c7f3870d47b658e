/*
 * Shows one transducer channel's echogram with its scales, marks, depth read-out and shallow alarm
 * line. Settings and depth arrive by the signals wired in connectToSettings; the slots store the
 * value, reshape the shown canvas at once as a preview, pass the value by signal to the
 * EchogramRenderer in its own thread and ask for a new picture with requestRender. The answer
 * comes through renderedImageReady, which replaces the canvas that paintEvent draws. New columns
 * take the shorter way of processNewData. Depth validity, range and depth reference call into each
 * other, so the order in which their flags are set matters.
 */
#include "echogram/singlees_transducerruntimewidget.h"

#include "app/systeminformation.h"
#include "app/workerthread.h"
#include "echogram/depthmarks.h"
#include "echogram/echocolourpalettes.h"
#include "echogram/echogramrenderer.h"
#include "echogram/markswidget.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "echogram/scalelabel.h"
#include "echogram/timemarks.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/rangevaluefromenumcalculator.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/propertyinfo.h"
#include "presentation/setuppropertyinfo.h"
#include "screens/basescreen.h"
#include "screens/runtimewidget.h"
#include "widgets/customlayout.h"
#include "widgets/outlinedtextlabel.h"
#include "widgets/themecolorsingleton.h"

#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>

namespace {

const QColor invalidDepthColour(255, 158, 0);

// Signals and slots are named as text here, so a wrong signature shows up at run time and not in
// the build. A missing sender is logged and leaves the widget without that setting.
void connectOrLog(QObject *sender, const char *signal, QObject *receiver, const char *slot, const QString &what)
{
    if (!sender) {
        qDebug() << "SingleES_TransducerRuntimeWidget: no" << what << "to follow";
        return;
    }
    QObject::connect(sender, signal, receiver, slot);
}

} // namespace

// The order of the steps matters: the labels must exist before depthValidityChanged writes to
// them, and createRenderer needs the marks overlay and hands over the settings as they stand by
// then. The theme colour is followed last because themeColorChanged touches both scales and may
// ask the renderer for a picture. On page C the widget of channel 1 does not place the unit
// button.
SingleES_TransducerRuntimeWidget::SingleES_TransducerRuntimeWidget(const QString &page, int channel_index,
                                                                   QWidget *parent)
    : AbstractEchogramDrawingWidget(channel_index, parent)
    , m_ownsUnitButton(!(page == QLatin1String("C") && channel_index == 1))
{
    channel = channel_index;
    // Nothing but the inactive colour until the first picture arrives.
    canvas.fill(palettes->getInactiveColor(paletteIndex));
    connectToSettings(page);

    depthRange = 500.0;
    depthRangeMetres = 500.0;
    otherDepthValid = false;
    timeRangeName = QStringLiteral("10 min");
    timeRange = 10;

    m_timeMarks = new TimeMarks(this, width(), height(), nullptr);
    m_timeMarks->setTimeRangeMinutes(10);
    m_timeMarks->setColor(textColour);
    timeScaleShown = true;

    m_depthMarks = new DepthMarks(this, nullptr);
    m_depthMarks->setDepthRange(500.0);
    m_depthMarks->setColor(textColour);
    depthScaleShown = true;
    paletteIndex = 0;
    depthShift = 0.0;

    createLabels();

    // Created without a parent, since an object with a parent cannot be moved to the renderer's
    // thread. The time range goes in as seconds, 10 * 60 = 600 here.
    marksOverlay = new MarksWidget(channel_index, timeRange * 60, QSize(600, 500), 60, nullptr);
    marksOverlay->setLiveMarksEnabled(true);
    connect(marksOverlay, &MarksWidget::widgetUpdated, this, &SingleES_TransducerRuntimeWidget::markWidgetUpdated);
    ESRuntimeScreenSetup *pageSetup = ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetup(page);
    connectOrLog(pageSetup, SIGNAL(ShowMarksChanged(int)), marksOverlay, SLOT(changeMarkVisibility(int)),
                 QStringLiteral("RuntimeScreenSetup") + page);
    connectOrLog(pageSetup, SIGNAL(MarkTypeToShowChanged(int)), marksOverlay, SLOT(changeShownMarkType(int)),
                 QStringLiteral("RuntimeScreenSetup") + page);

    m_pressTimer = new QTimer(this);
    m_pressTimer->setObjectName(QStringLiteral("press_timer"));
    m_pressTimer->setSingleShot(true);
    m_pressTimer->setInterval(1500);
    connect(m_pressTimer, &QTimer::timeout, this, &SingleES_TransducerRuntimeWidget::increaseBrightnessLevel);

    depthValidityChanged(false);
    createRenderer();
    ThemeColorSingleton::follow(this, [this](const QColor &colour) { themeColorChanged(colour); });
}

SingleES_TransducerRuntimeWidget::~SingleES_TransducerRuntimeWidget()
{
    // The thread's end deletes the renderer and the marks overlay in it. A
    // thread that has not ended in time is left to end by itself: deleting
    // a running QThread aborts the whole program.
    m_renderer->stop();
    m_rendererThread->quit();
    // The QThread object belongs to this widget's thread. Deleting it also drops the deleteLater
    // that its finished signal has queued there, so it is not deleted twice.
    if (m_rendererThread->wait(5000))
        delete m_rendererThread;
    else
        qDebug() << "SingleES_TransducerRuntimeWidget: renderer thread did not stop; left to end by itself";
    delete m_timeMarks;
    delete m_depthMarks;
}

void SingleES_TransducerRuntimeWidget::connectToSettings(const QString &page)
{
    ESDataClass *data = ESDataClass::getInstance();
    const QString n = QString::number(channel + 1);
    const QString other = QString::number(channel == 0 ? 2 : 1);
    ESSetup *setup = data->getESSetup();

    connect(data->getTransducersBuffer(), &MultipleES_TransducersBuffer::sigES_NewData, this,
            qOverload<int, int>(&SingleES_TransducerRuntimeWidget::processNewData));
    connectOrLog(setup->findChild<QObject *>(QStringLiteral("TransducerSetup") + n), SIGNAL(RangeChanged(int)), this,
                 SLOT(slotChangeDepthRange(int)), QStringLiteral("TransducerSetup") + n);
    // The range changes of both transducers lead to the same slot, so this echogram takes over the
    // range whichever of the two was changed.
    connectOrLog(setup->findChild<QObject *>(QStringLiteral("TransducerSetup") + other), SIGNAL(RangeChanged(int)),
                 this, SLOT(slotChangeDepthRange(int)), QStringLiteral("TransducerSetup") + other);
    connectOrLog(setup->findChild<QObject *>(QStringLiteral("OptionsSetup")), SIGNAL(AutoFunctionsChanged(int)), this,
                 SLOT(slotChangeAutoFunctionsOn(int)), QStringLiteral("OptionsSetup"));
    connectOrLog(setup->findChild<QObject *>(QStringLiteral("SnrCalibSetup")), SIGNAL(StatusChanged(int)), this,
                 SLOT(setSnrCalibrationState(int)), QStringLiteral("SnrCalibSetup"));

    ESDataInfoClass *infos = ESDataInfoClass::getInstance();
    const QString pageObject = QStringLiteral("RuntimeScreenSetup") + page;
    const QString transducer = QStringLiteral("TransducerSetup") + n;
    struct Binding
    {
        QString tree;
        QString property;
        QString object;
        const char *slot;
    };
    const Binding bindings[] = {
        {QStringLiteral("ls"), QStringLiteral("DepthValue"), pageObject, SLOT(changeDepthType(QString))},
        {QString(), QStringLiteral("Draft"), transducer, SLOT(changeDraft(QString))},
        {QString(), QStringLiteral("Offset"), transducer, SLOT(changeOffset(QString))},
        {QString(), QStringLiteral("Position"), transducer, SLOT(changeTransducerPositionTxt(QString))},
        {QString(), QStringLiteral("SensorFrequency"), transducer, SLOT(changeTransducerFreqTxt(QString))},
        {QString(), QStringLiteral("AlarmShallow"), QStringLiteral("AlertSetup"), SLOT(alarmShallowChanged(QString))},
        {QStringLiteral("ls"), QStringLiteral("EchoColour"), pageObject, SLOT(slotColorChanged(QString))},
        {QStringLiteral("ls"), QStringLiteral("PicSpeed"), pageObject, SLOT(slotChangeTimeRange(QString))},
    };
    for (const Binding &binding : bindings)
        connectOrLog(infos->getSetupPropertyInfo(binding.tree, binding.property, binding.object),
                     SIGNAL(valueChanged(QString)), this, binding.slot, binding.property + QLatin1Char(' ') + binding.object);
    connectOrLog(infos->getESRuntimePropertyInfo(QStringLiteral("DepthTransducerCh") + n), SIGNAL(valueChanged(QString)),
                 this, SLOT(setDepthValue(QString)), QStringLiteral("DepthTransducerCh") + n);
}

void SingleES_TransducerRuntimeWidget::createLabels()
{
    m_depthLabel = new OutlinedTextLabel(this);
    m_depthLabel->setObjectName(QStringLiteral("depth_label"));
    m_depthLabel->setAccessibleDescription(QStringLiteral("ExcludeFromCL"));
    m_depthLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_depthLabel->setOutlineColor(Qt::black);
    m_depthLabel->setOutlineWidth(2);
    m_depthLabel->setExtraColor(CustomColorDefinitions::getTextPlateColor());
    m_depthLabel->show();

    // Outlined like the depth: the plate alone lets a bright echo through.
    m_infoLabel = new OutlinedTextLabel(this);
    m_infoLabel->setObjectName(QStringLiteral("information_label"));
    m_infoLabel->setAccessibleDescription(QStringLiteral("ExcludeFromCL"));
    m_infoLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_infoLabel->setOutlineColor(Qt::black);
    m_infoLabel->setOutlineWidth(2);
    m_infoLabel->setExtraColor(CustomColorDefinitions::getTextPlateColor());
    m_infoLabel->show();

    // The information line stands directly below the depth, so a new size of the depth label has
    // to move it. Connected after both labels are made, as the slot uses both.
    connect(m_depthLabel, &OutlinedTextLabel::sizeAdjusted, this,
            &SingleES_TransducerRuntimeWidget::moveDepthInfoLables);
    applyFontSizes();
}

// Until moveToThread the renderer belongs to this thread, and its setters can be called directly
// with the present values. Afterwards changes go by signal, which Qt queues into the renderer's
// thread. A new setting therefore needs both a direct call and a connection; without the first the
// renderer would keep its own starting value until the setting changes.
void SingleES_TransducerRuntimeWidget::createRenderer()
{
    m_renderer = new EchogramRenderer(marksOverlay);
    m_renderer->setCanvasWidth(canvasWidth);
    m_renderer->setCanvasHeight(canvasHeight);
    m_renderer->setDepthRangeInDefaultUnit(float(depthRangeMetres));
    m_renderer->setTimeScaleInMinutes(timeRange);
    m_renderer->setPixelOffset(pixelOffset);
    m_renderer->setDepthLineWidth(depthLineWidth);
    m_renderer->setAdjacentDepthDistLimit(adjacentDepthLimit);
    m_renderer->setInactiveColor(palettes->getInactiveColor(paletteIndex));
    m_renderer->setColorTable(palettes->getColorTable(paletteIndex));
    m_renderer->setDepthLineColor(depthLineColor);
    m_renderer->setWidgetSize(size());

    m_rendererThread = new WorkerThread;
    m_rendererThread->setObjectName(QStringLiteral("Echogram renderer"));
    m_renderer->moveToThread(m_rendererThread);
    marksOverlay->moveToThread(m_rendererThread);
    connect(m_rendererThread, &QThread::finished, m_renderer, &QObject::deleteLater);
    connect(m_rendererThread, &QThread::finished, marksOverlay, &QObject::deleteLater);
    // Matters when the destructor gives up waiting: the thread object is then deleted by the event
    // loop once the thread has ended.
    connect(m_rendererThread, &QThread::finished, m_rendererThread, &QObject::deleteLater);
    m_rendererThread->startAt(QThread::LowPriority);

    connect(m_renderer, &EchogramRenderer::renderedImage, this, &SingleES_TransducerRuntimeWidget::renderedImageReady);
    connect(this, &SingleES_TransducerRuntimeWidget::canvasWidthChanged, m_renderer, &EchogramRenderer::setCanvasWidth);
    connect(this, &SingleES_TransducerRuntimeWidget::canvasHeightChanged, m_renderer,
            &EchogramRenderer::setCanvasHeight);
    connect(this, &SingleES_TransducerRuntimeWidget::depthRangeInDefaultUnitChanged, m_renderer,
            &EchogramRenderer::setDepthRangeInDefaultUnit);
    connect(this, &SingleES_TransducerRuntimeWidget::timeScaleInMinutesChanged, m_renderer,
            &EchogramRenderer::setTimeScaleInMinutes);
    connect(this, &SingleES_TransducerRuntimeWidget::pixelOffsetChanged, m_renderer, &EchogramRenderer::setPixelOffset);
    connect(this, &SingleES_TransducerRuntimeWidget::depthLineWidthChanged, m_renderer,
            &EchogramRenderer::setDepthLineWidth);
    connect(this, &SingleES_TransducerRuntimeWidget::adjacentDepthDistLimitChanged, m_renderer,
            &EchogramRenderer::setAdjacentDepthDistLimit);
    connect(this, &SingleES_TransducerRuntimeWidget::inactiveColorChanged, m_renderer,
            &EchogramRenderer::setInactiveColor);
    connect(this, &SingleES_TransducerRuntimeWidget::depthLineColorChanged, m_renderer,
            &EchogramRenderer::setDepthLineColor);
    connect(this, &SingleES_TransducerRuntimeWidget::colorTableChanged, m_renderer, &EchogramRenderer::setColorTable);
    connect(this, &SingleES_TransducerRuntimeWidget::sizeChanged, m_renderer, &EchogramRenderer::setWidgetSize);

    renderRequests = 0;
    m_renderingTimer = new QTimer(this);
    m_renderingTimer->setObjectName(QStringLiteral("rendering_timer"));
    m_renderingTimer->setSingleShot(true);
    m_renderingTimer->setInterval(500);
    connect(m_renderingTimer, &QTimer::timeout, this, &SingleES_TransducerRuntimeWidget::renderingTimerTimeout);
}

void SingleES_TransducerRuntimeWidget::keepHourLabelsClearOf(const QList<QWidget *> &covers)
{
    // Covers are held as QPointer, since one may have been deleted by its owner in the meantime.
    // The old ones lose the filter first, so that only the present covers move the labels. The new
    // list must hold no null.
    for (const QPointer<QWidget> &cover : qAsConst(m_hourLabelCovers)) {
        if (cover)
            cover->removeEventFilter(this);
    }
    m_hourLabelCovers.clear();
    for (QWidget *cover : covers) {
        m_hourLabelCovers.append(cover);
        cover->installEventFilter(this);
    }
    placeHourLabelsAboveCovers();
}

void SingleES_TransducerRuntimeWidget::placeHourLabelsAboveCovers()
{
    QWidget *top = window();
    int band = 0;
    QList<QRect> covered;
    for (const QPointer<QWidget> &cover : qAsConst(m_hourLabelCovers)) {
        // A bar that is invisible merely because its page is hidden still counts, which a test
        // with isVisible would miss. mapTo needs a common window, so covers in another one are
        // left out.
        if (!cover || cover->isHidden() || cover->window() != top)
            continue;
        const QRect area(mapFrom(top, cover->mapTo(top, QPoint(0, 0))), cover->size());
        if (area.intersects(rect())) {
            // The highest bar decides: in a widget 400 high, bars starting at 360 and 340 give
            // bands of 40 and 60, and 60 is kept.
            band = qMax(band, height() - area.top());
            covered.append(area);
        }
    }
    m_timeMarks->setLabelBottomMargin(band);
    // A bar across the lower edge covers the left part of a deep four-digit
    // figure (3000 at 3250 fathoms): the figure stands clear of it.
    m_depthMarks->setLabelKeepOut(covered);
    keepLabelsClearOfDepthFigures();
}

// The depth figures stand still at the right edge while the hour labels and
// the marks' plates pass through their column: a label never covers one, and
// no plate is drawn under one, whatever the range; nor under an hour or a
// bar over the lower edge.
void SingleES_TransducerRuntimeWidget::keepLabelsClearOfDepthFigures()
{
    QList<QRect> figures;
    QList<QRect> onCanvas;
    // The canvas can have another size than the widget: 600 columns shown over a width of 1200
    // give 0.5. A widget without a size takes 1.0 instead of dividing by zero.
    const double toCanvasX = width() > 0 ? double(canvasWidth) / width() : 1.0;
    const double toCanvasY = height() > 0 ? double(canvasHeight) / height() : 1.0;
    for (QLabel *figure : m_depthMarks->rightLabels()) {
        if (figure->isHidden())
            continue;
        // Every label from rightLabels has to be a ScaleLabel, as the cast is unchecked. inkedRect
        // is in the label's coordinates, and pos() shifts it into the widget's.
        const QRect inked = static_cast<ScaleLabel *>(figure)->inkedRect().translated(figure->pos());
        figures.append(inked);
        // The marks are drawn on the canvas, which the widget shows scaled.
        onCanvas.append(QRectF(inked.x() * toCanvasX, inked.y() * toCanvasY, inked.width() * toCanvasX,
                               inked.height() * toCanvasY)
                            .toAlignedRect());
    }
    m_timeMarks->setLabelKeepOut(figures);
    // No plate reaches down to the hours or under the bars over the lower edge.
    int floor = height() - m_timeMarks->labelBottomMargin();
    if (timeScaleShown)
        floor = qMin(floor, m_timeMarks->labelTop());
    const int floorOnCanvas = int((floor - 2) * toCanvasY);
    // The overlay lives in the renderer's thread.
    if (MarksWidget *overlay = marksOverlay) {
        // With the overlay as context object the call runs in its thread and is dropped if the
        // overlay is deleted first. The values are captured as copies, so this method's lists can
        // go out of scope.
        QMetaObject::invokeMethod(
            overlay,
            [overlay, onCanvas, floorOnCanvas] {
                overlay->setLabelKeepOut(onCanvas);
                overlay->setPlateFloor(floorOnCanvas);
            },
            Qt::QueuedConnection);
    }
}

bool SingleES_TransducerRuntimeWidget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        // A cover that appears, goes, moves or changes size changes the strip left for the labels.
        // The event is then handed to the base class and not swallowed here.
        if (m_hourLabelCovers.contains(qobject_cast<QWidget *>(watched)))
            placeHourLabelsAboveCovers();
        break;
    default:
        break;
    }
    return AbstractEchogramDrawingWidget::eventFilter(watched, event);
}

// A hidden widget asks for nothing; showEvent makes up for it with a request of its own. Each
// request restarts the 500 ms timer and is counted. The first three leave the renderer at the
// lowest priority; the fourth stops the timer, starts the count over and returns to low priority,
// so that an unbroken run of requests cannot hold the renderer down throughout.
void SingleES_TransducerRuntimeWidget::requestRender(bool reset)
{
    if (!isVisible())
        return;
    // A burst of requests runs the renderer lower still until it ends; not
    // at idle priority, which ordinary load would starve.
    m_rendererThread->setWorkerPriority(QThread::LowestPriority);
    m_renderingTimer->start();
    if (++renderRequests > 3) {
        m_renderingTimer->stop();
        renderRequests = 0;
        m_rendererThread->setWorkerPriority(QThread::LowPriority);
    }
    m_renderer->requestFullRender(buffer, reset);
}

void SingleES_TransducerRuntimeWidget::renderingTimerTimeout()
{
    renderRequests = 0;
    m_rendererThread->setWorkerPriority(QThread::LowPriority);
}

void SingleES_TransducerRuntimeWidget::renderedImageReady(QImage image)
{
    m_pictureArrived = true;
    canvas = image;
    update();
}

void SingleES_TransducerRuntimeWidget::markWidgetUpdated()
{
    requestRender(true);
}

void SingleES_TransducerRuntimeWidget::processNewData(int channel_number, int biggest_updated_range_in_minutes)
{
    // The KVD410 store has one channel, which every widget shows.
    if (!SystemInformation::getInstance()->productIsKvd410 && channel_number != channel)
        return;
    // The store reports the longest range that took the column. With 30 min shown, a report of 15
    // means that its buffer is unchanged and only the time marks move, while 30 or more adds a
    // line. A hidden widget adds no line either, since showEvent requests a whole picture.
    if (isVisible() && biggest_updated_range_in_minutes >= timeRange)
        m_renderer->requestAddLine(buffer);
    else
        m_timeMarks->updateAndMove();
}

void SingleES_TransducerRuntimeWidget::processNewData(int channel_number)
{
    // 1440 minutes is the store's longest range, so the column counts as new for whichever range
    // is shown.
    processNewData(channel_number, 1440);
}

void SingleES_TransducerRuntimeWidget::setChannelNumber(int channel)
{
    AbstractEchogramDrawingWidget::setChannelNumber(channel);
    requestRender(true);
}

void SingleES_TransducerRuntimeWidget::slotColorChanged(QString color)
{
    // A name outside these four keeps the present palette, which is then sent and drawn again.
    if (color == QLatin1String("Brown")) {
        paletteIndex = 0;
        depthLineColor = Qt::black;
    } else if (color == QLatin1String("Orange")) {
        paletteIndex = 1;
        depthLineColor = Qt::gray;
    } else if (color == QLatin1String("Yellow")) {
        paletteIndex = 2;
        depthLineColor = Qt::gray;
    } else if (color == QLatin1String("Grey")) {
        paletteIndex = 3;
        depthLineColor = Qt::gray;
    }
    emit depthLineColorChanged(depthLineColor);
    emit inactiveColorChanged(palettes->getInactiveColor(paletteIndex));
    emit colorTableChanged(palettes->getColorTable(paletteIndex));
    // A ground not yet drawn by the renderer takes the new colours at once:
    // the page's first frame is in them, not in those it was built with.
    if (!m_pictureArrived) {
        canvas.fill(inactiveColour());
        update();
    }
    requestRender(true);
}

void SingleES_TransducerRuntimeWidget::slotChangeTimeRange(QString s_new_range)
{
    qDebug() << "slotChangeTimeRange " << s_new_range;
    const QStringList parts = s_new_range.split(QLatin1Char(' '));
    if (parts.size() < 2)
        return;
    const int n = parts.at(0).toInt();
    const int minutes = parts.at(1).contains(QLatin1String("hr")) ? n * 60 : n;
    // Has to come before timeRange is replaced, as the stretch factor is the new range over the
    // old one.
    if (isVisible())
        rescaleForTimeRange(minutes);
    timeRange = minutes;
    emit timeScaleInMinutesChanged(minutes);
    timeRangeName = s_new_range;
    m_timeMarks->setTimeRangeMinutes(minutes);
    m_timeMarks->resizeTimeMarks(width(), height());
    setChannelNumber(channel);
    update();
}

// A range is either held back or applied to picture, renderer and scale; it then goes through
// changeDepthType, because pixel offset and alarm line are relative to it. rangeApplied tells a
// held range from one in use. An index that comes again is skipped only when in use, which lets
// depthValidityChanged, slotOtherChDptChanged and slotChangeAutoFunctionsOn call in with the
// stored rangeIndex to release a held one.
void SingleES_TransducerRuntimeWidget::slotChangeDepthRange(int range_enum_index)
{
    checkIfUnitChanged();
    if (range_enum_index == rangeIndex && rangeApplied)
        return;
    rangeIndex = range_enum_index;
    // While the auto functions search for the bottom, a range without any
    // valid depth is kept for later.
    if (!(depthValid || otherDepthValid || !autoFunctionsOn || calibrationRunning)) {
        rangeApplied = false;
        return;
    }
    rangeApplied = true;
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    const int unit = options ? options->getScalesDepth() : 0;
    RangeValueFromEnumCalculator *calculator = RangeValueFromEnumCalculator::getInstance();
    const double metres = calculator->getRangeValueInMeters(range_enum_index, unit);
    if (isVisible())
        rescaleForDepthRange(metres);
    // The renderer works in metres, the depth scale in the unit set in the options, hence two
    // values for one range. Until here the old value was needed by rescaleForDepthRange.
    depthRangeMetres = metres;
    emit depthRangeInDefaultUnitChanged(float(metres));
    depthRange = calculator->getRangeValue(range_enum_index, unit);
    m_depthMarks->setDepthRange(depthRange);
    m_depthMarks->resizeDepthMarks();
    keepLabelsClearOfDepthFigures();
    changeDepthType(depthType);
}

void SingleES_TransducerRuntimeWidget::slotChangeAutoFunctionsOn(int v)
{
    // 0 means on. Switching off releases a held range; the flag must be cleared before the call,
    // or slotChangeDepthRange could hold it back again.
    const bool on = v == 0;
    if (autoFunctionsOn && !on) {
        qDebug() << "slotChangeAutoFunctionsOn " << rangeIndex;
        autoFunctionsOn = false;
        slotChangeDepthRange(rangeIndex);
        return;
    }
    autoFunctionsOn = on;
}

void SingleES_TransducerRuntimeWidget::setSnrCalibrationState(int v)
{
    // States 0 and 5 count as not running; in any other state a range is applied even without a
    // valid depth.
    calibrationRunning = v != 0 && v != 5;
}

void SingleES_TransducerRuntimeWidget::slotOtherChDptChanged()
{
    qDebug() << "LINE 146 slotOtherChDptChanged " << rangeIndex;
    const bool valid = runtimeDepthValid(channel == 0 ? 2 : 1);
    if (valid && !otherDepthValid) {
        otherDepthValid = true;
        slotChangeDepthRange(rangeIndex);
        return;
    }
    otherDepthValid = valid;
}

void SingleES_TransducerRuntimeWidget::changeDraft(QString draft_val)
{
    checkIfUnitChanged();
    draft = draft_val.toDouble();
    draftReceived = true;
    changeDepthType(depthType);
}

void SingleES_TransducerRuntimeWidget::changeOffset(QString offset_val)
{
    checkIfUnitChanged();
    transducerOffset = offset_val.toDouble();
    offsetReceived = true;
    changeDepthType(depthType);
}

// Does nothing until both draft and offset have come, since the shift may need both. depthShift is
// added to the measured depth and moves the picture; alarmOffset moves the alarm line. With a
// draft of 5 and an offset of 2, a measured 10.0 reads 10.0 below the transducer, 13.0 below the
// surface and 8.0 otherwise, and the alarm offsets are 2, 5 and 0.
void SingleES_TransducerRuntimeWidget::changeDepthType(QString depth_type)
{
    if (!draftReceived || !offsetReceived)
        return;
    depthType = depth_type;
    const double oldShift = depthShift;
    if (depth_type == QLatin1String("Blw Transducer")) {
        depthShift = 0.0;
        alarmOffset = int(transducerOffset);
        referenceName = QStringLiteral("DBT");
    } else if (depth_type == QLatin1String("Blw Surface")) {
        depthShift = draft - transducerOffset;
        alarmOffset = int(draft);
        referenceName = QStringLiteral("DBS");
    } else {
        depthShift = -transducerOffset;
        alarmOffset = 0;
        referenceName = QStringLiteral("DBK");
    }
    updateInfoText();

    // A shift of 3 in a range of 50 on 500 canvas rows gives an offset of 30 rows; a range of 0
    // gives none.
    const int newPixelOffset = depthRange > 0.0 ? int(depthShift * canvasHeight / depthRange) : 0;
    if (depthShift != oldShift && isVisible())
        shiftForPixelOffset(newPixelOffset);
    // The old offset was needed until here: shiftForPixelOffset moves the picture by the
    // difference of the two.
    pixelOffset = newPixelOffset;
    emit pixelOffsetChanged(newPixelOffset);

    setDepthValue(QString::number(currentDepth, 'f', 1));
    // Placed from the stored depth: a text with two significant digits
    // would move the line (123.4 read back as 120).
    placeShallowAlarmLine();
    requestRender(true);
    update();
}

void SingleES_TransducerRuntimeWidget::alarmShallowChanged(QString value)
{
    shallowAlarmDepth = value.toDouble();
    placeShallowAlarmLine();
}

void SingleES_TransducerRuntimeWidget::placeShallowAlarmLine()
{
    // An alarm depth of 5 with an alarm offset of 5 in a range of 50 lies at row 80 of 400. The
    // row depends on the height, so resizeEvent calls this as well. An alarm depth under 0.01
    // hides the line.
    shallowAlarmRow = depthRange > 0.0 ? int((alarmOffset + shallowAlarmDepth) / depthRange * height()) : 0;
    shallowAlarmLineShown = shallowAlarmDepth >= 0.01;
}

void SingleES_TransducerRuntimeWidget::themeColorChanged(const QColor &colour)
{
    textColour = colour;
    textColourName = CustomColorDefinitions::getColorName(ThemeColorSingleton::getInstance()->currentColor());
    setProperty("ThemeColor", textColourName);
    style()->unpolish(this);
    style()->polish(this);
    // Without a valid depth the labels keep invalidDepthColour; depthValidityChanged gives them
    // the new theme colour when a depth returns.
    if (depthValid)
        setLabelColour(textColourName);
    m_depthMarks->setColor(textColour);
    m_timeMarks->setColor(textColour);
    requestRender(true);
}

void SingleES_TransducerRuntimeWidget::increaseBrightnessLevel()
{
    if (BaseScreen *screen = qobject_cast<BaseScreen *>(window()))
        screen->raiseBrightnessToAlarmLevel();
}

// ---- Depth read-out and information line ----

bool SingleES_TransducerRuntimeWidget::runtimeDepthValid(int channel_number) const
{
    // channel_number counts from 1 here. Without a runtime object the depth counts as invalid.
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    return runtime && runtime->isPropertyValid(QStringLiteral("DepthTransducerCh") + QString::number(channel_number));
}

// The runtime's validity decides, not the text received. On the change to valid,
// depthValidityChanged sets depthValid itself before it releases a waiting range, because that
// path can lead through changeDepthType back into this method. With the flag already set, the
// inner call just shows the previous depth and the recursion ends; the new value is stored and
// written after it.
void SingleES_TransducerRuntimeWidget::setDepthValue(QString value)
{
    if (runtimeDepthValid(channel + 1)) {
        if (!depthValid) {
            depthValidityChanged(true);
            depthValid = true;
        }
        currentDepth = value.toDouble();
        // The depth without its shift picks the decimals: 99.5 with a shift of 3 shows 102.5,
        // while 100.4 without a shift shows 100.
        m_depthLabel->setText(QString::number(currentDepth + depthShift, 'f', currentDepth < 100.0 ? 1 : 0));
    } else if (depthValid) {
        depthValidityChanged(false);
        depthValid = false;
    }
}

void SingleES_TransducerRuntimeWidget::depthValidityChanged(bool valid)
{
    if (valid) {
        if (!depthValid) {
            depthValid = true;
            qDebug() << "depthValidityChanged " << rangeIndex;
            // A range that waited for a valid depth is shown now.
            slotChangeDepthRange(rangeIndex);
        }
        setLabelColour(textColourName);
    } else {
        m_depthLabel->setTextColor(invalidDepthColour);
        m_infoLabel->setTextColor(invalidDepthColour);
        m_depthLabel->setText(QStringLiteral("-.-"));
    }
    updateInfoText();
}

void SingleES_TransducerRuntimeWidget::updateInfoText()
{
    infoText = positionText + QLatin1Char('/') + frequencyText + QLatin1Char('/') + referenceName;
    m_infoLabel->setText(infoText + primaryMark);
    m_infoLabel->setSizingText(m_infoLabel->text());
}

void SingleES_TransducerRuntimeWidget::changeTransducerPositionTxt(QString val)
{
    positionText = QStringLiteral("<i>") + val.toUpper() + QStringLiteral("</i>");
    updateInfoText();
}

void SingleES_TransducerRuntimeWidget::changeTransducerFreqTxt(QString val)
{
    frequencyText = val + QStringLiteral("<i>kHz</i>");
    updateInfoText();
}

void SingleES_TransducerRuntimeWidget::setIsPrimaryChannel(int v)
{
    // 0 stands for the primary channel here; any other value removes the mark.
    primaryMark = v != 0 ? QString() : QStringLiteral("\n(P)");
    updateInfoText();
}

void SingleES_TransducerRuntimeWidget::setLabelColour(const QString &colour_name)
{
    const QColor colour = CustomColorDefinitions::getColorFromColorName(colour_name);
    m_depthLabel->setTextColor(colour);
    m_infoLabel->setTextColor(colour);
}

void SingleES_TransducerRuntimeWidget::changeFontSize(QString font_size)
{
    m_depthLabel->setVisible(true);
    m_infoLabel->setVisible(true);
    if (font_size == QLatin1String("Small")) {
        depthFontSize = 40;
        infoFontSize = 15;
        m_labelX = 30;
    } else if (font_size == QLatin1String("Large")) {
        depthFontSize = 52;
        infoFontSize = 18;
        m_labelX = 22;
    } else if (font_size == QLatin1String("Very Large")) {
        depthFontSize = 64;
        infoFontSize = 21;
        m_labelX = 15;
    } else if (font_size == QLatin1String("Extra Large")) {
        depthFontSize = 98;
        infoFontSize = 24;
        m_labelX = 5;
    }
    // The widest reading, so that the label does not jump with the depth.
    m_depthLabel->setSizingText(QStringLiteral("XXX.X"));
    applyFontSizes();
}

void SingleES_TransducerRuntimeWidget::applyFontSizes()
{
    const double scale = CustomLayout::minScale() * RuntimeWidget::getScale();
    QFont depthFont = m_depthLabel->font();
    QFont infoFont = depthFont;
    // At least 1, since QFont takes no pixel size of 0 or less. With a scale of 0.5 the size 40
    // becomes 20.
    depthFont.setPixelSize(qMax(1, int(scale * depthFontSize)));
    infoFont.setPixelSize(qMax(1, int(scale * infoFontSize)));
    infoFont.setItalic(true);

    m_depthLabel->move(m_labelX, 0);
    m_depthLabel->setTextFont(depthFont);
    // Placed only after the depth label has its new font, so that a height changed by the font is
    // taken into account.
    m_infoLabel->move(m_labelX, m_depthLabel->height());
    m_infoLabel->setTextFont(infoFont);
    m_depthLabel->setSizingText(QString());
    m_infoLabel->setSizingText(QString());
    if (isVisible() && m_ownsUnitButton)
        placeUnitButton();
}

void SingleES_TransducerRuntimeWidget::moveDepthInfoLables()
{
    m_depthLabel->move(m_labelX, 0);
    m_infoLabel->move(m_labelX, m_depthLabel->height());
    if (isVisible() && m_ownsUnitButton)
        placeUnitButton();
}

void SingleES_TransducerRuntimeWidget::placeUnitButton()
{
    // The room kept for the information text grows with its font: size 15 gives 15 * 2.5 + 35 =
    // 72.5 before scaling. With that label hidden, 35 remain.
    const double below = m_infoLabel->isVisible()
                             ? RuntimeWidget::getScaleY() * ((infoFontSize * 2.5 + 35) * CustomLayout::scaleY())
                             : RuntimeWidget::getScaleY() * (CustomLayout::scaleY() * 35);
    m_unitButtonPosition = QPoint(m_infoLabel->x() - 10, int(m_infoLabel->y() + below));
    ++m_unitButtonPlacings;
    if (BaseScreen *screen = qobject_cast<BaseScreen *>(window()))
        screen->moveUnitButton(m_unitButtonPosition);
}

// ---- Immediate rescaling of the shown picture ----

QColor SingleES_TransducerRuntimeWidget::inactiveColour() const
{
    return palettes->getInactiveColor(paletteIndex);
}

// Fits the shown picture to the new range until the renderer delivers. The top row stays in place:
// from 500 to 100 m, a is 0.2 and the upper fifth is stretched over the whole height; from 100 to
// 200 m, a is 2 and the picture is squeezed into the upper half, with the inactive colour below.
// Written as !(a > 0), the test also turns away the NaN of 0 / 0.
void SingleES_TransducerRuntimeWidget::rescaleForDepthRange(double new_range_in_metres)
{
    const float a = float(new_range_in_metres / depthRangeMetres);
    if (canvas.isNull() || !(a > 0.0f))
        return;
    const int w = canvas.width();
    const int h = canvas.height();
    QImage result(w, h, QImage::Format_RGB32);
    result.fill(inactiveColour());
    QPainter painter(&result);
    if (a < 1.0f) {
        const int rows = int(h * a);
        if (rows > 0)
            painter.drawImage(QRect(0, 0, w, h), canvas, QRect(0, 0, w, rows));
    } else {
        painter.drawImage(QRect(0, 0, w, int(h / a)), canvas);
    }
    painter.end();
    canvas = result;
}

// Does the same along time, with the right edge held in place: from 60 to 30 min the right half is
// stretched over the width; from 10 to 30 min a picture 600 wide shrinks to 200 at the right, and
// the part left of it takes the inactive colour.
void SingleES_TransducerRuntimeWidget::rescaleForTimeRange(int new_minutes)
{
    const float b = float(new_minutes) / float(timeRange);
    if (canvas.isNull() || !(b > 0.0f))
        return;
    const int w = canvas.width();
    const int h = canvas.height();
    QImage result(w, h, QImage::Format_RGB32);
    result.fill(inactiveColour());
    QPainter painter(&result);
    if (b < 1.0f) {
        const int columns = int(b * w);
        if (columns > 0)
            painter.drawImage(QRect(0, 0, w, h), canvas, QRect(int(w * (1.0f - b)), 0, columns, h));
    } else {
        const int squeezed = int(w / b);
        painter.drawImage(QRect(w - squeezed, 0, squeezed, h), canvas);
    }
    painter.end();
    canvas = result;
}

void SingleES_TransducerRuntimeWidget::shiftForPixelOffset(int new_pixel_offset)
{
    if (canvas.isNull() || canvasHeight <= 0)
        return;
    // The offsets count in rows of canvasHeight, while the picture may have been scaled: a change
    // from 0 to 30 on 500 rows moves a picture 1000 high by 60 pixels. A positive shift moves it
    // down.
    const int shift = int(double(canvas.height()) * (new_pixel_offset - pixelOffset) / canvasHeight);
    QImage result(canvas.size(), QImage::Format_RGB32);
    result.fill(inactiveColour());
    QPainter painter(&result);
    painter.drawImage(0, shift, canvas);
    painter.end();
    canvas = result;
}

// ---- Events ----

void SingleES_TransducerRuntimeWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn without scaling, so a canvas smaller than the widget would leave part of it uncovered.
    // The scales and the alarm line follow, so that they lie above the echo.
    painter.drawImage(0, 0, canvas);
    if (depthScaleShown)
        m_depthMarks->drawMarkLines(&painter);
    if (timeScaleShown)
        m_timeMarks->showTimeMarks(&painter);
    if (shallowAlarmLineShown) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(0, shallowAlarmRow, width(), shallowAlarmRow);
    }
    // Must end before the base class paints, since a widget takes one active painter at a time.
    // The frame then lies over the echo.
    painter.end();
    QFrame::paintEvent(event);
}

void SingleES_TransducerRuntimeWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    emit sizeChanged(size());
    setLineWidth(int(RuntimeWidget::getScale() * (CustomLayout::minScale() * frameWidthFactor)));
    placeShallowAlarmLine();
    placeHourLabelsAboveCovers();
    m_timeMarks->resizeTimeMarks(width(), height());
    // Only the echogram that ends where its parent ends shows the times.
    timeScaleShown = !parentWidget() || geometry().bottom() == parentWidget()->rect().bottom();
    m_timeMarks->setLabelsVisible(timeScaleShown);
    depthScaleShown = true;
    m_depthMarks->setLabelsVisible(true);
    m_depthMarks->resizeDepthMarks();
    // placeHourLabelsAboveCovers has already done this above, but timeScaleShown and the places of
    // the time and depth labels may have changed since.
    keepLabelsClearOfDepthFigures();
    applyFontSizes();
}

void SingleES_TransducerRuntimeWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    applyFontSizes();
    // Requests were dropped while the widget was hidden, so the picture is asked for here; until
    // it comes, the old canvas is scaled to the widget below.
    requestRender(false);
    if (m_ownsUnitButton)
        placeUnitButton();
    canvas = canvas.scaled(size(), Qt::IgnoreAspectRatio);
}

void SingleES_TransducerRuntimeWidget::mousePressEvent(QMouseEvent *event)
{
    // Started at the press and stopped at the release, so a touch shorter than 1500 ms does not
    // reach increaseBrightnessLevel.
    m_pressTimer->start();
    emit echogramPressed(channel);
    // The runtime page sees the touch as well.
    event->ignore();
}

void SingleES_TransducerRuntimeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressTimer->stop();
    QFrame::mouseReleaseEvent(event);
}
