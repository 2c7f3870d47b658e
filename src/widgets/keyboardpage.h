#pragma once

#include "widgets/keyeventinfo.h"

#include <QColor>
#include <QLineEdit>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QPushButton;
class QTimer;

// One page of the on-screen keyboard: the entry line with its brief flash on
// every change, the keys a finger can slide over, the keyboard grab while
// shown, and the key records both pages report alike.
class KeyboardPage : public QWidget
{
    Q_OBJECT

public:
    explicit KeyboardPage(QWidget *parent = nullptr);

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
    QLineEdit *createEntryLine(QWidget *parent);
    QPushButton *createKey(const QString &text, QButtonGroup &group, int id, QWidget *parent);
    // The icon follows the font size on every restyle.
    void setKeyIcon(QPushButton *key, const QString &path);

    // Appends the key's text and reports it under its first character.
    void typeKeyText(const QString &keyText);
    void pressBackspace();
    void pressCancel();
    void pressEnter();
    void pressLayoutSwitch();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void slotTextChanged(QString);
    void slotTextChangeTimerTimeout();

private:
    void restyle();
    void setKeyIconPixmap(QPushButton *key, const QString &path);

    QString m_lineEditStyle;
    QString m_alternateLineEditStyle;
    QString m_keyStyle;
    // The palette's colour the keys were last styled in.
    QColor m_colour;
    QLineEdit *m_lineEdit = nullptr;
    QList<QPushButton *> m_keys;
    QList<QPushButton *> m_iconKeys;
    QList<QString> m_iconPaths;
    QTimer *m_textChangeTimer = nullptr;
    int m_textChangeMs = 150;
};
