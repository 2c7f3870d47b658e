#pragma once

#include "echogram/abstractechogramdrawingwidget.h"
#include "widgets/customcolordefinitions.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QVector>

class DepthMarks;
class EchogramRenderer;
class OutlinedTextLabel;
class QTimer;
class TimeMarks;
class WorkerThread;

// The live echogram of one transducer channel on a runtime page: the picture
// its own renderer draws in a worker thread, with the depth and time scales,
// the red shallow-alarm line, and the depth and transducer read-outs in the
// upper left corner. Every change of range, reference or colour is shown at
// once by rescaling the picture on screen while the exact one is rendered.
class SingleES_TransducerRuntimeWidget : public AbstractEchogramDrawingWidget
{
    Q_OBJECT

public:
    SingleES_TransducerRuntimeWidget(const QString &page, int channel_index, QWidget *parent = nullptr);
    ~SingleES_TransducerRuntimeWidget() override;

    void setChannelNumber(int channel) override;
    void setFrameWidthFactor(int factor) { frameWidthFactor = factor; }
    void requestRender(bool reset);
    // Controls laid over the lower edge of the echogram (the bottom bars): the
    // hour labels stand above those of them that are shown.
    void keepHourLabelsClearOf(const QList<QWidget *> &covers);

    // Read-only views for the runtime page and for checks.
    EchogramRenderer *renderer() const { return m_renderer; }
    WorkerThread *rendererThread() const { return m_rendererThread; }
    QTimer *pressTimer() const { return m_pressTimer; }
    QTimer *renderingTimer() const { return m_renderingTimer; }
    QImage picture() const { return canvas; }
    double currentDepthValue() const { return currentDepth; }
    double depthShiftValue() const { return depthShift; }
    int alarmOffsetValue() const { return alarmOffset; }
    int pixelOffsetValue() const { return pixelOffset; }
    int shallowAlarmRowValue() const { return shallowAlarmRow; }
    bool isShallowAlarmLineShown() const { return shallowAlarmLineShown; }
    double depthRangeValue() const { return depthRange; }
    double depthRangeInMetres() const { return depthRangeMetres; }
    int timeRangeMinutes() const { return timeRange; }
    QString timeRangeText() const { return timeRangeName; }
    int paletteIndexValue() const { return paletteIndex; }
    QColor depthLineColour() const { return depthLineColor; }
    QString depthReferenceName() const { return referenceName; }
    QString informationText() const { return infoText; }
    OutlinedTextLabel *depthLabel() const { return m_depthLabel; }
    OutlinedTextLabel *informationLabel() const { return m_infoLabel; }
    int depthFontSizeValue() const { return depthFontSize; }
    int informationFontSizeValue() const { return infoFontSize; }
    int labelX() const { return m_labelX; }
    bool ownsUnitButton() const { return m_ownsUnitButton; }
    // Where the unit button was last placed; none before the first placing.
    QPoint unitButtonPosition() const { return m_unitButtonPosition; }
    int unitButtonPlacings() const { return m_unitButtonPlacings; }
    bool isDepthValid() const { return depthValid; }
    TimeMarks *timeMarks() const { return m_timeMarks; }
    DepthMarks *depthMarks() const { return m_depthMarks; }
    MarksWidget *eventMarksOverlay() const { return marksOverlay; }

signals:
    void echogramPressed(int);
    void canvasWidthChanged(int v);
    void canvasHeightChanged(int v);
    void depthRangeInDefaultUnitChanged(float v);
    void timeScaleInMinutesChanged(int v);
    void pixelOffsetChanged(int v);
    void depthLineWidthChanged(int v);
    void adjacentDepthDistLimitChanged(int v);
    void inactiveColorChanged(QColor v);
    void depthLineColorChanged(QColor v);
    void colorTableChanged(QVector<QRgb> v);
    void sizeChanged(QSize v);

public slots:
    void renderedImageReady(QImage image);
    void renderingTimerTimeout();
    virtual void setDepthValue(QString value);
    void markWidgetUpdated();
    void themeColorChanged(const QColor &colour);
    void moveDepthInfoLables();
    void setIsPrimaryChannel(int v);
    void slotColorChanged(QString color);
    void slotChangeDepthRange(int range_enum_index) override;
    void slotChangeTimeRange(QString s_new_range);
    void changeFontSize(QString font_size);
    void slotOtherChDptChanged();
    void slotChangeAutoFunctionsOn(int v);
    void setSnrCalibrationState(int v);
    void changeDepthType(QString depth_type);
    void changeOffset(QString offset_val);
    void changeDraft(QString draft_val);
    void changeTransducerPositionTxt(QString val);
    void changeTransducerFreqTxt(QString val);
    void processNewData(int channel_number, int biggest_updated_range_in_minutes);
    void processNewData(int channel_number);
    void alarmShallowChanged(QString value);
    void increaseBrightnessLevel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void connectToSettings(const QString &page);
    void createLabels();
    void createRenderer();
    void depthValidityChanged(bool valid);
    void updateInfoText();
    void applyFontSizes();
    void placeUnitButton();
    void setLabelColour(const QString &colour_name);
    void placeShallowAlarmLine();
    void placeHourLabelsAboveCovers();
    void keepLabelsClearOfDepthFigures();
    void rescaleForDepthRange(double new_range_in_metres);
    void rescaleForTimeRange(int new_minutes);
    void shiftForPixelOffset(int new_pixel_offset);
    QColor inactiveColour() const;
    bool runtimeDepthValid(int channel_number) const;

    double currentDepth = 0.0;
    double draft = 0.0;
    QString depthType = QStringLiteral("Blw Transducer");
    QTimer *m_pressTimer = nullptr;
    int depthFontSize = 52;
    int infoFontSize = 19;
    QString primaryMark;
    // The "AutoFunctions" setting defaults to "ON".
    bool autoFunctionsOn = true;
    bool otherDepthValid = false;
    bool calibrationRunning = false;
    TimeMarks *m_timeMarks = nullptr;
    DepthMarks *m_depthMarks = nullptr;
    bool timeScaleShown = true;
    bool depthScaleShown = true;
    int paletteIndex = 0;
    // The renderer has given a picture: until then the canvas is the ground alone.
    bool m_pictureArrived = false;
    int frameWidthFactor = 0;
    QColor textColour = QColor(82, 255, 96);
    QString textColourName = QStringLiteral("Bright_Green");
    bool m_ownsUnitButton = true;
    QString infoText;
    QString referenceName;
    QString positionText;
    QString frequencyText;
    OutlinedTextLabel *m_depthLabel = nullptr;
    OutlinedTextLabel *m_infoLabel = nullptr;
    int m_labelX = 5;
    // Not a member by value: a thread that does not end in time is left
    // running, and deletes itself once it ends.
    WorkerThread *m_rendererThread = nullptr;
    EchogramRenderer *m_renderer = nullptr;
    QTimer *m_renderingTimer = nullptr;
    int renderRequests = 0;
    QList<QPointer<QWidget>> m_hourLabelCovers;
    QPoint m_unitButtonPosition;
    int m_unitButtonPlacings = 0;
};
