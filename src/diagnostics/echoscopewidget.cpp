/*
 * Plots the echo of one of two transducer channels like an oscilloscope, with thresholds,
 * read-outs and buttons. Pings enter through setDataBuffer and setFilteredDataBuffer, which store
 * samples and decoded values in members; updateImage renders those members into an off-screen
 * image and paintEvent only copies it. scheduleImageUpdate stands between the two and limits how
 * often a frame is drawn. The vertical scale starts from yRange in counts, from which
 * updateSignalRangeAxis derives the yAxisMax that traces and level lines divide by. Sample buffers
 * come in pairs, current and other channel, and setChannel swaps them.
 */
#include "diagnostics/echoscopewidget.h"

#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/estestscreensetup.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "diagnostics/tvgcurves.h"
#include "history/eshistorypoint.h"
#include "instrument/echoscopesetup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "instrument/rangevaluefromenumcalculator.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setuppropertyinfo.h"
#include "settings/unconfirmedchanges.h"
#include "widgets/extendedruntimescreenbutton.h"

#include <QDebug>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

// A value of the peer's as a float: a finite one beyond a float's range is
// held at its end, so that the conversion stays defined.
float peerFloat(double value)
{
    // NaN and infinities bypass the clamp and stay what they are as floats, so code that turns
    // such a value into an integer still has to test it, as updateImage does for the SNR
    // threshold.
    const double largest = double(std::numeric_limits<float>::max());
    return std::isfinite(value) ? float(qBound(-largest, value, largest)) : float(value);
}

// A raw ping is this header, 16-bit samples and the trailer, so 41 bytes is the shortest one
// accepted. The last word decodePingInfo reads, at offset 34, ends exactly at the header's end.
const int HeaderBytes = 36;
const int TrailerBytes = 5;
// 2500 samples of two bytes, the largest number updateImage puts across the plot.
const int MinimumBufferBytes = 5000;
// The validator's 10000 mV in counts: the wheel stops there.
const qint64 MaximumRangeCounts = 507614;
// Holds for the wheel only; rangeCounts goes down to 1. The wheel's step is a share of the range,
// and below 10 counts a notch of 120 would truncate to a step of zero.
const int MinimumWheelRangeCounts = 50;

const QColor PlotBackground(248, 248, 248);
const QColor InfoPanelBackground(245, 245, 255);
const QColor GoodGreen(0, 200, 0);
const QColor DecentAmber(220, 180, 0);
const QColor RejectedArea(255, 0, 0, 30);

const char *const ButtonStyleSheet =
    "QPushButton{background-color:rgba(70, 70, 70, 150);border-width: 1px;border-style: solid;border-radius: "
    "4px;text-align:bottom;}QPushButton:!pressed{background-color: transparent;border-width: 0px;border-color: "
    "rgb(68, 68, 68);}QPushButton:WindowsHover{background-color: rgba(130, 130, 130, "
    "120);}QPushButton:default{background-color: rgba(50, 50, 255, 60);}QLabel{background-color: rgb(63, 63, "
    "63);border: 1px solid rgb(68, 68, 68);}/*selector=*=s*//*theme1:color*//*selector=*=s*//*theme1:border-color*/";

QFont withPixelSize(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

// Reads a little-endian word at any byte offset, aligned or not. There is no bounds check: the
// caller has to make sure that offset + 1 lies inside the array.
quint16 wordAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(bytes.constData()) + offset);
}

// A buffer of 4000 bytes gets 1000 zero bytes, or 500 samples, in front. An empty one becomes 2500
// zero samples, so a buffer that went through here is not empty, and updateImage can take an empty
// rawBuffer as "no ping yet".
QByteArray paddedToMinimum(const QByteArray &samples)
{
    if (samples.size() >= MinimumBufferBytes)
        return samples;
    // Zeros in front keep the newest samples at the indexes they were taken at.
    return QByteArray(MinimumBufferBytes - samples.size(), '\0') + samples;
}

// Counts of a range in millivolts, at least one (below that the axis has no
// scale). A range stored as counts x mV per count reads back as the same
// count: the quotient may fall a hair below it.
int rangeCounts(double millivolts, float mvPerCount)
{
    // The factor undoes the loss before the cast truncates: 99.99999 would become 99, but is
    // lifted to 100.00009 and stays 100. At the top of the range it adds about half a count, so a
    // whole number there does not gain one either.
    const double counts = millivolts / static_cast<double>(mvPerCount) * (1.0 + 1e-6);
    return static_cast<int>(qBound(1.0, counts, static_cast<double>(MaximumRangeCounts)));
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Pixels the range axis's last figure keeps clear of the scope's right edge.
constexpr int edgeClearance = 4;

} // namespace

EchoScopeWidget::EchoScopeWidget(QWidget *parent)
    : QWidget(parent)
{
    // The setup objects are looked up once and kept as plain pointers for the life of the widget;
    // the slots and the drawing code use them without a null check.
    ESDataClass *data = ESDataClass::getInstance();
    ESSetup *setup = data->getESSetup();
    ESTransducerSelectSetup *transducers = setup->getSetupSetup()->getTransducerSelectSetup();
    transducerSetups[0] = transducers->getTransducerSetup1();
    transducerSetups[1] = transducers->getTransducerSetup2();
    otherLocalSettings = data->getESLocalSetup()->getOtherLocalSettings();
    testScreenSetup = setup->getTestScreenSetup();
    diagnosticsSetup = setup->getDiagnosticsSetup();
    optionsSetup = setup->getSetupSetup()->getOptionsSetup();
    scopeSetup = setup->getScopeSetup();
    snrCalibSetup = setup->getSnrCalibSetup();

    // The range and the tick count have to be in place before createButtons, which calls
    // updateSignalRangeAxis to compute the axis and label the signal range button.
    yRange = rangeCounts(otherLocalSettings->getScopeRangeY(), mvPerCount);
    axisScale.setMaxTicks(10);
    resetPingInfo();
    computePlotProportions();

    // The timers are members with a parent. They are destroyed before the QWidget base deletes its
    // children and leave the child list at that point, so they are not deleted twice.
    repaintTimer.setParent(this);
    repaintTimer.setObjectName(QStringLiteral("repaintTimer"));
    // After a frame drawn by scheduleImageUpdate, further requests within 20 ms are absorbed; the
    // timeout then draws once more, so that the last data of a burst is shown.
    repaintTimer.setInterval(20);
    repaintTimer.setSingleShot(true);
    connect(&repaintTimer, &QTimer::timeout, this, &EchoScopeWidget::updateImage);
    rangeStoreTimer.setParent(this);
    rangeStoreTimer.setObjectName(QStringLiteral("rangeStoreTimer"));
    // Each wheel event restarts this timer, so the range is stored one second after the last turn
    // instead of at each notch. The lambda reads yRange when it fires, not when the wheel was
    // turned.
    rangeStoreTimer.setInterval(1000);
    rangeStoreTimer.setSingleShot(true);
    connect(&rangeStoreTimer, &QTimer::timeout, this,
            [this] { storeScopeRange(static_cast<double>(static_cast<float>(yRange) * mvPerCount)); });

    createButtons();

    // Both channels are connected once and for good. The lambda passes its channel on and
    // updateSnrButtons drops signals of the one not displayed, so a channel switch needs no
    // reconnecting.
    for (int channel : {0, 1}) {
        EsTransducerSetup *setup = transducerSetups[channel];
        const auto follow = [this, channel] { updateSnrButtons(channel); };
        connect(setup, &EsTransducerSetup::SensorFrequencyChanged, this, follow);
        connect(setup, &EsTransducerSetup::SensorFrequencyLowChanged, this, follow);
        connect(setup, &EsTransducerSetup::SensorFrequencyHighChanged, this, follow);
    }
    connect(optionsSetup, &ESOptionsSetup::AutoFunctionsChanged, this, &EchoScopeWidget::autoFunctionsChangedSlot);
}

