#include "app/networkselectwidget.h"

#include "ui_networkselectwidget.h"

#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QNetworkInterface>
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
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_formLabelSize = ui->label->size();
    layOutChoice();
    listEntries(interfacesUp());
    // Qt tells no interface that comes or goes.
    m_interfaceWatch->setInterval(DefaultInterfaceWatchPeriodMs);
    connect(m_interfaceWatch, &QTimer::timeout, this, &NetworkSelectWidget::readInterfaces);
    connect(ui->comboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { m_operatorChoice = ui->comboBox->itemData(index).toString(); });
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
    const QString shown = currentName();
    ui->comboBox->clear();
    for (const QString &name : qAsConst(entries))
        ui->comboBox->addItem(name == m_awaited ? awaitedEntryText(name) : name, name);
    // The operator's choice stays while its interface is up, and comes back
    // with it: a link that blinks must not leave Confirm on another.
    int kept = entries.indexOf(m_operatorChoice);
    if (kept < 0)
        kept = entries.indexOf(shown);
    if (kept >= 0)
        ui->comboBox->setCurrentIndex(kept);
    layOutChoice();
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
    layOutChoice();
    listEntries(interfacesUp());
    ui->comboBox->setCurrentIndex(0);
}

void NetworkSelectWidget::layOutChoice()
{
    // The form's places hold while its texts fit; a longer name, or a larger
    // font on the panel, widens the label and the list, as far as the screen
    // allows, and moves what lies below the label down.
    QLabel *label = ui->label;
    QComboBox *list = ui->comboBox;
    const int margin = label->x();
    const int screenRoom = screen()->availableGeometry().width() - 2 * margin;
    const int needed = qMax(label->minimumSizeHint().width(), list->sizeHint().width());
    const int width = qMax(m_formLabelSize.width(), qMin(needed, screenRoom));
    const int height = qMax(m_formLabelSize.height(), label->heightForWidth(width));
    const int grow = height - label->height();
    if (width == label->width() && grow == 0)
        return;
    label->resize(width, height);
    list->resize(width, list->height());
    list->move(list->pos() + QPoint(0, grow));
    ui->pushButton->move(ui->pushButton->pos() + QPoint(0, grow));
    resize(width + 2 * margin, this->height() + grow);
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
    ui->label->setGeometry(rect().adjusted(10, 10, -10, -10));
    ui->label->setWordWrap(true);
    ui->label->setAlignment(Qt::AlignCenter);
    ui->label->setStyleSheet(QStringLiteral("font-size: 25px"));
    ui->label->setText(m_messageText);
    // The system is built right after this, without returning to the event
    // loop: paint now or the operator sees an empty window.
    repaint();
}

void NetworkSelectWidget::on_pushButton_clicked()
{
    const QString chosen = currentName();
    // What was selected for the operator decides nothing: the awaited
    // interface is still waited for, and only a pick of another leaves it.
    if (!m_awaited.isEmpty() && (chosen == m_awaited || chosen != m_operatorChoice))
        return;
    showMessage();
    emit networkName(chosen);
    close();
}
