/*
 * Builds a page of letter keys and function keys and turns their clicks into text and key events
 * through its KeyboardPage base. The keys sit in two button groups, and their ids tie the parts
 * together: a letter key's id is its index in the letter strings, and a function key's id is its
 * place in the list of names. Two flags hold the shift state, and writeLetters() has to run after
 * they change so that the keys show what they type.
 */
#include "widgets/alphabeticalkeyboard.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// Rows of 10, 9 and 7 letters make ids 0 to 25, so id 10 is "A" or "a". Both strings need the same
// order and length.
const QString upperLetters = QStringLiteral("QWERTYUIOP") + QStringLiteral("ASDFGHJKL") + QStringLiteral("ZXCVBNM");
const QString lowerLetters = QStringLiteral("qwertyuiop") + QStringLiteral("asdfghjkl") + QStringLiteral("zxcvbnm");
// Off, the light is out: a dark key keeps no bright spot at night.
const QString offColour = QStringLiteral("rgb(0, 0, 0)");
const QString oneShotColour = QStringLiteral("rgb(0, 0, 240)");
const QString capsLockColour = QStringLiteral("rgb(240, 0, 0)");
} // namespace

AlphabeticalKeyboard::AlphabeticalKeyboard(QWidget *parent) : KeyboardPage(parent)
{
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_container = new QWidget(this);
    // With the size hints ignored, the layout gives the container whatever room the page has.
    m_container->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_container->resize(referenceSize());
    m_container->show();
    pageLayout->addWidget(m_container);
    auto *containerLayout = new QVBoxLayout(m_container);
    containerLayout->setSpacing(3);
    containerLayout->setContentsMargins(5, 5, 5, 5);

    auto *entryRow = new QHBoxLayout;
    entryRow->setContentsMargins(0, 0, 0, 0);
    entryRow->addWidget(createEntryLine(m_container));
    QHBoxLayout *rows[4];
    for (auto &row : rows) {
        row = new QHBoxLayout;
        row->setSpacing(3);
        row->setContentsMargins(0, 0, 0, 0);
    }
    // The entry line gets 5 parts of the height and each of the four key rows 6, which is 5 of 29
    // for the entry line.
    containerLayout->addLayout(entryRow, 5);
    for (auto *row : rows)
        containerLayout->addLayout(row, 6);

    for (int id = 0; id < 26; ++id)
        createKey(QString(), m_letterKeys, id, m_container);
    connect(&m_letterKeys, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &AlphabeticalKeyboard::slotLetterKeyClicked);
    writeLetters();

    const QStringList funcs = {"Shift", "Backspace", "123", "Space", "Cancel", "Enter"};
    for (int id = 0; id < funcs.size(); ++id)
        createKey(funcs.at(id), m_funcKeys, id, m_container);
    // Shift and Backspace show icons instead of text, so slotFuncKeyClicked tells them by id and
    // the other four by their text. Changing one of those captions means changing the comparison
    // there.
    m_funcKeys.button(0)->setText(QString());
    m_funcKeys.button(1)->setText(QString());
    connect(&m_funcKeys, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &AlphabeticalKeyboard::slotFuncKeyClicked);
    writeLetters();

    for (int id = 0; id <= 9; ++id)
        rows[0]->addWidget(m_letterKeys.button(id), 0);
    // Nine keys of 2 parts and a stretch of 1 at either end make 20 parts, which insets the row by
    // half a key.
    rows[1]->addStretch(1);
    for (int id = 10; id <= 18; ++id)
        rows[1]->addWidget(m_letterKeys.button(id), 2);
    rows[1]->addStretch(1);
    rows[2]->addWidget(m_funcKeys.button(0), 3);
    for (int id = 19; id <= 25; ++id)
        rows[2]->addWidget(m_letterKeys.button(id), 2);
    rows[2]->addWidget(m_funcKeys.button(1), 3);
    rows[3]->addWidget(m_funcKeys.button(2), 3);
    // Cancel (id 4) stands to the left of Space (id 3), so the ids do not follow the order on
    // screen here.
    rows[3]->addWidget(m_funcKeys.button(4), 4);
    rows[3]->addWidget(m_funcKeys.button(3), 7);
    rows[3]->addWidget(m_funcKeys.button(5), 4);

    auto *shift = static_cast<QPushButton *>(m_funcKeys.button(0));
    auto *backspace = static_cast<QPushButton *>(m_funcKeys.button(1));
    setKeyIcon(shift, QStringLiteral(":/Resources/arrow.png"));
    setKeyIcon(backspace, QStringLiteral(":/Resources/delArrow.png"));

    const int h = shift->height();
    m_shiftIndicator = new QLabel(QString(), shift);
    // The size is set before the colour because setIndicatorColour takes the corner radius from
    // the width: 20 pixels give a radius of 10, a full circle.
    m_shiftIndicator->setFixedSize(h / 3, h / 3);
    setIndicatorColour(offColour);
    m_shiftIndicator->move(h / 4, h / 4);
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
    // The key's current text is typed, so this comes before writeLetters() turns the keys back to
    // lower case.
    typeKeyText(button->text());
    // Only a letter uses up the one-shot state. After Shift and Space the next letter is still
    // upper case, and caps lock stays until Shift is pressed again.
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
        // Each press of Shift is reported as Caps Lock, also the one that only sets the one-shot
        // state.
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_CapsLock, QString()));
        // Repeated presses go from off to one-shot, to caps lock and back to off. The flags are
        // never both set, so a letter typed in caps lock does not end it.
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
        pressBackspace();
        return;
    }
    const QString keyText = button->text();
    if (keyText == QLatin1String("123")) {
        pressLayoutSwitch();
    } else if (keyText == QLatin1String("Space")) {
        // Reported as the Space key, not as typed text.
        entryLine()->setText(entryLine()->text() + QLatin1Char(' '));
        emit sigKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Space, QString()));
    } else if (keyText == QLatin1String("Cancel")) {
        pressCancel();
    } else if (keyText == QLatin1String("Enter")) {
        pressEnter();
    }
}

// Does nothing, since the constructor connects both key groups to slots of their own.
void AlphabeticalKeyboard::slotKeyPressed(QAbstractButton *)
{
}
