#pragma once

#include "settings/validatorprototype.h"

#include <functional>
#include <memory>

class QValidator;

// The validator of one field schema: built once to check every field of the
// schema with, and built anew for a field that asks for its own.
class NmeaValidatorPrototype : public ValidatorPrototype
{
public:
    using Builder = std::function<QValidator *()>;

    explicit NmeaValidatorPrototype(Builder build);
    ~NmeaValidatorPrototype() override;

    const QValidator *sharedValidator() const override { return m_shared.get(); }
    QValidator *createValidator() const override { return m_build(); }

private:
    Builder m_build;
    std::unique_ptr<QValidator> m_shared;
};
