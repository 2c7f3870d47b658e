#pragma once

#include "app/kvdsystem.h"

#include <QString>

class BaseScreen;
class JunctionBoxPeer;
class NmeaOutputBuffer;
class NmeaOverUdpController;
class socketInterface;

// The product's system as started with lo named for its interface, with the
// doors a test needs into what it built, paired with a junction box the test
// plays byte by byte. Once paired, the link's ticks and the resends are the
// test's to fire.
class PairedKvdSystem : public KvdSystem
{
public:
    BaseScreen *mainWindow() const { return m_mainWindow; }
    socketInterface *sockets() const { return m_socketInterface; }
    NmeaOutputBuffer *outputBuffer() const;
    NmeaOverUdpController *sentenceTransfer() const;

    // False where lo is not up on this machine.
    bool startOnLo();
    // The box joins with the unit's own setup as its complete one and
    // announces its start. Empty once the unit hears it, else why multicast
    // on lo cannot be used here.
    QString pairWith(JunctionBoxPeer &peer);
    // The box heard again after a cut: the silence the unit counts makes it
    // ask for the box's setup anew. True once the link is up.
    bool bringBack(JunctionBoxPeer &peer);
};
