/*
 * Checks a typed password against a stored PBKDF2 hash. load() fills the stored text from the
 * defaults and the file, and matches() parses it, derives a digest from the typed password with
 * the same salt and iteration count, and compares the two. hashPassword() writes the form that
 * parseHash() reads, so the two have to change together.
 */
#include "widgets/accesspasswordsetup.h"

#include "presentation/propertydescription.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QPasswordDigestor>
#include <QStringList>

namespace {
const QString hashPrefix = QStringLiteral("pbkdf2-sha256");
// hashPassword() does not apply these limits itself; a hash made with a count outside them is
// refused by parseHash().
const int minimumIterations = 10000;
// A file must not be able to stall the panel for minutes.
const int maximumIterations = 10000000;
const int saltBytes = 16;
const int digestBytes = 32;

struct ParsedHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

// The result is written only after every check has passed, so a refused text leaves *parsed
// untouched.
bool parseHash(const QString &text, ParsedHash *parsed)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 4 || parts.at(0) != hashPrefix)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < minimumIterations || iterations > maximumIterations)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray digest = QByteArray::fromHex(parts.at(3).toLatin1());
    // fromHex skips characters that are no hex digits, so the text lengths are checked as well: 34
    // characters with two stray ones would still decode to 16 bytes.
    if (salt.size() != saltBytes || digest.size() != digestBytes || parts.at(2).size() != 2 * saltBytes
        || parts.at(3).size() != 2 * digestBytes)
        return false;
    parsed->iterations = iterations;
    parsed->salt = salt;
    parsed->digest = digest;
    return true;
}

// Every byte is compared even after a difference, so the time taken does not tell how many leading
// bytes agree.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}
} // namespace

AccessPasswordSetup::AccessPasswordSetup(QObject *parent)
    : LocalSerializableClass(parent, QStringLiteral("AccessPasswordSetup"))
{
}

void AccessPasswordSetup::load()
{
    setDefaultValuesFromClassInfo(QStringList());
    if (QFile::exists(directory + fileName))
        readFromFile(directory, QStringList());
    else
        saveToFile();
}

// The form of the text is not checked here but in matches().
void AccessPasswordSetup::setAccessPasswordHash(const QString &value)
{
    m_accessPasswordHash = value;
    emit AccessPasswordHashChanged(value);
}

// The default is cut out of the class info, from after the key up to the next space, so it must
// not contain a space itself.
QString AccessPasswordSetup::defaultAccessPasswordHash()
{
    const QString description = PropertyDescription::classInfoText(&staticMetaObject, QStringLiteral("AccessPasswordHash"));
    const QString key = QStringLiteral("defaultValue=");
    const int at = description.indexOf(key);
    return at < 0 ? QString() : description.mid(at + key.size()).section(QLatin1Char(' '), 0, 0);
}

QString AccessPasswordSetup::hashPassword(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray digest = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                                                 iterations, digestBytes);
    return hashPrefix + QLatin1Char(':') + QString::number(iterations) + QLatin1Char(':')
        + QString::fromLatin1(salt.toHex()) + QLatin1Char(':') + QString::fromLatin1(digest.toHex());
}

bool AccessPasswordSetup::matches(const QString &password) const
{
    ParsedHash parsed;
    if (!parseHash(m_accessPasswordHash, &parsed)) {
        qWarning() << "AccessPasswordSetup: the stored access password is no valid hash; the default is used";
        // With no readable default either, every password is refused.
        if (!parseHash(defaultAccessPasswordHash(), &parsed))
            return false;
    }
    const QByteArray digest = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                                 parsed.salt, parsed.iterations, digestBytes);
    return equalInConstantTime(digest, parsed.digest);
}
