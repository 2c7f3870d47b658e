/*
 * Passes each picture and title straight to its label in the form; the labels hold the only copy
 * kept here.
 */
#include "widgets/pixmapcomparisonwidget.h"

#include "ui_pixmapcomparisonwidget.h"

PixmapComparisonWidget::PixmapComparisonWidget(QWidget *parent) : QWidget(parent), ui(new Ui::PixmapComparisonWidget)
{
    ui->setupUi(this);
}

PixmapComparisonWidget::~PixmapComparisonWidget()
{
    // Frees the struct of pointers only: the labels are children of this widget and go with it.
    delete ui;
}

void PixmapComparisonWidget::setLeftPixmap(const QPixmap &pixmap)
{
    ui->lbl_pixmap_left->setPixmap(pixmap);
}

void PixmapComparisonWidget::setRightPixmap(const QPixmap &pixmap)
{
    ui->lbl_pixmap_right->setPixmap(pixmap);
}

void PixmapComparisonWidget::setLeftTitle(const QString &title)
{
    ui->lbl_title_left->setText(title);
}

void PixmapComparisonWidget::setRightTitle(const QString &title)
{
    ui->lbl_title_right->setText(title);
}