// The size is zero here because layoutControls sets the real one for the direct child buttons. The
// widget is the parent and deletes the button.
ExtendedRuntimeScreenButton *EchoScopeWidget::createButton(const QString &objectName, const QString &name,
                                                           const QString &value, bool arrowsHidden)
{
    auto *button = new ExtendedRuntimeScreenButton(QSize(0, 0), this);
    button->setObjectName(objectName);
    button->setValue(value);
    button->setName(name);
    button->setStyleSheet(QString::fromLatin1(ButtonStyleSheet));
    // A button transparent to the mouse would let its clicks through to the scope, where
    // mousePressEvent toggles the grid or the information panel.
    button->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    button->setArrowsHidden(arrowsHidden);
    return button;
}

void EchoScopeWidget::createButtons()
{
    const QString none = QStringLiteral("-");
    channelButton = createButton(QStringLiteral("channelButton"), QStringLiteral("Channel"), QStringLiteral("1"), true);
    connect(channelButton, &RuntimeScreenButton::buttonReleased, this, &EchoScopeWidget::changeChannelClicked);
    // The stored channel number may also change from elsewhere; setChannel follows it and returns
    // at once when the change came from changeChannelClicked, which has already switched.
    connect(testScreenSetup, &ESTestScreenSetup::SensorChannelNumberChanged, this, &EchoScopeWidget::setChannel);
    defaultSettingsButton = createButton(QStringLiteral("defaultSettingsButton"),
                                         QStringLiteral("Set Default\nSensor Settings"), QString(), true);
    gainButton = createButton(QStringLiteral("gainButton"), QStringLiteral("Gain"), none, false);
    powerButton = createButton(QStringLiteral("powerButton"), QStringLiteral("Power"), none, true);
    depthRangeButton = createButton(QStringLiteral("depthRangeButton"), QStringLiteral("Depth Range"), none, false);
    pulseWidthButton = createButton(QStringLiteral("pulseWidthButton"), QStringLiteral("Pulse Width"), none, true);
    blankingButton =
        createButton(QStringLiteral("blankingButton"), QStringLiteral("Blanking Distance"), none, true);
    autoSignalRangeButton = createButton(QStringLiteral("autoSignalRangeButton"), QStringLiteral("Auto Signal Range"),
                                         QStringLiteral("off"), true);
    connect(autoSignalRangeButton, &RuntimeScreenButton::buttonReleased, this, &EchoScopeWidget::toggleAutoSignalRange);
    otherChannelButton = createButton(QStringLiteral("otherChannelButton"), QStringLiteral("Other Channel"),
                                      QStringLiteral("Hide"), true);
    connect(otherChannelButton, &RuntimeScreenButton::buttonReleased, this, &EchoScopeWidget::showOtherChButtonClicked);
    otherChannelButton->hide();
    dataTypeButton =
        createButton(QStringLiteral("dataTypeButton"), QStringLiteral("Data Type"), QStringLiteral("Raw"), true);
    connect(dataTypeButton, &RuntimeScreenButton::buttonReleased, this, &EchoScopeWidget::changeDataTypeClicked);
    // Both, then one step round the cycle, leaves Raw with its text.
    dataType = Both;
    dataTypeButton->setValue(QStringLiteral("Both"));
    changeDataTypeClicked();
    showOptionsButton = createButton(QStringLiteral("showOptionsButton"), QStringLiteral("Show Options"),
                                     QStringLiteral("Display"), true);
    connect(showOptionsButton, &RuntimeScreenButton::buttonReleased, this, &EchoScopeWidget::changeShownOptions);
    shownOptions = DisplayOptions;
    paused = false;
    receiveButton =
        createButton(QStringLiteral("receiveButton"), QStringLiteral("Receive Data"), QStringLiteral("Receive"), true);
    connect(receiveButton, &RuntimeScreenButton::buttonReleased, this, &EchoScopeWidget::toggleReceive);
    signalRangeButton = createButton(QStringLiteral("signalRangeButton"), QStringLiteral("Signal Range"), none, true);
    // Writes the button's text, so signalRangeButton has to exist by now.
    updateSignalRangeAxis();
    lowFreqSnrButton = createButton(QStringLiteral("lowFreqSnrButton"), QStringLiteral("Low Freq SNR"), none, true);
    highFreqSnrButton = createButton(QStringLiteral("highFreqSnrButton"), QStringLiteral("High Freq SNR"), none, true);
    calibrateSnrButton =
        createButton(QStringLiteral("calibrateSnrButton"), QStringLiteral("Calibrate SNR"), QString(), true);
    connect(calibrateSnrButton, &RuntimeScreenButton::buttonReleased, this, &EchoScopeWidget::calibrateSnrClicked);
    lowFreqSnrButton->hide();
    highFreqSnrButton->hide();
    calibrateSnrButton->hide();

    // The order in these lists is the order on screen: layoutControls places a button by its
    // index, and changeShownOptions shows and hides by list. A new button needs an entry in one of
    // them to get both.
    transducerButtons = {depthRangeButton, gainButton, powerButton, pulseWidthButton, blankingButton};
    displayButtons = {signalRangeButton, autoSignalRangeButton, dataTypeButton, receiveButton};
    snrButtons = {calibrateSnrButton, lowFreqSnrButton, highFreqSnrButton};
    for (ExtendedRuntimeScreenButton *button : qAsConst(transducerButtons))
        button->hide();
    for (ExtendedRuntimeScreenButton *button : qAsConst(snrButtons))
        button->hide();
}

// Any number other than 1 gives the first transducer, so a stray channel cannot index past the
// array.
EsTransducerSetup *EchoScopeWidget::transducerSetup(int channel) const
{
    return transducerSetups[channel == 1 ? 1 : 0];
}

// Collects the state of the last frame for a reader outside. Byte arrays and the image are Qt's
// implicitly shared types: copying them is cheap, and later changes in the widget do not reach the
// snapshot.
EchoScopeWidget::Snapshot EchoScopeWidget::snapshot() const
{
    Snapshot s;
    s.channel = currentChannel;
    s.raw = rawBuffer;
    s.otherRaw = otherRawBuffer;
    s.filtered = filteredBuffer;
    s.otherFiltered = otherFilteredBuffer;
    s.depthM = depthM;
    s.bestLevel = bestLevel;
    s.maxDepthIndex = maxDepthIndex;
    s.tvgCurve = tvgCurve;
    s.yAxisMax = yAxisMax;
    s.displayedSamples = displayedSamples;
    s.peakIndex = peakIndex;
    s.frames = framesDrawn;
    s.image = image;
    s.texts = frameTexts;
    return s;
}

