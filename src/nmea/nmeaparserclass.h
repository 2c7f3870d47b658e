#pragma once

#include "nmea/nmeagroupinfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Carries settings texts between the units of the family: cuts a text into
// "PVRLAVG" sentences and rebuilds it from a received group of them.
class NmeaParserClass : public QObject
{
    Q_OBJECT

public:
    explicit NmeaParserClass(QObject *parent = nullptr);

    // What keeps a received sentence from carrying its piece of a settings
    // text: a control character, or no whole "$" sentence with a matching
    // checksum and an address.
    enum class Damage { None, ControlCharacters, Broken };
    static Damage damageOf(QStringView sentence);
    // The piece of a settings text that a sound sentence carries: what
    // follows its address, up to its checksum.
    static QStringView pieceOf(QStringView sentence);
    // The settings text that sound sentences carry, in their order.
    static QString textOf(const QStringList &sentences);

    QStringList getNmeaList() const { return m_nmeaList; }
    void setNmeaList(const QStringList &list) { m_nmeaList = list; }
    QString getReceivedData() const { return m_receivedData; }
    void setReceivedData(const QString &data) { m_receivedData = data; }
    QStringList getSpareList() const { return m_spareList; }
    void setSpareList(const QStringList &list) { m_spareList = list; }
    QString getSentData() const { return m_sentData; }
    void setSentData(const QString &data) { m_sentData = data; }
    QString getLocalFormatter() const { return m_localFormatter; }
    void setLocalFormatter(const QString &formatter) { m_localFormatter = formatter; }
    QString getReceivedFormatter() const { return m_receivedFormatter; }
    void setReceivedFormatter(const QString &formatter) { m_receivedFormatter = formatter; }

signals:
    // A rebuilt settings text, the SFI of the unit that sent it and the
    // text's place in what that unit sent (-1 when unknown).
    void dataReceived(QString data, QString source_sfi, qint64 order);
    void nmeaListReadyToBeSent(NmeaGroupInfo group);
    // A received group that was not whole; its text was dropped. The settings
    // dispatcher asks for the peer's setup again, since the peer will not
    // resend acknowledged datagrams by itself.
    void dataDropped();

public slots:
    QString nmeaListToData(NmeaGroupInfo nmea_list);
    NmeaGroupInfo dataToNmeaList(QString data, QString local_formatter = QStringLiteral("PVRLMMM"));

private:
    QStringList m_nmeaList;
    QString m_receivedData;
    QStringList m_spareList;
    QString m_sentData;
    QString m_localFormatter;
    QString m_receivedFormatter;
};
