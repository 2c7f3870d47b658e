/*
 * Receives pings of a channel as raw or filtered sample bytes with an info string, and shows them
 * as a scope picture. Separate buffers exist for the current channel and the other one, and the
 * values read from a ping sit beside them as numbers and as ready-made texts. The draw methods all
 * take a painter and share the plot measures kept in the widget, so those measures must be settled
 * before drawing starts. Settings are reached through plain pointers that start null and need
 * their lookup before use.
 */
#pragma once

#include "diagnostics/axistickscale.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>

// Forward declarations suffice because the header uses these types only through pointers and
// references. Sources that include it therefore do not depend on the setup or button headers; a
// member held by value would change that.
class EchoScopeSetup;
class ESDiagnosticsSetup;
class ESOptionsSetup;
class ESOtherLocalSettings;
class ESTestScreenSetup;
class EsTransducerSetup;
class ExtendedRuntimeScreenButton;
class QPainter;
class SetupDataInfo;
class QPen;
class SnrCalibrationSetup;

// The A-scope of single pings: the latest ping of one channel as amplitude over
// range with its bottom, noise and SNR markers, and touch buttons for the
// transducer settings that shape the ping.
class EchoScopeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit EchoScopeWidget(QWidget *parent = nullptr);

    void layoutControls();
    // Counts, not millivolts. The field starts at 0, so a caller that divides by the result has to
    // allow for 0 until a range has been set.
    int yRangeCounts() const { return yRange; }
    void adjustSignalRangeIfHistoryFull();

    // What the last ping and the last frame left, for the diagnostics tests.
    struct DrawnText
    {
        QString text;
        QColor color;
        QPoint position;
    };
    struct Snapshot
    {
        int channel = 0;
        QByteArray raw;
        QByteArray otherRaw;
        QByteArray filtered;
        QByteArray otherFiltered;
        float depthM = 0.0f;
        int bestLevel = 0;
        int maxDepthIndex = 0;
        QVector<quint16> tvgCurve;
        int yAxisMax = 0;
        int displayedSamples = 0;
        int peakIndex = 0;
        int frames = 0;
        QImage image;
        QVector<DrawnText> texts;
    };
    // Returned by value. Qt's byte arrays, vectors and images share their data until one side
    // writes, so the result keeps what it was given while later pings change the widget.
    Snapshot snapshot() const;

signals:
    // Carries an int while setDisplayed_Y_range takes a double, so a listener receives no fraction
    // of a count.
    void displayedRangeChanged(int new_y_range);
    void goBack();
    void scopeDisplayed(bool displayed);

public slots:
    // Has the same signature as setFilteredDataBuffer, so connecting a source to the wrong one of
    // the two compiles and connects without any complaint. Taking the buffer by value costs
    // little, because QByteArray shares its data.
    void setDataBuffer(QByteArray dataBuffer, QString info, int channel);
    void setFilteredDataBuffer(QByteArray dataBuffer, QString info, int channel);
    void setDisplayed_Y_range(double displayed_Y_range);

