#include "widgets/alphabeticalkeyboard.h"

#include "widgets/keyboardkeys.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
const QString upperLetters = QStringLiteral("QWERTYUIOP") + QStringLiteral("ASDFGHJKL") + QStringLiteral("ZXCVBNM");
const QString lowerLetters = QStringLiteral("qwertyuiop") + QStringLiteral("asdfghjkl") + QStringLiteral("zxcvbnm");
const QString offColour = QStringLiteral("rgb(240, 240, 240)");
const QString oneShotColour = QStringLiteral("rgb(0, 0, 240)");
const QString capsLockColour = QStringLiteral("rgb(240, 0, 0)");
} // namespace

AlphabeticalKeyboard::AlphabeticalKeyboard(QWidget *parent) : QWidget(parent)
{
    resize(referenceSize());
    const int pixels = KeyboardKeys::fontPixelSize();
    m_lineEditStyle = KeyboardKeys::lineEditStyle(pixels);
    m_alternateLineEditStyle = KeyboardKeys::alternateLineEditStyle(pixels);
    m_keyStyle = KeyboardKeys::keyStyle(pixels);
    m_textChangeTimer = new QTimer(this);
    m_textChangeTimer->setObjectName(QStringLiteral("text_change_timer"));
    connect(m_textChangeTimer, &QTimer::timeout, this, &AlphabeticalKeyboard::slotTextChangeTimerTimeout);

    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_container = new QWidget(this);
    m_container->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_container->resize(referenceSize());
    m_container->show();
    pageLayout->addWidget(m_container);
    auto *containerLayout = new QVBoxLayout(m_container);
    containerLayout->setSpacing(3);
    containerLayout->setContentsMargins(5, 5, 5, 5);

    auto *entryRow = new QHBoxLayout;
    entryRow->setContentsMargins(0, 0, 0, 0);
    m_lineEdit = new QLineEdit(m_container);
    m_lineEdit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_lineEdit->setStyleSheet(m_lineEditStyle);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &AlphabeticalKeyboard::slotTextChanged);
    entryRow->addWidget(m_lineEdit);
    QHBoxLayout *rows[4];
    for (auto &row : rows) {
        row = new QHBoxLayout;
        row->setSpacing(3);
        row->setContentsMargins(0, 0, 0, 0);
    }
    containerLayout->addLayout(entryRow, 5);
    for (auto *row : rows)
        containerLayout->addLayout(row, 6);

    for (int id = 0; id < 26; ++id)
        createKey(QString(), m_letterKeys, id);
    connect(&m_letterKeys, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &AlphabeticalKeyboard::slotLetterKeyClicked);
    writeLetters();

    const QStringList funcs = {"Shift", "Backspace", "123", "Space", "Cancel", "Enter"};
    for (int id = 0; id < funcs.size(); ++id)
        createKey(funcs.at(id), m_funcKeys, id);
    m_funcKeys.button(0)->setText(QString());
    m_funcKeys.button(1)->setText(QString());
    connect(&m_funcKeys, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &AlphabeticalKeyboard::slotFuncKeyClicked);
    writeLetters();

    for (int id = 0; id <= 9; ++id)
        rows[0]->addWidget(m_letterKeys.button(id), 0);
    rows[1]->addStretch(1);
    for (int id = 10; id <= 18; ++id)
        rows[1]->addWidget(m_letterKeys.button(id), 2);
    rows[1]->addStretch(1);
    rows[2]->addWidget(m_funcKeys.button(0), 3);
    for (int id = 19; id <= 25; ++id)
        rows[2]->addWidget(m_letterKeys.button(id), 2);
    rows[2]->addWidget(m_funcKeys.button(1), 3);
    rows[3]->addWidget(m_funcKeys.button(2), 3);
    rows[3]->addWidget(m_funcKeys.button(4), 4);
    rows[3]->addWidget(m_funcKeys.button(3), 7);
    rows[3]->addWidget(m_funcKeys.button(5), 4);

    auto *shift = static_cast<QPushButton *>(m_funcKeys.button(0));
    auto *backspace = static_cast<QPushButton *>(m_funcKeys.button(1));
    shift->setIcon(QPixmap(QStringLiteral(":/Resources/arrow.png"))
                       .scaled(shift->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    backspace->setIcon(QPixmap(QStringLiteral(":/Resources/delArrow.png"))
                           .scaled(backspace->size(), Qt::KeepAspectRatio, Qt::FastTransformation));

    const int h = shift->height();
    m_shiftIndicator = new QLabel(QString(), shift);
    m_shiftIndicator->setFixedSize(h / 3, h / 3);
    setIndicatorColour(offColour);
    m_shiftIndicator->move(h / 4, h / 4);

    for (QPushButton *key : qAsConst(m_keys))
        key->installEventFilter(this);
}

QPushButton *AlphabeticalKeyboard::createKey(const QString &text, QButtonGroup &group, int id)
{
    auto *key = new QPushButton(text, m_container);
    key->setFocusPolicy(Qt::NoFocus);
    key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    key->setStyleSheet(m_keyStyle);
    group.addButton(key, id);
    m_keys.append(key);
    return key;
}

QSize AlphabeticalKeyboard::referenceSize() const
{
    return parentWidget() ? parentWidget()->size() : QSize(320, 240);
}

QString AlphabeticalKeyboard::text() const
{
    return m_lineEdit->text();
}

void AlphabeticalKeyboard::setText(QString text)
{
    m_lineEdit->setText(text);
}

void AlphabeticalKeyboard::setEchoMode(QLineEdit::EchoMode mode)
{
    m_lineEdit->setEchoMode(mode);
}

void AlphabeticalKeyboard::writeLetters()
{
    const QString &letters = (m_oneShotUpper || m_capsLock) ? upperLetters : lowerLetters;
    for (int id = 0; id < letters.size(); ++id)
        if (QAbstractButton *key = m_letterKeys.button(id))
            key->setText(letters.at(id));
}

void AlphabeticalKeyboard::setIndicatorColour(const QString &rgb)
{
    m_shiftIndicator->setStyleSheet(QStringLiteral("QLabel{border: 1px solid gray;border-radius: %1px;background: %2;}")
                                        .arg(m_shiftIndicator->width() / 2)
                                        .arg(rgb));
}

void AlphabeticalKeyboard::slotLetterKeyClicked(QAbstractButton *button)
{
    const QString letter = button->text();
    m_lineEdit->setText(m_lineEdit->text() + letter);
    emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, letter.isEmpty() ? 0 : letter.at(0).unicode(), letter));
    if (m_oneShotUpper) {
        m_oneShotUpper = false;
        setIndicatorColour(offColour);
        writeLetters();
    }
}

