#pragma once

#include <QRgb>
#include <QVector>
#include <QWidget>

// A horizontal strip of an echogram colour table, weakest colour at the left.
class ColorBar : public QWidget
{
    Q_OBJECT

public:
    explicit ColorBar(QWidget *parent = nullptr);
    ~ColorBar() override;

    QVector<QRgb> colorsVector() const { return m_colorsVector; }

public slots:
    void setColorsVector(QVector<QRgb> colors_vector);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int pixelCount = 255;

    QVector<QRgb> m_colorsVector;
    uchar *m_pixelIndexes;
};
