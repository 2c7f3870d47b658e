/*
 * Ties the depth graph, the filtered table and the buttons of the history page together. One
 * logger feeds both the graph and the table model, and the table reads that model through a proxy
 * whose filters follow the stored mark-type setting. While the model rebuilds, the proxy is cut
 * off from it and joined again afterwards. Column widths come from measured text as well as from
 * fixed shares, so they are worked out again on a resize, a font change and a finished rebuild.
 */
#include "history/eshistoryscreen.h"

#include "history/eshistoryfilterproxymodel.h"
#include "history/eshistorymodel.h"
#include "history/eshistorywidget.h"
#include "history/historyloggercontainer.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "settings/esunitconverter.h"
#include "ui_eshistoryscreen.h"
#include "widgets/customlayout.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The text with every digit as wide as the widest digit of the font.
QString withWidestDigits(QString text, const QFontMetricsF &metrics)
{
    // In a proportional font the digits may differ in width. If '4' were the widest, "28" would be
    // measured as "44", so a column sized this way doesn't cut the text when its digits change.
    QChar widest = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(c);
    }
    for (QChar &c : text) {
        if (c.isDigit())
            c = widest;
    }
    return text;
}

} // namespace

ESHistoryScreen::ESHistoryScreen(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_ESHistoryScreen)
{
    ui->setupUi(this);

    ui->graph_widget_ch1->setChannel(0);

    m_model = new ESHistoryModel(this);
    m_proxy = new ESHistoryFilterProxyModel(this);

    // The model announces a rebuild before it starts and after it ends. Taking it off the proxy in
    // between spares the proxy and the view from following the rows one by one.
    connect(m_model, &ESHistoryModel::aboutToInitialize, this, [this] { setModelEnabled(0, false); });
    connect(m_model, &ESHistoryModel::finishedInitialization, this, [this] { setModelEnabled(0, true); });

    ESOtherLocalSettings *other = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    // The stored choices hold from the start, so the table agrees with its buttons.
    changeShownMarkType(other->getMarkTypeToShowOnHistoryScreen());
    // Also hands the model to the proxy, so the proxy has its source before the view is attached
    // to it below.
    changeShownChannel(other->getHistoryShowChannel());

    ui->tableView->setModel(m_proxy);
    ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->tableView->verticalHeader()->hide();
    ui->tableView->horizontalHeader()->show();
    QFont headerFont = ui->tableView->horizontalHeader()->font();
    headerFont.setPixelSize(13);
    headerFont.setWeight(QFont::Bold);
    ui->tableView->horizontalHeader()->setFont(headerFont);

    // The screen scaling sets the table's font after the screen's own resize.
    ui->tableView->installEventFilter(this);

    fitSettingsPanel();
    updateNavigationButtons();

    // Only the page buttons and the settings are connected by hand. The on_..._clicked slots are
    // found by setupUi through their names, so renaming a slot or its button breaks the link
    // without a compile error.
    connect(ui->history_navigation_btn_grp, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &ESHistoryScreen::navigationButtonClicked);
    connect(other, &ESOtherLocalSettings::MarkTypeToShowOnHistoryScreenChanged, this,
            &ESHistoryScreen::changeShownMarkType);
    connect(other, &ESOtherLocalSettings::HistoryShowChannelChanged, this, &ESHistoryScreen::changeShownChannel);
}

ESHistoryScreen::~ESHistoryScreen()
{
    // Frees only the form's pointer structure; the widgets are children of this screen and go with
    // it.
    delete ui;
}

void ESHistoryScreen::setHistoryLoggerContainer(HistoryLoggerContainer *container)
{
    if (!container)
        return;
    // Graph and table take the same logger, so both show the same record. Only the logger at index
    // 0 is asked for.
    HistoryLogger *logger = container->getLogger(0);
    ui->graph_widget_ch1->setHistoryLogger(logger);
    m_model->setHistoryLogger(logger);
}

void ESHistoryScreen::navigationButtonClicked(QAbstractButton *button)
{
    if (!button)
        return;
    // The page is picked by a part of the button's object name, so the names in the form must keep
    // "page_graph" and "page_table". A button with neither leaves the page as it is.
    const QString name = button->objectName();
    if (name.contains(QLatin1String("page_graph"))) {
        ui->es_history_stacked_widget->setCurrentIndex(0);
    } else if (name.contains(QLatin1String("page_table"))) {
        ui->es_history_stacked_widget->setCurrentIndex(1);
        // Runs the view's pending layout first, so the maximum counts the rows added while hidden.
        ui->tableView->scrollToBottom();
    }
}

void ESHistoryScreen::on_zoom_in_btn_clicked()
{
    ui->graph_widget_ch1->zoomIn();
    // Each zoom or move can reach or leave a limit, so the four buttons are set again after every
    // step.
    updateNavigationButtons();
}

void ESHistoryScreen::on_zoom_out_btn_clicked()
{
    ui->graph_widget_ch1->zoomOut();
    updateNavigationButtons();
}

void ESHistoryScreen::on_move_left_btn_clicked()
{
    ui->graph_widget_ch1->moveLeft();
    updateNavigationButtons();
}

void ESHistoryScreen::on_move_right_btn_clicked()
{
    ui->graph_widget_ch1->moveRight();
    updateNavigationButtons();
}

