#pragma once

#include "settings/validatedobject.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class ESHistoryPoint;
class SignalEmitter;

// Base of every settings and data object: identity (object name, id, type
// header), settings text in both directions, file persistence and class-info
// defaults. Settings are Qt properties, each described by the class-info entry
// at its position; child settings objects are read-only pointer properties
// named like the child's object name, declared after the plain values.
class SerializableClass : public ValidatedObject
{
    Q_OBJECT

public:
    // Per object: property names that a default or file operation leaves alone;
    // an empty list skips the object and everything below it.
    using ExclusionMap = QMap<SerializableClass *, QStringList>;

    explicit SerializableClass(QObject *parent = nullptr,
                               const QString &objectName = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only; it throws like the
    // placeholder name does.
    SerializableClass(const SerializableClass &other);

    int getId() const { return id; }
    QString getTypeHeader() const { return typeHeader; }
    QString getDirectory() const { return directory; }
    QString getFileName() const { return fileName; }

    // Where settings objects keep their files: "Setup_Files/" + product + "/".
    static QString settingsDirectory();

    // The settings hub: setup and runtime objects emit their outgoing texts on it.
    static SignalEmitter *signalEmitter();

    virtual void setCustomDefaults();
    virtual qint64 receivedTimestamp(const QString &name) const;
    virtual void setReceivedTimestamp(const QString &name, qint64 stamp);
    virtual QString timestampTag() const;
    virtual QString serialize();
    virtual void writeToFile(const QString &directory);
    virtual void readFromFile(const QString &directory, const QStringList &excluded);
    virtual bool deserializeSingleProperty(const QString &text);
    virtual QString serializeSingleProperty(const QString &name, const QVariant &value);
    virtual QString serializeSingleProperty(const QString &name);
    virtual QString serializeAndSend(const QStringList &destinationSfis);
    virtual bool deserialize(const QString &text);
    virtual void writeAllChildrenToFiles(const QString &directory);
    virtual void readAllChildrenFromFiles(const QString &directory, const ExclusionMap &exclusions);

    void emitAllPropertyNotifySignals();

    bool deserializeTokens(QStringList &tokens, int depth);
    SerializableClass *applySingleProperty(const QString &text, bool &set);
    bool applyFileText(const QString &text, const QStringList &excluded);
    // Writes one value of this object by name, as a file or a single-property
    // text gives it; an empty value marks the property invalid. False when
    // nothing was set.
    bool applyValue(const QString &name, const QString &value);
    // Why a settings file could not keep this text so that it reads back as it
    // was; empty when it can. Text values of objects with a file are refused
    // for it, so that the loader and the saver agree.
    static QString fileRefusal(const QString &text);

    void saveToFile();
    void writeAllToFiles();
    // The objects at or below this one that writeAllToFiles writes a file of, in its order.
    QList<SerializableClass *> leavesWithFiles();
    // The bytes writeToFile puts in the file.
    QByteArray fileContent();
    void readAllFromFiles(const ExclusionMap &exclusions);
    void setDefaultValuesFromClassInfo(const QStringList &excluded);
    void setDefaultValuesFromClassInfo_RecursivelyForAllChildren(const ExclusionMap &exclusions);

    static QString serializeIntList(const QList<int> &list);
    static QString serializeStringList(const QStringList &list);
    static QString serializeObjectList(const QList<SerializableClass *> &list);
    static QString serializeHistoryPointList(const QList<ESHistoryPoint *> &list);

    // The settings object a property value holds, or none.
    static SerializableClass *objectFromValue(const QVariant &value);

    // Where the values being applied come from while it lives: a sender's SFI
    // or a file's path, named in the lines about refused values and unknown
    // names. The innermost one counts.
    class ValueOrigin
    {
    public:
        enum Kind { Sender, File };
        ValueOrigin(Kind kind, const QString &name);
        ~ValueOrigin();
        ValueOrigin(const ValueOrigin &) = delete;
        ValueOrigin &operator=(const ValueOrigin &) = delete;

        // " from SD0105", " in Setup_Files/...": empty when no origin is known.
        static QString phrase();
        // The log limiter's source for a line about this setting: the origin, then the setting.
        static QString sourceOf(const QString &setting);
        // Whether the values being applied now came in a text from another unit.
        static bool isFromSender();
        // Whether they are what a settings file holds.
        static bool isFromFile();
        // The log limiter's kind for a line about such values: a settings
        // file's own, so that what files say as the unit starts leaves room
        // for what senders cause.
        static QString kind(const QString &kind);
        // The log limiter's source for a line about a received name: the
        // origin alone, so that a sender's names, however many, are one source.
        static QString source();

    private:
        const ValueOrigin *m_outer;
        Kind m_kind;
        QString m_name;
    };

protected:
    // The single-property text without sending or saving.
    QString buildSinglePropertyText(const QString &name, const QVariant &value) const;
    // Text of a plain value in a whole-object text: doubles through single
    // precision with two decimals, else the standard conversion.
    static QString valueText(const QVariant &value);
    // The ";"-joined text of an int or string list value; false for other values.
    static bool listText(const QVariant &value, QString &text);
    // Writes a received value text into the property. A value that its type
    // does not hold exactly leaves the property and its validity flag as they
    // were, and says so.
    bool writeValueText(const QString &name, const QString &value);
    // Why a value that the property's type holds must still be refused; empty
    // to accept it.
    virtual QString refusalOf(const QString &name, const QVariant &value) const;
    // A received text, a settings file or the default has just written the
    // setting: none of them is a change this unit made itself.
    virtual void valueTaken(const QString &name);
    // One line, limited per kind and origin whatever the name, for a name in
    // a received text that this object does not have.
    void reportUnknownName(const QString &name) const;
    bool hasSettingsParent() const;
    int nestingNumber() const;

    int id = 0;
    QString typeHeader;
    QString directory;
    QString fileName;
};
