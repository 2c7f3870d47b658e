/*
 * Joins an entry line and a set of buttons into a page that edits text and reports each key as a
 * signal. A derived page creates the line and the keys through the helpers here, which style them
 * from texts built in the constructor. On-screen keys change the line first and are reported
 * after; keys that arrive through the keyboard grab are only reported. A change of palette or size
 * runs through restyle(), which renews the stored texts and everything created so far.
 */
#include "widgets/keyboardpage.h"

#include "widgets/keyboardkeys.h"
#include "widgets/themecolorsingleton.h"
#include "widgets/tintedpixmap.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

KeyboardPage::KeyboardPage(QWidget *parent) : QWidget(parent)
{
    // During construction the virtual call reaches this class's own version, even where a derived
    // page overrides it.
    resize(referenceSize());
    const int pixels = KeyboardKeys::fontPixelSize();
    m_colour = KeyboardKeys::paletteColour();
    m_lineEditStyle = KeyboardKeys::lineEditStyle(pixels, m_colour);
    m_alternateLineEditStyle = KeyboardKeys::alternateLineEditStyle(pixels, m_colour);
    m_keyStyle = KeyboardKeys::keyStyle(pixels, m_colour);
    connect(ThemeColorSingleton::getInstance(), &ThemeColorSingleton::colorChanged, this, &KeyboardPage::restyle);
    m_textChangeTimer = new QTimer(this);
    m_textChangeTimer->setObjectName(QStringLiteral("text_change_timer"));
    connect(m_textChangeTimer, &QTimer::timeout, this, &KeyboardPage::slotTextChangeTimerTimeout);
}

QLineEdit *KeyboardPage::createEntryLine(QWidget *parent)
{
    m_lineEdit = new QLineEdit(parent);
    m_lineEdit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_lineEdit->setStyleSheet(m_lineEditStyle);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &KeyboardPage::slotTextChanged);
    return m_lineEdit;
}

QPushButton *KeyboardPage::createKey(const QString &text, QButtonGroup &group, int id, QWidget *parent)
{
    auto *key = new QPushButton(text, parent);
    key->setFocusPolicy(Qt::NoFocus);
    key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    key->setStyleSheet(m_keyStyle);
    group.addButton(key, id);
    m_keys.append(key);
    // The filter lets eventFilter() take over moves and releases, so a slide can end on another
    // key.
    key->installEventFilter(this);
    return key;
}

void KeyboardPage::setKeyIcon(QPushButton *key, const QString &path)
{
    setKeyIconPixmap(key, path);
    // Both lists grow together: restyle() pairs key and path by index.
    m_iconKeys.append(key);
    m_iconPaths.append(path);
}

void KeyboardPage::setKeyIconPixmap(QPushButton *key, const QString &path)
{
    // Drawn in black for a light key: the dark key takes it in its text's colour.
    key->setIcon(tintedAlphaPixmap(QImage(path), m_colour)
                     .scaled(key->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QSize KeyboardPage::referenceSize() const
{
    return parentWidget() ? parentWidget()->size() : QSize(320, 240);
}

QString KeyboardPage::text() const
{
    return m_lineEdit->text();
}

void KeyboardPage::setText(QString text)
{
    m_lineEdit->setText(text);
}

void KeyboardPage::setEchoMode(QLineEdit::EchoMode mode)
{
    m_lineEdit->setEchoMode(mode);
}

void KeyboardPage::typeKeyText(const QString &keyText)
{
    // The line changes before the signal, so a receiver already reads the new text. "ab" is
    // reported with the code of "a", 97; an empty text with code 0.
    m_lineEdit->setText(m_lineEdit->text() + keyText);
    emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, keyText.isEmpty() ? 0 : keyText.at(0).unicode(), keyText));
}

void KeyboardPage::pressBackspace()
{
    m_lineEdit->backspace();
    // Reported even when the line was empty and nothing was deleted.
    emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Backspace, QString()));
}

void KeyboardPage::pressCancel()
{
    emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Cancel, QString()));
}

void KeyboardPage::pressEnter()
{
    emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Enter, QStringLiteral("\r\r")));
}

void KeyboardPage::pressLayoutSwitch()
{
    emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_CapsLock, QString()));
    emit sigSwitchLayout();
}

void KeyboardPage::slotTextChanged(QString)
{
    m_lineEdit->setStyleSheet(m_alternateLineEditStyle);
    // Each change starts the wait anew: with changes at 0 and 100 ms, the normal style returns at
    // 250 ms.
    m_textChangeTimer->start(m_textChangeMs);
}

void KeyboardPage::slotTextChangeTimerTimeout()
{
    m_lineEdit->setStyleSheet(m_lineEditStyle);
    // The timer repeats by default, so it is stopped by hand.
    m_textChangeTimer->stop();
}

bool KeyboardPage::eventFilter(QObject *watched, QEvent *event)
{
    if (KeyboardKeys::slideOverKeys(m_keys, watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void KeyboardPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Enter)
        pressEnter();
    else
        emit sigKeyPressed(KeyEventInfo(event->type(), event->key(), event->text()));
}

void KeyboardPage::restyle()
{
    const int pixels = KeyboardKeys::fontPixelSize();
    const QColor colour = KeyboardKeys::paletteColour();
    const bool recoloured = colour != m_colour;
    m_colour = colour;
    m_lineEditStyle = KeyboardKeys::lineEditStyle(pixels, m_colour);
    m_alternateLineEditStyle = KeyboardKeys::alternateLineEditStyle(pixels, m_colour);
    m_keyStyle = KeyboardKeys::keyStyle(pixels, m_colour);
    // A restyle may come before the entry line is created.
    if (m_lineEdit)
        m_lineEdit->setStyleSheet(m_lineEditStyle);
    for (QPushButton *key : qAsConst(m_keys))
        key->setStyleSheet(m_keyStyle);
    for (int i = 0; i < m_iconKeys.size(); ++i) {
        // The image is loaded and tinted again only for a new colour; a mere resize changes just
        // the icon size.
        if (recoloured)
            setKeyIconPixmap(m_iconKeys.at(i), m_iconPaths.at(i));
        m_iconKeys.at(i)->setIconSize(QSize(pixels, pixels));
    }
}

void KeyboardPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    restyle();
    // A hidden page must not take the keys from the one shown.
    if (isVisible())
        grabKeyboard();
}

void KeyboardPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    grabKeyboard();
}

void KeyboardPage::hideEvent(QHideEvent *event)
{
    releaseKeyboard();
    QWidget::hideEvent(event);
}
