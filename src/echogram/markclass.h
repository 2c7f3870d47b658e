#pragma once

#include "settings/serializableclass.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The event-mark message object: receives the "Type_Mark" texts of marks made
// on the junction box (alarms, manual marks, transducer setting changes),
// rewrites the mark data into the label to show, works out the echo channel
// (-1 for every channel) and announces the mark with markReceived.
class MarkClass : public SerializableClass
{
    Q_OBJECT
    Q_PROPERTY(QString Date READ getDate WRITE setDate NOTIFY DateChanged)
    Q_PROPERTY(QString Time READ getTime WRITE setTime NOTIFY TimeChanged)
    Q_PROPERTY(QString Depth READ getDepth WRITE setDepth NOTIFY DepthChanged)
    Q_PROPERTY(QString MarkData READ getMarkData WRITE setMarkData NOTIFY MarkDataChanged)

public:
    explicit MarkClass(QObject *parent = nullptr, const QString &name = QStringLiteral("MarkObject"));
    MarkClass(const MarkClass &other);

    // "dd-MM-yyyy"
    QString getDate() const { return m_date; }
    void setDate(const QString &value);
    // "hh-mm-ss"
    QString getTime() const { return m_time; }
    void setTime(const QString &value);
    QString getDepth() const { return m_depth; }
    void setDepth(const QString &value);
    // As received, then the label to show.
    QString getMarkData() const { return m_markData; }
    void setMarkData(const QString &value);

    // The moment a mark names, its Date and Time as sent: a reading of the
    // clock it was made by, with no zone (held as UTC); invalid unless both
    // are a date and a time.
    static QDateTime madeAt(const QString &date, const QString &time);

    QString serializeAndSend(const QStringList &destinationSfis) override;
    // Emits markReceived whatever the result, which is the base's.
    bool deserialize(const QString &text) override;

    virtual void extensionHook26();
    virtual void extensionHook27();

signals:
    void DateChanged(QString value);
    void TimeChanged(QString value);
    void DepthChanged(QString value);
    void MarkDataChanged(QString value);
    void markReceived(int channel, QString mark_data, QDateTime date_time, QString depth);

private:
    bool decodeMarkData(const QString &text, int &channel);
    void decodeSettingChange(const QString &received, int &channel);

    QString m_date;
    QString m_time;
    QString m_depth;
    QString m_markData;
};

Q_DECLARE_METATYPE(MarkClass)