// Rebuilds the image at the widget's size, blank until the next updateImage, and places the
// buttons. For 1200 x 900 the column starts at 1000 and is 200 wide, a row is 100 high, and the
// header buttons stand at 598, 799 and 1000.
void EchoScopeWidget::layoutControls()
{
    const int w = width();
    const int h = height();
    image = QImage(w, h, QImage::Format_RGB32);
    image.fill(PlotBackground);

    const int colX = 5 * w / 6;
    const int colW = w / 6;
    const int rowH = 2 * (h / 18);
    const QSize buttonSize(colW, rowH - 3);
    const auto buttons = findChildren<ExtendedRuntimeScreenButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (ExtendedRuntimeScreenButton *button : buttons) {
        button->resizeToSize(buttonSize);
        button->setNameFont(withPixelSize(button->nameFont(), 15));
    }
    channelButton->setGeometry(colX - 2 * colW - 2, 0, colW, rowH - 3);
    defaultSettingsButton->setGeometry(colX - colW - 1, 0, colW, rowH - 3);
    showOptionsButton->setGeometry(colX, 0, colW, rowH - 3);
    showOptionsButton->setValueFont(withPixelSize(showOptionsButton->valueFont(), 22));
    // The groups share the same slots under the header row, at y = 98, 196 and so on for a row
    // height of 100. That works because changeShownOptions hides them all before it shows one.
    for (const QList<ExtendedRuntimeScreenButton *> *group : {&transducerButtons, &displayButtons, &snrButtons}) {
        for (int i = 0; i < group->size(); ++i)
            group->at(i)->setGeometry(colX, (i + 1) * (rowH - 2), colW, rowH - 3);
    }
    calibrateSnrButton->setNameFont(withPixelSize(calibrateSnrButton->nameFont(), 18));
}

// ---- ping intake

void EchoScopeWidget::resetPingInfo()
{
    const QString none = QStringLiteral("-/-");
    for (QString *text : {&frequencyText, &pulseWidthText, &powerText, &gainText, &startText, &samplesText,
                          &resolutionText, &speedText, &supply5VText, &supplyText, &transmitVoltageText,
                          &supply30VText})
        *text = none;
    // A resolution of 0 stands for "no header decoded yet": depths computed from it are 0 and the
    // maximum depth index is left alone.
    startPosition = 0;
    resolutionCm = 0;
}

// Takes a raw ping with its record text. For the displayed channel it refreshes the header texts,
// the levels and indexes, the TVG curve and the samples, then asks for a frame; for the other
// channel it only keeps the samples.
void EchoScopeWidget::setDataBuffer(QByteArray dataBuffer, QString info, int channel)
{
    // Pings that arrive while the scope is hidden or paused are dropped, not queued, so the last
    // picture stays and reception resumes with the next ping.
    if (!isVisible() || paused)
        return;
    if (dataBuffer.size() < HeaderBytes + TrailerBytes) {
        qDebug().noquote() << QStringLiteral("EchoScopeWidget::setDataBuffer - raw ping of %1 bytes dropped, "
                                             "shorter than its header and trailer")
                                  .arg(dataBuffer.size());
        return;
    }
    const bool current = channel == currentChannel;
    // Has to run before the depth calculations below, which use the resolution from this header. A
    // bottom index of 1500 at 2 cm gives a depth of 30.00 m.
    decodePingInfo(dataBuffer.left(HeaderBytes), current);
    const QByteArray samples =
        paddedToMinimum(dataBuffer.mid(HeaderBytes, dataBuffer.size() - HeaderBytes - TrailerBytes));

    // The header and text of the other channel are not used, so the read-outs keep describing the
    // displayed one. Its samples are kept even when not shown, ready for a channel switch.
    if (!current) {
        otherRawBuffer = samples;
        if (showOtherChannel)
            scheduleImageUpdate();
        return;
    }

    rawBuffer = samples;
    ESHistoryPoint record;
    QString text = info;
    // The samples are still shown; values the text lacks read as 0, not as the last ping's.
    if (!record.fromString(text))
        qDebug().noquote() << QStringLiteral("EchoScopeWidget::setDataBuffer - incomplete ping information: ") + info;
    const GeneralHistoryDataPoint *values = record.getGeneralData();
    noiseLevel = values->getCalculatedNoiseLevel();
    testNoiseLevel = values->getTestNoiseLevel();
    minSnr = peerFloat(values->getMinSnr());
    snrPowCorrection = peerFloat(values->getSnrPowCorrection());
    noiseRmsForSnr = peerFloat(values->getNoiseRmsForSnr());
    startingIndex = values->getCalculatedStartingIndex();
    bottomIndex = values->getBottomIndex();
    bottomWindowWidth = values->getBottomDetectionWindowWidth();

    // Both come from the peer: their product need not fit an int.
    depthM = static_cast<float>(qMax(0.0, static_cast<double>(bottomIndex) * resolutionCm / 100.0));

    // Works on the peaks of frames already drawn; this ping is not among them. It only stores a
    // new range in the settings and does not touch yRange itself.
    if (autoSignalRange && peakHistory.size() == peakHistoryLength)
        autoAdjustSignalRange();

    const EsTransducerSetup *setup = transducerSetup(currentChannel);
    const float rangeMeters = static_cast<float>(
        RangeValueFromEnumCalculator::getInstance()->getRangeValueInMeters(setup->getRange(), 0));
    const float gainFactor = EsTransducerSetup::sensorGainFactor(setup->getSensorGain());
    const float tvgValue = static_cast<float>(setup->getTvgValue());
    // The curve gets the same difference, minimum SNR less correction, that updateImage turns into
    // the dashed threshold line.
    tvgCurve = calculateTvgCurve(tvgCurvePoints, rangeMeters, minSnr - snrPowCorrection, noiseRmsForSnr, 1.0f,
                                 gainFactor, tvgValue, setup->getSensorFrequency());

    bestSnr = static_cast<float>(values->getBestSnr());
    bestIndex = values->getBestIndex();
    // Truncated and bounded before the cast, because converting a negative or too large double to
    // an unsigned integer is undefined: 12.7 becomes 12 and -3 becomes 0.
    const double bestRms = std::trunc(values->getBestRms());
    const quint32 bestRmsCounts =
        bestRms <= 0.0 ? 0u
                       : static_cast<quint32>(qMin(bestRms, static_cast<double>(std::numeric_limits<quint32>::max())));
    // Index times resolution in metres: index 800 at 2 cm is 800 * 50 / 2500 = 16 m.
    const float bestRange =
        static_cast<float>(bestIndex) * static_cast<float>(resolutionCm * 25) / 2500.0f;
    bestLevel = removeTvgFromSample(bestRmsCounts, bestRange, tvgValue, setup->getSensorFrequency(), gainFactor);

    // A header without resolution has no depth scale: keep the last limit.
    if (resolutionCm > 0) {
        // The reverse of the index-to-range formula above: a depth of 50 at 2 cm is 50 / 50 * 2500
        // = index 2500. The bound keeps the cast to int defined for a very large depth.
        const double index = diagnosticsSetup->getBottomDetectionMaxDepthTest() / (resolutionCm * 25.0) * 2500.0;
        maxDepthIndex = static_cast<int>(qBound(0.0, index, static_cast<double>(std::numeric_limits<int>::max())));
    }

    scheduleImageUpdate();
}

void EchoScopeWidget::setFilteredDataBuffer(QByteArray dataBuffer, QString info, int channel)
{
    Q_UNUSED(info)
    if (!isVisible() || paused)
        return;
    // Filtered data has no header or trailer to cut off: the whole buffer is samples.
    const QByteArray samples = paddedToMinimum(dataBuffer);
    if (channel == currentChannel) {
        filteredBuffer = samples;
        scheduleImageUpdate();
        return;
    }
    otherFilteredBuffer = samples;
    // In Raw mode the other channel's trace comes from its raw buffer, and Both switches that
    // trace off, so only Filtered needs a new frame here.
    if (dataType == Filtered && showOtherChannel)
        scheduleImageUpdate();
}

