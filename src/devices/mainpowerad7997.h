#pragma once

// The two-channel converter of the main supply on other boards of the
// family. This unit leaves the converter out: the set-up succeeds and both
// channels answer 24 V.
class MainPowerAD7997
{
public:
    virtual ~MainPowerAD7997() = default;

    bool openBus(int bus);
    bool setAddress(int address);
    int configure() { return 0; }
    bool writeRegister(int reg, int value);

    float readChannel1(int samples) { return reading(1, samples); }
    bool checkChannel1(float limit) { return check(limit); }
    float readChannel2(int samples) { return reading(2, samples); }
    bool checkChannel2(float limit) { return check(limit); }

private:
    static float reading(int channel, int samples);
    static bool check(float limit);
};
