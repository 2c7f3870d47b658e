/*
 * Prepares the drawing surfaces, ties the widget to a channel's data buffer and notices a changed
 * depth unit. The buffer stays null until setChannelNumber is called.
 */
#include "echogram/abstractechogramdrawingwidget.h"

#include "echogram/multiplees_transducersbuffer.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"

// The images take their size from canvasWidth and canvasHeight, which must stay declared before
// them so that 600 and 500 are already set.
AbstractEchogramDrawingWidget::AbstractEchogramDrawingWidget(int channel, QWidget *parent)
    : QFrame(parent)
    , palettes(ESDataClass::getInstance()->getEchoPalettes())
    , canvas(canvasWidth, canvasHeight, QImage::Format_RGB32)
    , columnImage(1, canvasHeight, QImage::Format_Indexed8)
    , indexedCanvas(canvasWidth, canvasHeight, QImage::Format_Indexed8)
{
    Q_UNUSED(channel)
    // The widget scales its own contents; the screen scaling leaves it alone.
    setAccessibleDescription(QStringLiteral("ExcludeFromCL"));
    // Qt no longer clears the background, so painting must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

AbstractEchogramDrawingWidget::~AbstractEchogramDrawingWidget() = default;

void AbstractEchogramDrawingWidget::setChannelNumber(int channel)
{
    this->channel = channel;
    // The buffer depends on timeRangeName too; changing that name later needs another call.
    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    buffer = store ? store->getBuffer(channel, timeRangeName) : nullptr;
}

ESOptionsSetup *AbstractEchogramDrawingWidget::optionsSetup()
{
    // Looked up once and kept, so the settings must exist at the first call.
    static ESOptionsSetup *const options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    return options;
}

bool AbstractEchogramDrawingWidget::checkIfUnitChanged()
{
    ESOptionsSetup *options = optionsSetup();
    const int unit = options ? options->getScalesDepth() : 0;
    if (unit == depthUnit)
        return false;
    depthUnit = unit;
    draftReceived = false;
    offsetReceived = false;
    rangeApplied = false;
    return true;
}
