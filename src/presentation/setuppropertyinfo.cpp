#include "presentation/setuppropertyinfo.h"

#include "presentation/propertydescription.h"
#include "settings/signalemitter.h"
#include "widgets/buttontextfit.h"

#include <QAbstractButton>
#include <QPushButton>

#include <algorithm>

namespace {

// Pixels a setting's text keeps clear of its button's frame on either side.
constexpr int settingTextClearance = 2;

} // namespace

SetupPropertyInfo::SetupPropertyInfo(const QString &description, QObject *source)
    : PropertyInfo(description, source)
{
    for (const QString &token : PropertyDescription::tokens(description)) {
        if (!PropertyDescription::hasValue(token))
            continue;
        bool ok = false;
        if (token.contains(QLatin1String("isLocal="), Qt::CaseInsensitive)) {
            m_isLocal = PropertyDescription::flagValue(PropertyDescription::tokenValue(token), &ok);
            if (!ok)
                throw "wrong isLocal parameter";
        } else if (token.contains(QLatin1String("isProtected="), Qt::CaseInsensitive)) {
            m_isProtected = PropertyDescription::flagValue(PropertyDescription::tokenValue(token), &ok);
            if (!ok)
                throw "wrong isProtected parameter";
        }
    }
}

SignalEmitter *SetupPropertyInfo::signalEmitter()
{
    return propertyInfoSignalEmitter();
}

QAbstractButton *SetupPropertyInfo::pressedButton() const
{
    return m_pressedButton.data();
}

void SetupPropertyInfo::notePressedButton(QObject *sender)
{
    m_pressedButton = qobject_cast<QAbstractButton *>(sender);
}

QPushButton *SetupPropertyInfo::button() const
{
    return m_button.data();
}

void SetupPropertyInfo::setButton(QPushButton *button)
{
    if (m_button) {
        disconnect(m_button.data(), &QAbstractButton::pressed, this, &SetupPropertyInfo::buttonPressed);
        disconnect(m_button.data(), &QAbstractButton::released, this, &SetupPropertyInfo::buttonReleased);
    }
    m_button = button;
    if (!button)
        return;
    button->setText(text());
    // A choice wider than the button ("Not Connected") is written smaller,
    // clear of its frame.
    ButtonTextFit::keep(button, settingTextClearance);
    connect(button, &QAbstractButton::pressed, this, &SetupPropertyInfo::buttonPressed);
    connect(button, &QAbstractButton::released, this, &SetupPropertyInfo::buttonReleased);
}

void SetupPropertyInfo::addButton(QAbstractButton *button, bool followText)
{
    if (!button || m_extraButtons.contains(button))
        return;
    m_extraButtons.append(button);
    connect(button, &QAbstractButton::pressed, this, &SetupPropertyInfo::buttonPressed);
    connect(button, &QAbstractButton::released, this, &SetupPropertyInfo::buttonReleased);
    if (followText) {
        button->setText(text());
        connect(this, &PropertyInfo::textChanged, button, &QAbstractButton::setText);
    }
}

bool SetupPropertyInfo::isBoundTo(const QAbstractButton *button) const
{
    if (!button)
        return false;
    if (button == m_button)
        return true;
    return std::any_of(m_extraButtons.cbegin(), m_extraButtons.cend(),
                       [button](const QPointer<QAbstractButton> &extra) { return extra == button; });
}

void SetupPropertyInfo::removeButton(QAbstractButton *button)
{
    if (!button || !m_extraButtons.removeOne(button))
        return;
    disconnect(button, &QAbstractButton::pressed, this, &SetupPropertyInfo::buttonPressed);
    disconnect(button, &QAbstractButton::released, this, &SetupPropertyInfo::buttonReleased);
    disconnect(this, &PropertyInfo::textChanged, button, &QAbstractButton::setText);
}

void SetupPropertyInfo::refreshButtonText()
{
    if (!m_button)
        return;
    m_button->setText(text());
    ButtonTextFit::refit(m_button);
}
