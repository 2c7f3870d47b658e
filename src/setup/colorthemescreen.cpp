/*
 * Runs a theme overlay that starts hidden, fits its list to the number of rows at each show and
 * closes on either button. Its event filter watches the overlay and the inner panel: a press
 * beside the panel flashes the frame, while a press on the panel is swallowed.
 */
#include "setup/colorthemescreen.h"

#include "ui_colorthemescreen.h"

#include "widgets/frameflash.h"

#include "widgets/customlayout.h"
#include "widgets/panelstyle.h"
#include "widgets/rowtapfilter.h"

#include <QEvent>
#include <QListWidget>
#include <QTimer>

namespace {

constexpr int lastFlash = 1;
constexpr int rowHeight = 55;

} // namespace

ColorThemeScreen::ColorThemeScreen(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ColorThemeScreen>())
{
    ui->setupUi(this);
    // Taken before any show changes the list, so that showEvent can scale from the designed height
    // each time.
    m_designListHeight = ui->theme_list->height();
    ui->theme_list->setMaximumHeight(m_designListHeight);
    new RowTapFilter(ui->theme_list);
    PanelStyle::follow(this, [this](const QColor &colour) {
        ui->color_theme_widget->setStyleSheet(
            PanelStyle::panelSheet(QStringLiteral("QWidget#color_theme_widget"), colour));
        ui->theme_list->setStyleSheet(PanelStyle::listSheet(colour));
    });
    hide();
    // The overlay filters its own events too, so presses on both widgets arrive in eventFilter.
    installEventFilter(this);
    ui->color_theme_widget->installEventFilter(this);
}

ColorThemeScreen::~ColorThemeScreen() = default;

void ColorThemeScreen::on_cancel_btn_2_clicked()
{
    hide();
}

void ColorThemeScreen::on_ok_btn_clicked()
{
    // The choice is read but applies nothing: the themes are set elsewhere.
    QListWidgetItem *current = ui->theme_list->currentItem();
    const QString chosen = current ? current->text() : QString();
    Q_UNUSED(chosen)
    setEnabled(false);
    hide();
    // A widget hidden while disabled stays disabled, so the next show would not react to touches.
    setEnabled(true);
}

bool ColorThemeScreen::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Swallowing the panel's press keeps it from passing up to the overlay, where it would
        // flash the frame.
        if (obj == this)
            flashFrame();
        else if (obj == ui->color_theme_widget)
            return true;
    }
    return QWidget::eventFilter(obj, event);
}

void ColorThemeScreen::flashFrame()
{
    FrameFlash::step(this, ui->color_theme_widget, m_flashCount, lastFlash + 1, m_flashStepMs);
}

void ColorThemeScreen::showEvent(QShowEvent *event)
{
    QListWidget *list = ui->theme_list;
    const int n = list->count();
    const double sY = CustomLayout::scaleY();
    for (int i = 0; i < n; ++i) {
        QListWidgetItem *item = list->item(i);
        QSize hint = item->sizeHint();
        if (!hint.isValid())
            hint = QSize(-1, -1);
        // Stored directly: setSizeHint would drop a hint whose width is still unset.
        item->setData(Qt::SizeHintRole, QSize(hint.width(), static_cast<int>(rowHeight * sY)));
    }
    // Four rows at scale 1 want 220 + 10 + 6 = 236 pixels; at scale 1.5 they want 330 + 15 + 6 =
    // 351.
    const int wanted = static_cast<int>(static_cast<int>(rowHeight * n * sY) + sY * (2 * n + 2) + 6);
    // The cap is the designed height scaled once: repeating the factor on the
    // previous show's cap would let the list grow with every show.
    list->setMaximumHeight(static_cast<int>(m_designListHeight * sY));
    // Reads the cap, so the maximum height must be set before this.
    list->resize(list->width(), qMin(wanted, list->maximumHeight()));
    QWidget::showEvent(event);
}
