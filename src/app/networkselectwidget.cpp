#include "app/networkselectwidget.h"

#include "app/interfacelist.h"
#include "widgets/dimmingshade.h"
#include "widgets/panelstyle.h"

#include "ui_networkselectwidget.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHideEvent>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace {

// What Confirm does on it, its name last: a narrow list cuts the name, not the waiting.
QString awaitedEntryText(const QString &name)
{
    return QStringLiteral("Wait for ") + name;
}

} // namespace

NetworkSelectWidget::NetworkSelectWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::NetworkSelectWidget)
    , m_interfaceWatch(new QTimer(this))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    m_shade = new DimmingShade(this);
    m_listShade = new DimmingShade(ui->comboBox->popup());
    PanelStyle::follow(this, [this](const QColor &colour) { restyle(colour); });
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // The panel is the chooser's, whole, with a window manager or without.
    // Not maximised: some window managers then leave its opened list unpainted.
    setGeometry(screen()->geometry());
    setWindowState(Qt::WindowFullScreen);
    listEntries(interfacesUp());
    layOutChoice();
    // Qt tells no interface that comes or goes.
    m_interfaceWatch->setInterval(DefaultInterfaceWatchPeriodMs);
    connect(m_interfaceWatch, &QTimer::timeout, this, &NetworkSelectWidget::readInterfaces);
    connect(ui->comboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { m_operatorChoice = ui->comboBox->itemData(index).toString(); });
    // Queued: the row tapped is taken first, from the list it was tapped on.
    connect(ui->comboBox, &InterfaceList::closed, this,
            [this] {
                if (!m_messageShown)
                    listEntries(interfacesUp());
            },
            Qt::QueuedConnection);
    hide();
}

NetworkSelectWidget::~NetworkSelectWidget()
{
    delete ui;
}

QStringList NetworkSelectWidget::interfacesUp()
{
    QStringList names;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : interfaces) {
        if (networkInterface.flags().testFlag(QNetworkInterface::IsUp))
            names << networkInterface.humanReadableName();
    }
    return names;
}

void NetworkSelectWidget::setBrightness(int brightness)
{
    m_shade->setBrightness(brightness);
    m_listShade->setBrightness(brightness);
}

void NetworkSelectWidget::restyle(const QColor &colour)
{
    // The whole screen is the panel: black to its edges, with no frame.
    const QString window = QStringLiteral("QWidget#NetworkSelectWidget");
    // Only a polished window takes a new sheet to its parts: those laid out
    // before would keep the palette they were measured in.
    ensurePolished();
    setStyleSheet(PanelStyle::panelSheet(window, colour) + window + QStringLiteral(" { border: none; }")
                  + QStringLiteral("QComboBox { color: %1; background-color: black; border: 2px solid %1;"
                                   " border-radius: 6px; padding-left: 8px; }"
                                   "QComboBox QFrame { background-color: black; border: 1px solid %2; }")
                        .arg(PanelStyle::rgb(colour), PanelStyle::rgb(colour.darker(200)))
                  + PanelStyle::listSheet(colour));
}

void NetworkSelectWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window system's own hiding and showing leaves the watch as it is.
    if (event->spontaneous() || m_messageShown)
        return;
    readInterfaces();
    m_interfaceWatch->start();
}

void NetworkSelectWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_interfaceWatch->stop();
}

void NetworkSelectWidget::readInterfaces()
{
    const QStringList names = interfacesUp();
    listEntries(names);
    emit interfacesRead(names);
}

void NetworkSelectWidget::listEntries(const QStringList &names_up)
{
    // The rows under the operator's finger stay as they are while the list
    // is open; it is brought up to date as it closes.
    if (ui->comboBox->isOpen())
        return;
    QStringList entries;
    if (!m_awaited.isEmpty())
        entries << m_awaited;
    for (const QString &name : names_up) {
        if (name != m_awaited)
            entries << name;
    }
    QStringList listed;
    for (int index = 0; index < ui->comboBox->count(); ++index)
        listed << ui->comboBox->itemData(index).toString();
    if (entries == listed)
        return;
    ui->comboBox->clear();
    for (const QString &name : qAsConst(entries))
        ui->comboBox->addItem(name == m_awaited ? awaitedEntryText(name) : name, name);
    // The operator's choice stays while its interface is up, and comes back
    // with it: a link that blinks must not leave Confirm on another. Until
    // the operator picks one, the awaited interface is shown, or none.
    const int picked = m_operatorChoice.isEmpty() ? -1 : int(entries.indexOf(m_operatorChoice));
    ui->comboBox->setCurrentIndex(picked >= 0 ? picked : m_awaited.isEmpty() ? -1 : 0);
}