void AlphabeticalKeyboard::slotFuncKeyClicked(QAbstractButton *button)
{
    const int id = m_funcKeys.id(button);
    if (id == 0) {
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_CapsLock, QString()));
        if (!m_oneShotUpper && !m_capsLock) {
            m_oneShotUpper = true;
            setIndicatorColour(oneShotColour);
        } else if (m_oneShotUpper) {
            m_oneShotUpper = false;
            m_capsLock = true;
            setIndicatorColour(capsLockColour);
        } else {
            m_capsLock = false;
            setIndicatorColour(offColour);
        }
        writeLetters();
        return;
    }
    if (id == 1) {
        m_lineEdit->backspace();
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Backspace, QString()));
        return;
    }
    const QString keyText = button->text();
    if (keyText == QLatin1String("123")) {
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_CapsLock, QString()));
        emit sigSwitchLayout();
    } else if (keyText == QLatin1String("Space")) {
        m_lineEdit->setText(m_lineEdit->text() + QLatin1Char(' '));
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Space, QString()));
    } else if (keyText == QLatin1String("Cancel")) {
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Cancel, QString()));
    } else if (keyText == QLatin1String("Enter")) {
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Enter, QStringLiteral("\r\r")));
    }
}

void AlphabeticalKeyboard::slotKeyPressed(QAbstractButton *)
{
}

void AlphabeticalKeyboard::slotTextChanged(QString)
{
    m_lineEdit->setStyleSheet(m_alternateLineEditStyle);
    m_textChangeTimer->start(m_textChangeMs);
}

void AlphabeticalKeyboard::slotTextChangeTimerTimeout()
{
    m_lineEdit->setStyleSheet(m_lineEditStyle);
    m_textChangeTimer->stop();
}

bool AlphabeticalKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (KeyboardKeys::slideOverKeys(m_keys, watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void AlphabeticalKeyboard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Enter)
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Enter, QStringLiteral("\r\r")));
    else
        emit sigKeyPressed(KeyEventInfo(event->type(), event->key(), event->text()));
}

void AlphabeticalKeyboard::restyle()
{
    const int pixels = KeyboardKeys::fontPixelSize();
    m_lineEditStyle = KeyboardKeys::lineEditStyle(pixels);
    m_alternateLineEditStyle = KeyboardKeys::alternateLineEditStyle(pixels);
    m_keyStyle = KeyboardKeys::keyStyle(pixels);
    m_lineEdit->setStyleSheet(m_lineEditStyle);
    for (QPushButton *key : qAsConst(m_keys))
        key->setStyleSheet(m_keyStyle);
    m_funcKeys.button(0)->setIconSize(QSize(pixels, pixels));
    m_funcKeys.button(1)->setIconSize(QSize(pixels, pixels));
}

void AlphabeticalKeyboard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    restyle();
    if (isVisible())
        grabKeyboard();
}

void AlphabeticalKeyboard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    grabKeyboard();
}

void AlphabeticalKeyboard::hideEvent(QHideEvent *event)
{
    releaseKeyboard();
    QWidget::hideEvent(event);
}
