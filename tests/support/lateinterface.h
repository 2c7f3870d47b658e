#pragma once

#include "support/privatenetwork.h"

#include <QHostAddress>
#include <QString>

#include <memory>

// An interface of the test's private network that is not up at first, as a
// panel meets it after a blackout, and comes up later with its address. How
// it is kept from being up: "absent" (made only when it comes), "down"
// (administratively) or "no carrier" (the far end off, the cable out).
class LateInterface
{
public:
    LateInterface(const QString &name, const QHostAddress &address, const QString &before);

    // Sets it as it is before it comes, and waits until the system no longer
    // tells it up; false with the reason when the interface cannot be made
    // or set so here.
    bool holdBack(QString *why);
    bool bringUp(QString *why);

private:
    QString m_name;
    QHostAddress m_address;
    QString m_before;
    std::unique_ptr<PrivateNetwork::Interface> m_interface;
};
