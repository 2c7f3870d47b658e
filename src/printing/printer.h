#pragma once

#include "printing/imagedata.h"
#include "printing/markdata.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPrinter>
#include <QSize>
#include <QString>
#include <QStringList>

class DepthMarks;
class QMutex;
class QPainter;

// One pair of PDF files: the echogram strips laid out along the page with
// header values, time axes and depth scales, and a table of the event marks.
// Lives in its own low-priority thread; while open it only collects strips and
// marks and keeps the page accounting that tells the printable echogram how
// many columns still fit. Deleting it writes both files and ends its thread.
class Printer : public QObject
{
    Q_OBJECT

public:
    Printer(const QString &echogramPath, const QString &marksPath, int headerReserve, QMutex *pageMutex,
            QObject *parent = nullptr);
    ~Printer() override;

    // Called with the page mutex held.
    int remainingPageRows() const;
    bool isNewPage() const;

    int pageHeight() const;
    int rowsUsedOnPage() const { return rowsUsed; }
    QList<float> scales() const { return stripScales; }
    QList<int> gaps() const { return stripGaps; }

    static QColor markColor(const QString &message);
    // Draws nothing for a block of more than two hours.
    static void drawTimeAxis(QPainter *painter, const QDateTime &start, const QDateTime &end, const QPoint &a,
                             const QPoint &b, int fontPixels);

public slots:
    void appendImage(ImageData image);
    void appendMark(MarkData mark);
    // The names the pair is written under, known once its first content has come.
    void setFilePaths(QString echogram, QString marks);
    // Strips, their mark labels and marks dated by the unit's own clock take
    // the junction box's time, given as the UTC its first time reckons at the
    // zero of the clock no step moves.
    void dateOwnClockContent(qint64 utcAtMonotonicZeroMs);

private:
    void renderEchogramPdf();
    void renderMarksPdf();
    void drawPageHeader(QPainter *painter, QPoint point, const ImageData &image);
    // Labels one per line and each value on its label's line, cut with "..."
    // where it is wider than the widest value's field; returns the block's width.
    int drawLabelBlock(QPainter *painter, const QPoint &point, const QStringList &labels, const QStringList &values,
                       const QString &widestValue);
    void clearPages();

    QList<ImageData> images;
    QString title = QStringLiteral("KVD410 Vorlund EchoSounder");
    QString echogramPath;
    QString marksPath;
    QPrinter pdfPrinter;
    QList<float> stripScales;
    QList<int> stripGaps;
    QMutex *pageMutex;
    int rowsUsed = 0;
    int headerReserve;
    int labelFontPixels = 17;
    DepthMarks *depthMarks;
    int blockGap = 60;
    QList<MarkData> marks;
};
