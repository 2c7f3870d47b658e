#pragma once

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <type_traits>

// A write of one setting that is meant as such: a single-property text from
// the paired junction box being applied, or the operator's own choice on this
// unit. A setting that is a one-shot command (a step, a page turn, a restore,
// a saved set, messages to pass on) acts only while such a write of it is
// under way. Defaults, settings files, restored sets, complete setups and
// other whole-object texts merely carry the value held, and a refresh
// announces every value again: none of them is a command.
// Lives on the stack around the write; nested ones all count.
class ExplicitWrite
{
public:
    // The write that applying this received text makes; a text that is no
    // single-property text names no setting.
    explicit ExplicitWrite(const QString &single_property_text);
    // This unit's own write of that property of that settings object.
    ExplicitWrite(const QObject *object, const QString &property);
    ~ExplicitWrite();
    ExplicitWrite(const ExplicitWrite &) = delete;
    ExplicitWrite &operator=(const ExplicitWrite &) = delete;

    static bool isUnderWay(const QObject *object, const QString &property);
    // Whether the property is a command connected through connectCommand.
    static bool isCommand(const QObject *object, const QString &property);
    // Whether this single-property text writes such a command.
    static bool isCommandText(const QString &single_property_text);

    // Connects the notify signal of a command setting so that `action` runs
    // with the value written on an explicit write only; with `queued`, after
    // the writer has returned, in the context's thread.
    template <typename Object, typename Value, typename Action>
    static QMetaObject::Connection connectCommand(Object *object, void (Object::*changed)(Value), QObject *context,
                                                  Action action, bool queued = false)
    {
        using Held = std::decay_t<Value>;
        const QString property = propertyNotifiedBy(object, QMetaMethod::fromSignal(changed));
        registerCommand(object, property);
        return QObject::connect(
            object, changed, context,
            [object, property, context, action, queued](Value value) {
                if (!isUnderWay(object, property))
                    return;
                if (!queued) {
                    action(value);
                    return;
                }
                const Held held = value;
                QMetaObject::invokeMethod(context, [action, held] { action(held); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }

    // The path and property a single-property text writes; left empty for any other text.
    static void settingOf(const QString &text, QStringList &path, QString &property);

private:
    // The property whose notify signal this is; start-up ends on none.
    static QString propertyNotifiedBy(const QObject *object, const QMetaMethod &signal);
    // The settings path of an object as single-property texts name it.
    static QStringList pathOf(const QObject *object);
    static void registerCommand(const QObject *object, const QString &property);

    const ExplicitWrite *m_outer;
    const QObject *m_object = nullptr;
    QStringList m_path;
    QString m_property;
};
