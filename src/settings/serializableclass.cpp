/*
 * Turns the Qt properties of a tree of settings objects into comma-separated name=value texts and
 * back, for messages and for one file per leaf object. Received texts come in through
 * deserialize() or applySingleProperty(), where ReceivedOrder and timestamps may hold a value
 * back; file texts come in through fileValues() and applyValue() with no such order. Both ways end
 * in writeValueText(), which checks, writes and logs. A thread-local chain of ValueOrigin objects
 * tells the log lines where a value came from. Property order matters: it fixes the order of the
 * text and ties each default to its property.
 */
#include "settings/serializableclass.h"

#include "app/applicationclock.h"
#include "app/filesaver.h"
#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "history/eshistorypoint.h"
#include "net450/receivedtext.h"
#include "settings/receivedorder.h"
#include "settings/settingsfilewriter.h"
#include "settings/signalemitter.h"
#include "settings/valueacceptance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTextCodec>

namespace {

// The nesting number follows directly in a text: a child of the outermost object is announced by
// "SerializableClass1=name", a child of that one by "SerializableClass2=name".
const QString ObjectTokenKey = QStringLiteral("SerializableClass");
const QString ObjectListKey = QStringLiteral("SerClassList");

// Properties from index 1 on; index 0 (objectName) is the object's key and is
// never written or read as a value.
int settingsPropertyIndex(const QObject *object, const QString &name)
{
    const int index = object->metaObject()->indexOfProperty(name.toLatin1().constData());
    return index >= 1 ? index : -1;
}

// Decides whether commas may belong to a value. List items are joined with ";", so a comma inside
// a value is expected for text properties alone.
bool isTextProperty(const QObject *object, int index)
{
    return object->metaObject()->property(index).userType() == QMetaType::QString;
}

// Texts go unescaped, so a text value that held "," arrives cut into pieces
// without "="; the pieces that follow a value belong to it.
void joinValuePieces(QStringList &tokens, QString &value)
{
    // "name=a,b" arrives as "name=a" and "b" and becomes "a,b" again. The pieces are taken off the
    // list, so the caller's next token is one with "=" or there is none.
    while (!tokens.isEmpty() && !tokens.first().contains(QLatin1Char('=')))
        value += QLatin1Char(',') + tokens.takeFirst();
}

// Far more than the largest settings text; a file this big is none.
const qint64 MaxSettingsFileBytes = 1024 * 1024;

// One pair as it stands in the file: the value is not converted yet, and the key may name no
// property of the object.
struct FileValue
{
    QString key;
    QString value;
};

// The key and value pairs of a settings file's text. `problem`, when given,
// gets the first thing in it that the writer never writes: no text where the
// object has values, a header of another type, a token without "=" that is
// not a piece of a text value.
QList<FileValue> fileValues(const SerializableClass *object, const QString &text, QString *problem)
{
    QList<FileValue> values;
    const auto note = [problem](const QString &what) {
        if (problem && problem->isEmpty())
            *problem = what;
    };
    // An empty file is normal only for an object that has no property besides its object name.
    if (text.isEmpty()) {
        if (object->metaObject()->propertyCount() > 1)
            note(QStringLiteral("empty"));
        return values;
    }
    const QStringList tokens = text.split(QLatin1Char(','));
    // True while the last pair belongs to a text property. It is set only after a pair was
    // appended, so values.last() exists wherever a piece is joined.
    bool inText = false;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        const int equals = token.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            // The writer writes name "=" value and no mark: all after the
            // first "=" is the value, which may hold "=" itself.
            const QString key = token.left(equals);
            // "name=a=b" gives the key "name" and the value "a=b".
            values.append({key, token.mid(equals + 1)});
            const int index = settingsPropertyIndex(object, key);
            inText = index >= 0 && isTextProperty(object, index);
        } else if (i == 0 && token.startsWith(QLatin1String("Type_"))) {
            // Accepted as a header in first place only; further on, a token that starts with
            // "Type_" is treated like any other without "=".
            if (token != object->getTypeHeader())
                note(QStringLiteral("the header of another type"));
        } else if (inText) {
            values.last().value += QLatin1Char(',') + token;
        } else {
            // The token is dropped and reading goes on, so the values around it still reach the
            // object.
            note(QStringLiteral("a token without \"=\""));
        }
    }
    return values;
}

// Names the object does not have are passed over without a log line. When a key occurs twice both
// values are applied in turn, so the later one stands if it is accepted.
void applyFileValues(SerializableClass *object, const QList<FileValue> &values, const QStringList &excluded)
{
    // Covers what the writes set off as well: while this is the innermost order, admits() lets
    // values through even if a received text led to the reading. The enclosing order returns when
    // the function ends.
    const ReceivedOrder fromNoSender;
    for (const FileValue &value : values) {
        if (!excluded.contains(value.key) && settingsPropertyIndex(object, value.key) >= 0)
            object->applyValue(value.key, value.value);
    }
}

// The text of a settings file without what surrounds the writer's one line:
// leading white space and a line break at the end. White space at the end of
// a value is the value's.
QString withoutSurroundings(const QString &text)
{
    // " Type_X,a=b " followed by a line break becomes "Type_X,a=b ": the space after b stays. A
    // text of nothing but white space becomes empty.
    int begin = 0;
    while (begin < text.size() && text.at(begin).isSpace())
        ++begin;
    int end = text.size();
    while (end > begin && (text.at(end - 1) == QLatin1Char('\n') || text.at(end - 1) == QLatin1Char('\r')))
        --end;
    return text.mid(begin, end - begin);
}

