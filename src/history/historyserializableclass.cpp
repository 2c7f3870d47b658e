/*
 * Writes records of Qt properties as comma-separated text and reads them back by walking the meta
 * object, so subclasses need only declare their properties. Declaration order is the field order
 * on both sides, starting at index 1 because property 0 is QObject's objectName; changing it
 * changes the text format. Records nest, and reading passes the remaining text from record to
 * record by reference. A validity flag per property name decides whether a plain value is written
 * or left empty.
 */
#include "history/historyserializableclass.h"

#include "history/eshistorypoint.h"
#include "settings/serializableclass.h"

#include <QDebug>
#include <QMetaClassInfo>
#include <QMetaProperty>
#include <QStringList>

HistorySerializableClass::HistorySerializableClass(QObject *parent)
    : QObject(parent)
{
}

// Property values cannot be copied here: during base construction metaObject() still answers for
// this class, so a subclass's properties are out of sight. copyPropertiesFrom does that on a
// finished object. The copy has no parent.
HistorySerializableClass::HistorySerializableClass(const HistorySerializableClass &source)
    : QObject(nullptr),
      withItemSeparator(source.withItemSeparator),
      propertyValidity(source.propertyValidity)
{
    setObjectName(source.objectName());
}

// Pairs properties by position, not name: property 3 here takes the value of property 3 there, up
// to the shorter of the two. Validity flags are left alone.
void HistorySerializableClass::copyPropertiesFrom(const HistorySerializableClass &source)
{
    const QMetaObject *sourceMeta = source.metaObject();
    const QMetaObject *meta = metaObject();
    for (int i = 1; i < sourceMeta->propertyCount() && i < meta->propertyCount(); ++i) {
        const QMetaProperty target = meta->property(i);
        if (target.isWritable())
            target.write(this, source.property(sourceMeta->property(i).name()));
    }
}

void HistorySerializableClass::registerMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<HistorySerializableClass *>("HistorySerializableClass*");
        qRegisterMetaType<QList<ESHistoryPoint *>>("QList<ESHistoryPoint*>");
        return true;
    }();
    Q_UNUSED(registered);
}

HistorySerializableClass *HistorySerializableClass::childRecord(const QVariant &value)
{
    if (!(QMetaType::typeFlags(value.userType()) & QMetaType::PointerToQObject))
        return nullptr;
    return qobject_cast<HistorySerializableClass *>(value.value<QObject *>());
}

QList<HistorySerializableClass *> HistorySerializableClass::childRecords() const
{
    return findChildren<HistorySerializableClass *>(QString(), Qt::FindDirectChildrenOnly);
}

bool HistorySerializableClass::hasDescendantRecords() const
{
    return !findChildren<HistorySerializableClass *>().isEmpty();
}

QString HistorySerializableClass::fieldText(const QVariant &value)
{
    // Doubles are written through float with one decimal: 12.34 becomes 12.3, so reading the text
    // back does not restore the full value.
    if (value.userType() == QMetaType::Double)
        return QString::number(float(value.toDouble()), 'f', 1);
    const QString text = value.toString();
    // An empty string is a real value, while empty text from another type means that one of the
    // branches below has to produce it.
    if (!text.isEmpty() || value.userType() == QMetaType::QString)
        return text;

    if (HistorySerializableClass *child = childRecord(value)) {
        child->withItemSeparator = withItemSeparator;
        return child->toString();
    }
    if (value.userType() == qMetaTypeId<QList<int>>())
        return SerializableClass::serializeIntList(value.value<QList<int>>());
    if (value.userType() == QMetaType::QStringList)
        return SerializableClass::serializeStringList(value.toStringList());
    if (value.userType() == qMetaTypeId<QList<ESHistoryPoint *>>()) {
        QString listText = SerializableClass::serializeHistoryPointList(value.value<QList<ESHistoryPoint *>>());
        if (!withItemSeparator)
            listText.remove(QLatin1Char('\n'));
        return listText;
    }
    qDebug() << "Serialization is not possible at all!" << value.typeName();
    // A null child pointer ends here too, as childRecord gives nothing for it. A string literal is
    // thrown, so a handler must catch const char *.
    throw "Serialization is not possible!";
}

