#pragma once

#include "nmea/nmeahandler.h"

#include <QPointer>
#include <QTimer>

class CU_R550_Setup;

// SRP: answers a request (an SRP with instance 0 and no addresses) with the
// unit's own IP and MAC address from the display setup, and announces the
// unit when told to: at once, 60 s later and 240 s after that. An answer
// without both addresses would itself be a request, so none is sent then.
class HandlerSrp : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerSrp(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
    void prepareOutgoingMessage(NmeaMessage *message) override;

    bool isStartupFlagSet() const { return m_startupFlag; }
    void clearStartupFlag();

    // The display setup to read the addresses from; the data root's when none is set.
    void setDisplaySetup(CU_R550_Setup *displaySetup);

    // Delays of the announcement repeats, in milliseconds.
    int firstRepeatMs() const { return m_firstRepeatMs; }
    void setFirstRepeatMs(int ms) { m_firstRepeatMs = ms; }
    int secondRepeatMs() const { return m_secondRepeatMs; }
    void setSecondRepeatMs(int ms) { m_secondRepeatMs = ms; }
    QTimer *announcementTimer() { return &m_announcementTimer; }

    // "AA:BB:CC:DD:EE:FF" from a MAC address written with or without
    // separators, in either case; empty for anything else.
    static QString schemaMacAddress(const QString &text);

private slots:
    void sendTimeout();

private:
    CU_R550_Setup *displaySetup();
    // Requests the unit's SRP on its ports, unless it would carry no address.
    void requestOwnSrp();

    bool m_startupFlag = true;
    QPointer<CU_R550_Setup> m_displaySetup;
    QTimer m_announcementTimer;
    int m_firstRepeatMs = 60000;
    int m_secondRepeatMs = 240000;

    // Shared by the whole process: an announcement sequence runs once.
    static unsigned int s_announcementCount;
};
