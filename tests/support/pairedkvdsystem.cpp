/*
 * Starts the real system on the loopback interface and pairs it with a junction box played by the
 * test. startOnLo comes first, as it builds what the other methods reach into; pairWith then slows
 * the link and resend timers, and bringBack fires the link timer by hand.
 */
#include "support/pairedkvdsystem.h"

#include "app/networkselectwidget.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "net450/nmeaoutputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/socketinterface.h"
#include "net450/udp61162450controller.h"
#include "settings/serializationcontroller.h"
#include "support/junctionboxpeer.h"
#include "support/timerdriver.h"

#include <QTest>
#include <QTimer>

namespace {
constexpr int Day = 24 * 3600 * 1000;
}

NmeaOutputBuffer *PairedKvdSystem::outputBuffer() const
{
    return m_networkController->getNmeaOverUdpController()->getNmeaOutputBuffer();
}

NmeaOverUdpController *PairedKvdSystem::sentenceTransfer() const
{
    return m_networkController->getNmeaOverUdpController();
}

bool PairedKvdSystem::startOnLo()
{
    if (!NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo")))
        return false;
    // Arrays of their own, because argv takes writable char pointers, which string literals are
    // not.
    QByteArray program("kvd-cu"), option("--spec-net-interface"), name("lo");
    char *argv[] = {program.data(), option.data(), name.data(), nullptr};
    parseCommandLine(3, argv);
    return m_mainWindow != nullptr;
}

QString PairedKvdSystem::pairWith(JunctionBoxPeer &peer)
{
    if (!peer.listen())
        return QStringLiteral("Cannot join 239.192.0.4 on lo here");
    // Once the unit's first read is over, multicast is known to get through.
    if (!peer.talkUntil([this] { return !m_socketInterface->isFirstReadAfterInit(); }))
        return QStringLiteral("Multicast datagrams on lo do not arrive on this machine");
    // A day between timeouts keeps both timers from firing by themselves during a test.
    SerializationController::getInstance()->getLinkTimer()->start(Day);
    outputBuffer()->getTimer()->start(Day);
    peer.setCompleteSetup(ESDataClass::getInstance()->getESSetup()->serialize());
    peer.announceStart();
    peer.waitUntilSetupTakenUpSince(0);
    return QString();
}

bool PairedKvdSystem::bringBack(JunctionBoxPeer &peer)
{
    SerializationController *link = SerializationController::getInstance();
    peer.setCut(false);
    // Read before the ticks, so that a pairing they bring about counts as new.
    const int pairs = peer.pairsAnswered;
    // Both ends are included, so the timer fires once more than SilentTickLimit.
    for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick) {
        if (!TimerDriver::fire(link->getLinkTimer()))
            return false;
    }
    if (!peer.waitUntilSetupTakenUpSince(pairs))
        return false;
    return QTest::qWaitFor([link] { return link->isCommsToTH35Ok(); }, 15000);
}
