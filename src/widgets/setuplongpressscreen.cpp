#include "widgets/setuplongpressscreen.h"

#include "ui_setuplongpressscreen.h"
#include "widgets/customlayout.h"
#include "widgets/panelstyle.h"
#include "widgets/rowtapfilter.h"

#include <QScrollBar>
#include <QStyle>

namespace {
const int designRowHeight = 55;
const int designListHeight = 351;
// The smallest face, in points at 800 x 480, a choice too long for its row
// is given.
const qreal smallestChoicePointSize = 10;
} // namespace

SetupLongPressScreen::SetupLongPressScreen(QWidget *parent) : QWidget(parent), ui(new Ui::SetupLongPressScreen)
{
    ui->setupUi(this);
    ui->listWidget->setMaximumHeight(ui->listWidget->height());
    new RowTapFilter(ui->listWidget);
    PanelStyle::follow(this, [this](const QColor &colour) {
        ui->setup_long_press_widget->setStyleSheet(
            PanelStyle::panelSheet(QStringLiteral("QWidget#setup_long_press_widget"), colour));
        ui->listWidget->setStyleSheet(PanelStyle::listSheet(colour));
    });
    hide();
}

SetupLongPressScreen::~SetupLongPressScreen()
{
    delete ui;
}

void SetupLongPressScreen::setOptions(const QStringList &options, const QString &unit)
{
    m_options.clear();
    m_unitSuffix = unit.isEmpty() ? QString() : QStringLiteral(" ") + unit;
    for (const QString &option : options)
        m_options.append(option + m_unitSuffix);
    ui->listWidget->clear();
    ui->listWidget->insertItems(0, m_options);
    fitList();
}

void SetupLongPressScreen::setPropertyName(const QString &name)
{
    m_title = QStringLiteral("Select value for ") + name + QStringLiteral(":");
    ui->title_label_2->setText(m_title);
}

void SetupLongPressScreen::setTitle(const QString &title)
{
    m_title = title;
    ui->title_label_2->setText(m_title);
}

void SetupLongPressScreen::setAutoButtonVisible(bool visible)
{
    ui->auto_btn->setVisible(visible);
}

void SetupLongPressScreen::fitList()
{
    const double s = CustomLayout::scaleY();
    const int n = m_options.size();
    for (int row = 0; row < n && row < ui->listWidget->count(); ++row) {
        QListWidgetItem *item = ui->listWidget->item(row);
        // The list drops a hint without a width, so a row without one gets 0:
        // top-to-bottom rows span the list anyway.
        const int width = item->sizeHint().isValid() ? item->sizeHint().width() : 0;
        item->setSizeHint(QSize(width, static_cast<int>(s * designRowHeight)));
    }
    // Always from the design values, so repeated resizes do not drift.
    const int wanted = static_cast<int>(static_cast<int>(n * designRowHeight * s) + (2 * n + 2) * s + 6);
    const int maximum = static_cast<int>(designListHeight * s);
    ui->listWidget->setMaximumHeight(maximum);
    ui->listWidget->resize(ui->listWidget->width(), qMin(wanted, maximum));

    // A choice wider than its row, such as a saved setup's name of twenty
    // letters, takes a smaller face instead of losing its end: names that
    // differ only there must still be told apart.
    QListWidget *list = ui->listWidget;
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int scrollBar = wanted > maximum ? list->verticalScrollBar()->sizeHint().width() : 0;
    const QMargins viewportMargins = list->contentsMargins();
    const int room =
        list->width() - viewportMargins.left() - viewportMargins.right() - scrollBar - 2 * list->spacing() - 2 * margin;
    // The layout gives the list its face in pixels.
    const QFont listFace = list->font();
    const int smallest = qRound(smallestChoicePointSize * 4 / 3);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        QFont face = listFace;
        int pixels = QFontInfo(face).pixelSize();
        while (QFontMetrics(face).boundingRect(item->text()).width() > room && pixels > smallest) {
            pixels = qMax(smallest, pixels - 1);
            face.setPixelSize(pixels);
        }
        if (pixels != QFontInfo(listFace).pixelSize())
            item->setFont(face);
    }
}

void SetupLongPressScreen::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    fitList();
}

void SetupLongPressScreen::on_listWidget_itemSelectionChanged()
{
    ui->ok_btn->setEnabled(!ui->listWidget->selectedItems().isEmpty());
}

void SetupLongPressScreen::closeList()
{
    ui->listWidget->clear();
    ui->ok_btn->setEnabled(false);
    emit closed();
}

void SetupLongPressScreen::on_ok_btn_clicked()
{
    hide();
    QString text = ui->listWidget->currentItem() ? ui->listWidget->currentItem()->text() : QString();
    if (!m_unitSuffix.isEmpty()) {
        const int at = text.lastIndexOf(m_unitSuffix);
        if (at >= 0)
            text.truncate(at);
    }
    emit valueChanged(text);
    closeList();
}

void SetupLongPressScreen::on_cancel_btn_2_clicked()
{
    cancel();
}

void SetupLongPressScreen::cancel()
{
    hide();
    closeList();
}

void SetupLongPressScreen::on_auto_btn_clicked()
{
    hide();
    emit turnOnAutoFunctions();
    closeList();
}