void EchoScopeWidget::decodePingInfo(const QByteArray &header, bool current)
{
    if (!current || header.size() < HeaderBytes)
        return;
    // The word carries the transducer and the frequency index together: 5 is index 5 of the first
    // transducer, 1005 is index 5 of the second.
    const int frequencyWord = wordAt(header, 10);
    const EsTransducerSetup *setup = transducerSetup(frequencyWord > 999 ? 1 : 0);
    // Gain and power are taken from the transducer's settings, not from the header. The gain is
    // shown counting from 1.
    gainText = QString::number(setup->getCombinedGain() + 1);
    powerText = QString::number(setup->getPowerPercentage());
    frequencyText = QString::number(EsTransducerSetup::frequencyKHzFromIndex(frequencyWord % 1000));
    pulseWidthText = QString::number(wordAt(header, 12));
    startPosition = wordAt(header, 18);
    startText = QString::number(startPosition);
    samplesText = QString::number(wordAt(header, 20));
    resolutionCm = wordAt(header, 22);
    resolutionText = QString::number(resolutionCm);
    speedText = QString::number(wordAt(header, 24));
    // The voltages are sent in twentieths of a volt: 100 reads as 5.00 V and 600 as 30.00 V.
    supply5VText = fixed(wordAt(header, 28) / 20.0, 2);
    supplyText = fixed(wordAt(header, 30) / 20.0, 2);
    transmitVoltageText = fixed(wordAt(header, 32) / 20.0, 2);
    supply30VText = fixed(wordAt(header, 34) / 20.0, 2);
}

// ---- signal range

void EchoScopeWidget::setDisplayed_Y_range(double displayed_Y_range)
{
    // Applies a range given in millivolts without storing it, so a caller that follows the stored
    // setting does not cause another write.
    yRange = rangeCounts(displayed_Y_range, mvPerCount);
    updateSignalRangeAxis();
    scheduleImageUpdate();
}

// Brings the axis, the button text and the frame in line with yRange, and has to be called after
// each change of it. The axis ends at the nice figure above the range, not at the range: 37 mV
// gives an axis and a button text of 40 mV.
void EchoScopeWidget::updateSignalRangeAxis()
{
    axisScale.setMinMaxPoints(0.0f, static_cast<float>(yRange) * mvPerCount);
    // The drawing code divides by yAxisMax, so it must not fall to 0 for a very small range.
    yAxisMax = qMax(1, static_cast<int>(axisScale.niceMax() / mvPerCount));
    signalRangeButton->setValue(fixed(static_cast<double>(axisScale.niceMax()), axisScale.decimals()) +
                                QStringLiteral(" mV"));
    scheduleImageUpdate();
}

void EchoScopeWidget::storeScopeRange(double millivolts)
{
    otherLocalSettings->setScopeRangeY(millivolts);
}

void EchoScopeWidget::autoAdjustSignalRange()
{
    // The mean below leaves out two peaks, so a history of two or fewer would divide by zero or
    // less.
    if (peakHistory.size() != peakHistoryLength || peakHistoryLength <= 2)
        return;
    qint64 sum = 0;
    int smallest = std::numeric_limits<int>::max();
    int largest = std::numeric_limits<int>::min();
    for (int peak : qAsConst(peakHistory)) {
        sum += peak;
        smallest = qMin(smallest, peak);
        largest = qMax(largest, peak);
    }
    // Dropping the smallest and the largest peak keeps a single outlier from moving the scale. For
    // five peaks of 90, 100, 100, 110 and 900 the mean is 310 / 3 = 103.
    const qint64 mean = (sum - smallest - largest) / (peakHistoryLength - 2);
    // Without any signal the range is left alone rather than shrunk to nothing.
    if (mean == 0)
        return;
    // A mean between half and nine tenths of the range changes nothing. Otherwise the new range is
    // 1.2 times the mean, which puts the mean at about 83 % of it, inside that band, so the range
    // settles instead of being rewritten again and again.
    if (mean > 0.9 * yRange || mean < 0.5 * yRange)
        storeScopeRange(static_cast<double>(static_cast<float>(mean) * mvPerCount * 1.2f));
}

// Makes the same adjustment on request, whether or not the automatic signal range is switched on.
void EchoScopeWidget::adjustSignalRangeIfHistoryFull()
{
    if (peakHistory.size() == peakHistoryLength)
        autoAdjustSignalRange();
}

// A notch of 120 changes the range by a tenth: 1000 counts become 1100 upwards and 900 downwards.
// A larger range makes the trace lower. The plot follows at once, while the setting is written
// later by rangeStoreTimer.
void EchoScopeWidget::wheelEvent(QWheelEvent *event)
{
    // 64-bit and bounded: a long turn upwards must not overflow the range.
    const qint64 changed = yRange + (static_cast<qint64>(event->angleDelta().y()) * yRange) / 1200;
    yRange = static_cast<int>(qBound(static_cast<qint64>(MinimumWheelRangeCounts), changed, MaximumRangeCounts));
    updateSignalRangeAxis();
    event->accept();
    rangeStoreTimer.start();
    scheduleImageUpdate();
}

// ---- controls

void EchoScopeWidget::changeChannelClicked()
{
    const int next = (currentChannel + 1) % 2;
    const QString description = QStringLiteral("Echo scope channel %1").arg(next + 1);
    // Asked before anything changes, so a refusal leaves the scope, the setting and the button as
    // they were.
    if (UnconfirmedChanges::instance()->refuses(testScreenSetup, description))
        return;
    // The object lives to the end of the method, so it spans the setting's change and its
    // serialization; keep both inside its scope.
    const UnconfirmedChanges::OperatorChange change(description);
    // Switches before the setting is written. The setting's change signal leads back to
    // setChannel, which then finds the channel already current and returns, so the buffers are not
    // swapped a second time.
    setChannel(next);
    testScreenSetup->setSensorChannelNumber(currentChannel);
    testScreenSetup->serializeSingleProperty(QStringLiteral("SensorChannelNumber"));
}

void EchoScopeWidget::setChannel(int ch)
{
    if (ch == currentChannel)
        return;
    currentChannel = ch == 1 ? 1 : 0;
    // The bindings are made for the object name built from currentChannel, so the channel has to
    // be set first.
    updateConnectionsToTransducerSettings();
    channelButton->setValue(QString::number(currentChannel + 1));
    // Swapping instead of clearing shows the other channel's last samples at once and keeps this
    // one's for the way back. The levels, indexes and read-outs are not kept per channel; they
    // change with the next ping.
    rawBuffer.swap(otherRawBuffer);
    filteredBuffer.swap(otherFilteredBuffer);
    storeScopeRange(static_cast<double>(static_cast<float>(yRange) * mvPerCount));
    scheduleImageUpdate();
}

void EchoScopeWidget::bind(ExtendedRuntimeScreenButton *button, SetupDataInfo *tree, const QString &property,
                           const QString &object, bool nameFollows, bool valueFollows)
{
    // A missing tree and an unknown property end the same way: the button keeps its present
    // binding and the log names the property.
    SetupPropertyInfo *info = tree ? tree->getSetupPropertyInfo(property, object) : nullptr;
    if (!info) {
        qDebug().noquote() << QStringLiteral("EchoScopeWidget - no property info for ") + property +
                                  QStringLiteral(" of ") + object + QStringLiteral(": button left unbound");
        return;
    }
    button->setPropertyInfo(info, nameFollows, valueFollows);
}

