/*
 * Builds a number pad in two columns and passes its clicks to the key functions inherited from
 * KeyboardPage. Character keys and function keys sit in separate button groups, each with one
 * slot; the ids given at creation place the keys in the layouts. Character keys send their own
 * label, while function keys are told apart by id or label.
 */
#include "widgets/numericalkeyboard.h"

#include <QBoxLayout>
#include <QPushButton>

NumericalKeyboard::NumericalKeyboard(QWidget *parent) : KeyboardPage(parent)
{
    m_leftContainer = new QWidget(this);
    m_rightContainer = new QWidget(this);
    auto *mainLayout = new QHBoxLayout(this);
    mainLayout->setSpacing(5);
    mainLayout->setContentsMargins(5, 5, 5, 5);
    auto *leftLayout = new QVBoxLayout(m_leftContainer);
    leftLayout->setSpacing(3);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    auto *entryRow = new QHBoxLayout;
    entryRow->addWidget(createEntryLine(this));
    QHBoxLayout *rows[4];
    for (auto &row : rows)
        row = new QHBoxLayout;

    const QStringList chars = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "-", "0", "."};
    for (int id = 0; id < chars.size(); ++id)
        createKey(chars.at(id), m_charKeys, id, this);
    connect(&m_charKeys, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &NumericalKeyboard::slotNumKeyClicked);

    const QStringList funcs = {"Backspace", "Cancel", "Enter", "ABC"};
    for (int id = 0; id < funcs.size(); ++id)
        createKey(funcs.at(id), m_funcKeys, id, this);
    // Backspace shows an icon instead of a label, so its slot has to know it by id 0.
    m_funcKeys.button(0)->setText(QString());
    connect(&m_funcKeys, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &NumericalKeyboard::slotFuncKeyClicked);

    // Weights match across the columns: 5 + 4 * 6 on the left and 5 + 3 * 8 on the right both make
    // 29, which keeps Backspace about level with the entry line.
    leftLayout->addLayout(entryRow, 5);
    for (int row = 0; row < 4; ++row) {
        // Ids run row by row: row 3, column 1 is id 10, the "0".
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
    setKeyIcon(static_cast<QPushButton *>(m_funcKeys.button(0)), QStringLiteral(":/Resources/delArrow.png"));
    mainLayout->addWidget(m_rightContainer, 1);
}

void NumericalKeyboard::slotNumKeyClicked(QAbstractButton *button)
{
    typeKeyText(button->text());
}

void NumericalKeyboard::slotFuncKeyClicked(QAbstractButton *button)
{
    if (m_funcKeys.id(button) == 0) {
        pressBackspace();
        return;
    }
    // These strings must equal the labels in the constructor; a key relabelled only there would do
    // nothing.
    const QString keyText = button->text();
    if (keyText == QLatin1String("Cancel"))
        pressCancel();
    else if (keyText == QLatin1String("Enter"))
        pressEnter();
    else if (keyText == QLatin1String("ABC"))
        pressLayoutSwitch();
}
