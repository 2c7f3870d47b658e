#pragma once

#include "app/centralbaseclass.h"

// A system with no buzzer, no alert wiring and no auxiliary or EPV hooks, for
// tests whose subject is what the base class builds itself.
class BareCentralSystem : public CentralBaseClass
{
protected:
    int beepGeneratorMode() override { return 2; }
    void auxiliarySystemHook(int, int, const QString &) override {}
    void connectAlerts() override {}
    bool checkAlertsForBuzzer(bool &, bool &, int &) override { return false; }
    QList<int> getInvalidGroupIndexes() override { return {}; }
    void epvCommandReceived(int, QString) override {}
};