// Decodes a settings file as the writer encodes it; returns why the bytes are
// no settings text, or nothing.
QString decodeFileText(const QByteArray &bytes, QString &text)
{
    // The state counts bytes that do not decode; without it they would turn into replacement
    // characters unnoticed. The text is filled in even when a problem is returned, and
    // readFromFile() still takes values from it.
    QTextCodec::ConverterState state;
    text = QTextCodec::codecForLocale()->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0)
        return QStringLiteral("bytes that are no text");
    for (const QChar c : qAsConst(text)) {
        // Tabs and line breaks count as white space and pass here; other control characters, zero
        // bytes among them, mark the file as damaged.
        if (c.category() == QChar::Other_Control && !c.isSpace())
            return QStringLiteral("control characters");
    }
    return QString();
}

// An empty result means the file could not be read. An empty file still has a digest of 20 bytes,
// so the two cases stay apart.
QByteArray digestOfFile(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QByteArray();
    return hash.result();
}

// A copy of the file kept aside earlier with the same bytes; empty when none.
QString keptCopyOf(const QString &path)
{
    const QFileInfo info(path);
    const QFileInfoList copies = info.dir().entryInfoList({info.fileName() + QStringLiteral(".damaged-*")},
                                                          QDir::Files | QDir::NoSymLinks);
    QByteArray digest;
    for (const QFileInfo &copy : copies) {
        // Sizes are compared first, and the file's own digest is computed only once a copy of
        // equal size turns up, so mostly nothing has to be read.
        if (copy.size() != info.size())
            continue;
        if (digest.isNull())
            digest = digestOfFile(path);
        // Two unreadable files both give an empty digest; the check keeps that from counting as
        // equal content.
        if (!digest.isEmpty() && digestOfFile(copy.filePath()) == digest)
            return info.dir().filePath(copy.fileName());
    }
    return QString();
}

// Settings files are replaced at every save; a damaged one is moved aside
// first, so that what it held can still be looked at. The same damage met
// again (a file that comes back as it was) is kept once, not at every start.
void reportDamagedFile(const QString &path, const QString &problem, bool keepAside)
{
    QString line = QStringLiteral("Damaged settings file ") + path + QStringLiteral(" (") + problem
        + QLatin1Char(')');
    // Without keepAside the file is only reported and stays where it is.
    if (keepAside) {
        QFile file(path);
        const QString earlier = keptCopyOf(path);
        if (!earlier.isEmpty()) {
            // The same bytes are already kept under another name, so the file is removed instead
            // of being renamed to a second copy.
            if (file.remove())
                line += QStringLiteral(", already kept as ") + earlier;
            else
                line += QStringLiteral(", kept as ") + earlier + QStringLiteral(", could not be removed: ")
                    + file.errorString();
        } else {
            // The C locale keeps the digits of the time stamp the same whatever the system's
            // language. The stamp has a resolution of one second.
            const QString stem = path + QStringLiteral(".damaged-")
                + QLocale::c().toString(ApplicationClock::recordUtc(), QStringLiteral("yyyyMMdd-HHmmss"));
            QString kept = stem;
            // A second file kept within the same second gets "-2", the next "-3". A free name is
            // needed because QFile::rename() does not overwrite an existing file.
            for (int n = 2; QFile::exists(kept); ++n)
                kept = stem + QLatin1Char('-') + QString::number(n);
            if (file.rename(kept))
                line += QStringLiteral(", kept as ") + kept;
            else
                line += QStringLiteral(", could not be kept: ") + file.errorString();
        }
    }
    RateLimitedLog::instance()->report(QStringLiteral("Damaged settings file"), path, line);
}

// Children by QObject parenthood, not by property. An object without such a child is a leaf, and
// the walks below read, write or set defaults at the leaves.
QList<SerializableClass *> directSettingsChildren(const QObject *object)
{
    return object->findChildren<SerializableClass *>(QString(), Qt::FindDirectChildrenOnly);
}

// What the class info of one property says about its default. numeric starts as true, so a "value"
// type without "isNumeric=" counts as a number.
struct DefaultDescription
{
    QString defaultText;
    bool hasDefault = false;
    QString typeWord;
    bool numeric = true;
};

// Takes what stands between the first and the second "=". Since the description is also split at
// spaces, a default text can hold neither a space nor "=".
QString descriptionValue(const QString &token)
{
    return token.section(QLatin1Char('='), 1, 1);
}

DefaultDescription parseDescription(const QString &description)
{
    DefaultDescription parsed;
    const QStringList tokens = description.split(QLatin1Char(' '));
    for (const QString &token : tokens) {
        if (token.contains(QLatin1String("defaultValue="))) {
            parsed.defaultText = descriptionValue(token);
            parsed.hasDefault = true;
        }
        if (token.contains(QLatin1String("type=")))
            parsed.typeWord = descriptionValue(token);
        if (token.contains(QLatin1String("isNumeric=")))
            parsed.numeric = !descriptionValue(token).contains(QLatin1String("false"));
    }
    return parsed;
}

// A stated default wins, even an empty one. Otherwise the type word decides: "type=enum" gives
// "0", "type=value" gives "0", "type=value isNumeric=false" gives "-/-", and other types give an
// empty text.
QString defaultTextOf(const DefaultDescription &parsed)
{
    if (parsed.hasDefault)
        return parsed.defaultText;
    if (parsed.typeWord.contains(QLatin1String("enum")))
        return QStringLiteral("0");
    if (parsed.typeWord.contains(QLatin1String("value")))
        return parsed.numeric ? QStringLiteral("0") : QStringLiteral("-/-");
    return QLatin1String("");
}

} // namespace

// A directory that cannot be created is only logged; the object is still usable, and later file
// access reports its own failure.
SerializableClass::SerializableClass(QObject *parent, const QString &objectName)
    : ValidatedObject(parent, objectName)
{
    directory = settingsDirectory();
    if (!QDir().mkpath(directory))
        qDebug().noquote() << QStringLiteral("Problem creating settings directory: ") + directory.chopped(1);
}

