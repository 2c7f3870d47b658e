/*
 * Turns text into a value of a property's declared type or says why it can't, and separately
 * reports values outside the limits of the property's description. typedValue converts by type
 * first; int and uint results are then checked against the length of the enumerated list.
 * limitsMissed only reports and alters nothing. Both read the description through ruleOf, which
 * parses it once per property into a shared table, so both hold g_rulesMutex while calling it.
 */
#include "settings/valueacceptance.h"

#include <QHash>
#include <QMetaClassInfo>
#include <QMetaObject>
#include <QMetaProperty>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// What a property's description says about the values it takes.
struct Rule
{
    // Entries of the enumerated list; -1 when the property has none.
    int entries = -1;
    // The numeric limits of "validator=int", "uint" or "float": the text kinds
    // are written for the editors and would refuse most of what the peer sends.
    QString validatorText;
    // True only when both limits were read as numbers; minimum and maximum mean nothing otherwise.
    bool hasLimits = false;
    double minimum = 0.0;
    double maximum = 0.0;
    // Limits and value are compared after rounding to float.
    bool single = false;
    bool hasSpecial = false;
    float special = 0.0f;
    // The property's default, which is never outside its limits: some
    // descriptions give a default that stands for "none yet".
    bool hasDefault = false;
    double defaultNumber = 0.0;
};

QString tokenValue(const QString &token)
{
    // Takes what stands between the first and second '=': "validator=int;0;5" gives "int;0;5".
    return token.section(QLatin1Char('='), 1, 1);
}

// Expects "kind;minimum;maximum", possibly with more parts. The search for "int" also finds
// "uint"; other kinds return early and leave the rule without limits.
void readLimits(const QString &text, Rule &rule)
{
    const QStringList arguments = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (arguments.size() < 3)
        return;
    const QString kind = arguments.at(0);
    const bool real = kind.contains(QLatin1String("float"), Qt::CaseInsensitive);
    if (!real && !kind.contains(QLatin1String("int"), Qt::CaseInsensitive))
        return;
    bool minimumOk = false;
    bool maximumOk = false;
    rule.minimum = arguments.at(1).toDouble(&minimumOk);
    rule.maximum = arguments.at(2).toDouble(&maximumOk);
    rule.hasLimits = minimumOk && maximumOk;
    rule.validatorText = text;
    if (real) {
        // As the editor compares: in single precision, a special value anywhere.
        rule.single = true;
        // The value is rounded to float before comparing, so the limits must be too: 0.1 as a
        // float is slightly above 0.1 as a double, and would otherwise miss a maximum of 0.1.
        rule.minimum = double(float(rule.minimum));
        rule.maximum = double(float(rule.maximum));
        // The special value is read only from a text of exactly five parts: "float;0;10;2;-1"
        // gives -1.
        if (arguments.size() == 5)
            rule.special = arguments.at(4).toFloat(&rule.hasSpecial);
    }
}

// The description is the class info that bears the property's name. Without one, the rule stays at
// its defaults and checks nothing.
std::shared_ptr<Rule> parseRule(const QMetaObject *meta, int property_index)
{
    auto rule = std::make_shared<Rule>();
    const int info = meta->indexOfClassInfo(meta->property(property_index).name());
    if (info < 0)
        return rule;
    QString defaultText;
    QString typeWord;
    bool numeric = true;
    const QStringList tokens = QString::fromUtf8(meta->classInfo(info).value()).split(QLatin1Char(' '));
    for (const QString &token : tokens) {
        if (token.startsWith(QLatin1String("enumList="))) {
            // Empty names keep their place in the count: "a;;b" has 3 entries, so index 2 is still
            // b.
            const QString list = tokenValue(token);
            // Lists of runtime information are put together from other
            // descriptions by the presentation model.
            if (!list.contains(QLatin1String("RuntimeInformation"))
                && !list.contains(QLatin1String("BottomBarsInformation")))
                rule->entries = list.split(QLatin1Char(';'), Qt::KeepEmptyParts).size();
        } else if (token.startsWith(QLatin1String("validator="))) {
            readLimits(tokenValue(token), *rule);
        }
        // The default as the settings files' defaults are found.
        if (token.contains(QLatin1String("defaultValue=")))
            defaultText = tokenValue(token);
        if (token.contains(QLatin1String("type=")))
            typeWord = tokenValue(token);
        if (token.contains(QLatin1String("isNumeric=")))
            numeric = !tokenValue(token).contains(QLatin1String("false"));
    }
    // Enumerated and numeric properties that state no default count as having 0. limitsMissed then
    // lets 0 pass even where the minimum is 1.
    const bool numericFallback =
        typeWord.contains(QLatin1String("enum")) || (typeWord.contains(QLatin1String("value")) && numeric);
    if (defaultText.isEmpty() && numericFallback)
        defaultText = QStringLiteral("0");
    // A default that is empty or not a number leaves hasDefault false.
    rule->defaultNumber = defaultText.toDouble(&rule->hasDefault);
    return rule;
}

// Guards the table inside ruleOf, which takes no lock itself: callers lock first.
QMutex g_rulesMutex;

