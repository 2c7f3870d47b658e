#pragma once

#include <QMetaType>
#include <QWidget>

class QLabel;
class QPushButton;

// Which control of a runtime button was pressed.
enum ButtonType {
    UpButton = 0,
    DownButton = 1,
    SingleButton = 2
};
Q_DECLARE_METATYPE(ButtonType)

// A runtime value button of the runtime pages; bound to its value by its object name.
class RuntimeScreenButton : public QWidget
{
    Q_OBJECT

public:
    explicit RuntimeScreenButton(QWidget *parent = nullptr);

    void setArrowsHidden(bool hidden);
    bool areArrowsHidden() const { return m_arrowsHidden; }
    void setValue(const QString &value);
    QString value() const;
    void setName(const QString &name);
    QString name() const;
    void setIntegrityOk(bool ok);
    bool isIntegrityOk() const { return m_integrityOk; }

    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    QPushButton *singleButton() const { return m_single; }

signals:
    void buttonPressed(ButtonType type);
    void buttonReleased();

private:
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_single = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_value = nullptr;
    bool m_arrowsHidden = true;
    bool m_integrityOk = true;
};
