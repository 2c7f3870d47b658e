#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// A network namespace private to the test process, with a loopback interface
// of its own that the test may take down and bring up again; the programs the
// test starts share it, and nothing the test does reaches the machine's lo.
//
// The namespace must be entered while the process has one thread only, so a
// test enters it from a static initialiser:
//     static const bool privateNetwork = PrivateNetwork::enter();
class PrivateNetwork
{
public:
    // Enters the namespace (as root, or through a user namespace) and brings
    // its lo up.
    static bool enter();
    // Why there is no private network here (empty when there is): for QSKIP.
    static QString unavailableReason();

    static bool setLoopbackUp(bool up, QString *why);
    // Takes 127.0.0.1 off lo or gives it back: without it lo stays up but no
    // group can be joined on it.
    static bool setLoopbackAddress(bool present, QString *why);
    // Gives lo this address in place of the one it has (0.0.0.0: none), as a
    // network that numbers the unit anew.
    static bool setLoopbackAddress(const QHostAddress &address, QString *why);
    // How many sockets of this network are members of the group on lo (or on
    // the interface named), as the kernel counts them; 0 when it lists no such
    // membership.
    static int loopbackMembers(const QHostAddress &group);
    static int members(const QHostAddress &group, const QString &interfaceName);

    // An interface of the network besides lo, as an adapter that is plugged
    // in: a tap device of that name, up, with the address given. It goes with
    // the object, as the adapter unplugged; made again, it has a new index.
    class Interface
    {
    public:
        Interface(const QString &name, const QHostAddress &address);
        ~Interface();
        Interface(const Interface &) = delete;
        Interface &operator=(const Interface &) = delete;

        bool isMade() const { return m_fd >= 0; }
        // Why it was not made (empty when it was).
        QString why() const { return m_why; }

        // Administratively up or down, as `ip link set ... up|down`.
        bool setUp(bool up, QString *why);
        // This address in place of the one it has, as a network that
        // numbers the unit anew.
        bool setAddress(const QHostAddress &address, QString *why);
        // With a carrier or without, as a cable plugged in or pulled, or
        // the far end switched on or off; it has one when made.
        bool setCarrier(bool carrier, QString *why);

    private:
        QByteArray m_name;
        int m_fd = -1;
        QString m_why;
    };
};
