#pragma once

#include "widgets/keyeventinfo.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QPushButton;
class QTimer;

// The number pad page of the on-screen keyboard: entry line, twelve character
// keys and Backspace, Cancel, Enter and "ABC". Reports every key as a record.
class NumericalKeyboard : public QWidget
{
    Q_OBJECT

public:
    explicit NumericalKeyboard(QWidget *parent = nullptr);

    virtual QSize referenceSize() const;
    QString text() const;
    void setEchoMode(QLineEdit::EchoMode mode);
    QLineEdit *entryLine() const { return m_lineEdit; }
    QList<QPushButton *> keys() const { return m_keys; }
    QTimer *textChangeTimer() const { return m_textChangeTimer; }

public slots:
    void setText(QString text);

signals:
    void sigKeyPressed(KeyEventInfo event_info);
    void sigSwitchLayout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void slotNumKeyClicked(QAbstractButton *button);
    void slotFuncKeyClicked(QAbstractButton *button);
    void slotTextChanged(QString);
    void slotTextChangeTimerTimeout();

private:
    QPushButton *createKey(const QString &text, QButtonGroup &group, int id);
    void restyle();

    QString m_lineEditStyle;
    QString m_alternateLineEditStyle;
    QString m_keyStyle;
    QLineEdit *m_lineEdit = nullptr;
    QButtonGroup m_charKeys;
    QButtonGroup m_funcKeys;
    QList<QPushButton *> m_keys;
    QTimer *m_textChangeTimer = nullptr;
    QWidget *m_leftContainer = nullptr;
    QWidget *m_rightContainer = nullptr;
    int m_textChangeMs = 150;
};
