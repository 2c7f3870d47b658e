#pragma once

#include "nmea/nmeahandler.h"
#include "nmea/nmeasentencepart.h"

#include <QList>

// Base of the handlers of sentences spread over several parts of one
// formatter. Received parts are kept as copies under their part key, grouped
// by a group key, aged on the shared validity timer and dropped at the end of
// their lifetime; the stored parts go out again as one group.
class NmeaMultiSentenceHandler : public NmeaHandler
{
    Q_OBJECT

public:
    NmeaMultiSentenceHandler(QObject *dataObject, const QString &formatter, bool periodicOutput,
                             QObject *parent = nullptr, bool proprietary = false);
    ~NmeaMultiSentenceHandler() override;

    void handleReceivedMessage(NmeaMessage *received) override;
    QStringList getGroupSentences() override;

    virtual bool isGroupComplete();
    virtual QString getPartKey(NmeaMessage *part) = 0;
    virtual QString getGroupKey(NmeaMessage *part);
    // The stored sentence object, still the handler's, or null.
    virtual NmeaMessage *findPart(const QString &key);

    // Takes ownership of part.
    void addPart(NmeaMessage *part);
    int storedPartCount() const { return m_currentParts.size(); }
    QList<NmeaMessage *> getLiveParts() const;
    void clearCurrentParts();
    void snapshotCompletedGroup();

    bool isKeepCompleted() const { return m_keepCompleted; }
    void setKeepCompleted(bool keepCompleted) { m_keepCompleted = keepCompleted; }
    int getPartLifetime() const { return m_partLifetime; }
    void setPartLifetime(int lifetime) { m_partLifetime = lifetime; }

signals:
    void sentenceComplete();

private slots:
    void incrementValidityCounters();

private:
    // With keep-completed set, lookups and output use the completed copy.
    const QList<NmeaSentencePart> &answeringParts() const;
    static void deleteParts(QList<NmeaSentencePart> &parts);
    static void ageParts(QList<NmeaSentencePart> &parts);

    QString m_currentGroupKey;
    bool m_keepCompleted = false;
    QList<NmeaSentencePart> m_currentParts;
    QList<NmeaSentencePart> m_completedParts;
    int m_partLifetime = 10;
};
