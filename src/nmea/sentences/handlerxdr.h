#pragma once

#include "nmea/nmeahandler.h"

class EsTransducerSetup;
class ESTransducerSelectSetup;

// XDR: a draft measured at a named position (forward, aft, port, starboard)
// becomes the Draft of every transducer mounted there, within the setting's
// own range; the change is logged with its source, sent to the peer unit and
// saved. Nothing is sent and no data object is kept.
class HandlerXdr : public NmeaHandler
{
    Q_OBJECT

public:
    // Null transducers: those of the echo sounder's setup root.
    explicit HandlerXdr(QObject *parent = nullptr, ESTransducerSelectSetup *transducers = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;

    // The position index (0 Fwd, 1 Aft, 2 Port, 3 Strb) a transducer name
    // names, or -1. The word "draft" is not read as "aft".
    static int positionFromName(const QString &name);

private:
    ESTransducerSelectSetup *transducers() const;
    void applyDraft(EsTransducerSetup *setup, float draft, const QString &source);

    ESTransducerSelectSetup *m_transducers;
};
