#include "widgets/numericalkeyboard.h"

#include "widgets/keyboardkeys.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

NumericalKeyboard::NumericalKeyboard(QWidget *parent) : QWidget(parent)
{
    resize(referenceSize());
    const int pixels = KeyboardKeys::fontPixelSize();
    m_lineEditStyle = KeyboardKeys::lineEditStyle(pixels);
    m_alternateLineEditStyle = KeyboardKeys::alternateLineEditStyle(pixels);
    m_keyStyle = KeyboardKeys::keyStyle(pixels);
    m_textChangeTimer = new QTimer(this);
    m_textChangeTimer->setObjectName(QStringLiteral("text_change_timer"));
    connect(m_textChangeTimer, &QTimer::timeout, this, &NumericalKeyboard::slotTextChangeTimerTimeout);

    m_leftContainer = new QWidget(this);
    m_rightContainer = new QWidget(this);
    auto *mainLayout = new QHBoxLayout(this);
    mainLayout->setSpacing(5);
    mainLayout->setContentsMargins(5, 5, 5, 5);
    auto *leftLayout = new QVBoxLayout(m_leftContainer);
    leftLayout->setSpacing(3);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    auto *entryRow = new QHBoxLayout;
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_lineEdit->setStyleSheet(m_lineEditStyle);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &NumericalKeyboard::slotTextChanged);
    entryRow->addWidget(m_lineEdit);
    QHBoxLayout *rows[4];
    for (auto &row : rows)
        row = new QHBoxLayout;

    const QStringList chars = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "-", "0", "."};
    for (int id = 0; id < chars.size(); ++id)
        createKey(chars.at(id), m_charKeys, id);
    connect(&m_charKeys, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &NumericalKeyboard::slotNumKeyClicked);

    const QStringList funcs = {"Backspace", "Cancel", "Enter", "ABC"};
    for (int id = 0; id < funcs.size(); ++id)
        createKey(funcs.at(id), m_funcKeys, id);
    m_funcKeys.button(0)->setText(QString());
    connect(&m_funcKeys, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &NumericalKeyboard::slotFuncKeyClicked);

    leftLayout->addLayout(entryRow, 5);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            rows[row]->addWidget(m_charKeys.button(row * 3 + column));
        leftLayout->addLayout(rows[row], 6);
    }
    mainLayout->addWidget(m_leftContainer, 3);

    auto *rightLayout = new QVBoxLayout(m_rightContainer);
    rightLayout->setSpacing(3);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_funcKeys.button(0), 5);
    for (int id = 1; id < 4; ++id)
        rightLayout->addWidget(m_funcKeys.button(id), 8);
    auto *backspace = static_cast<QPushButton *>(m_funcKeys.button(0));
    backspace->setIcon(QPixmap(QStringLiteral(":/Resources/delArrow.png"))
                           .scaled(backspace->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    mainLayout->addWidget(m_rightContainer, 1);

    for (QPushButton *key : qAsConst(m_keys))
        key->installEventFilter(this);
}

QPushButton *NumericalKeyboard::createKey(const QString &text, QButtonGroup &group, int id)
{
    auto *key = new QPushButton(text, this);
    key->setFocusPolicy(Qt::NoFocus);
    key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    key->setStyleSheet(m_keyStyle);
    group.addButton(key, id);
    m_keys.append(key);
    return key;
}

QSize NumericalKeyboard::referenceSize() const
{
    return parentWidget() ? parentWidget()->size() : QSize(320, 240);
}

QString NumericalKeyboard::text() const
{
    return m_lineEdit->text();
}

void NumericalKeyboard::setText(QString text)
{
    m_lineEdit->setText(text);
}

void NumericalKeyboard::setEchoMode(QLineEdit::EchoMode mode)
{
    m_lineEdit->setEchoMode(mode);
}

void NumericalKeyboard::slotNumKeyClicked(QAbstractButton *button)
{
    const QString keyText = button->text();
    m_lineEdit->setText(m_lineEdit->text() + keyText);
    emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, keyText.isEmpty() ? 0 : keyText.at(0).unicode(), keyText));
}

void NumericalKeyboard::slotFuncKeyClicked(QAbstractButton *button)
{
    if (m_funcKeys.id(button) == 0) {
        m_lineEdit->backspace();
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Backspace, QString()));
        return;
    }
    const QString keyText = button->text();
    if (keyText == QLatin1String("Cancel")) {
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Cancel, QString()));
    } else if (keyText == QLatin1String("Enter")) {
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Enter, QStringLiteral("\r\r")));
    } else if (keyText == QLatin1String("ABC")) {
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_CapsLock, QString()));
        emit sigSwitchLayout();
    }
}

void NumericalKeyboard::slotTextChanged(QString)
{
    m_lineEdit->setStyleSheet(m_alternateLineEditStyle);
    m_textChangeTimer->start(m_textChangeMs);
}

void NumericalKeyboard::slotTextChangeTimerTimeout()
{
    m_lineEdit->setStyleSheet(m_lineEditStyle);
    m_textChangeTimer->stop();
}

bool NumericalKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (KeyboardKeys::slideOverKeys(m_keys, watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void NumericalKeyboard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Enter)
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Enter, QStringLiteral("\r\r")));
    else
        emit sigKeyPressed(KeyEventInfo(event->type(), event->key(), event->text()));
}

void NumericalKeyboard::restyle()
{
    const int pixels = KeyboardKeys::fontPixelSize();
    m_lineEditStyle = KeyboardKeys::lineEditStyle(pixels);
    m_alternateLineEditStyle = KeyboardKeys::alternateLineEditStyle(pixels);
    m_keyStyle = KeyboardKeys::keyStyle(pixels);
    m_lineEdit->setStyleSheet(m_lineEditStyle);
    for (QPushButton *key : qAsConst(m_keys))
        key->setStyleSheet(m_keyStyle);
    m_funcKeys.button(0)->setIconSize(QSize(pixels, pixels));
}

void NumericalKeyboard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    restyle();
    if (isVisible())
        grabKeyboard();
}

void NumericalKeyboard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    grabKeyboard();
}

void NumericalKeyboard::hideEvent(QHideEvent *event)
{
    releaseKeyboard();
    QWidget::hideEvent(event);
}
