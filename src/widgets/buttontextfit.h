#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

class QPushButton;

// A push button whose text may be wider than its face (a setting's longest
// choice, a menu row's caption): the text is written smaller, down to a
// floor, until it keeps the given pixels clear of the frame on either side;
// letters run up to the frame read as run into it. The font given to the
// button from outside (its form, the screen scaling) stays its full size,
// and a text that fits again takes it back.
class ButtonTextFit : public QObject
{
    Q_OBJECT

public:
    // Fits the button now, and again whenever its font, size or style
    // changes; a second call only fits it again.
    static void keep(QPushButton *button, int clearance);
    // After a change of the button's text.
    static void refit(QPushButton *button);
    // The font the button shows the text in: the fitted one where it is
    // kept, else its own.
    static QFont fontFor(const QPushButton *button, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ButtonTextFit(QPushButton *button, int clearance);
    static ButtonTextFit *of(const QPushButton *button);
    QFont fitted(const QString &text) const;
    void apply();

    QPointer<QPushButton> m_button;
    int m_clearance;
    QFont m_fullFont;
    bool m_fitting = false;
};
