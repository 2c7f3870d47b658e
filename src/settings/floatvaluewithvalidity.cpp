/*
 * Takes a snapshot of a field's value and validity; the value is copied even when the field is
 * invalid, so readers must look at the flag.
 */
#include "settings/floatvaluewithvalidity.h"

#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"

FloatValueWithValidity::FloatValueWithValidity(float value, bool valid)
    : value(value),
      valid(valid)
{
}

FloatValueWithValidity::FloatValueWithValidity(const ValidatedFloatProperty &property)
    : value(static_cast<float>(property.value())),
      valid(property.isValid())
{
}

FloatValueWithValidity::FloatValueWithValidity(const ValidatedIntProperty &property)
    : value(static_cast<float>(property.value())),
      valid(property.isValid())
{
}
