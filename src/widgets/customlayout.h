#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

// Root widget of everything the operator sees: fits the 800 x 480 design to
// the real window. On a resize it computes the process-wide scale factors and
// moves, resizes and re-fonts every descendant from its design geometry. The
// colour theme each widget reads itself (ThemeColorSingleton).
class CustomLayout : public QWidget
{
    Q_OBJECT

public:
    // Forms construct it with their parent only: the design size is the screens' 800 x 480.
    explicit CustomLayout(QWidget *parent = nullptr, int designWidth = 800, int designHeight = 480);

    static double scaleX() { return s_scaleX; }
    static double scaleY() { return s_scaleY; }
    static double minScale() { return s_minScale; }

    static void enableKineticScrolling(QAbstractScrollArea *area);

    // The scroll bar sheet of a horizontal factor, as every scroll area gets it.
    static QString scrollBarStyleSheet(double scale);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void calculateScaleFactors();
    void collectChildren();
    void rescaleChildren();
    void styleScrollArea(QWidget *widget, const QString &scrollBarSheet) const;

    static double s_scaleX;
    static double s_scaleY;
    static double s_minScale;

    // A registered widget deleted later is skipped, never touched.
    QList<QPointer<QWidget>> m_widgets;
    QList<QPoint> m_designPositions;
    QList<int> m_designFontSizes;
};
