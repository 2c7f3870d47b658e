#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

enum ConnectionState { Paired = 0, Repeater = 1, Disconnected = 2 };

// One selectable tile of a system on the network: a picture chosen by name,
// state and selection, with the name written over it.
class SystemSetupWidget : public QWidget
{
    Q_OBJECT

public:
    SystemSetupWidget(QWidget *parent, int width, int height, const QString &type_text, const QString &name,
                      const QString &id_text, const QString &address_text, ConnectionState state);
    // A parentless copy for the chooser; it starts unselected.
    explicit SystemSetupWidget(const SystemSetupWidget &other);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setConnectionState(ConnectionState state) { m_state = state; }
    ConnectionState getConnectionState() const { return m_state; }
    QString getTypeText() const { return m_typeText; }
    QString getIdText() const { return m_idText; }
    QString getNameText() const { return m_name; }
    QString getAddressText() const { return m_addressText; }

    QPixmap tilePixmap() const;
    static QString stateText(ConnectionState state);

signals:
    void signalSystemSelected(SystemSetupWidget *sys_setup_widget);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    QString m_typeText;
    QString m_name;
    QString m_idText;
    QString m_addressText;
    ConnectionState m_state;
};
