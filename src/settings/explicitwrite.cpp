/*
 * Tracks which explicit setting writes are in progress on the current thread, and which settings
 * are commands. The scopes form a linked stack: each constructor makes its object the head, the
 * destructor restores the outer one, and isUnderWay walks from the head outwards. A scope matches
 * by object or, if made from a received text, by settings path. The separate command table is
 * filled by registerCommand and read by isCommand and isCommandText.
 */
#include "settings/explicitwrite.h"

#include "settings/serializableclass.h"

#include <QDebug>
#include <QMetaProperty>
#include <QHash>
#include <QSet>

namespace {
// Per thread, so a write is not seen from another thread, nor by a call queued until after the
// scope has ended. That is why connectCommand tests isUnderWay in a direct connection and queues
// just the action.
thread_local const ExplicitWrite *g_innermost = nullptr;

// By object, in the GUI thread where commands are connected.
QHash<const QObject *, QSet<QString>> &commands()
{
    static QHash<const QObject *, QSet<QString>> table;
    return table;
}
}

ExplicitWrite::ExplicitWrite(const QString &single_property_text)
    : m_outer(g_innermost)
{
    g_innermost = this;
    // A text that names no setting leaves the path empty. Such a scope matches nothing, since
    // pathOf returns at least one name.
    settingOf(single_property_text, m_path, m_property);
}

void ExplicitWrite::settingOf(const QString &text, QStringList &path, QString &property)
{
    // header "," "SingleProperty" "," path "," name [ "(" stamp ")" ] "=" value
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() < 4 || fields.at(1) != QLatin1String("SingleProperty"))
        return;
    // The first field with "=" ends the path, so commas in the value do no harm.
    // "H,SingleProperty,A,B,C(5)=1,2" gives path A, B and property C.
    for (int i = 2; i < fields.size(); ++i) {
        const QString &field = fields.at(i);
        if (!field.contains(QLatin1Char('=')))
            continue;
        // The name directly follows the marker, so there is no path to an object.
        if (i == 2)
            return;
        path = fields.mid(2, i - 2);
        property = field.section(QLatin1Char('='), 0, 0).section(QLatin1Char('('), 0, 0);
        return;
    }
}

ExplicitWrite::ExplicitWrite(const QObject *object, const QString &property)
    : m_outer(g_innermost)
    , m_object(object)
    , m_property(property)
{
    g_innermost = this;
}

ExplicitWrite::~ExplicitWrite()
{
    // Correct only if scopes end in reverse order of creation, as objects on the stack do.
    g_innermost = m_outer;
}

QStringList ExplicitWrite::pathOf(const QObject *object)
{
    // The object's own name is taken unchecked; the climb then stops at the first ancestor that is
    // no SerializableClass, or at the root.
    QStringList path{object->objectName()};
    for (const QObject *ancestor = object->parent(); qobject_cast<const SerializableClass *>(ancestor);
         ancestor = ancestor->parent())
        path.prepend(ancestor->objectName());
    return path;
}

bool ExplicitWrite::isUnderWay(const QObject *object, const QString &property)
{
    if (!object)
        return false;
    QStringList path;
    for (const ExplicitWrite *write = g_innermost; write; write = write->m_outer) {
        if (write->m_property != property)
            continue;
        // A scope made for an object is compared by identity alone. A mismatch moves on to the
        // outer scopes, because any enclosing write may be the matching one.
        if (write->m_object) {
            if (write->m_object == object)
                return true;
            continue;
        }
        // Built once, and only when a scope made from a text needs it. An empty list can mark "not
        // built yet" because a finished path has at least one name.
        if (path.isEmpty())
            path = pathOf(object);
        if (write->m_path == path)
            return true;
    }
    return false;
}

void ExplicitWrite::registerCommand(const QObject *object, const QString &property)
{
    // Another object may later live at the same address.
    if (!commands().contains(object))
        QObject::connect(object, &QObject::destroyed, [object] { commands().remove(object); });
    // This creates the object's entry, so the test above has to come first; it gives an object
    // with several commands a single cleanup connection.
    commands()[object].insert(property);
}

bool ExplicitWrite::isCommand(const QObject *object, const QString &property)
{
    const auto found = commands().constFind(object);
    return found != commands().constEnd() && found->contains(property);
}

bool ExplicitWrite::isCommandText(const QString &single_property_text)
{
    QStringList path;
    QString property;
    settingOf(single_property_text, path, property);
    if (property.isEmpty())
        return false;
    for (auto command = commands().constBegin(); command != commands().constEnd(); ++command) {
        // The cheap property test runs first, so paths are built only for objects that have a
        // command of that name.
        if (command->contains(property) && pathOf(command.key()) == path)
            return true;
    }
    return false;
}

QString ExplicitWrite::propertyNotifiedBy(const QObject *object, const QMetaMethod &signal)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Both indexes count from the root of the class hierarchy, so inherited properties match
        // too. If several properties share the signal, the first one is returned.
        if (property.hasNotifySignal() && property.notifySignalIndex() == signal.methodIndex())
            return QString::fromLatin1(property.name());
    }
    qDebug().noquote() << QStringLiteral("No setting of ") + QString::fromLatin1(meta->className())
                              + QStringLiteral(" is announced by ") + QString::fromLatin1(signal.methodSignature());
    throw "Command connected to a signal that announces no setting";
}
