/*
 * Keeps a text and its parsed list of numbers side by side. setValues rebuilds both from a
 * complete text, while addValue extends both at the end and trims them at the front. Both signal
 * the new text, but only addValue goes on to serialise and save it.
 */
#include "diagnostics/temperaturehistory.h"

namespace {

const QChar Separator = QLatin1Char('<');
const QString Missing = QStringLiteral("-1");

} // namespace

TemperatureHistory::TemperatureHistory(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
    , m_historyLength(18000)
    , m_maxValues(100)
    , m_valueInterval(180)
{
}

TemperatureHistory::TemperatureHistory()
    : TemperatureHistory(nullptr, QStringLiteral("UNINITIALIZED"))
{
}

void TemperatureHistory::setValues(const QString &values)
{
    if (values == m_values)
        return;
    m_values = values;
    QStringList tokens = values.split(Separator);
    // Only short texts are padded: two tokens get 98 missing ones in front. A longer text stays
    // whole until addValue trims it.
    while (tokens.size() < m_maxValues) {
        m_values.prepend(Missing + Separator);
        tokens.prepend(Missing);
    }
    m_valueList.clear();
    for (const QString &token : tokens) {
        bool ok = false;
        const float value = token.toFloat(&ok);
        m_valueList.append(ok ? value : -1.0f);
    }
    emit ValuesChanged(m_values);
}

void TemperatureHistory::addValue(float value)
{
    m_valueList.append(value);
    m_values += Separator + QString::number(double(value), 'f', 1);
    // With 100 entries the append makes 101 and two are dropped, leaving 99; later calls drop one
    // each.
    while (m_valueList.size() >= m_maxValues) {
        m_valueList.removeFirst();
        const int first = m_values.indexOf(Separator);
        if (first >= 0)
            m_values.remove(0, first + 1);
    }
    emit ValuesChanged(m_values);
    serializeSingleProperty(QStringLiteral("Values"));
    saveToFile();
}
