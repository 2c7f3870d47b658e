#pragma once

#include "widgets/keyeventinfo.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPushButton;
class QTimer;

// The letter page of the on-screen keyboard: entry line, 26 letter keys with
// a Shift that goes one-shot, caps lock and off, and the function keys.
class AlphabeticalKeyboard : public QWidget
{
    Q_OBJECT

public:
    explicit AlphabeticalKeyboard(QWidget *parent = nullptr);

    virtual QSize referenceSize() const;
    QString text() const;
    void setEchoMode(QLineEdit::EchoMode mode);
    QLineEdit *entryLine() const { return m_lineEdit; }
    QList<QPushButton *> keys() const { return m_keys; }
    QLabel *shiftIndicator() const { return m_shiftIndicator; }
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
    void slotLetterKeyClicked(QAbstractButton *button);
    void slotFuncKeyClicked(QAbstractButton *button);
    void slotKeyPressed(QAbstractButton *);
    void slotTextChanged(QString);
    void slotTextChangeTimerTimeout();

private:
    QPushButton *createKey(const QString &text, QButtonGroup &group, int id);
    void writeLetters();
    void setIndicatorColour(const QString &rgb);
    void restyle();

    QString m_lineEditStyle;
    QString m_alternateLineEditStyle;
    QString m_keyStyle;
    QLineEdit *m_lineEdit = nullptr;
    QButtonGroup m_letterKeys;
    QButtonGroup m_funcKeys;
    QList<QPushButton *> m_keys;
    QTimer *m_textChangeTimer = nullptr;
    QWidget *m_container = nullptr;
    QLabel *m_shiftIndicator = nullptr;
    bool m_oneShotUpper = false;
    bool m_capsLock = false;
    int m_textChangeMs = 150;
};
