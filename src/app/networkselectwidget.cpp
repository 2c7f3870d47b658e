#include "app/networkselectwidget.h"

#include "ui_networkselectwidget.h"

#include <QComboBox>
#include <QHideEvent>
#include <QNetworkInterface>
#include <QShowEvent>
#include <QTimer>

NetworkSelectWidget::NetworkSelectWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::NetworkSelectWidget)
    , m_interfaceWatch(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    ui->comboBox->addItems(interfacesUp());
    // Qt tells no interface that comes or goes.
    m_interfaceWatch->setInterval(DefaultInterfaceWatchPeriodMs);
    connect(m_interfaceWatch, &QTimer::timeout, this, &NetworkSelectWidget::readInterfaces);
    connect(ui->comboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { m_operatorChoice = ui->comboBox->itemText(index); });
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
    QStringList listed;
    for (int index = 0; index < ui->comboBox->count(); ++index)
        listed << ui->comboBox->itemText(index);
    if (names != listed) {
        const QString shown = ui->comboBox->currentText();
        ui->comboBox->clear();
        ui->comboBox->addItems(names);
        // The operator's choice stays while its interface is up, and comes
        // back with it: a link that blinks must not leave Confirm on another.
        int kept = names.indexOf(m_operatorChoice);
        if (kept < 0)
            kept = names.indexOf(shown);
        if (kept >= 0)
            ui->comboBox->setCurrentIndex(kept);
    }
    emit interfacesRead(names);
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
    showMessage();
    emit networkName(ui->comboBox->currentText());
    close();
}
