#pragma once

#include "nmea/nmeafieldcheck.h"
#include "settings/validatorprototype.h"

#include <functional>
#include <memory>

class QValidator;

// The validator of one field schema: built once to check every field of the
// schema with, and built anew for a field that asks for its own. The plain
// texts of received fields are checked without running it.
class NmeaValidatorPrototype : public ValidatorPrototype
{
public:
    using Builder = std::function<QValidator *()>;

    explicit NmeaValidatorPrototype(Builder build, NmeaFieldCheck check = NmeaFieldCheck());
    ~NmeaValidatorPrototype() override;

    const QValidator *sharedValidator() const override { return m_shared.get(); }
    QValidator *createValidator() const override { return m_build(); }
    QuickAnswer quickCheck(QStringView text) const override;

private:
    Builder m_build;
    std::unique_ptr<QValidator> m_shared;
    NmeaFieldCheck m_check;
};