QString HistorySerializableClass::toString()
{
    registerMetaTypes();
    QString result;
    const QMetaObject *meta = metaObject();
    for (int i = 1; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString text = fieldText(property.read(this));
        const QString name = QString::fromLatin1(property.name());
        // Child records and lists pass through even when never flagged; their
        // own fields decide what they show.
        const bool written = propertyValidity.value(name, false) || text.isEmpty()
                             || text.startsWith(QLatin1Char(','))
                             || (text.size() >= 2 && text.at(text.size() - 2) == QLatin1Char(','));
        if (written)
            result += text;
        // The comma comes even when the value is left out, which keeps later fields in place: 1,
        // an unflagged 2 and 3 give "1,,3".
        result += QLatin1Char(',');
    }
    result.chop(1);
    // A nested record ends without a comma because its parent's loop adds one. A child of 1 and 2
    // followed by a plain 5 gives "1,2,5," for the outermost record.
    if (!qobject_cast<HistorySerializableClass *>(parent()))
        result += QLatin1Char(',');
    return result;
}

QString HistorySerializableClass::toStringWithItemSeparator()
{
    withItemSeparator = true;
    return toString();
}

QString HistorySerializableClass::toStringWithoutItemSeparator()
{
    withItemSeparator = false;
    return toString();
}

// Takes one token per plain field off the front of text, leaving the rest to the caller. For three
// plain fields "1,2" returns false after filling two, while "1,2," returns true with the third
// flagged invalid.
bool HistorySerializableClass::fromString(QString &text)
{
    registerMetaTypes();
    QStringList tokens = text.split(QLatin1Char(','));
    const QMetaObject *meta = metaObject();
    for (int i = 1; i < meta->propertyCount(); ++i) {
        if (tokens.isEmpty())
            return false;
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        const QVariant value = property.read(this);

        if (HistorySerializableClass *child = childRecord(value)) {
            if (text.isEmpty())
                return false;
            // Flags the child's fields before the read: plain fields then set their own flags
            // token by token, while int and string lists, whose branches set none, keep this one.
            setPropertyValidity(name, true);
            child->fromString(text);
            // The child consumed its fields from the front of text.
            tokens = text.split(QLatin1Char(','));
        } else if (value.userType() == qMetaTypeId<QList<int>>()) {
            // An item that is not a number becomes 0: "3;x;5" gives 3, 0, 5. An empty token gives
            // a list holding one 0, not an empty list.
            QList<int> items;
            const QStringList parts = tokens.takeFirst().split(QLatin1Char(';'));
            for (const QString &part : parts)
                items.append(part.toInt());
            text = tokens.join(QLatin1Char(','));
            property.write(this, QVariant::fromValue(items));
        } else if (value.userType() == QMetaType::QStringList) {
            const QStringList parts = tokens.takeFirst().split(QLatin1Char(';'));
            text = tokens.join(QLatin1Char(','));
            property.write(this, parts);
        } else if (value.userType() == qMetaTypeId<QList<ESHistoryPoint *>>()) {
            // Fills the records already in the list and adds none, so the list must be sized
            // beforehand. Once text runs out, the remaining records keep their values.
            const QList<ESHistoryPoint *> records = value.value<QList<ESHistoryPoint *>>();
            for (ESHistoryPoint *record : records) {
                if (record && !text.isEmpty())
                    record->fromString(text);
            }
            tokens = text.split(QLatin1Char(','));
            propertyValidity.insert(name, true);
        } else {
            const QString token = tokens.takeFirst();
            // A token that does not convert must not leave a stale value
            // flagged as this text's value: records are reused column after column.
            const bool taken = !token.isEmpty() && property.write(this, token);
            propertyValidity.insert(name, taken);
            text = tokens.join(QLatin1Char(','));
        }
    }
    return true;
}

