/*
 * Turns a long-press description into a title and up to three action buttons, next to a list of
 * runtime value names. showOptions parses the description, sets the title and stores the button
 * texts; showEvent puts those on the buttons, refills the list and resets the selection, so
 * showOptions has to run before the menu is shown. Choices leave as signals: signalRemoteChange
 * for an action button, informationChanged for a list entry sent with OK or Apply.
 */
#include "widgets/longpressmenuscreen.h"

#include "ui_longpressmenuscreen.h"

#include "widgets/frameflash.h"

#include "presentation/datainfosingleton.h"
#include "presentation/esdatainfoclass.h"
#include "widgets/customlayout.h"
#include "widgets/panelstyle.h"
#include "widgets/rowtapfilter.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QTimer>

namespace {

constexpr int lastFlash = 1;
constexpr int rowHeight = 55;

} // namespace

LongPressMenuScreen::LongPressMenuScreen(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::LongPressMenuScreen>())
{
    ui->setupUi(this);

    m_optionGroup = new QButtonGroup(this);
    m_optionGroup->addButton(ui->option_1_btn);
    m_optionGroup->addButton(ui->option_2_btn);
    m_optionGroup->addButton(ui->option_3_btn);

    connect(m_optionGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &LongPressMenuScreen::optionClicked);
    connect(ui->cancel_btn, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->cancel_btn_2, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->tab_btn_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &LongPressMenuScreen::navigationButtonClicked);
    connect(ui->apply_btn, &QPushButton::clicked, this, &LongPressMenuScreen::applyButtonClicked);
    connect(ui->ok_btn, &QPushButton::clicked, this, &LongPressMenuScreen::okButtonClicked);

    // An explicit hide keeps the menu from appearing along with its parent; it waits for its own
    // show().
    hide();
    ui->page_b_btn->hide();
    // Taken before any scaling: refreshInformationList multiplies this base anew at each show, so
    // the scale does not compound.
    m_designListHeight = ui->listWidget->height();
    ui->listWidget->setMaximumHeight(m_designListHeight);
    new RowTapFilter(ui->listWidget);
    PanelStyle::follow(this, [this](const QColor &colour) {
        ui->stacked_long_press->setStyleSheet(
            PanelStyle::panelSheet(QStringLiteral("QStackedWidget#stacked_long_press"), colour));
        ui->listWidget->setStyleSheet(PanelStyle::listSheet(colour));
        for (QWidget *tab : {ui->page_a_btn, ui->page_b_btn})
            tab->setStyleSheet(PanelStyle::tabSheet(colour));
    });
    installEventFilter(this);
    ui->stacked_long_press->installEventFilter(this);
}

LongPressMenuScreen::~LongPressMenuScreen() = default;

void LongPressMenuScreen::showOptions(const QString &longPress, const QString &name)
{
    // Splitting an empty string still yields one empty entry, so first() has something to read;
    // that entry marks a value that cannot be changed. "Reset;Default:2.5" yields two entries and
    // two button texts.
    const QStringList options = longPress.split(QLatin1Char(';'));
    m_optionTexts.clear();

    QString header;
    if (!options.first().isEmpty()) {
        if (options.size() == 1)
            header = QStringLiteral(" You have 1 option for ") + name + QStringLiteral(":");
        else
            header = QStringLiteral(" You have %1 options for ").arg(options.size()) + name + QStringLiteral(": ");
        for (const QString &option : options) {
            const QStringList parts = option.split(QLatin1Char(':'));
            const QString &keyword = parts.first();
            if (keyword == QLatin1String("None"))
                continue;
            if (keyword == QLatin1String("Reset")) {
                m_optionTexts << QStringLiteral(" Reset Value");
            } else if (keyword == QLatin1String("Change")) {
                m_optionTexts << QStringLiteral(" Modify Value");
            } else if (keyword == QLatin1String("Default")) {
                // "Default:2.5" shows 2.5; a bare "Default" has no second part and shows 0.0.
                const QString value = parts.size() > 1 ? parts.at(1) : QStringLiteral("0.0");
                m_optionTexts << QStringLiteral(" Set to \n Default Value :") + value;
            }
        }
    } else {
        header = name + QStringLiteral(" cannot be changed.");
    }

    const int buttonCount = m_optionGroup->buttons().size();
    // Of four texts for three buttons, the fourth is logged and cut.
    if (m_optionTexts.size() > buttonCount) {
        qWarning().noquote() << "LongPressMenuScreen: only" << buttonCount << "options of" << name
                             << "can be shown; left out:" << m_optionTexts.mid(buttonCount).join(QStringLiteral(" | "));
        m_optionTexts = m_optionTexts.mid(0, buttonCount);
    }

    ui->title_label->setText(header);
}

