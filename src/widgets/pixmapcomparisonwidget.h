/*
 * Each of the four setters changes one label and leaves the others alone, so they may be called in
 * any order.
 */
#pragma once

#include <QPixmap>
#include <QWidget>

namespace Ui {
class PixmapComparisonWidget;
}

// Two titled pictures side by side.
class PixmapComparisonWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PixmapComparisonWidget(QWidget *parent = nullptr);
    ~PixmapComparisonWidget() override;

    void setLeftPixmap(const QPixmap &pixmap);
    void setRightPixmap(const QPixmap &pixmap);
    void setLeftTitle(const QString &title);
    void setRightTitle(const QString &title);

private:
    // Owned; deleted in the destructor.
    Ui::PixmapComparisonWidget *ui;
};
