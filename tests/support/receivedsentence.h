#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class NmeaMessage;
class QObject;

// A sentence as the receive path hands it to a handler: created from talker
// and formatter, its fields parsed and its arrival port set. Null when the
// factory has no class or the fields are refused.
std::unique_ptr<NmeaMessage> receivedSentence(const QString &talker, const QString &formatter,
                                              const QString &fields,
                                              const QString &port = QStringLiteral("UDP"));

// The same from "$" talker formatter "," fields, without checksum; the
// talker is taken as two letters.
std::unique_ptr<NmeaMessage> receivedSentenceText(const QString &sentence,
                                                  const QString &port = QStringLiteral("UDP"));

// Names of a sentence's or holder's fields that are valid, in name order.
QStringList validFields(const QObject *holder);
