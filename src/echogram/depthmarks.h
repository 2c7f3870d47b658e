#pragma once

#include <QColor>
#include <QLine>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QPainter;
class QWidget;

// The depth scale over an echogram: ticks at both side edges at fixed depth
// steps chosen from a table by the depth range, longer ticks for the major
// steps, and a number label beside each inner major tick of the right edge.
// The printing variant draws ticks, dashed depth lines, labels and the unit
// straight onto a page painter.
class DepthMarks : public QObject
{
    Q_OBJECT

public:
    // The drawing widget parents the labels; it may be null for printing only.
    explicit DepthMarks(QWidget *drawingWidget, QObject *parent = nullptr);

    void setDepthRange(double range);
    void setDrawingRect(const QRect &rect);
    void setLabelsVisible(bool visible);
    void setColor(const QColor &color);
    // Areas of the drawing widget that other controls cover (the bottom
    // bars): a figure stands clear of them, moved up by at most half its
    // height from its tick, or is not shown at all.
    void setLabelKeepOut(const QList<QRect> &areas);
    // Kept for the history screen's sizing; nothing reads it.
    void setSizeInitialized(bool initialized) { m_sizeInitialized = initialized; }

    double depthRange() const { return m_depthRange; }
    int labelFontSize() const { return m_labelFontSize; }
    double scaleFactor() const { return m_scaleFactor; }
    int majorPeriod() const { return m_majorPeriod; }
    QRect drawingRect() const { return m_drawingRect; }
    QList<QLabel *> rightLabels() const { return m_rightLabels; }
    QList<QLine> rightLines() const { return m_rightLines; }
    QList<QLine> leftLines() const { return m_leftLines; }
    QColor lineColor() const { return m_lineColor; }
    QString themeColorName() const { return m_themeColorName; }

public slots:
    void drawMarkLines(QPainter *painter);
    void showDepthMarks(QPainter *painter);
    void resizeDepthMarks();
    void drawLinesAndLabelsForPrinting(QPainter *painter, int depth_range, int x_pos, int width, int height,
                                       int font_size, QString depth_unit);
    void drawLinesAndLabelsForPrinting(QPainter *painter, int depth_range, int x_pos, int width, int height,
                                       int font_size);

private:
    void fillTables();
    void checkTables() const;
    void takeRectSizes();
    void calculateScaleFactor();
    void updateMajorPeriod();
    void buildLines();
    void buildLabels();
    void deleteLabels();
    void placeLabels();
    int precision() const;
    QList<double> ticksOfRange() const;

    QWidget *m_drawingWidget;
    QRect m_drawingRect;
    int m_drawingHeight = 0;
    int m_drawingWidth = 0;
    double m_depthRange = 500.0;
    bool m_labelsVisible = false;
    QList<QLabel *> m_rightLabels;
    // Per label: its tick and whether it was made to be shown.
    QList<int> m_labelTicks;
    QList<bool> m_labelsShown;
    QList<QRect> m_keepOut;
    int m_majorPeriod = 2;
    QList<QPoint> m_rightPoints;
    QList<QPoint> m_leftPoints;
    QList<QLine> m_rightLines;
    QList<QLine> m_leftLines;
    QMap<int, QList<double>> m_tickTable;
    QMap<int, int> m_majorTable;
    int m_referenceFontSize = 30;
    int m_labelFontSize = 30;
    double m_referenceWidth = 628.0;
    double m_referenceHeight = 500.0;
    double m_scaleFactor = 1.0;
    double m_sizeFactor = 1.0;
    QColor m_lineColor = QColor(82, 255, 96);
    QString m_themeColorName = QStringLiteral("Bright_Green");
    bool m_sizeInitialized = false;
};
