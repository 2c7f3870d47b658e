#pragma once

#include "support/junctionboxpeer.h"
#include "support/unitprogram.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

#include <functional>

class SmallVolume;

// The built program paired with a junction box on lo that pings: each ping is
// an echogram column and a raw column of the same time, as a junction box
// logging raw data sends them, and every twentieth brings the depth text that
// keeps the link. The program runs as a copy in the unit's own folder, so that
// its logs and raw data lie there.
class PingingUnit
{
public:
    // The junction box's complete setup: Loop mode, echogram and marks PDFs logged.
    static QString loggingSetup();

    explicit PingingUnit(const QString &program, const QString &completeSetup = loggingSetup());

    // Joins the group on lo; false when this machine cannot.
    bool listen() { return m_peer.listen(); }
    UnitProgram &unit() { return m_unit; }
    JunctionBoxPeer &peer() { return m_peer; }

    // Puts the unit's logs and raw data on the volume, as on a memory card of
    // their own; before the start.
    bool keepLogsOn(SmallVolume &volume, QString *why);
    // Starts the copy (made at the first start) and waits until the junction
    // box has paired it and its setup is acknowledged; a setup answered that
    // the unit took up in no part (it paired before it listened) no longer
    // counts as sent.
    bool start(QString *why);
    // Pings until the condition holds or the time is over.
    bool pingUntil(const std::function<bool()> &condition, int timeoutMs);
    int pingsSent() const { return m_pings; }
    // The junction box's clock, which stamps its pings: the machine's time
    // unless set; set, it reads that time now and runs on as the machine's.
    void setClock(const QDateTime &utc);
    QDateTime clock() const;
    // Whether the unit has taken every text the box sent before the probe: a
    // setup text sent behind them (the logging setup's depth scale) is
    // acknowledged once it has, texts of one sender taking effect in the
    // order sent. However busy the machine, not sooner.
    void sendTextsTakenProbe();
    bool textsTaken() const { return m_peer.notAcknowledgedByUnit().isEmpty(); }
    // Whether every twentieth ping brings the depth text that keeps the link
    // (it does at first); without it the link is lost while columns go on.
    void setKeepsLink(bool keeps) { m_keepsLink = keeps; }
    // The path of the current log folder, as the program names it last.
    QString currentLogFolder() const;

    // The files below a folder whose names match the wildcard pattern.
    static QStringList filesUnder(const QString &folder, const QString &pattern);
    // The program's lines about logging space and filing in an output, to
    // show when a check fails.
    static QString loggingLines(const QString &output);
    // Its lines about pairing, to show when the start fails.
    static QString pairingLines(const QString &output);

private:
    QString m_program;
    JunctionBoxPeer m_peer;
    UnitProgram m_unit;
    QDateTime m_clockSet;
    QElapsedTimer m_sinceClockSet;
    QDateTime m_lastStamp;
    bool m_copied = false;
    bool m_keepsLink = true;
    int m_pings = 0;
};