QString NetworkSelectWidget::currentName() const
{
    return ui->comboBox->currentData().toString();
}

void NetworkSelectWidget::awaitInterface(const QString &name)
{
    m_awaited = name;
    ui->label->setText(QStringLiteral("Waiting for network interface \"%1\": the unit takes it as soon as it is "
                                      "up. To use another, pick it in the list.")
                           .arg(name));
    listEntries(interfacesUp());
    ui->comboBox->setCurrentIndex(0);
    layOutChoice();
}

void NetworkSelectWidget::layOutChoice()
{
    if (m_messageShown) {
        ui->label->setGeometry(rect().adjusted(10, 10, -10, -10));
        return;
    }
    // The label across the top, as high as its text needs; below it the list
    // and, beside it, Confirm, both finger-sized. The opened list keeps to
    // the list's own column down to the bottom, so Confirm is never under it.
    QLabel *label = ui->label;
    InterfaceList *list = ui->comboBox;
    QPushButton *confirm = ui->pushButton;
    const int width = qMax(1, this->width() - 2 * ChoiceMarginPx);
    label->setGeometry(ChoiceMarginPx, ChoiceMarginPx, width, qMax(30, label->heightForWidth(width)));
    const int rowHeight = qMax(int(InterfaceList::MinimumRowHeight), list->fontMetrics().height() + 20);
    const int confirmWidth = qMax(MinimumConfirmWidthPx, confirm->sizeHint().width());
    const int top = label->geometry().bottom() + 1 + ChoiceGapPx;
    const int listWidth = qMax(1, width - ChoiceGapPx - confirmWidth);
    list->setRowHeight(rowHeight);
    list->setGeometry(ChoiceMarginPx, top, listWidth, list->rowHeight());
    confirm->setGeometry(ChoiceMarginPx + listWidth + ChoiceGapPx, top, confirmWidth, list->rowHeight());
    list->setColumn(QRect(ChoiceMarginPx, ChoiceMarginPx, listWidth, qMax(1, height() - 2 * ChoiceMarginPx)));
}

void NetworkSelectWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // An opened list keeps the place it was given: Confirm may come to lie
    // in it after the window changes.
    if (ui->comboBox->isOpen())
        ui->comboBox->hidePopup();
    layOutChoice();
}

void NetworkSelectWidget::closeEvent(QCloseEvent *event)
{
    // Only the chooser closes its window, once the interface is known. The
    // window manager's close would end the program: the unit would neither
    // take the interface it waits for nor show a panel until someone starts
    // it again, while waiting it takes the interface as soon as it is up.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    qDebug().noquote() << QStringLiteral("The interface chooser's window is not closed: the unit has no network "
                                         "interface yet and goes on waiting for one");
}

void NetworkSelectWidget::showMessage()
{
    // The choice is over: the system is built now, on whatever road.
    m_messageShown = true;
    m_interfaceWatch->stop();
    setWindowTitle(QStringLiteral("Vorlund Tarn Series"));
    ui->pushButton->setEnabled(false);
    ui->pushButton->hide();
    ui->comboBox->setEnabled(false);
    ui->comboBox->hide();
    ui->label->setWordWrap(true);
    ui->label->setAlignment(Qt::AlignCenter);
    ui->label->setStyleSheet(QStringLiteral("font-size: 25px"));
    ui->label->setText(m_messageText);
    layOutChoice();
    // The system is built right after this, without returning to the event
    // loop: paint now or the operator sees an empty window.
    repaint();
}

void NetworkSelectWidget::on_pushButton_clicked()
{
    const QString chosen = currentName();
    // What was selected for the operator decides nothing: only an interface
    // the operator picked in the list is taken, never the awaited one.
    if (chosen.isEmpty() || chosen != m_operatorChoice || chosen == m_awaited)
        return;
    showMessage();
    emit networkName(chosen);
    close();
}