// The path is relative to the working directory. It ends in "/" because file names are appended to
// it directly.
QString SerializableClass::settingsDirectory()
{
    return QStringLiteral("Setup_Files/") + SystemInformation::getInstance()->getDisplayName() + QLatin1Char('/');
}

// Takes nothing from the source: the new object has no parent and the placeholder name, so it is
// not found among the source's siblings.
SerializableClass::SerializableClass(const SerializableClass &)
    : ValidatedObject(nullptr, QStringLiteral("UNINITIALIZED"))
{
}

// One emitter serves the whole process. It is created at the first call, so a static object in
// another source file may ask for it before this file's own statics are set up.
SignalEmitter *SerializableClass::signalEmitter()
{
    // Never deleted: settings objects may emit on it until the process ends.
    static SignalEmitter *const hub = new SignalEmitter();
    return hub;
}

namespace {
// Creates the settings hub during static initialisation, before main runs.
[[maybe_unused]] SignalEmitter *const g_settingsHub = SerializableClass::signalEmitter();
}

// Hook for defaults that class info cannot express. It runs after the class info defaults of the
// object and of its settings children.
void SerializableClass::setCustomDefaults()
{
}

// -1 means that no time stamp is kept for the setting. Complete setups may then set it, and a
// single value with a stamp of 0 or more is accepted.
qint64 SerializableClass::receivedTimestamp(const QString &) const
{
    return -1;
}

void SerializableClass::setReceivedTimestamp(const QString &, qint64)
{
}

// Called after a value was written, whether it came from a text, a file or class info; an empty
// value, which only marks the setting invalid, does not lead here.
void SerializableClass::valueTaken(const QString &)
{
}

// Goes between name and "=". applySingleProperty() expects the form "(1200)", as in
// "speed(1200)=3".
QString SerializableClass::timestampTag() const
{
    return QString();
}

// Gives null for a value that is no QObject pointer, for a null pointer and for an object that is
// not a settings object. The type flag is checked before the value is taken as a pointer.
SerializableClass *SerializableClass::objectFromValue(const QVariant &value)
{
    if (!(QMetaType::typeFlags(value.userType()) & QMetaType::PointerToQObject))
        return nullptr;
    return qobject_cast<SerializableClass *>(value.value<QObject *>());
}

// Numbers of type double are rounded to two decimals: 21.456 gives "21.46". Single-property texts
// do not pass here and keep further digits. An empty result for a type other than text tells
// serialize() to try objects and lists.
QString SerializableClass::valueText(const QVariant &value)
{
    if (value.userType() == QMetaType::Double)
        return QString::number(double(float(value.toDouble())), 'f', 2);
    return value.toString();
}

// The return value, not the text, tells whether the value was a list: an empty list gives true and
// an empty text. On false the text is left as it was.
bool SerializableClass::listText(const QVariant &value, QString &text)
{
    if (value.userType() == qMetaTypeId<QList<int>>()) {
        text = serializeIntList(value.value<QList<int>>());
        return true;
    }
    if (value.userType() == QMetaType::QStringList) {
        // Joined directly: an empty item read from a received text must not
        // make a later write of the object throw.
        text = value.toStringList().join(QLatin1Char(';'));
        return true;
    }
    return false;
}

bool SerializableClass::hasSettingsParent() const
{
    return qobject_cast<const SerializableClass *>(parent()) != nullptr;
}

// Gives the number for the tokens that announce this object's children: 1 for an object without a
// settings parent, 2 for its child. It has to agree with the depth deserializeTokens() counts from
// 0 at the outermost object.
int SerializableClass::nestingNumber() const
{
    int n = 1;
    for (const QObject *ancestor = parent(); qobject_cast<const SerializableClass *>(ancestor);
         ancestor = ancestor->parent())
        ++n;
    return n;
}

QString SerializableClass::serialize()
{
    QString result;
    const QMetaObject *meta = metaObject();
    for (int i = 1; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        const QVariant value = property.read(this);
        QString text = valueText(value);
        // An empty text property is finished here and goes out as "name=". For other types an
        // empty text means that toString() had nothing to give, so the kinds of value it cannot
        // show are tried in turn.
        if (text.isEmpty() && value.userType() != QMetaType::QString) {
            if (SerializableClass *child = objectFromValue(value)) {
                result += ObjectTokenKey + QString::number(nestingNumber()) + QLatin1Char('=') + name
                          + QLatin1Char(',');
                // The qualified call bypasses overrides of serialize(), so a nested object is
                // written in this plain form even if its class has one of its own.
                result += child->SerializableClass::serialize();
                result += QLatin1Char(',');
                continue;
            }
            if (!listText(value, text)) {
                if (value.userType() != qMetaTypeId<QList<SerializableClass *>>()) {
                    qDebug() << "Serialization is not possible!"
                             << "TODO: write appropriate else if statement to support QList<type>!";
                    // Throws a string literal, so a handler has to catch const char *.
                    throw "Serialization is not possible!";
                }
                // The reading side steps over such a run and logs it; the items serve whoever
                // reads the text otherwise.
                result += ObjectListKey + QLatin1Char('=') + name + QLatin1Char(',');
                result += serializeObjectList(value.value<QList<SerializableClass *>>());
                result += QLatin1Char(',');
                continue;
            }
        }
        result += name + QLatin1Char('=') + text + QLatin1Char(',');
    }
    // Each entry ended in a comma, and the last is cut before the header goes in front. Without
    // entries there is nothing to cut, and the result is the header and its comma.
    result.chop(1);
    if (!hasSettingsParent())
        result.prepend(typeHeader + QLatin1Char(','));
    return result;
}

