#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QString>

// The token every history file starts with.
extern const QString historyFileToken;

// Scoped: other enumerations of the system have a None too.
enum class HistoryHeaderCheck : int {
    None = 0,
    WrongToken = 1,
    WrongMajorVersion = 2,
    WrongMinorVersion = 3
};

// The versioned header of every history file, followed in the file by the
// list of samples.
class HistoryFileHeader
{
public:
    static constexpr qint32 currentMajorVersion = 3;
    static constexpr qint32 currentMinorVersion = 1;

    HistoryFileHeader();
    HistoryFileHeader(int channel, quint32 ordinalNumber);

    int channel() const { return m_channel; }
    quint32 ordinalNumber() const { return m_ordinalNumber; }
    QDateTime firstTime() const { return m_firstTime; }
    QDateTime lastTime() const { return m_lastTime; }
    QString token() const { return m_token; }
    int majorVersion() const { return m_majorVersion; }
    int minorVersion() const { return m_minorVersion; }

    void setOrdinalNumber(quint32 ordinalNumber) { m_ordinalNumber = ordinalNumber; }
    void incrementOrdinalNumber() { ++m_ordinalNumber; }
    void setTimes(const QDateTime &first, const QDateTime &last);

    // "_n00012_ch1_utc2020_Jan_05-14_03_59"
    QString fileNameSuffix() const;
    HistoryHeaderCheck check() const;
    static QString checkResultText(HistoryHeaderCheck result);

    friend QDataStream &operator<<(QDataStream &stream, const HistoryFileHeader &header);
    friend QDataStream &operator>>(QDataStream &stream, HistoryFileHeader &header);

private:
    QString m_token;
    qint32 m_majorVersion = 0;
    qint32 m_minorVersion = 0;
    qint32 m_channel = 0;
    quint32 m_ordinalNumber = 0;
    QDateTime m_firstTime;
    QDateTime m_lastTime;
};
