#include "app/networkselectwidget.h"

#include "ui_networkselectwidget.h"

#include <QNetworkInterface>

NetworkSelectWidget::NetworkSelectWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::NetworkSelectWidget)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    ui->comboBox->addItems(interfacesUp());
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

void NetworkSelectWidget::showMessage()
{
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