// For "speed" with the value 3 in object "Fan" inside "Setup" the text is
// "Type_X,SingleProperty,Setup,Fan,speed=3", if that is the type header. The value comes from the
// caller and need not be the one the property holds. An unknown name throws.
QString SerializableClass::buildSinglePropertyText(const QString &name, const QVariant &value) const
{
    if (settingsPropertyIndex(this, name) < 0) {
        qDebug() << "NO SUCH PROPERTY: SerializableClass::serializeSingleProperty";
        throw "Tried to serialize property that does not exist";
    }
    QString text;
    if (!listText(value, text))
        text = value.toString();
    QString path = objectName();
    // Prepending puts the outermost object first, where applySingleProperty() starts. That method
    // finds the inner objects by property name, so a child's object name must equal the name of
    // the property that holds it.
    for (const QObject *ancestor = parent(); qobject_cast<const SerializableClass *>(ancestor);
         ancestor = ancestor->parent())
        path.prepend(ancestor->objectName() + QLatin1Char(','));
    return typeHeader + QStringLiteral(",SingleProperty,") + path + QLatin1Char(',') + name + timestampTag()
           + QLatin1Char('=') + text;
}

QString SerializableClass::serializeSingleProperty(const QString &name, const QVariant &value)
{
    return buildSinglePropertyText(name, value);
}

QString SerializableClass::serializeSingleProperty(const QString &name)
{
    return buildSinglePropertyText(name, property(name.toLatin1().constData()));
}

// The destinations are ignored and nothing is emitted at this level; a subclass that sends
// overrides this.
QString SerializableClass::serializeAndSend(const QStringList &)
{
    return serialize();
}

QString SerializableClass::serializeIntList(const QList<int> &list)
{
    QStringList items;
    items.reserve(list.size());
    for (int item : list)
        items.append(QString::number(item));
    return items.isEmpty() ? QLatin1String("") : items.join(QLatin1Char(';'));
}

QString SerializableClass::serializeStringList(const QStringList &list)
{
    // An empty item throws: a list holding one empty text would otherwise look the same as an
    // empty list.
    for (const QString &item : list) {
        if (item.isEmpty()) {
            qDebug() << "Serialization is not possible!"
                     << "TODO: write appropriate else if statement to support list[i] type!";
            throw "Serialization is not possible!";
        }
    }
    return list.isEmpty() ? QLatin1String("") : list.join(QLatin1Char(';'));
}

QString SerializableClass::serializeObjectList(const QList<SerializableClass *> &list)
{
    QStringList items;
    for (SerializableClass *item : list) {
        if (!item) {
            qDebug() << "Serialization is not possible,"
                     << "TODO: write appropriate else if statement to support list[i] type!";
            throw "Serialization is not possible!";
        }
        // The base form is used whatever the item's class. An item without a settings parent
        // brings its type header along.
        items.append(item->SerializableClass::serialize());
    }
    return items.isEmpty() ? QLatin1String("") : items.join(QLatin1Char(';'));
}

QString SerializableClass::serializeHistoryPointList(const QList<ESHistoryPoint *> &list)
{
    QString result;
    int previousDay = 0;
    bool first = true;
    for (ESHistoryPoint *point : list) {
        if (!point) {
            qDebug() << "Serialization is not possible,"
                     << "TODO: write appropriate else if statement to support list[i] type!";
            throw "Serialization is not possible!";
        }
        // The part of the date stamp before the first "-" is compared as a number to find where a
        // new day begins.
        const int day = point->getTimestamp()->getDateStamp().section(QLatin1Char('-'), 0, 0).toInt();
        const auto *owner = qobject_cast<const HistorySerializableClass *>(point->parent());
        if (owner && owner->isWithItemSeparator()) {
            // Points of the days 3, 3 and 4 get one blank line, between the second and the third.
            // Without the check for the first point, the starting value 0 would put a blank line
            // at the top.
            if (!first && day != previousDay)
                result += QLatin1Char('\n');
            result += point->toStringWithItemSeparator();
        } else {
            result += point->toStringWithoutItemSeparator();
        }
        result += QStringLiteral(";\n");
        previousDay = day;
        first = false;
    }
    // Removes the last line break; the ";" before it stays.
    result.chop(1);
    return result;
}

namespace {
// The innermost origin of the running thread, null when there is none. Each thread has its own
// chain, so texts handled in parallel do not mix their origins.
thread_local const SerializableClass::ValueOrigin *g_valueOrigin = nullptr;
}

// Holds for the scope it is created in. Origins must end in the reverse order of their creation,
// since each one puts back the one it found.
SerializableClass::ValueOrigin::ValueOrigin(Kind kind, const QString &name)
    : m_outer(g_valueOrigin)
    , m_kind(kind)
    , m_name(name)
{
    g_valueOrigin = this;
}

SerializableClass::ValueOrigin::~ValueOrigin()
{
    g_valueOrigin = m_outer;
}

QString SerializableClass::ValueOrigin::phrase()
{
    if (!g_valueOrigin || g_valueOrigin->m_name.isEmpty())
        return QString();
    // A sender's name comes from outside and is logged as an excerpt, whereas a file path is this
    // program's own and is shown whole.
    if (g_valueOrigin->m_kind == Sender)
        return QStringLiteral(" from ") + ReceivedText::excerpt(g_valueOrigin->m_name);
    return QStringLiteral(" in ") + g_valueOrigin->m_name;
}

// Only the innermost origin counts: a file read while a received text is being handled is a file,
// not a sender.
bool SerializableClass::ValueOrigin::isFromSender()
{
    return g_valueOrigin && g_valueOrigin->m_kind == Sender;
}

bool SerializableClass::ValueOrigin::isFromFile()
{
    return g_valueOrigin && g_valueOrigin->m_kind == File;
}

// Gives values from files a log kind of their own, apart from the same trouble in received texts.
QString SerializableClass::ValueOrigin::kind(const QString &kind)
{
    return g_valueOrigin && g_valueOrigin->m_kind == File ? kind + QStringLiteral(" in a settings file") : kind;
}

