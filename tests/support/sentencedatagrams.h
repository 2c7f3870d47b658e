#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Builds sentence datagrams for tests and reads the datagram fixture files.
namespace SentenceDatagrams {

// "\", the TAG text, "*", its checksum, "\" and the sentence (Latin-1).
QByteArray line(const QString &tag, const QString &sentence);
// "UdPbC", a NUL and the lines.
QByteArray datagram(const QByteArrayList &lines);
// A sentence with "$", its checksum and CR LF around the body.
QString sentence(const QString &body);
// Fixture notation: <NUL>, <CR> and <LF> for the control bytes.
QByteArray fromNotation(const QString &text);

struct FixtureDatagram
{
    QByteArray bytes;
    QMap<QString, QString> expected;
};

struct FixtureGroup
{
    QString name;
    QList<FixtureDatagram> datagrams;
    QStringList delivered;
    QStringList acknowledged;
    int deliveredType = -1;
    int reported = 0;
};

QList<FixtureGroup> readFixtures(const QString &path);

} // namespace SentenceDatagrams
