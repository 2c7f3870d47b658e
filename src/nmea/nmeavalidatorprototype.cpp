#include "nmea/nmeavalidatorprototype.h"

#include <QValidator>

NmeaValidatorPrototype::NmeaValidatorPrototype(Builder build)
    : m_build(std::move(build)), m_shared(m_build())
{
}

NmeaValidatorPrototype::~NmeaValidatorPrototype() = default;
