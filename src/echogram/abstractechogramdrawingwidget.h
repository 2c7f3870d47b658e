#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QString>

class EchoColourPalettes;
class EchosounderDataBuffer;
class ESOptionsSetup;
class MarksWidget;

// Common base of the live echogram and of the printable echogram: which
// channel and buffer they draw, the time and depth ranges, the depth reference
// and shallow-alarm values, the canvases, and the depth unit for which the
// depth-related values were last received.
class AbstractEchogramDrawingWidget : public QFrame
{
    Q_OBJECT

public:
    // The channel is not kept here: derived widgets call setChannelNumber.
    AbstractEchogramDrawingWidget(int channel, QWidget *parent = nullptr);
    ~AbstractEchogramDrawingWidget() override;

    virtual void setChannelNumber(int channel);

    int channelNumber() const { return channel; }
    EchosounderDataBuffer *dataBuffer() const { return buffer; }

public slots:
    virtual void slotChangeDepthRange(int range_enum_index) = 0;

protected slots:
    // True once after each change of the depth-unit setting: the draft, the
    // offset and the range must then all be received again in the new unit.
    bool checkIfUnitChanged();

protected:
    double shallowAlarmDepth = 50.0;
    int shallowAlarmRow = 100;
    double transducerOffset = 0.0;
    double depthShift = 0.0;
    int pixelOffset = 0;
    int alarmOffset = 0;
    EchosounderDataBuffer *buffer = nullptr;
    int canvasHeight = 500;
    int canvasWidth = 600;
    int spareCounter = 1;
    QString timeRangeName = QStringLiteral("10 min");
    int timeRange = 10;
    int channel = 0;
    EchoColourPalettes *palettes = nullptr;
    bool shallowAlarmLineShown = true;
    bool spareFlag = false;
    MarksWidget *marksOverlay = nullptr;
    QColor depthLineColor = Qt::black;
    int depthLineWidth = 3;
    QImage canvas;
    QImage columnImage;
    QImage indexedCanvas;
    double depthRangeMetres = 500.0;
    double depthRange = 500.0;
    int rangeIndex = -1;
    int depthUnit = 0;
    bool depthValid = false;
    int adjacentDepthLimit = 300;
    bool draftReceived = true;
    bool offsetReceived = true;
    bool rangeApplied = true;

private:
    static ESOptionsSetup *optionsSetup();
};
