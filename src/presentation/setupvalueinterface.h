#pragma once

#include "presentation/setupmodelinterface.h"
#include "widgets/keyboardscreen.h"
#include "widgets/keyeventinfo.h"

class KeyBoardScreen;
class Validator;
class ValuePropertyInfo;

// Edits free-value settings on the keyboard panel: the typed entry is checked
// by the setting's validator and written on Enter.
class SetupValueInterface : public SetupModelInterface
{
    Q_OBJECT

public:
    static SetupValueInterface *getInstance();

    void setKeyBoardScreen(KeyBoardScreen *screen);
    KeyBoardScreen *keyBoardScreen() const { return m_keyBoardScreen; }
    ValuePropertyInfo *activeValueProperty() const { return m_activeValue; }
    QString entry() const { return m_entry; }

    void openLongPressDialog() override;
    void setActiveProperty(PropertyInfo *property) override;
    void openEditor(PropertyInfo *property) override;
    void showEditor();

public slots:
    void buttonOfValuePropertyInfoReleased(ValuePropertyInfo *property);
    void buttonOfValuePropertyInfoPressed(ValuePropertyInfo *property);

private slots:
    void slotKeyPressed(KeyEventInfo event);

private:
    explicit SetupValueInterface(QObject *parent = nullptr);

    // What a press opens: the editor, or first the question or the login.
    void openOnPress(ValuePropertyInfo *property);
    void cancelEntry();
    void removeLastCharacter();
    void acceptEntry();
    void appendText(const QString &text);
    void showUnapprovedAddressWarning(const QString &message);
    void showValidationError(const QString &message);
    void showEntry();
    void hideKeyBoardScreen();
    // An entry the keyboard dropped by itself is said, never lost unseen.
    void sayEntryDropped();

    ValuePropertyInfo *m_activeValue = nullptr;
    QPointer<KeyBoardScreen> m_keyBoardScreen;
    QString m_entry;
    QString m_unit;
    Validator *m_validator = nullptr;
    // The Cancel now coming is the keyboard's own, after its quiet spell.
    bool m_timedOut = false;
};