void LongPressMenuScreen::layOutOptionButtons()
{
    const QList<QAbstractButton *> buttons = m_optionGroup->buttons();
    // An earlier, longer set of options may have left buttons visible, so all are hidden before
    // the needed ones are shown.
    for (QAbstractButton *button : buttons)
        button->hide();
    for (int i = 0; i < m_optionTexts.size() && i < buttons.size(); ++i) {
        buttons.at(i)->setText(m_optionTexts.at(i));
        buttons.at(i)->show();
    }
}

void LongPressMenuScreen::refreshInformationList()
{
    QListWidget *list = ui->listWidget;
    list->clear();
    if (ESDataInfoClass *dataInfo = DataInfoSingleton::getInstance()->dataInfo())
        list->addItems(dataInfo->runtimePropertyNames());

    const double s = CustomLayout::scaleY();
    const int n = list->count();
    for (int i = 0; i < n; ++i) {
        QListWidgetItem *item = list->item(i);
        QSize hint = item->sizeHint();
        if (!hint.isValid())
            hint = QSize(-1, -1);
        // Stored directly: setSizeHint would drop a hint whose width is still unset.
        item->setData(Qt::SizeHintRole, QSize(hint.width(), static_cast<int>(s * rowHeight)));
    }
    // Row heights plus scaled gaps and a fixed 6 pixels: 4 rows at scale 1.5 give 330 + 15 + 6 =
    // 351.
    const int wanted = static_cast<int>(static_cast<int>(n * rowHeight * s) + (2 * n + 2) * s + 6);
    // Set before the resize below, which reads this cap back.
    list->setMaximumHeight(static_cast<int>(m_designListHeight * s));
    list->resize(list->width(), qMin(wanted, list->maximumHeight()));
}

void LongPressMenuScreen::optionClicked(QAbstractButton *button)
{
    // The receiver gets the visible label, leading space included, so rewording a text in
    // showOptions changes what is sent.
    emit signalRemoteChange(button->text());
}

void LongPressMenuScreen::navigationButtonClicked(QAbstractButton *button)
{
    const QString name = button->objectName();
    if (name.contains(QLatin1String("page_a")))
        ui->stacked_long_press->setCurrentIndex(0);
    else if (name.contains(QLatin1String("page_b")))
        ui->stacked_long_press->setCurrentIndex(1);
}

void LongPressMenuScreen::okButtonClicked()
{
    QListWidgetItem *current = ui->listWidget->currentItem();
    if (!current)
        return;
    emit informationChanged(current->text());
    hide();
}

void LongPressMenuScreen::applyButtonClicked()
{
    QListWidgetItem *current = ui->listWidget->currentItem();
    if (!current)
        return;
    emit informationChanged(current->text());
    // Stays off until the selection changes, so Apply does not send the same entry twice in a row;
    // OK remains usable.
    ui->apply_btn->setEnabled(false);
}

// Connected by setupUi through its name, as is the list slot below; renaming the slot or its
// widget breaks the link without a compile error.
void LongPressMenuScreen::on_stacked_long_press_currentChanged(int)
{
    layOutOptionButtons();
}

void LongPressMenuScreen::on_listWidget_itemSelectionChanged()
{
    const bool selected = !ui->listWidget->selectedItems().isEmpty();
    ui->ok_btn->setEnabled(selected);
    ui->apply_btn->setEnabled(selected);
}

bool LongPressMenuScreen::eventFilter(QObject *obj, QEvent *event)
{
    // A press reaching the stack is consumed here and goes no further; one on the menu itself
    // flashes the frame and is then handled as usual.
    if (event->type() == QEvent::MouseButtonPress) {
        if (obj != this)
            return true;
        flashFrame();
    }
    return QWidget::eventFilter(obj, event);
}

void LongPressMenuScreen::flashFrame()
{
    FrameFlash::step(this, ui->stacked_long_press, m_flashCount, lastFlash + 1, m_flashStepMs);
}

void LongPressMenuScreen::showEvent(QShowEvent *event)
{
    // Called directly because setCurrentIndex(0) emits no change when page 0 is already current,
    // and the slot would not run.
    layOutOptionButtons();
    ui->ok_btn->setEnabled(false);
    ui->apply_btn->setEnabled(false);
    ui->listWidget->clearSelection();
    ui->stacked_long_press->setCurrentIndex(0);
    ui->page_a_btn->setChecked(true);
    refreshInformationList();
    QWidget::showEvent(event);
}