// Descriptions are read once per property: every runtime text passes here.
std::shared_ptr<Rule> ruleOf(const QMetaObject *meta, int property_index)
{
    static QHash<QPair<const QMetaObject *, int>, std::shared_ptr<Rule>> rules;
    const QPair<const QMetaObject *, int> key(meta, property_index);
    auto found = rules.constFind(key);
    if (found != rules.constEnd())
        return found.value();
    return rules.insert(key, parseRule(meta, property_index)).value();
}

// Reads int and uint alike through a 64-bit integer; on failure refusal says whether the text was
// no integer or one out of range.
bool parseInteger(const QString &text, qlonglong minimum, qulonglong maximum, qlonglong &value, QString &refusal,
                  const char *type)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    // A negative value that passed the minimum is accepted before the unsigned comparison, where
    // -5 would turn into a huge number and be refused.
    if (ok && value >= minimum && (value < 0 || qulonglong(value) <= maximum))
        return true;
    // "12a" is "not an integer", while twenty nines fail the conversion too but are reported as
    // out of range.
    if (!ok) {
        // Digits beyond a 64-bit integer are still an integer, and too big.
        static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
        if (!digits.match(text).hasMatch()) {
            refusal = QStringLiteral("not an integer");
            return false;
        }
    }
    refusal = QStringLiteral("beyond the range of ") + QLatin1String(type);
    return false;
}

// Returns an empty text when the number is acceptable.
QString realRefusal(const QString &text, bool single, double &value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    // An overflow such as "1e999" comes back as infinity with ok false. It is a number all the
    // same, so the next check reports it as not finite.
    if (!ok && !std::isinf(value))
        return QStringLiteral("not a number");
    if (!ok || !std::isfinite(value))
        return QStringLiteral("not a finite number");
    // 1e39 is a fine double but exceeds the largest float, about 3.4e38.
    if (single && std::fabs(value) > double(FLT_MAX))
        return QStringLiteral("beyond the range of float");
    return QString();
}

} // namespace

ValueAcceptance::Typed ValueAcceptance::typedValue(const QMetaObject *meta, int property_index, const QString &text)
{
    Typed typed;
    const int type = meta->property(property_index).userType();
    qlonglong integer = 0;
    bool enumerable = false;
    switch (type) {
    case QMetaType::Int:
        if (!parseInteger(text, INT_MIN, INT_MAX, integer, typed.refusal, "int"))
            return typed;
        typed.value = int(integer);
        enumerable = true;
        break;
    case QMetaType::UInt:
        if (!parseInteger(text, 0, UINT_MAX, integer, typed.refusal, "uint"))
            return typed;
        typed.value = uint(integer);
        enumerable = true;
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        double real = 0.0;
        typed.refusal = realRefusal(text, type == QMetaType::Float, real);
        if (!typed.refusal.isEmpty())
            return typed;
        typed.value = type == QMetaType::Float ? QVariant(float(real)) : QVariant(real);
        break;
    }
    case QMetaType::QStringList:
        // No item is refused here; an empty text becomes a list of one empty string.
        typed.value = text.split(QLatin1Char(';'));
        return typed;
    default:
        if (type == qMetaTypeId<QList<int>>()) {
            QList<int> items;
            const QStringList parts = text.split(QLatin1Char(';'));
            // One bad item refuses the whole list: "1;x;3" gives "item 2 is not an integer". An
            // empty text is refused as well, for its single empty item.
            for (const QString &part : parts) {
                if (!parseInteger(part, INT_MIN, INT_MAX, integer, typed.refusal, "int")) {
                    typed.refusal = QStringLiteral("item %1 is ").arg(items.size() + 1) + typed.refusal;
                    return typed;
                }
                items.append(int(integer));
            }
            typed.value = QVariant::fromValue(items);
        } else {
            typed.value = text;
        }
        return typed;
    }

    if (enumerable) {
        QMutexLocker lock(&g_rulesMutex);
        const int entries = ruleOf(meta, property_index)->entries;
        // Indexes count from 0, so a list of 3 takes 0 to 2. A refused index also clears the value
        // already stored, so that a refusal never comes with a value.
        if (entries >= 0 && (integer < 0 || integer >= entries)) {
            typed.refusal = QStringLiteral("no entry %1 in its list of %2").arg(integer).arg(entries);
            typed.value = QVariant();
        }
    }
    return typed;
}

QString ValueAcceptance::limitsMissed(const QMetaObject *meta, int property_index, const QVariant &value)
{
    // Values that don't convert to a number have no limits to miss.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return QString();
    QMutexLocker lock(&g_rulesMutex);
    const std::shared_ptr<Rule> rule = ruleOf(meta, property_index);
    if (!rule->hasLimits || (rule->hasDefault && number == rule->defaultNumber))
        return QString();
    const double compared = rule->single ? double(float(number)) : number;
    // The special value was read as a float, so the number is rounded the same way before the
    // exact comparison.
    if (rule->hasSpecial && float(number) == rule->special)
        return QString();
    return compared < rule->minimum || compared > rule->maximum ? rule->validatorText : QString();
}
