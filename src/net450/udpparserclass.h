#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

// The sentence datagram of the bridge network: "UdPbC", a NUL, then lines of
// one TAG block and one sentence each. Only class-level operations, no state.
//
// A TAG text is one TAG block as cut from a line: its fields, "*" and the
// checksum, without the backslashes. The message tag of a datagram is the g
// value of its last TAG block, "-" and the n value of its first; sender and
// receiver compute it from the same bytes and key acknowledgements by it.
// Fields are read only inside TAG blocks: a sentence's text may hold "n:",
// "d:" or "t:pvrlack" as plain text.
class UdpParserClass : public QObject
{
    Q_OBJECT

public:
    UdpParserClass() = delete;

    static constexpr int MaxDatagramSize = 1460;
    static constexpr int HeaderSize = 6;
    static const QString &headerText();

    // Puts the token's first five characters (a missing or non-Latin-1 one as
    // a zero byte) and a NUL in front: always six bytes.
    static void addHeader(QByteArray &datagram, const QString &token);

    // The TAG text, starting with "\" and without "*" and checksum. A text tag
    // that is empty or "noTag" writes no "t:"; clusters only with destinations.
    static QString formatTagBlock(const QString &source_sfi, const QStringList &destination_sfis,
                                  int sentence_number, int sentence_count, const QString &text_tag,
                                  int group_id, int line_count);
    static QString formatTagBlockWithClusters(const QString &source_sfi,
                                              const QStringList &destination_sfis,
                                              int sentence_number, int sentence_count,
                                              const QString &text_tag, int group_id,
                                              int line_count, const QString &destination_cluster,
                                              const QString &source_cluster);

    // Field checks of one TAG text; each failure writes a debug line, limited
    // per kind of failure and per sender: `sender` names it, else the tag's
    // own source field does.
    // Source: 0, -1 no field, -2 no end, -3 not six characters.
    static int checkSourceTag(const QString &tag, const QString &sender = QString());
    // Line count: 0, -1 no field, -2 no end, -3 not an integer, -4 outside 1 to 999.
    static int checkLineTag(const QString &tag, const QString &sender = QString());
    // Destinations: 1 none, 0 all sound, -2 no end, -3 one not six characters.
    static int checkDestinationTags(const QString &tag, const QString &sender = QString());
    // Clusters: 0, -1 no field (silently), -2 no end, -3 over 15 characters.
    static int checkDestinationCluster(const QString &tag, const QString &sender = QString());
    static int checkSourceCluster(const QString &tag, const QString &sender = QString());

    // The same checks on the last TAG block of a datagram. Without one, the
    // source and line checks write what the datagram begins with.
    static int checkDatagramSourceTag(const QByteArray &datagram);
    static int checkDatagramLineTag(const QByteArray &datagram);
    static int checkDatagramDestinationTags(const QByteArray &datagram);
    static int checkDatagramDestinationCluster(const QByteArray &datagram);
    static int checkDatagramSourceCluster(const QByteArray &datagram);
    // -1 source, -2 destinations, -3 line count failed; else 0.
    static int checkDatagramTags(const QByteArray &datagram);

    // Reading a received datagram; a failed check gives a null or empty result.
    static QString getLastTagBlock(const QByteArray &datagram);
    static QString getSourceSfi(const QByteArray &datagram);
    // Only the first line's destinations count.
    static QStringList getDestinations(const QByteArray &datagram);
    static QString getDestinationCluster(const QByteArray &datagram);
    static QString getSourceCluster(const QByteArray &datagram);
    static QString getLineCount(const QByteArray &datagram);
    static QString getMessageTag(const QByteArray &datagram);
    static QString getAcknowledgedMessageTag(const QByteArray &datagram);

    static bool isAcknowledgement(const QByteArray &datagram);
    static bool isUnitToUnit(const QByteArray &datagram);
    static bool isAddressedTo(const QByteArray &datagram, const QString &sfi);
    static bool isSourceInList(const QByteArray &datagram, const QStringList &sfis);
    // -1 not addressed to own_sfi; 0 addressed, source accepted; -2 source not accepted.
    static int filterDatagram(const QByteArray &datagram, const QString &own_sfi,
                              const QStringList &accepted_sources);
    // Every TAG block (a part holding "n:" that does not begin with "$" or
    // "!", as a sentence does) has a sound checksum or none.
    static bool verifyTagChecksums(const QByteArray &datagram);

    // Drops every "d:" field of that SFI and corrects the TAG checksums.
    static void removeDestination(QByteArray &datagram, const QString &sfi);
    // The datagram addressed to the SFI on every line; unchanged when it has
    // destinations already; empty when a TAG block lacks "n:".
    static QByteArray addDestination(const QByteArray &datagram, const QString &sfi);
};
