#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// A figure of the depth or time scale over the echo picture. It carries no
// plate: the text, in the palette colour its "ThemeColor" names, stands on a
// dark outline of its own, so the echo around and between the figures stays
// in sight and the figure still reads over any echo colour.
//
// The echo beneath changes with every column, and each change repaints the
// figure: text and outline are drawn once into a picture, kept per text,
// font, colour and pixel ratio for every figure alike, and only that picture
// is put on the echo at each repaint.
class ScaleLabel : public QLabel
{
    Q_OBJECT

public:
    // Pixels of outline outside every stroke of the text.
    static constexpr int outlineWidth = 2;

    explicit ScaleLabel(QWidget *parent = nullptr);

    static QString styleSheet(int pointSize);
    static QColor outlineColor();
    QColor textColor() const;

    // Where the figure's pixels lie, text and outline, in the label's own
    // coordinates: the label's box also holds the font's empty leading.
    QRect inkedRect() const;

    // Pictures of figure and outline drawn since the program started.
    static int figuresDrawn();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The shown text in its font and colour, drawn with its outline.
    struct Figure
    {
        QString text;
        QFont font;
        QRgb colour = 0;
        qreal ratio = 0;
        QPixmap picture;
        // Where the text's baseline starts in the picture.
        QPoint origin;
        QSize textSize;
        int ascent = 0;
    };

    const Figure &figure() const;
    QPoint figureTopLeft(const Figure &shown) const;

    // Kept from paint to paint; drawn anew only when what it shows changed.
    mutable Figure m_figure;
};