QString SerializableClass::ValueOrigin::source()
{
    if (!g_valueOrigin)
        return QString();
    return g_valueOrigin->m_kind == Sender ? ReceivedText::excerpt(g_valueOrigin->m_name) : g_valueOrigin->m_name;
}

// Joins origin and setting into one key, such as "sender Fan.speed", so a repeated line about one
// setting does not use up the limit of another. Without an origin the setting stands alone.
QString SerializableClass::ValueOrigin::sourceOf(const QString &setting)
{
    const QString origin = source();
    const QString shown = ReceivedText::excerpt(setting);
    return origin.isEmpty() ? shown : origin + QLatin1Char(' ') + shown;
}

namespace {

// Keyed by the origin without the setting: the name is whatever the text contained, and each new
// one would otherwise count as a separate source.
void reportUnknownSetting(const QString &setting)
{
    RateLimitedLog::instance()->report(QStringLiteral("Unknown setting"), SerializableClass::ValueOrigin::source(),
                                       QStringLiteral("Unknown setting in a received text: ")
                                           + ReceivedText::excerpt(setting) + SerializableClass::ValueOrigin::phrase());
}

} // namespace

// Hook for a further check by a subclass, asked once the value has its type and before anything is
// changed. An empty text accepts the value.
QString SerializableClass::refusalOf(const QString &, const QVariant &) const
{
    return QString();
}

void SerializableClass::reportUnknownName(const QString &name) const
{
    reportUnknownSetting(objectName() + QLatin1Char('.') + name);
}

// The one place where text values are checked and written. Callers must have made sure that the
// setting exists and that the text is not empty; an empty text means invalid and is handled by
// them. False means that the old value and its validity stand.
bool SerializableClass::writeValueText(const QString &name, const QString &value)
{
    const int index = settingsPropertyIndex(this, name);
    const QMetaProperty property = metaObject()->property(index);
    // Named only for a line: every value of every runtime text passes here.
    const auto setting = [&] { return objectName() + QLatin1Char('.') + name; };
    // Lines a sender or a file can repeat without end: limited per origin and setting.
    const auto refuse = [&](const QString &why) {
        // Read at the moment of refusal, so that the line can name the value that stays in force.
        const QVariant current = property.read(this);
        QString kept;
        if (!listText(current, kept))
            kept = current.toString();
        RateLimitedLog::instance()->report(ValueOrigin::kind(QStringLiteral("Value not accepted")),
                                           ValueOrigin::sourceOf(setting()),
                                           QStringLiteral("Value not accepted: ") + setting() + QLatin1Char('=')
                                               + ReceivedText::excerpt(value) + ValueOrigin::phrase()
                                               + QStringLiteral(" (") + why + QStringLiteral("); it stays ")
                                               + ReceivedText::excerpt(kept));
        return false;
    };

    ValueAcceptance::Typed typed = ValueAcceptance::typedValue(metaObject(), index, value);
    // Each check runs only while there is no refusal yet, so the line gives the first reason, and
    // later checks can rely on the earlier ones.
    if (typed.refusal.isEmpty())
        typed.refusal = refusalOf(name, typed.value);
    // What is kept in a file must read back as it was.
    if (typed.refusal.isEmpty() && !fileName.isEmpty() && isTextProperty(this, index))
        typed.refusal = fileRefusal(value);
    if (!typed.refusal.isEmpty())
        return refuse(typed.refusal);

    // The mark is set before the write so that whatever the setter sets off already finds the
    // value valid. The former entry is kept because the write can still fail, and then it has to
    // come back.
    const ValidityEntry before = validityEntry(name);
    setPropertyValid(name, true);
    if (!property.write(this, typed.value)) {
        restoreValidityEntry(name, before);
        return refuse(QStringLiteral("does not convert to ") + QLatin1String(property.typeName()));
    }
    valueTaken(name);
    // Limits do not stop a value: it is already written here, and missing them is only logged.
    const QString limits = ValueAcceptance::limitsMissed(metaObject(), index, typed.value);
    if (!limits.isEmpty())
        RateLimitedLog::instance()->report(ValueOrigin::kind(QStringLiteral("Value outside its limits")),
                                           ValueOrigin::sourceOf(setting()),
                                           QStringLiteral("Value outside its limits applied: ") + setting()
                                               + QLatin1Char('=') + ReceivedText::excerpt(value) + ValueOrigin::phrase()
                                               + QStringLiteral(" (validator ") + limits + QLatin1Char(')'));
    return true;
}

bool SerializableClass::deserialize(const QString &text)
{
    QStringList tokens = text.split(QLatin1Char(','));
    return deserializeTokens(tokens, 0);
}

