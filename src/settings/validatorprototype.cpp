/*
 * Supplies the default answer: without an override, quickCheck leaves every text to the validator.
 */
#include "settings/validatorprototype.h"

ValidatorPrototype::~ValidatorPrototype() = default;

ValidatorPrototype::QuickAnswer ValidatorPrototype::quickCheck(QStringView text) const
{
    Q_UNUSED(text)
    return AskValidator;
}
