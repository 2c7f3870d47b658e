#pragma once

#include "nmea/nmeafieldtable.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

class NmeaMessage;
class QValidator;
class ValidatedProperty;

// Makes a new sentence object of one class, without parent; the caller owns it.
using MessageCreator = NmeaMessage *(*)(const QString &talker);

// Base of every sentence class. A sentence class passes its formatter and
// builds its fields from its field table:
//
//     MsgDpt::MsgDpt(const QString &talker, QObject *parent)
//         : NmeaMessage(talker, QStringLiteral("DPT"), parent)
//     {
//         static const NmeaFieldTable table{
//             {"DepthBlwTransducer", "type=float sendDecimals=2"},
//             {"Offset", "type=float sendDecimals=2"},
//         };
//         initializeFields(table);
//     }
//
// Each field is then a property of the object holding its ValidatedProperty*.
class NmeaMessage : public QObject
{
    Q_OBJECT

public:
    NmeaMessage(const QString &talker, const QString &formatter, QObject *parent = nullptr);

    // Builds the fields of a sentence object or a data holder from a table, as
    // children of object and properties of it under their names. Returns them
    // in field order.
    static QVector<ValidatedProperty *> initializeProperties(QObject *object, const NmeaFieldTable &table);
    static QValidator *createValidator(const QString &type, const QString &validatorText);

    // 0, FieldLengthError (4) or InvalidValueError (6); stops at the first bad field.
    virtual int deserializeParamaters(const QString &fields);
    // The same for a piece of a longer text, kept in the room of the object's
    // earlier fields text where nobody else holds it.
    int deserializeFields(QStringView fields);
    // The fields text: the received one unchanged, else the formatted fields.
    virtual QString serialize();

    QString getSentence();
    QString getCompleteSentence();

    // The fields text as received or as set for pass-through output.
    QString getFieldsText() const { return m_fieldsText; }
    void setFieldsText(const QString &fields) { m_fieldsText = fields; }

    QString getTalker() const { return m_talker; }
    QString getFormatter() const { return m_formatter; }
    QString getPort() const { return m_port; }
    void setPort(const QString &port) { m_port = port; }
    QString getSourceSfi() const { return m_sourceSfi; }
    void setSourceSfi(const QString &sfi) { m_sourceSfi = sfi; }
    // Who sent a received sentence: its source SFI, else its port (empty when
    // neither is known).
    QString senderName() const;
    // Writes a line that this received sentence caused; a sender repeating it
    // is summed up per kind and sender instead. True when the line was written.
    bool logReceived(const QString &kind, const QString &line) const;
    QString getDestinationCluster() const { return m_destinationCluster; }
    void setDestinationCluster(const QString &cluster) { m_destinationCluster = cluster; }
    QString getSourceCluster() const { return m_sourceCluster; }
    void setSourceCluster(const QString &cluster) { m_sourceCluster = cluster; }

    // Back to the state the class's constructor leaves an object in: fields
    // at their construction state (the field objects it built, under their
    // properties), no fields text, no origin, and the class's own values
    // cleared. The talker stays; so the object serves one talker only.
    void resetToConstruction();

    // Other must have the same fields (the same class); else nothing is copied.
    void copyFieldsFrom(NmeaMessage *other);
    void setAllFieldsNotNull(bool notNull);

    // Fields by index from 0 (field 1 of the sentence) and by name.
    int fieldCount() const { return m_fields.size(); }
    ValidatedProperty *field(int index) const { return m_fields.value(index); }
    QByteArray fieldName(int index) const;
    ValidatedProperty *field(const QByteArray &name) const;
    const NmeaFieldTable *fieldTable() const { return m_table; }

    static NmeaMessage *createMessage(const QString &talker, const QString &formatter);
    // What createMessage builds with; null when no class is registered.
    static MessageCreator creatorFor(const QString &talker, const QString &formatter);
    static QHash<QString, MessageCreator> &standardMessageCreators();
    static QHash<QString, MessageCreator> &proprietaryMessageCreators();

protected:
    // Run once by the constructor of the class that declares the fields.
    void initializeFields(const NmeaFieldTable &table);
    // A class that keeps values of its own, besides its fields, clears them
    // here as its constructor leaves them.
    virtual void resetOwnValues() {}
    // Keeps the field list in step when a field property is written by name.
    bool event(QEvent *event) override;

private:
    // The debug lines of a field that refused its received text.
    void logFieldError(const char *what, int index) const;

    QString m_fieldsText;
    // Room for the fields text of received sentences; see deserializeFields.
    QString m_fieldsBuffer;
    const QString m_talker;
    const QString m_formatter;
    QString m_port;
    QString m_sourceSfi;
    QString m_destinationCluster;
    QString m_sourceCluster;
    const NmeaFieldTable *m_table = nullptr;
    QVector<ValidatedProperty *> m_fields;
    // The field objects the constructor built; shares m_fields's list until a
    // field property is written with another object.
    QVector<ValidatedProperty *> m_builtFields;
};