// Takes tokens from the front until none are left. False means that a token without "=" was met;
// values applied before it stay applied. A value that is refused does not end the reading.
bool SerializableClass::deserializeTokens(QStringList &tokens, int depth)
{
    // The header is dropped without being compared, so the caller has to pick the right object for
    // the text.
    if (!tokens.isEmpty() && tokens.first().startsWith(QLatin1String("Type_")))
        tokens.removeFirst();

    const QString childKey = ObjectTokenKey + QString::number(depth + 1);
    while (!tokens.isEmpty()) {
        // A runtime entry such as "speed=3=T" gives three fields, a plain "speed=3" gives two.
        const QStringList fields = tokens.takeFirst().split(QLatin1Char('='));
        if (fields.size() < 2)
            return false;
        const QString &key = fields.at(0);
        QString value = fields.at(1);

        if (key == childKey || key == ObjectListKey) {
            // A nested run has no end mark: it ends at the next object token of
            // this level or an outer one.
            QStringList nested;
            while (!tokens.isEmpty()) {
                const QString &next = tokens.first();
                // At depth 0 the run takes in "SerializableClass2=..." and ends at the next
                // "SerializableClass1=...". The level is the key's last digit, which holds for
                // levels 1 to 9. Plain values after a child's token count as the child's, so an
                // object's plain properties have to be declared before its child objects.
                if (next.contains(ObjectTokenKey)
                    && next.section(QLatin1Char('='), 0, 0).right(1).toInt() <= depth + 1)
                    break;
                nested.append(tokens.takeFirst());
            }
            if (key == ObjectListKey) {
                RateLimitedLog::instance()->report(
                    QStringLiteral("Object lists are not read"), ValueOrigin::sourceOf(objectName()),
                    QStringLiteral("Object lists are not read, PROPERTY: ") + ReceivedText::excerpt(value));
                continue;
            }
            // In an object token the value is the name of the property that holds the child. If it
            // is unknown, the run already taken off is dropped, and reading goes on behind it.
            const int index = settingsPropertyIndex(this, value);
            if (index < 0) {
                reportUnknownName(value);
                continue;
            }
            SerializableClass *child = objectFromValue(metaObject()->property(index).read(this));
            if (child && !child->deserializeTokens(nested, depth + 1))
                return false;
            continue;
        }

        const int index = settingsPropertyIndex(this, key);
        if (index < 0) {
            // An object token of another level names no setting of its own.
            if (!key.startsWith(ObjectTokenKey))
                reportUnknownName(key);
            continue;
        }
        // Done before any check can skip the setting: pieces left in the list would come up next
        // as tokens without "=" and end the reading.
        if (isTextProperty(this, index))
            joinValuePieces(tokens, value);
        // Asked once per value, since a yes also records this text's place for the setting. After
        // a no, the enabled mark and the validity stay as they are too.
        if (!ReceivedOrder::admits(this, key, value))
            continue;
        const qint64 stamp = receivedTimestamp(key);
        // A stamp is kept for settings that arrived with one in a single-property text. A complete
        // setup carries no stamps to compare, so it leaves them alone.
        if (stamp > 0) {
            RateLimitedLog::instance()->report(
                QStringLiteral("NOT ACCEPTING new value because of timestamp"),
                ValueOrigin::sourceOf(objectName() + QLatin1Char('.') + key),
                QStringLiteral("NOT ACCEPTING new value because of timestamp, PROPERTY: ") + key
                    + QStringLiteral("   TIMESTAMP:") + QString::number(stamp));
            continue;
        }
        // Only "T" enables and any other mark disables; a missing or empty mark changes nothing.
        // The mark is taken even if the value is empty or gets refused.
        if (fields.size() == 3 && !fields.at(2).isEmpty())
            setPropertyEnabled(key, fields.at(2) == QLatin1String("T"));
        if (value.isEmpty()) {
            // The old value stays and only loses its validity. Writing it back runs the setter
            // once more after the mark has changed.
            setPropertyValid(key, false);
            const QMetaProperty property = metaObject()->property(index);
            property.write(this, property.read(this));
        } else {
            writeValueText(key, value);
        }
    }
    return true;
}

// Follows the path in the text down to one object and sets one value there. Null means that
// nothing was addressed or that the text was turned away; an object with set at false means that
// the setting was found but its value not accepted. Besides the full form, "Type_X,speed=3"
// without a path addresses this object itself.
SerializableClass *SerializableClass::applySingleProperty(const QString &text, bool &set)
{
    set = false;
    QStringList fields = text.split(QLatin1Char(','));
    fields.removeFirst();
    // Pieces of a text value that held "," close the text.
    bool joined = false;
    // Works from the end: with "speed=a", "b", "c" the piece "c" joins "b", then "b,c" joins
    // "speed=a". It stops at the last field that has "=".
    while (fields.size() > 1 && !fields.last().contains(QLatin1Char('='))) {
        const QString piece = fields.takeLast();
        fields.last() += QLatin1Char(',') + piece;
        joined = true;
    }

    SerializableClass *target = this;
    if (fields.size() > 1) {
        // Drops the word "SingleProperty"; what is left is the path, with name and value at its
        // end.
        fields.removeFirst();
        if (fields.first() != objectName()) {
            SerializableClass *outermost = nullptr;
            for (QObject *ancestor = parent(); auto *settings = qobject_cast<SerializableClass *>(ancestor);
                 ancestor = ancestor->parent())
                outermost = settings;
            // The path starts at the outermost object, so that one gets the whole text again. It
            // has no settings parent itself, so this happens once at most.
            if (outermost)
                return outermost->applySingleProperty(text, set);
            reportUnknownSetting(fields.first());
            return nullptr;
        }
        // For "Setup,Fan,speed=3" only "Fan" is looked up: the first field is this object and the
        // last one the value.
        for (int i = 1; i < fields.size() - 1; ++i) {
            const int index = settingsPropertyIndex(target, fields.at(i));
            SerializableClass *child =
                index < 0 ? nullptr : objectFromValue(target->metaObject()->property(index).read(target));
            if (!child) {
                target->reportUnknownName(fields.at(i));
                return nullptr;
            }
            target = child;
        }
    }
    if (fields.isEmpty() || !fields.last().contains(QLatin1Char('=')))
        return nullptr;

    const QStringList parts = fields.last().split(QLatin1Char('='));
    QString name = parts.at(0);
    const QString value = parts.at(1);
    // The name is cut at "(" so that a setting has the same key with and without a time stamp.
    if (!ReceivedOrder::admits(target, name.section(QLatin1Char('('), 0, 0), value))
        return nullptr;

    if (name.contains(QLatin1Char('(')) && name.contains(QLatin1Char(')'))) {
        // "speed(1200)" loses its ")" and is then split at "(" into the stamp "1200" and the name
        // "speed".
        name.chop(1);
        const QString stampText = name.section(QLatin1Char('('), 1, 1);
        name = name.section(QLatin1Char('('), 0, 0);
        bool ok = false;
        const qint64 stamp = stampText.toLongLong(&ok);
        const qint64 kept = target->receivedTimestamp(name);
        // An equal stamp is still accepted, so the same text may come twice. A stamp that is no
        // number is refused like an old one.
        if (!ok || stamp < kept) {
            RateLimitedLog::instance()->report(
                QStringLiteral("Timestamp too old"), ValueOrigin::source(),
                ReceivedText::excerpt(name) + QStringLiteral(" Timestamp too old: ")
                    + ReceivedText::excerpt(stampText) + QStringLiteral("  Current timestamp: ")
                    + QString::number(kept));
            return nullptr;
        }
        target->setReceivedTimestamp(name, stamp);
    }

    const int index = settingsPropertyIndex(target, name);
    if (index < 0) {
        target->reportUnknownName(name);
        return nullptr;
    }
    // Pieces were joined on the guess that the value is a text; for any other type the commas make
    // the whole text invalid.
    if (joined && !isTextProperty(target, index))
        return nullptr;
    set = target->applyValue(name, value);
    return target;
}