void EchoScopeWidget::updateConnectionsToTransducerSettings()
{
    ESDataInfoClass *infos = ESDataInfoClass::getInstance();
    // These two do not depend on the channel, so they are bound on the first call only; the rest
    // are bound anew each time.
    if (!fixedBindingsMade) {
        fixedBindingsMade = true;
        // Neither name nor value follows the setting here, because updateSignalRangeAxis writes
        // the axis end as the button's text.
        bind(signalRangeButton, infos->localSetupDataInfo(), QStringLiteral("ScopeRangeY"),
             QStringLiteral("OtherLocalSettings"), false, false);
        bind(defaultSettingsButton, infos->setupDataInfo(), QStringLiteral("RequestDefaultAutoSensorSettings"),
             QStringLiteral("OptionsSetup"), false, false);
    }
    const QString object = QStringLiteral("TransducerSetup") + QString::number(currentChannel + 1);
    SetupDataInfo *tree = infos->setupDataInfo();
    // The name does not follow the property: autoFunctionsChangedSlot sets it, with or without the
    // "(A)".
    bind(depthRangeButton, tree, QStringLiteral("Range"), object, false, true);
    bind(gainButton, tree, QStringLiteral("CombinedGain"), object, true, true);
    bind(powerButton, tree, QStringLiteral("PowerPercentage"), object, true, true);
    bind(pulseWidthButton, tree, QStringLiteral("SensorPulseWidth"), object, true, true);
    bind(blankingButton, tree, QStringLiteral("BlankingDistanceInCm"), object, true, true);
    bind(lowFreqSnrButton, tree, QStringLiteral("LowFreqMinSnr"), object, true, true);
    bind(highFreqSnrButton, tree, QStringLiteral("HighFreqMinSnr"), object, true, true);
    // Comes after the bindings, because it replaces the low frequency button's name when the
    // transducer has a single frequency.
    updateSnrButtons(currentChannel);
}

// Steps through Display, None, Transducer, SNR and back to Display. All groups are hidden first,
// since they occupy the same places on screen.
void EchoScopeWidget::changeShownOptions()
{
    for (const QList<ExtendedRuntimeScreenButton *> *group : {&transducerButtons, &displayButtons, &snrButtons}) {
        for (ExtendedRuntimeScreenButton *button : *group)
            button->hide();
    }
    switch (shownOptions) {
    case TransducerOptions:
        shownOptions = SnrOptions;
        showOptionsButton->setValue(QStringLiteral("SNR"));
        for (ExtendedRuntimeScreenButton *button : qAsConst(snrButtons))
            button->show();
        // Showing the whole group also showed the high frequency button, which has no use with a
        // single frequency.
        if (!dualFrequency)
            highFreqSnrButton->hide();
        break;
    case SnrOptions:
        shownOptions = DisplayOptions;
        showOptionsButton->setValue(QStringLiteral("Display"));
        for (ExtendedRuntimeScreenButton *button : qAsConst(displayButtons))
            button->show();
        break;
    case DisplayOptions:
        shownOptions = NoOptions;
        showOptionsButton->setValue(QStringLiteral("None"));
        break;
    default:
        shownOptions = TransducerOptions;
        showOptionsButton->setValue(QStringLiteral("Transducer"));
        for (ExtendedRuntimeScreenButton *button : qAsConst(transducerButtons))
            button->show();
        break;
    }
}

void EchoScopeWidget::autoFunctionsChangedSlot(int v)
{
    depthRangeButton->setName(v != 0 ? QStringLiteral("Depth Range") : QStringLiteral("Depth Range (A)"));
}

void EchoScopeWidget::updateSnrButtons(int channel)
{
    // Signals of both transducers arrive here; the buttons only reflect the displayed one.
    if (channel != currentChannel)
        return;
    // The default state serves as a highlight, tinted by the style sheet. Both are cleared first
    // and one is set below: the low button for a single frequency, otherwise the button of the
    // frequency in use.
    lowFreqSnrButton->setDefault(false);
    highFreqSnrButton->setDefault(false);
    const QString object = QStringLiteral("TransducerSetup") + QString::number(currentChannel + 1);
    SetupDataInfo *tree = ESDataInfoClass::getInstance()->setupDataInfo();
    const SetupPropertyInfo *info =
        tree ? tree->getSetupPropertyInfo(QStringLiteral("LowFreqMinSnr"), object) : nullptr;
    const EsTransducerSetup *setup = transducerSetup(currentChannel);
    if (setup->getSensorFrequencyLow() == setup->getSensorFrequencyHigh()) {
        dualFrequency = false;
        if (info)
            lowFreqSnrButton->setName(QStringLiteral("SNR ") + info->nameSuffix());
        lowFreqSnrButton->setDefault(true);
        highFreqSnrButton->hide();
        return;
    }
    dualFrequency = true;
    if (info)
        lowFreqSnrButton->setName(info->displayedName());
    // The button may only appear while its group is displayed; otherwise it would cover a button
    // of another group. changeShownOptions shows it later from dualFrequency.
    if (shownOptions == SnrOptions)
        highFreqSnrButton->show();
    if (setup->getSensorFrequency() == setup->getSensorFrequencyLow())
        lowFreqSnrButton->setDefault(true);
    else
        highFreqSnrButton->setDefault(true);
}

void EchoScopeWidget::showOtherChButtonClicked()
{
    // Both already draws two traces of the current channel, so there the other channel can be
    // switched off but not on. The button's text tells the present state: Hide means the trace is
    // not drawn.
    if (dataType == Both) {
        if (showOtherChannel) {
            showOtherChannel = false;
            otherChannelButton->setValue(QStringLiteral("Hide"));
        }
    } else {
        showOtherChannel = !showOtherChannel;
        otherChannelButton->setValue(showOtherChannel ? QStringLiteral("Show") : QStringLiteral("Hide"));
    }
    scheduleImageUpdate();
}

void EchoScopeWidget::changeDataTypeClicked()
{
    if (dataType == Raw) {
        dataType = Filtered;
        dataTypeButton->setValue(QStringLiteral("Filtered"));
    } else if (dataType == Filtered) {
        dataType = Both;
        dataTypeButton->setValue(QStringLiteral("Both"));
        // Entering Both turns the other channel's trace off and updates its button through the
        // same method as a click.
        if (showOtherChannel)
            showOtherChButtonClicked();
    } else {
        dataType = Raw;
        dataTypeButton->setValue(QStringLiteral("Raw"));
    }
    scheduleImageUpdate();
}

void EchoScopeWidget::toggleAutoSignalRange()
{
    autoSignalRange = !autoSignalRange;
    autoSignalRangeButton->setValue(autoSignalRange ? QStringLiteral("ON") : QStringLiteral("off"));
}

void EchoScopeWidget::toggleReceive()
{
    // Pausing only makes the two intake methods drop pings; the controls, the grid and the scale
    // still work on the samples already held.
    paused = !paused;
    receiveButton->setValue(paused ? QStringLiteral("Pause") : QStringLiteral("Receive"));
}

void EchoScopeWidget::calibrateSnrClicked()
{
    // A new calibration is only started from status 0; a click in any other status is ignored.
    if (snrCalibSetup->getStatus() != 0)
        return;
    snrCalibSetup->sendCommand(QStringLiteral("InitCalib"));
}

void EchoScopeWidget::mousePressEvent(QMouseEvent *event)
{
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    const int w = width();
    const int buttonWidth = gainButton->width();
    // With a width of 1200 and buttons 200 wide, a press in the upper half between x = 400 and
    // 1000 toggles the information panel. Elsewhere left of 1000 it toggles the grid, and in the
    // button column it does nothing.
    if (y < height() / 2 && w / 2 - buttonWidth < x && x < w - buttonWidth) {
        infoPanelShown = !infoPanelShown;
        scheduleImageUpdate();
    } else if (x < w - buttonWidth) {
        gridShown = !gridShown;
        scheduleImageUpdate();
    }
    event->accept();
}

// ---- show and hide

void EchoScopeWidget::showEvent(QShowEvent *event)
{
    // The stored channel is read first because the bindings below are made for it. They are made
    // here as well as in setChannel, since on a first show no channel change need have happened.
    currentChannel = testScreenSetup->getSensorChannelNumber() == 1 ? 1 : 0;
    channelButton->setValue(QString::number(currentChannel + 1));
    updateConnectionsToTransducerSettings();
    emit scopeDisplayed(true);
    resetPingInfo();
    testScreenSetup->setScopeScreenOpen(1);
    // Drawn directly, so that the first frame does not wait for a repaint timer still running.
    updateImage();
    QWidget::showEvent(event);
}

