/*
 * Translates between vocabulary numbers and their names through fixed arrays in which the position
 * is the number. Two templates do the lookups in both directions, and the public functions only
 * choose the array.
 */
#include "alerts/alertvocabulary.h"

#include "alerts/alertcategory.h"
#include "alerts/alertstate.h"

#include <QMetaType>

namespace {

// The order is the numbering: inserting or moving a name changes the number of those after it.
const char *const priorityNames[] = {"Alarm", "Warning", "Caution", "EmergencyAlarm"};
const char *const categoryNames[] = {"CatA", "CatB", "CatC"};
// Must stay in the order of the AlertState values, 0 to 5.
const char *const stateNames[] = {"ActiveUnacknowledged",
                                  "ActiveSilenced",
                                  "RectifiedUnacknowledged",
                                  "ActiveAcknowledged",
                                  "ActiveResponsibilityTransferred",
                                  "Normal"};
const char *const escalationKindNames[] = {"None", "WarningToWarning", "WarningToAlarm", "AlarmToAlarm"};

// N is deduced from the array, so the bounds follow when a name is added.
template <int N>
QString nameAt(const char *const (&names)[N], int index)
{
    if (index < 0 || index >= N)
        return QString();
    return QString::fromLatin1(names[index]);
}

template <int N>
int numberOf(const char *const (&names)[N], const QString &name)
{
    for (int i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return i;
    }
    // An unknown name gives the size: CatD gives 3, and categoryName(3) gives a null string.
    return N;
}

} // namespace

namespace AlertVocabulary {

QString priorityName(int priority) { return nameAt(priorityNames, priority); }
int priorityNumber(const QString &name) { return numberOf(priorityNames, name); }
QString categoryName(int category) { return nameAt(categoryNames, category); }
int categoryNumber(const QString &name) { return numberOf(categoryNames, name); }
QString stateName(int state) { return nameAt(stateNames, state); }
int stateNumber(const QString &name) { return numberOf(stateNames, name); }
QString escalationKindName(int kind) { return nameAt(escalationKindNames, kind); }
int escalationKindNumber(const QString &name) { return numberOf(escalationKindNames, name); }

void registerMetaTypes()
{
    // The static initialiser runs on the first call only.
    static const bool registered = [] {
        qRegisterMetaType<AlertState>("AlertState");
        qRegisterMetaType<AlertCategory>("AlertCategory");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace AlertVocabulary