// Applies one value without asking for order or time stamps, which is up to the caller. An empty
// value marks the setting invalid, keeps what it held and runs its setter again with that.
bool SerializableClass::applyValue(const QString &name, const QString &value)
{
    const int index = settingsPropertyIndex(this, name);
    if (index < 0)
        return false;
    if (!value.isEmpty())
        return writeValueText(name, value);
    setPropertyValid(name, false);
    const QMetaProperty property = metaObject()->property(index);
    return property.write(this, property.read(this));
}

// Gives the reason why a text would not come back from a settings file as it was, or nothing.
// Stricter than reading: tabs and line breaks are refused here as well.
QString SerializableClass::fileRefusal(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("control characters");
    }
    // A "," ends a token; what follows it is read as a piece of the same text
    // only while it holds no "=".
    const int comma = text.indexOf(QLatin1Char(','));
    // "a,b" can be kept, and so can "a=b,c". "a,b=c" would be read back as "a" and a separate
    // setting "b".
    if (comma >= 0 && text.indexOf(QLatin1Char('='), comma) >= 0)
        return QStringLiteral("\"=\" after \",\", which a settings file cannot keep");
    if (!QTextCodec::codecForLocale()->canEncode(text))
        return QStringLiteral("characters the settings files' encoding cannot hold");
    return QString();
}

// Applies nothing at this level and still returns true; subclasses that take single values
// override it.
bool SerializableClass::deserializeSingleProperty(const QString &)
{
    return true;
}

// An object with settings descendants emits no signals of its own, only theirs. All descendants
// are visited at each level, so a deeper leaf emits more than once, and its handlers must bear the
// same value again.
void SerializableClass::emitAllPropertyNotifySignals()
{
    const QList<SerializableClass *> descendants = findChildren<SerializableClass *>();
    if (!descendants.isEmpty()) {
        for (SerializableClass *child : descendants)
            child->emitAllPropertyNotifySignals();
        return;
    }
    const QMetaObject *meta = metaObject();
    for (int i = 1; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.hasNotifySignal())
            continue;
        const QMetaMethod notify = property.notifySignal();
        const int type = property.userType();
        // A signal whose argument has another type cannot take the value.
        if (notify.parameterCount() > 0 && notify.parameterType(0) != type)
            continue;
        const QVariant value = property.read(this);
        // Signals of properties of other types, such as bool or lists, are not emitted. The direct
        // connection runs the signal within this call, so each one is through before the next
        // value is read.
        switch (type) {
        case QMetaType::QString:
            notify.invoke(this, Qt::DirectConnection, Q_ARG(QString, value.toString()));
            break;
        case QMetaType::Int:
            notify.invoke(this, Qt::DirectConnection, Q_ARG(int, value.toInt()));
            break;
        case QMetaType::UInt:
            notify.invoke(this, Qt::DirectConnection, Q_ARG(uint, value.toUInt()));
            break;
        case QMetaType::Double:
            notify.invoke(this, Qt::DirectConnection, Q_ARG(qreal, value.toDouble()));
            break;
        default:
            break;
        }
    }
}

// Does nothing for an object that has settings children or no file name. The directory must end in
// "/", since the file name is appended as it is.
void SerializableClass::writeToFile(const QString &directory)
{
    if (findChild<SerializableClass *>() || fileName.isEmpty())
        return;
    // A failed save keeps the old file and says why. Written when changed, at
    // most once an interval.
    SettingsFileWriter::instance()->save(directory + fileName, fileContent());
}

QByteArray SerializableClass::fileContent()
{
    // The locale's encoding, which the reader decodes.
    return QTextCodec::codecForLocale()->fromUnicode(serialize());
}

// The objects that have a file to write, in tree order. A file name on an object with settings
// children is disregarded, as in writeToFile().
QList<SerializableClass *> SerializableClass::leavesWithFiles()
{
    const QList<SerializableClass *> children = directSettingsChildren(this);
    if (children.isEmpty())
        return fileName.isEmpty() ? QList<SerializableClass *>() : QList<SerializableClass *>{this};
    QList<SerializableClass *> leaves;
    for (SerializableClass *child : children)
        leaves += child->leavesWithFiles();
    return leaves;
}

void SerializableClass::writeAllChildrenToFiles(const QString &directory)
{
    // Direct children only: walking every descendant at every level would save a
    // deep leaf once per level above it, with the same text each time.
    const QList<SerializableClass *> children = directSettingsChildren(this);
    if (children.isEmpty()) {
        writeToFile(directory);
        return;
    }
    for (SerializableClass *child : children)
        child->writeAllChildrenToFiles(directory);
}

void SerializableClass::saveToFile()
{
    writeToFile(directory);
}

// The whole tree goes to this object's directory, even if a child holds another one.
void SerializableClass::writeAllToFiles()
{
    writeAllChildrenToFiles(directory);
}