private slots:
    void changeChannelClicked();
    void setChannel(int ch);
    void updateConnectionsToTransducerSettings();
    void changeShownOptions();
    void scheduleImageUpdate();
    void updateImage();
    void autoFunctionsChangedSlot(int v);
    void updateSnrButtons(int channel);
    void showOtherChButtonClicked();
    void changeDataTypeClicked();
    void calibrateSnrClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Plain choices, not bit flags: Both is 2, so dataType & Filtered gives 2 & 1 = 0 although
    // filtered data is wanted. Compare with the enumerators instead.
    enum DataType { Raw = 0, Filtered = 1, Both = 2 };
    // Held in shownOptions, which starts at DisplayOptions (2) and not at the first entry. The
    // first three entries have a button list each; NoOptions has none.
    enum ShownOptions { TransducerOptions = 0, SnrOptions = 1, DisplayOptions = 2, NoOptions = 3 };

    EsTransducerSetup *transducerSetup(int channel) const;
    void createButtons();
    // Property and object are passed as text, so the compiler cannot catch a misspelt name. The
    // two flags at the end can also be swapped without an error.
    void bind(ExtendedRuntimeScreenButton *button, SetupDataInfo *tree, const QString &property,
              const QString &object, bool nameFollows, bool valueFollows);
    ExtendedRuntimeScreenButton *createButton(const QString &objectName, const QString &name, const QString &value,
                                              bool arrowsHidden);
    void resetPingInfo();
    void decodePingInfo(const QByteArray &header, bool current);
    void readPingValues(const QString &info);
    void autoAdjustSignalRange();
    void updateSignalRangeAxis();
    void storeScopeRange(double millivolts);
    void toggleAutoSignalRange();
    void toggleReceive();
    void computePlotProportions();

    void drawYAxis(QPainter &painter);
    // Round figures of the unit where niceSteps is set, else the range's tenths.
    void drawXAxis(QPainter &painter, float axisRange, bool niceSteps);
    void drawPingInfo(QPainter &painter);
    void drawTrace(QPainter &painter, const QByteArray &data, int first, int end, const QPen &pen, bool track);
    void drawTvgCurve(QPainter &painter, const QPen &pen);
    void drawBestIndexBar(QPainter &painter, int index, int level, int first, int end);
    void drawBestIndexBarIfSet(QPainter &painter, int index, int level, int first, int end);
    void drawReadOut(QPainter &painter, const QPoint &position, const QString &text);
    quint16 snrDbToLevel(int dB) const;
    // The 64-bit parameter lets callers pass sums or differences of counts, negative ones
    // included, without wrapping them to 32 bits first.
    int yForCounts(qint64 counts) const;

    // Settings, looked up once.
    EsTransducerSetup *transducerSetups[2] = {nullptr, nullptr};
    ESOtherLocalSettings *otherLocalSettings = nullptr;
    ESTestScreenSetup *testScreenSetup = nullptr;
    ESDiagnosticsSetup *diagnosticsSetup = nullptr;
    ESOptionsSetup *optionsSetup = nullptr;
    EchoScopeSetup *scopeSetup = nullptr;
    SnrCalibrationSetup *snrCalibSetup = nullptr;

    // Ping data.
    int currentChannel = 0;
    QByteArray rawBuffer;
    QByteArray filteredBuffer;
    QByteArray otherRawBuffer;
    QByteArray otherFilteredBuffer;
    bool paused = false;
    QString frequencyText;
    QString pulseWidthText;
    QString powerText;
    QString gainText;
    QString startText;
    QString samplesText;
    QString resolutionText;
    QString speedText;
    QString supply5VText;
    QString supplyText;
    QString transmitVoltageText;
    QString supply30VText;
    int startPosition = 0;
    int resolutionCm = 0;
    int noiseLevel = 0;
    int testNoiseLevel = 0;
    float bestSnr = 0.0f;
    float minSnr = 0.0f;
    float snrPowCorrection = 0.0f;
    float noiseRmsForSnr = 0.0f;
    int startingIndex = 0;
    int bottomIndex = 0;
    int bottomWindowWidth = 0;
    int bestIndex = 0;
    float depthM = 0.0f;
    int bestLevel = 0;
    // Starts at 2500 like displayedSamples, whereas the field of this name in a default-built
    // Snapshot starts at 0.
    int maxDepthIndex = 2500;
    QVector<quint16> tvgCurve;
    int tvgCurvePoints = 50;

    // Widget state.
    float mvPerCount = 0.0197f;
    int yRange = 0;
    int yAxisMax = 0;
    AxisTickScale axisScale;
    QVector<int> peakHistory;
    int peakHistoryLength = 5;
    bool autoSignalRange = false;
    int dataType = Raw;
    bool showOtherChannel = false;
    int shownOptions = DisplayOptions;
    bool dualFrequency = false;
    bool gridShown = true;
    bool infoPanelShown = true;
    // The timers are members, so they stop when the widget is destroyed and cannot fire for a
    // widget that is gone.
    QTimer repaintTimer;
    QTimer rangeStoreTimer;
    bool fixedBindingsMade = false;

    ExtendedRuntimeScreenButton *channelButton = nullptr;
    ExtendedRuntimeScreenButton *defaultSettingsButton = nullptr;
    ExtendedRuntimeScreenButton *gainButton = nullptr;
    ExtendedRuntimeScreenButton *powerButton = nullptr;
    ExtendedRuntimeScreenButton *depthRangeButton = nullptr;
    ExtendedRuntimeScreenButton *pulseWidthButton = nullptr;
    ExtendedRuntimeScreenButton *blankingButton = nullptr;
    ExtendedRuntimeScreenButton *autoSignalRangeButton = nullptr;
    ExtendedRuntimeScreenButton *otherChannelButton = nullptr;
    ExtendedRuntimeScreenButton *dataTypeButton = nullptr;
    ExtendedRuntimeScreenButton *showOptionsButton = nullptr;
    ExtendedRuntimeScreenButton *receiveButton = nullptr;
    ExtendedRuntimeScreenButton *signalRangeButton = nullptr;
    ExtendedRuntimeScreenButton *lowFreqSnrButton = nullptr;
    ExtendedRuntimeScreenButton *highFreqSnrButton = nullptr;
    ExtendedRuntimeScreenButton *calibrateSnrButton = nullptr;
    // The lists hold bare pointers and own nothing: clearing one deletes no button, and a button
    // deleted elsewhere must also be taken out here.
    QList<ExtendedRuntimeScreenButton *> transducerButtons;
    QList<ExtendedRuntimeScreenButton *> displayButtons;
    QList<ExtendedRuntimeScreenButton *> snrButtons;

    // Drawing state.
    QImage image;
    int plotHeight = 0;
    int plotWidth = 0;
    int leftMargin = 0;
    int bottomMargin = 0;
    int displayedSamples = 2500;
    int peakIndex = 0;
    int peakX = 0;
    int peakY = 0;
    // Starts at 2, so dividing by it is defined before the first frame. Whatever writes it has to
    // keep it above 0.
    quint16 levelDivisor = 2;
    int framesDrawn = 0;
    QVector<DrawnText> frameTexts;
};
