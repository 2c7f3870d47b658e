#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class NetworkSelectWidget;
}

// The operator's choice of the network interface at start, and the message
// shown in its place while the system is being built.
class NetworkSelectWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NetworkSelectWidget(QWidget *parent = nullptr);
    ~NetworkSelectWidget() override;

    QString messageText() const { return m_messageText; }
    void setMessageText(const QString &text) { m_messageText = text; }

    // Hides the choice and shows the message text large, at once.
    void showMessage();

    // Human-readable names of the host's interfaces that are up, in its order.
    static QStringList interfacesUp();

signals:
    void networkName(QString network_name);

private slots:
    void on_pushButton_clicked();

private:
    Ui::NetworkSelectWidget *ui;
    QString m_messageText = QStringLiteral("Loading...");
};