// Applies what the file holds on top of the present values; settings it does not mention keep
// theirs. If the file is missing or cannot be opened, the object stays unchanged.
void SerializableClass::readFromFile(const QString &directory, const QStringList &excluded)
{
    if (fileName.isEmpty())
        return;
    const QString path = directory + fileName;
    // A value saved a moment ago is read back, not the one before it.
    SettingsFileWriter::instance()->flush(path);
    FileSaver::removeCopiesCutShort(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("Problem opening file for reading: ") + path;
        return;
    }
    // Checked before reading so that an oversized file is never loaded. It is closed first because
    // the report may move or remove it.
    if (file.size() > MaxSettingsFileBytes) {
        file.close();
        // Only a file in the object's own directory is moved aside; one read from elsewhere is
        // reported and left in place.
        reportDamagedFile(path, QStringLiteral("%1 bytes, too many for a settings text").arg(file.size()),
                          directory == this->directory);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The whole text, not its first word: a value with a space must not cut
    // off the rest of the file.
    QString text;
    QString problem = decodeFileText(bytes, text);
    // The second check gets a place for its finding only if decoding found nothing, so the first
    // problem is the one reported. The pairs are collected either way.
    const QList<FileValue> values =
        fileValues(this, withoutSurroundings(text), problem.isEmpty() ? &problem : nullptr);
    if (!problem.isEmpty())
        reportDamagedFile(path, problem, directory == this->directory);
    else
        SettingsFileWriter::instance()->noteContent(path, bytes);
    // From here on, log lines about single values name this file. The values that could be made
    // out of a damaged file are applied too.
    const ValueOrigin origin(ValueOrigin::File, path);
    applyFileValues(this, values, excluded);
}

// For a text that is already in memory: it is not trimmed, damage is not reported, and the result
// is true whatever became of the values.
bool SerializableClass::applyFileText(const QString &text, const QStringList &excluded)
{
    applyFileValues(this, fileValues(this, text, nullptr), excluded);
    return true;
}

// An object missing from the map is read in full, one with a list of names is read without those
// settings, and one with an empty list is not read at all.
void SerializableClass::readAllChildrenFromFiles(const QString &directory, const ExclusionMap &exclusions)
{
    const QList<SerializableClass *> children = directSettingsChildren(this);
    if (children.isEmpty()) {
        const auto entry = exclusions.constFind(this);
        if (entry == exclusions.constEnd())
            readFromFile(directory, QStringList());
        else if (!entry.value().isEmpty())
            readFromFile(directory, entry.value());
        return;
    }
    for (SerializableClass *child : children) {
        const auto entry = exclusions.constFind(child);
        if (entry != exclusions.constEnd()) {
            // Leaves out the child and all that lies below it.
            if (entry.value().isEmpty())
                continue;
            // A list of names works only at a leaf, which looks up its own entry. On an object
            // with children it excludes nothing and is only logged.
            if (!child->children().isEmpty())
                qDebug() << "WRONG PARAMETERS GIVEN TO ***SerializableClass::readAllChildrenFromFiles***, Check "
                            "implementation of this function!";
        }
        child->readAllChildrenFromFiles(directory, exclusions);
    }
}

void SerializableClass::readAllFromFiles(const ExclusionMap &exclusions)
{
    readAllChildrenFromFiles(directory, exclusions);
}

// Class info and properties are matched by position: entry 0 describes property 1, since property
// 0 is the object name. A property added without an entry at the same position shifts the defaults
// of all that follow. Surplus entries are ignored.
void SerializableClass::setDefaultValuesFromClassInfo(const QStringList &excluded)
{
    const QMetaObject *meta = metaObject();
    for (int j = 0; j < meta->classInfoCount(); ++j) {
        if (j + 1 >= meta->propertyCount())
            break;
        const QMetaProperty property = meta->property(j + 1);
        const QString name = QString::fromLatin1(property.name());
        if (excluded.contains(name))
            continue;
        const QString defaultText = defaultTextOf(parseDescription(QString::fromLatin1(meta->classInfo(j).value())));
        // The text is converted to the property's type by the write itself. The checks of
        // writeValueText() do not run here, and a default that does not convert throws.
        if (!property.write(this, defaultText)) {
            qDebug().noquote() << QStringLiteral("Incorrect defaultValue for property ") + name;
            throw "Incorrect defaultValue for serializable class property";
        }
        valueTaken(name);
    }
}

// The map is read as in readAllChildrenFromFiles(). A child with an empty list is passed over with
// its whole branch, custom defaults included.
void SerializableClass::setDefaultValuesFromClassInfo_RecursivelyForAllChildren(const ExclusionMap &exclusions)
{
    const QList<SerializableClass *> children = directSettingsChildren(this);
    if (children.isEmpty()) {
        const auto entry = exclusions.constFind(this);
        if (entry == exclusions.constEnd())
            setDefaultValuesFromClassInfo(QStringList());
        else if (!entry.value().isEmpty())
            setDefaultValuesFromClassInfo(entry.value());
    } else {
        for (SerializableClass *child : children) {
            const auto entry = exclusions.constFind(child);
            if (entry != exclusions.constEnd()) {
                if (entry.value().isEmpty())
                    continue;
                if (!child->children().isEmpty()) {
                    qDebug() << "WRONG PARAMETERS GIVEN TO "
                                "***SerializableClass::setDefaultValuesFromClassInfo_RecursivelyForAllChildren***, "
                                "Check implementation of this function!";
                    qDebug().noquote() << QStringLiteral("\n\nSETUP NAME: ") + child->objectName()
                                              + QStringLiteral("\nEXCLUDED PROPERTIES: (")
                                              + entry.value().join(QStringLiteral(", ")) + QStringLiteral(")\n\n");
                }
            }
            child->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(exclusions);
        }
    }
    // Runs at every level, after the children are done, so a parent's custom defaults can build on
    // or replace what its children were given.
    setCustomDefaults();
}
