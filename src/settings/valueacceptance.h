#pragma once

#include <QString>
#include <QVariant>

struct QMetaObject;

// What a settings property takes of a value that arrives as text, from the
// peer or from a settings file: the value must fit the property's type
// exactly, and an enumerated property's index must name an entry of the
// description's list. The description's limits ("validator=") only warn:
// the peer owns its setup.
class ValueAcceptance
{
public:
    ValueAcceptance() = delete;

    struct Typed
    {
        QVariant value;
        // Why the text was refused; empty when value holds it.
        QString refusal;
    };

    // The text as a value of the property's type. Types without such checks
    // get the text itself, for the property system to convert.
    static Typed typedValue(const QMetaObject *meta, int property_index, const QString &text);

    // The description's "validator=" text when the value lies outside its
    // numeric limits; empty when inside, when it is the property's default,
    // or when there are none.
    static QString limitsMissed(const QMetaObject *meta, int property_index, const QVariant &value);
};
