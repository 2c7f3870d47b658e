#pragma once

#include <QWidget>

// The display's backlight is not dimmed by the board here: a low brightness
// lays a black shade over what is shown, the more opaque the lower it is.
// A shade covers its parent whole, stays above the parent's other children
// and takes no touch; a window of its own (the interface chooser, its opened
// list) is dimmed with one as the main window is with its overlay.
class DimmingShade : public QWidget
{
    Q_OBJECT

public:
    // Brightness on the raw scale 0 to 255: from this level up nothing is shaded.
    static constexpr int UnshadedFrom = 50;

    // The shade's opacity, 0 to 255, at that brightness.
    static int alphaFor(int brightness);

    explicit DimmingShade(QWidget *parent);

    void setBrightness(int brightness);
    int alpha() const { return m_alpha; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_alpha = 0;
};
