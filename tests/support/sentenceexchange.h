#pragma once

#include "nmea/port.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class ESCommunicationsSetup;
class ExternalNmeaController;
class TmpPortsSetupAdapter;

// Feeds sentences through the real receive pipeline, with the process's own
// handler registry, and records every sentence the handlers ask to send. The
// port sentence setup is a fresh one with its defaults; the caller keeps the
// working directory (TestWorkDir).
class SentenceExchange : public QObject
{
    Q_OBJECT

public:
    struct Sent
    {
        QString type;
        QString sentence;
        Port port;
    };

    SentenceExchange();
    ~SentenceExchange() override;

    // body is the sentence between "$" and "*"; it is framed with its checksum.
    void receive(const QString &body, const QString &sourceSfi = QStringLiteral("SD0105"), Port port = UDP);
    static QString framed(const QString &body);

    // Complete sentences in the order requested, each once per port.
    QList<Sent> sent() const { return m_sent; }
    QStringList sentences() const;
    QStringList sentencesOfType(const QString &type) const;
    // Sentences sent together as one list, in the order of the lists.
    QList<QStringList> lists() const { return m_lists; }
    void clear();

    ExternalNmeaController *controller() const { return m_controller.get(); }

private:
    std::unique_ptr<ESCommunicationsSetup> m_communications;
    std::unique_ptr<TmpPortsSetupAdapter> m_adapter;
    std::unique_ptr<ExternalNmeaController> m_controller;
    QList<Sent> m_sent;
    QList<QStringList> m_lists;
};