bool HistorySerializableClass::isPropertyValid(const QString &name) const
{
    return propertyValidity.value(name, false);
}

// Asks this record's own flags only: a child counts by the flag under its property name, not by
// its fields.
bool HistorySerializableClass::areAllPropertiesValid() const
{
    const QMetaObject *meta = metaObject();
    for (int i = 1; i < meta->propertyCount(); ++i) {
        if (!propertyValidity.value(QString::fromLatin1(meta->property(i).name()), false))
            return false;
    }
    return true;
}

// A record with records beneath it passes the value down and leaves its own flags untouched.
void HistorySerializableClass::initializeProperties(const bool &valid)
{
    if (hasDescendantRecords()) {
        for (HistorySerializableClass *child : childRecords())
            child->initializeProperties(valid);
        return;
    }
    const QMetaObject *meta = metaObject();
    for (int i = 1; i < meta->propertyCount(); ++i)
        propertyValidity.insert(QString::fromLatin1(meta->property(i).name()), valid);
}

// A flag set on a child property spreads to all the child's fields and on through deeper records.
void HistorySerializableClass::setPropertyValidity(const QString &name, bool valid)
{
    propertyValidity.insert(name, valid);
    HistorySerializableClass *child = childRecord(property(name.toLatin1().constData()));
    if (!child)
        return;
    const QMetaObject *meta = child->metaObject();
    for (int i = 1; i < meta->propertyCount(); ++i)
        child->setPropertyValidity(QString::fromLatin1(meta->property(i).name()), valid);
}

void HistorySerializableClass::applyClassInfoDefaults()
{
    if (hasDescendantRecords()) {
        for (HistorySerializableClass *child : childRecords())
            child->applyClassInfoDefaults();
        return;
    }
    const QMetaObject *meta = metaObject();
    // Entry k describes property k + 1 (property 0 is the object name).
    for (int k = 0; k < meta->classInfoCount(); ++k) {
        // Class infos and properties both count inherited ones first, so the two declarations must
        // keep the same order without gaps.
        const int propertyIndex = k + 1;
        if (propertyIndex >= meta->propertyCount())
            break;
        const QMetaProperty property = meta->property(propertyIndex);
        const QStringList words = QString::fromLatin1(meta->classInfo(k).value()).split(QLatin1Char(' '));
        QString defaultValue;
        QString type;
        bool numeric = true;
        bool found = false;
        for (const QString &word : words) {
            const QString wordValue = word.section(QLatin1Char('='), 1, 1);
            if (word.contains(QLatin1String("defaultValue="), Qt::CaseInsensitive)) {
                defaultValue = wordValue;
                found = true;
            } else if (word.contains(QLatin1String("type="), Qt::CaseInsensitive)) {
                type = wordValue;
            } else if (word.contains(QLatin1String("isNumeric="), Qt::CaseInsensitive)) {
                if (wordValue.contains(QLatin1String("false"), Qt::CaseInsensitive))
                    numeric = false;
            }
        }
        // An explicit default wins. Otherwise "type=enum" and "type=value" give 0, and "type=value
        // isNumeric=false" gives "-/-". With no known type an empty string is written.
        if (!found) {
            if (type.contains(QLatin1String("enum"), Qt::CaseInsensitive))
                defaultValue = QStringLiteral("0");
            else if (type.contains(QLatin1String("value"), Qt::CaseInsensitive))
                defaultValue = numeric ? QStringLiteral("0") : QStringLiteral("-/-");
        }
        // The write converts the text to the property's type and fails where it cannot. The
        // exception then leaves earlier properties already set; validity flags are not changed by
        // defaults.
        if (!property.write(this, defaultValue)) {
            qDebug().noquote() << QStringLiteral("Incorrect defaultValue for property ")
                                          + QString::fromLatin1(property.name());
            throw "Incorrect defaultValue for serializable class property";
        }
    }
}