// Whatever hides the widget, a goBack signal follows and the setting for the open scope screen is
// reset, mirroring showEvent.
void EchoScopeWidget::hideEvent(QHideEvent *event)
{
    emit scopeDisplayed(false);
    emit goBack();
    testScreenSetup->setScopeScreenOpen(0);
    QWidget::hideEvent(event);
}

// ---- drawing

void EchoScopeWidget::computePlotProportions()
{
    // The margins are a fifteenth of the widget, at the left and at the bottom: 1200 x 900 gives a
    // plot of 1120 x 840 starting at x = 80. The plot reaches the top and right edges.
    plotHeight = height() * 14 / 15;
    plotWidth = width() * 14 / 15;
    leftMargin = width() / 15;
    bottomMargin = height() / 15;
}

// Draws at once if the timer is idle and starts it; while it runs the request is left to the
// timeout. For a hidden widget nothing is drawn, as showEvent makes a fresh frame.
void EchoScopeWidget::scheduleImageUpdate()
{
    if (repaintTimer.isActive() || !isVisible())
        return;
    updateImage();
    repaintTimer.start();
}

// Maps 0 to the plot's bottom and yAxisMax to its top: with a height of 840 and an axis of 2000,
// 500 counts lie at y = 630. Larger counts give a negative y above the image. The product is
// formed in 64 bits so that large levels do not overflow it.
int EchoScopeWidget::yForCounts(qint64 counts) const
{
    return static_cast<int>(plotHeight - (counts * plotHeight) / yAxisMax);
}

// Paints a text and records it with its colour and place for snapshot(). The colour is read from
// the painter, so the pen has to be set before the call.
void EchoScopeWidget::drawReadOut(QPainter &painter, const QPoint &position, const QString &text)
{
    painter.drawText(position, text);
    frameTexts.append({text, painter.pen().color(), position});
}

// Renders a whole frame from the members. The order sets what lies on top: axes and panel, the
// best index bar, traces and TVG curve, then the peak marker, the shaded areas and the read-outs.
void EchoScopeWidget::updateImage()
{
    const int w = width();
    const int h = height();
    image = QImage(w, h, QImage::Format_RGB32);
    computePlotProportions();
    ++framesDrawn;
    frameTexts.clear();

    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, w, h), PlotBackground);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen red(Qt::red, 2);
    const QPen black(Qt::black, 2);
    const QPen blue(Qt::blue, 2);
    const QPen magenta(Qt::magenta, 2);
    const QPen dashedMagenta(QBrush(Qt::magenta, Qt::SolidPattern), 2.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen green(GoodGreen, 2);
    const QPen amber(DecentAmber, 2);
    const QPen cyan(Qt::cyan, 4);
    const QPen darkYellow(Qt::darkYellow, 2);

    painter.setPen(black);
    painter.drawLine(leftMargin, 0, leftMargin, plotHeight);
    painter.drawLine(leftMargin, plotHeight, w, plotHeight);
    QFont font = painter.font();
    font.setPixelSize(15);
    painter.setFont(font);

    const EsTransducerSetup *setup = transducerSetup(currentChannel);
    const float rangeMeters = static_cast<float>(
        RangeValueFromEnumCalculator::getInstance()->getRangeValueInMeters(setup->getRange(), 0));
    // Below 25 m there are 100 samples to the metre, so 10 m shows 1000; from 25 m on it is 2500
    // whatever the range. The minimum of 2 keeps the divisions by the sample count defined for a
    // range of 0.
    const int n = rangeMeters < 25.0f ? static_cast<int>(rangeMeters) * 100 : 2500;
    displayedSamples = qMax(2, n);
    float axisRange = rangeMeters;
    const int unit = optionsSetup->getScalesDepth();
    // Only the axis figures change with the unit, the positions stay those of the metre range: 20
    // m is labelled as 65.6 feet or 10.9 fathoms.
    if (unit == 1)
        axisRange = rangeMeters / 0.3048f;
    else if (unit == 2)
        axisRange = rangeMeters / 1.8288f;

    drawYAxis(painter);
    drawXAxis(painter, axisRange, unit != 0);
    drawPingInfo(painter);

    // Before the first ping the frame consists of the axes and the information panel only.
    if (rawBuffer.isEmpty())
        return;
    const int samples = displayedSamples;

    painter.save();
    // Drawn before the traces so that they stay visible across it. A level or index of 0 means
    // that there is no best index.
    if (bestLevel != 0 && bestIndex != 0)
        drawBestIndexBar(painter, bestIndex, bestLevel, 0, samples);
    // The search for the peak starts at the baseline, so the first sample that rises above it is
    // taken. Only the raw trace takes part, through the last argument of drawTrace.
    peakIndex = 0;
    peakX = 0;
    peakY = plotHeight;
    if (dataType == Raw || dataType == Both)
        drawTrace(painter, rawBuffer, 0, samples, blue, true);
    if ((dataType == Filtered || dataType == Both) && !filteredBuffer.isEmpty()) {
        drawTrace(painter, filteredBuffer, 0, samples, magenta, false);
        // Signed: a correction above the minimum SNR is a level below one count,
        // not a wrapped 65535 dB. The peer's values need not give a number.
        const double level = double(minSnr) - double(snrPowCorrection);
        if (std::isfinite(level)) {
            const int dB = static_cast<int>(qBound(-1000.0, level, 1000.0));
            const int y = yForCounts(snrDbToLevel(dB));
            painter.setPen(dashedMagenta);
            painter.drawLine(leftMargin, y, plotWidth, y);
        }
    }
    if (showOtherChannel) {
        const QByteArray &other = dataType == Raw ? otherRawBuffer : otherFilteredBuffer;
        if (!other.isEmpty())
            drawTrace(painter, other, 0, samples, darkYellow, false);
    }
    if (dataType == Raw || dataType == Both)
        drawTvgCurve(painter, cyan);
    painter.restore();

    // The peak is read back from the samples rather than from its pixel position, which has lost
    // precision. The test covers a buffer shorter than the index.
    const int peak = 2 * peakIndex + 1 < rawBuffer.size() ? wordAt(rawBuffer, 2 * peakIndex) : 0;
    // One entry is added per frame drawn, not per ping, so redraws after a click or a wheel turn
    // count in the automatic range as well.
    peakHistory.append(peak);
    if (peakHistory.size() > peakHistoryLength)
        peakHistory.removeFirst();
    const float peakMv = static_cast<float>(peak) * mvPerCount;
    // For the peak more is better: below the decent limit red, below the good limit amber,
    // otherwise green. The noise read-out further down is judged the other way round.
    if (peakMv < scopeSetup->getSignalMaxDecent())
        painter.setPen(red);
    else if (peakMv < scopeSetup->getSignalMaxGood())
        painter.setPen(amber);
    else
        painter.setPen(green);
    drawReadOut(painter, QPoint(leftMargin + 10, 30),
                QStringLiteral("Peak value: ") + fixed(peakMv, 2) + QStringLiteral(" mV"));

    QPen marker = red;
    marker.setWidth(5);
    painter.setPen(marker);
    painter.drawPoint(peakX, peakY);
    marker.setWidth(1);
    marker.setStyle(Qt::DashDotLine);
    painter.setPen(marker);
    painter.drawLine(leftMargin, peakY, peakX, peakY);
    painter.drawLine(peakX, peakY, peakX, plotHeight);
    painter.setPen(red);

    // The peer may send 0: taken as no software gain rather than a division by zero.
    const int softwareGain = setup->getSoftwareGain() > 0 ? setup->getSoftwareGain() : 1;
    // The noise level is divided by the software gain: level 400 with gain 2, an axis of 2000 and
    // a height of 840 lies 84 pixels above the baseline. The read-out divides in the same way.
    const int yNoise =
        static_cast<int>(plotHeight - ((static_cast<qint64>(noiseLevel) * plotHeight) / yAxisMax) / softwareGain);
    painter.drawLine(leftMargin, yNoise, w, yNoise);
    painter.fillRect(QRect(QPoint(leftMargin, yNoise), QPoint(w, plotHeight)), RejectedArea);

    QPen testNoise = red;
    testNoise.setDashPattern({3, 5});
    // Green marks that the self test results are in use, red that they are not.
    if (diagnosticsSetup->getUseSelfTestResults() == 1)
        testNoise.setColor(GoodGreen);
    painter.setPen(testNoise);
    const int yTest = yForCounts(testNoiseLevel);
    painter.drawLine(leftMargin, yTest, w, yTest);

    painter.setPen(red);
    // Samples left of the starting index are shaded as rejected, down to the noise line, below
    // which the band is already shaded. Index 100 of 1000 on a plot 1120 wide with a margin of 80
    // lies at x = 192.
    const int xStart = static_cast<int>(static_cast<qint64>(startingIndex) * plotWidth / samples + leftMargin);
    painter.drawLine(xStart, plotHeight, xStart, 0);
    if (xStart >= leftMargin)
        painter.fillRect(QRect(QPoint(leftMargin, 0), QPoint(xStart, yNoise)), RejectedArea);
    // Kept in 64 bits because the limit may be as large as an int holds; one beyond the right edge
    // shades nothing.
    const qint64 xMax = static_cast<qint64>(maxDepthIndex) * plotWidth / samples + leftMargin;
    if (xMax <= w)
        painter.fillRect(QRect(QPoint(static_cast<int>(xMax), 0), QPoint(w, yNoise)), RejectedArea);

    // This changes the member itself, so later frames also see 0 until the next ping sets the
    // index again.
    if (bottomIndex < 0)
        bottomIndex = 0;
    painter.setPen(green);
    // The window's edges are the peer's indexes: one beyond the plot draws nothing.
    const qint64 xBottom = static_cast<qint64>(bottomIndex) * plotWidth / samples + leftMargin;
    // Widened before the addition, as index and width together may exceed an int.
    const qint64 xEnd =
        (static_cast<qint64>(bottomIndex) + bottomWindowWidth) * plotWidth / samples + leftMargin;
    for (const qint64 x : {xBottom, xEnd}) {
        if (x >= leftMargin && x <= w)
            painter.drawLine(static_cast<int>(x), plotHeight, static_cast<int>(x), 0);
    }

    const float noiseMv = static_cast<float>(noiseLevel) * mvPerCount / static_cast<float>(softwareGain);
    if (noiseMv > scopeSetup->getNoiseLevelDecent())
        painter.setPen(red);
    else if (noiseMv <= scopeSetup->getNoiseLevelGood())
        painter.setPen(green);
    else
        painter.setPen(amber);
    drawReadOut(painter, QPoint(leftMargin + 10, 60),
                QStringLiteral("Noise value: ") + fixed(noiseMv, 2) + QStringLiteral(" mV"));

    // The colour depends on the distance above the required minimum, while the text shows the SNR
    // itself: a best SNR of 18 with a minimum of 12 is judged as 6.
    const float snrMargin = bestSnr - minSnr;
    if (snrMargin < scopeSetup->getSnrDecentDiff())
        painter.setPen(red);
    else if (snrMargin >= scopeSetup->getSnrGoodDiff())
        painter.setPen(green);
    else
        painter.setPen(amber);
    drawReadOut(painter, QPoint(leftMargin + 10, 90), QStringLiteral("SNR: ") + fixed(bestSnr, 2) + QStringLiteral(" dB"));

    painter.setPen(blue);
    // The correction is in use when the setting is 0; any other value shows the text instead of a
    // figure.
    const QString correction = diagnosticsSetup->getBottomDetectionSnrPowCorrection() == 0
                                   ? fixed(snrPowCorrection, 2) + QStringLiteral(" dB")
                                   : QStringLiteral("Not Used");
    drawReadOut(painter, QPoint(leftMargin + 10, 120), QStringLiteral("SNR Correction: ") + correction);
    drawReadOut(painter, QPoint(leftMargin + 10, 150), QStringLiteral("Depth: ") + fixed(depthM, 2) + QStringLiteral(" m"));

    // The painter has to let go of the image before it is shown. update() only queues a paint
    // event, which then copies the finished image.
    painter.end();
    update();
}

