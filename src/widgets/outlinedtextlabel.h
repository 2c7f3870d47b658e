#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QRgb>
#include <QSize>
#include <QWidget>

// A text painted as an outlined path on a plate with curved corners; pieces
// between "<i>" and "</i>" are italic. Its size comes from a sizing text, not
// from the text shown, so that changing read-outs do not jump.
class OutlinedTextLabel : public QWidget
{
    Q_OBJECT

public:
    struct Run
    {
        QString text;
        bool italic = false;
    };

    explicit OutlinedTextLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_plainText; }
    QList<Run> runs() const { return m_runs; }
    void setTextColor(const QColor &color);
    void setOutlineColor(const QColor &color);
    void setOutlineWidth(int width);
    void setExtraColor(const QColor &color);
    void setTextFont(const QFont &font);
    QFont textFont() const { return m_textFont; }
    // An empty text measures the previous sizing text again.
    void setSizingText(const QString &text);
    QSize sizingBox() const { return QSize(m_sizingWidth, m_sizingHeight); }

    QSize sizeHint() const override;

    // Pictures of plate, outline and text drawn so far.
    int picturesDrawn() const { return m_picturesDrawn; }

signals:
    void sizeAdjusted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the picture of the label was drawn from.
    struct Look
    {
        quint64 pathGeneration;
        QRgb text;
        QRgb outline;
        bool outlined;
        int outlineWidth;
        QRgb extra;
        bool plated;
        QSize size;
        qreal ratio;
        bool operator==(const Look &other) const;
    };

    void splitItalicRuns(QString text);
    const QPainterPath &textPath();
    void drawLook(QPainter &painter, const QPainterPath &path, const QColor &textColor) const;

    QString m_plainText;
    QList<Run> m_runs;
    QColor m_textColor;
    QColor m_outlineColor;
    int m_outlineWidth = 2;
    QColor m_extraColor;
    QFont m_textFont;
    QString m_sizingText;
    int m_sizingWidth = -1;
    int m_sizingHeight = -1;
    // Turning text into outlines is the dearest part of a repaint; the path
    // is kept until what it was built from changes.
    QPainterPath m_path;
    QString m_pathText;
    QFont m_pathFont;
    QPointF m_pathOrigin;
    bool m_pathBuilt = false;
    // Counts the paths built, so that a picture knows the path it shows.
    quint64 m_pathGeneration = 0;
    QPixmap m_picture;
    Look m_pictureLook{};
    int m_picturesDrawn = 0;
};