void ESHistoryScreen::updateNavigationButtons()
{
    ESHistoryWidget *graph = ui->graph_widget_ch1;
    ui->zoom_in_btn->setEnabled(graph->canZoomIn());
    ui->zoom_out_btn->setEnabled(graph->canZoomOut());
    ui->move_right_btn->setEnabled(graph->canMoveRight());
    ui->move_left_btn->setEnabled(graph->canMoveLeft());
}

void ESHistoryScreen::changeShownMarkType(int type)
{
    // The same list of words is the first expression for type 0 and is joined to the second one
    // for types 1 and 2. A new alert word therefore has to be added only here. Types other than 0
    // to 2 set two empty expressions.
    const QString alerts = QStringLiteral("(Alarm)|(Alert)|(Alr)|(Warn)|(Manual)|(Reboot)");
    switch (type) {
    case 0:
        m_proxy->setFilters(QRegularExpression(alerts), QRegularExpression(QStringLiteral("auto")), 2);
        break;
    case 1:
        m_proxy->setFilters(QRegularExpression(QStringLiteral("Range")),
                            QRegularExpression(QStringLiteral("(auto)|") + alerts), 1);
        break;
    case 2:
        m_proxy->setFilters(QRegularExpression(QStringLiteral("auto")),
                            QRegularExpression(QStringLiteral("(Range)|") + alerts), 2);
        break;
    default:
        m_proxy->setFilters(QRegularExpression(), QRegularExpression(), 0);
        break;
    }
}

void ESHistoryScreen::changeShownChannel(int channel)
{
    m_shownChannel = channel;
    ui->channels_graph_stack->setCurrentIndex(channel);
    m_proxy->setSourceModel(m_model);
}

void ESHistoryScreen::setModelEnabled(int channel, bool enabled)
{
    // A rebuild of a channel that isn't shown must not disturb the table.
    if (channel != m_shownChannel)
        return;
    if (!enabled) {
        m_proxy->setSourceModel(nullptr);
        return;
    }
    m_proxy->setSourceModel(channel == 0 ? m_model : m_modelCh2);
    // Section widths set earlier may not survive the change of source, so they are set again once
    // the model is back.
    resizeTableColumns();
}

void ESHistoryScreen::fitSettingsPanel()
{
    QWidget *contents = ui->scrollAreaWidgetContents_5;
    contents->resize(contents->width(), 4 * ui->label_49->height());
}

int ESHistoryScreen::widestCellText(int column) const
{
    const QFontMetricsF metrics(ui->tableView->font());
    QStringList texts;
    // Month names differ in width, so all twelve are measured, with and without the own-clock
    // form: 24 texts. The day has two digits, and which ones doesn't matter, since they are
    // replaced by the widest digit before measuring.
    if (column == 0) {
        for (int month = 1; month <= 12; ++month) {
            for (bool ownClock : {false, true})
                texts << ESHistoryModel::timeText(QDateTime(QDate(2000, month, 28), QTime(0, 0), Qt::UTC), ownClock);
        }
    } else {
        // Five figures before the point hold any depth a sounder reaches, in any unit.
        for (int unit : {ScalesDepth_m, ScalesDepth_ft, ScalesDepth_fm})
            texts << QStringLiteral("00000.0 ") + ESUnitConverter::depthUnitName(unit);
    }
    qreal widest = 0;
    for (const QString &text : qAsConst(texts))
        widest = std::max(widest, metrics.horizontalAdvance(withWidestDigits(text, metrics)));
    // The cell's text margins on both sides and the grid line.
    const int margin = ui->tableView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ui->tableView) + 1;
    // Rounded up so that no part of a pixel is lost. A text 120.3 wide with a style margin of 2
    // gives margin 3, and 121 + 6 + 2 = 129.
    return int(std::ceil(widest)) + 2 * margin + 2;
}

void ESHistoryScreen::resizeTableColumns()
{
    QSize base = ui->tableView->baseSize();
    // Outside the scaling layout no base size is kept; the form's size is the design size then.
    if (base.width() <= 0 || base.height() <= 0)
        base = ui->tableView->size();
    // With a base width of 528 at scale 1, w is 500 and the shares are 200, 100 and 200. If the
    // dates need 230, the message column gets the remaining 170 instead of its 200; it never goes
    // below zero.
    const int w = int((base.width() - 28) * CustomLayout::scaleX());
    // Dates and depths read whole: their columns take what their widest text
    // needs where their share would cut it, and the messages take the rest.
    const int timeWidth = std::max(int(w * m_columnFractions[0]), widestCellText(0));
    const int depthWidth = std::max(int(w * m_columnFractions[1]), widestCellText(1));
    const int messageWidth = std::min(int(w * m_columnFractions[2]), std::max(0, w - timeWidth - depthWidth));
    QHeaderView *header = ui->tableView->horizontalHeader();
    header->resizeSection(0, timeWidth);
    header->resizeSection(1, depthWidth);
    header->resizeSection(2, messageWidth);
    // A base height of 400 at scale 1 gives rows of 25 pixels and a header of 27, the fraction
    // being dropped.
    const int section = int(CustomLayout::scaleY() * base.height()) / m_rowsPerTableHeight;
    ui->tableView->verticalHeader()->setDefaultSectionSize(section);
    header->setFixedHeight(int(section * 1.1));
}

bool ESHistoryScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The column widths are measured in the table's font, so a new font makes them stale. The
    // event is still passed on, as the table has to handle it too.
    if (watched == ui->tableView && event->type() == QEvent::FontChange)
        resizeTableColumns();
    return QWidget::eventFilter(watched, event);
}

void ESHistoryScreen::resizeEvent(QResizeEvent *)
{
    resizeTableColumns();
}
