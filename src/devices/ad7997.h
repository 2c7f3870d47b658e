/*
 * Offers the converter's interface with fixed answers. The numbered read and check methods all end
 * in two static helpers that hold no state, so the order of calls does not matter, and neither the
 * sample count nor the limit changes a result.
 */
#pragma once

// An eight-channel converter on other boards of the family. This unit leaves
// the converter out: the set-up succeeds and every channel answers its
// nominal voltage.
class AD7997
{
public:
    // Only the destructor is virtual: a subclass can be deleted through this type, but calls
    // through it still reach the methods below.
    virtual ~AD7997() = default;

    bool openBus(int bus);
    bool setAddress(int address);
    // Success is 0 here, while the other set-up calls return true for it.
    int configure() { return 0; }
    bool writeRegister(int reg, int value);

    float readChannel1(int samples) { return reading(1, samples); }
    bool checkChannel1(float limit) { return check(limit); }
    float readChannel2(int samples) { return reading(2, samples); }
    bool checkChannel2(float limit) { return check(limit); }
    float readChannel3(int samples) { return reading(3, samples); }
    bool checkChannel3(float limit) { return check(limit); }
    float readChannel4(int samples) { return reading(4, samples); }
    bool checkChannel4(float limit) { return check(limit); }
    float readChannel5(int samples) { return reading(5, samples); }
    bool checkChannel5(float limit) { return check(limit); }
    float readChannel6(int samples) { return reading(6, samples); }
    bool checkChannel6(float limit) { return check(limit); }
    float readChannel7(int samples) { return reading(7, samples); }
    bool checkChannel7(float limit) { return check(limit); }
    float readChannel8(int samples) { return reading(8, samples); }
    bool checkChannel8(float limit) { return check(limit); }

private:
    static float reading(int channel, int samples);
    static bool check(float limit);
};
