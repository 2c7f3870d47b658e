#pragma once

class ValidatedFloatProperty;
class ValidatedIntProperty;

// A single-precision reading with its validity, taken from a field.
class FloatValueWithValidity
{
public:
    FloatValueWithValidity() = default;
    FloatValueWithValidity(float value, bool valid);
    explicit FloatValueWithValidity(const ValidatedFloatProperty &property);
    explicit FloatValueWithValidity(const ValidatedIntProperty &property);

    float value = 0.0f;
    bool valid = false;
};
