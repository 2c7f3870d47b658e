#pragma once

#include "settings/localserializableclass.h"

// The access password of protected settings, kept as a salted hash in a file
// of its own on this unit and never sent.
class AccessPasswordSetup : public LocalSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("AccessPasswordHash",
                "type=value name=AccessPasswordHash isNumeric=false isLocal=true defaultValue=pbkdf2-sha256:20000:f2a92fdfb05a50685b067a7b1242b961:6311b24120b27a4b5cb09582d1a1ee227b1d4660fa8e5769881cd58ea131e254")
    Q_PROPERTY(QString AccessPasswordHash READ getAccessPasswordHash WRITE setAccessPasswordHash NOTIFY
                   AccessPasswordHashChanged)

public:
    explicit AccessPasswordSetup(QObject *parent = nullptr);

    // The defaults, then the file; a missing file is written with the defaults.
    void load();

    const QString &getAccessPasswordHash() const { return m_accessPasswordHash; }
    void setAccessPasswordHash(const QString &value);
    // The hash the unit ships with.
    static QString defaultAccessPasswordHash();

    // "pbkdf2-sha256:" iterations ":" salt hex ":" digest hex of a password.
    static QString hashPassword(const QString &password, const QByteArray &salt, int iterations);
    // Whether the password matches the stored hash; a stored text of another
    // form is logged and the default hash is used instead.
    bool matches(const QString &password) const;

signals:
    void AccessPasswordHashChanged(QString value);

private:
    QString m_accessPasswordHash;
};