void EchoScopeWidget::drawYAxis(QPainter &painter)
{
    const float spacing = axisScale.tickSpacing();
    const float maximum = axisScale.niceMax();
    // Written as a negation so that a NaN spacing is turned away as well as zero; with either the
    // loop below would make no sense.
    if (!(spacing > 0.0f))
        return;
    const int decimals = axisScale.decimals();
    // Multiples rather than a running sum, so that rounding never puts a tick
    // on the maximum itself.
    for (int k = 1; maximum - static_cast<float>(k) * spacing > spacing / 1000.0f; ++k) {
        // For an axis of 40 with a spacing of 5 the ticks run from 5 to 35: neither the zero nor
        // the end gets a figure.
        const float v = static_cast<float>(k) * spacing;
        const int y = static_cast<int>(static_cast<float>(plotHeight) -
                                       static_cast<float>(plotHeight) * (v / mvPerCount) / static_cast<float>(yAxisMax));
        painter.drawLine(leftMargin * 25 / 30, y, leftMargin, y);
        if (gridShown) {
            // Saved and restored so that the thin dashed pen does not carry over to the next tick
            // and its recorded text colour.
            painter.save();
            QPen grid = painter.pen();
            grid.setDashPattern({5, 10});
            grid.setWidth(1);
            painter.setPen(grid);
            painter.drawLine(leftMargin, y, width(), y);
            painter.restore();
        }
        drawReadOut(painter, QPoint(5, y + 10), fixed(v, decimals));
    }
}

void EchoScopeWidget::drawXAxis(QPainter &painter, float axisRange, bool niceSteps)
{
    // A metre range's tenths are round figures (15.0, 350.0); a range turned
    // into feet or fathoms is not (10.9, 54.7 fm): there the ticks stand at
    // round figures of the unit and the axis runs on past the last one.
    QVector<float> ticks;
    int decimals = 1;
    if (niceSteps && axisRange > 0.0f) {
        // For 10.9 fathoms this gives a spacing of 2 and no decimals, so the figures are 0, 2, 4,
        // 6, 8 and 10.
        AxisTickScale steps;
        steps.setMinMaxPoints(0.0f, axisRange);
        const float spacing = steps.tickSpacing();
        decimals = steps.decimals();
        // The small tolerance keeps a tick that falls on the end of the range when rounding puts
        // it a hair beyond.
        for (int k = 0; static_cast<float>(k) * spacing <= axisRange * 1.0001f; ++k)
            ticks.append(static_cast<float>(k) * spacing);
    } else {
        for (int i = 0; i <= 10; ++i)
            ticks.append(static_cast<float>(i) * axisRange / 10.0f);
        // A tenth of a range of four figures is whole: "1000.0" beside
        // "900.0" at the edge would run into it.
        if (axisRange >= 1000.0f)
            decimals = 0;
    }
    const QFontMetrics metrics(painter.font());
    for (int i = 0; i < ticks.size(); ++i) {
        // Round figures are placed in proportion to the range, so the last may stop short of the
        // edge. Tenths are placed by index and end at the plot's edge.
        const int x = niceSteps ? leftMargin + static_cast<int>(ticks.at(i) / axisRange * static_cast<float>(plotWidth))
                                : leftMargin + i * plotWidth / 10;
        painter.drawLine(x, plotHeight, x, plotHeight + bottomMargin / 3);
        const QString label = fixed(static_cast<double>(ticks.at(i)), decimals);
        // Centred under its tick by its drawn width; the last figure of the
        // range's tenths (100.0, 6000) stands clear of the right edge rather
        // than against or beyond it.
        const int labelWidth = metrics.horizontalAdvance(label);
        // At a width of 1200 a label 40 wide under the tick at x = 1200 would start at 1180 and be
        // cut off; the bound moves it to 1156.
        const int left = qBound(0, x - labelWidth / 2, qMax(0, width() - labelWidth - edgeClearance));
        drawReadOut(painter, QPoint(left, plotHeight + bottomMargin * 25 / 30), label);
    }
}

