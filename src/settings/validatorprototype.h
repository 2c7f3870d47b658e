#pragma once

#include <QStringView>

class QValidator;

// A validator many fields check their texts with until one of them needs a
// validator of its own (to read or change it), which is then built as a copy.
// Checking shares one object instead of building one per field.
class ValidatorPrototype
{
public:
    enum QuickAnswer { QuickRefused, QuickAccepted, AskValidator };

    virtual ~ValidatorPrototype();

    // The shared validator; it is never changed after construction.
    virtual const QValidator *sharedValidator() const = 0;
    // A new validator without parent, equal to the shared one.
    virtual QValidator *createValidator() const = 0;
    // Whether the shared validator would find the whole text Acceptable, where
    // the prototype can tell without running it; AskValidator elsewhere.
    virtual QuickAnswer quickCheck(QStringView text) const;
};