void EchoScopeWidget::drawPingInfo(QPainter &painter)
{
    if (!infoPanelShown)
        return;
    const int w = width();
    const int h = height();
    painter.fillRect(QRect(QPoint(5 * w / 16, 0), QPoint(w - 1, h / 2 - 1)), InfoPanelBackground);
    const int m = h / 16;
    const int column1 = 5 * w / 16;
    const int column2 = 9 * w / 16;
    const int column1Width = column2 - column1;
    const int column2Width = static_cast<int>(1.5 * column1Width);
    const QString rows[6][2] = {
        {QStringLiteral("Frequency: ") + frequencyText + QStringLiteral(" kHz"),
         QStringLiteral("Sampling resolution: ") + resolutionText + QStringLiteral(" cm")},
        {QStringLiteral("Pulse width: ") + pulseWidthText + QStringLiteral(" us"),
         QStringLiteral("Ultrasonic speed: ") + speedText + QStringLiteral(" m/s")},
        {QStringLiteral("Power: ") + powerText + QStringLiteral(" %"),
         QStringLiteral("Measurement of 5V: ") + supply5VText + QStringLiteral(" V")},
        {QStringLiteral("Gain: ") + gainText, QStringLiteral("Power supply: ") + supplyText + QStringLiteral(" V")},
        {QStringLiteral("Starting pos.: ") + startText,
         QStringLiteral("Transmit DC voltage: ") + transmitVoltageText + QStringLiteral(" V")},
        {QStringLiteral("Nr. of samples: ") + samplesText,
         QStringLiteral("Measurment of 30V: ") + supply30VText + QStringLiteral(" V")},
    };
    for (int row = 0; row < 6; ++row) {
        const int k = row + 2;
        const QRect cell1(column1, k * m, column1Width, m);
        const QRect cell2(column2, k * m, column2Width, m);
        painter.drawText(cell1, Qt::AlignLeft | Qt::AlignVCenter, rows[row][0]);
        painter.drawText(cell2, Qt::AlignLeft | Qt::AlignVCenter, rows[row][1]);
        // Recorded by hand because these texts are drawn into a rectangle, which drawReadOut does
        // not do; the position is the cell's corner, not a baseline.
        frameTexts.append({rows[row][0], painter.pen().color(), cell1.topLeft()});
        frameTexts.append({rows[row][1], painter.pen().color(), cell2.topLeft()});
    }
}

namespace {

// One polyline over the samples [first, end); y in counts is mapped by the
// caller's scale. Samples above the axis lie above the image and are clipped.
template<typename SampleAt>
void traceSamples(QPainter &painter, SampleAt sampleAt, int available, int first, int end, int plotWidth,
                  int leftMargin, int plotHeight, int yAxisMax, bool track, int startingIndex, int *peakX, int *peakY,
                  int *peakIndex)
{
    // The last sample lies on the right edge: 1000 samples make 999 steps. At least 1, so that a
    // single sample does not divide by zero.
    const int span = qMax(1, end - first - 1);
    QPoint previous;
    for (int i = first; i < end && i < available; ++i) {
        const qint64 s = sampleAt(i);
        const int y = static_cast<int>(plotHeight - (s * plotHeight) / yAxisMax);
        const int x = static_cast<int>(static_cast<qint64>(i - first) * plotWidth / span + leftMargin);
        // Samples before the starting index cannot be the peak. A smaller y is a higher sample,
        // and the strict comparison keeps the first of several equally high ones.
        if (track && i >= startingIndex && y < *peakY) {
            *peakX = x;
            *peakY = y;
            *peakIndex = i;
        }
        if (i > first)
            painter.drawLine(previous, QPoint(x, y));
        previous = QPoint(x, y);
    }
}

} // namespace

void EchoScopeWidget::drawTrace(QPainter &painter, const QByteArray &data, int first, int end, const QPen &pen,
                                bool track)
{
    painter.setPen(pen);
    const auto sampleAt = [&data](int i) { return wordAt(data, 2 * i); };
    // Half the byte count is the number of whole samples, which keeps wordAt inside the buffer
    // when fewer samples are held than the range asks for.
    traceSamples(painter, sampleAt, data.size() / 2, first, end, plotWidth, leftMargin, plotHeight, yAxisMax, track,
                 startingIndex, &peakX, &peakY, &peakIndex);
}

void EchoScopeWidget::drawTvgCurve(QPainter &painter, const QPen &pen)
{
    painter.setPen(pen);
    const auto sampleAt = [this](int i) { return tvgCurve.at(i); };
    // The curve is stretched by its own number of points over the full plot width, independent of
    // the samples displayed. The peak is not tracked, so the marker stays on the trace.
    traceSamples(painter, sampleAt, tvgCurve.size(), 0, tvgCurve.size(), plotWidth, leftMargin, plotHeight, yAxisMax,
                 false, startingIndex, &peakX, &peakY, &peakIndex);
}

void EchoScopeWidget::drawBestIndexBar(QPainter &painter, int index, int level, int first, int end)
{
    // Green when the detected bottom is the best index, yellow when they differ; both are
    // translucent.
    const QColor colour = bottomIndex == bestIndex ? QColor(0, 255, 0, 80) : QColor(255, 222, 0, 80);
    const int x = static_cast<int>(static_cast<qint64>(index - first) * plotWidth / qMax(1, end) + leftMargin);
    const int top = yForCounts(level);
    // The bar starts at the index and is a twentieth of the plot wide, 56 pixels of 1120, reaching
    // from its level down to the baseline.
    painter.fillRect(QRect(QPoint(x, top), QPoint(x + plotWidth / 20 - 1, plotHeight - 1)), colour);
}

// Applies the same test as updateImage, where 0 for either value means that there is nothing to
// mark.
void EchoScopeWidget::drawBestIndexBarIfSet(QPainter &painter, int index, int level, int first, int end)
{
    if (index != 0 && level != 0)
        drawBestIndexBar(painter, index, level, first, end);
}

quint16 EchoScopeWidget::snrDbToLevel(int dB) const
{
    // Turns decibels into an amplitude factor on a base of 50: 0 dB gives 50 and 20 dB gives 500,
    // each divided by levelDivisor and truncated. The bound below keeps the result within 16 bits,
    // so a high value stays at 65535 instead of wrapping.
    const double level = std::trunc(std::pow(10.0, dB / 20.0) * 50.0 / levelDivisor);
    return static_cast<quint16>(qBound(0.0, level, 65535.0));
}

void EchoScopeWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Only the exposed part is copied; no data is read here, so a paint event costs the same
    // whatever the scope shows.
    painter.setClipRect(event->rect());
    painter.setClipping(true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, image);
}
