/*
 * Turns up to four noise self-test results, a low- and a high-frequency one for each of two
 * channels, into rows of a read-only Qt table. The two object setters only connect change signals;
 * updateValidResults then decides which results get a row and stores result pointers and row
 * titles in two parallel lists. data() reads the figures from those results at the moment a view
 * asks, so the lists hold no numbers. Switching the noise type changes which figures are read, not
 * which rows exist.
 */
#include "diagnostics/noisetestresultsmodel.h"

#include "diagnostics/noiseselftestcontainer.h"
#include "diagnostics/noiseselftestresults.h"
#include "instrument/estransducerselectsetup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"

#include <QBrush>
#include <QColor>

namespace {

// Compared with the current index of the Position enum, not with its text, so it depends on the
// order of that enum's entries.
const int notConnected = 4;
const QString notTested = QStringLiteral("Not_Tested");

} // namespace

NoiseTestResultsModel::NoiseTestResultsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// Rows don't change here; they appear once updateValidResults runs. A null container leaves
// nothing to connect, and the next rebuild gives an empty table.
void NoiseTestResultsModel::setNoiseSelfTestContainer(NoiseSelfTestContainer *container)
{
    m_container = container;
    if (!container)
        return;
    for (NoiseSelfTestResults *result :
         {container->getNoiseTestResultsCh1FreqLow(), container->getNoiseTestResultsCh1FreqHigh(),
          container->getNoiseTestResultsCh2FreqLow(), container->getNoiseTestResultsCh2FreqHigh()}) {
        if (result)
            connect(result, &NoiseSelfTestResults::TestDateTimeChanged, this,
                    &NoiseTestResultsModel::updateValidResults, Qt::QueuedConnection);
    }
}

void NoiseTestResultsModel::setTransducerSelectSetup(ESTransducerSelectSetup *transducer_selection)
{
    m_transducerSelection = transducer_selection;
    if (!transducer_selection)
        return;
    // Position and both frequencies matter because they decide whether a channel has rows, how
    // many, and what their titles say.
    for (EsTransducerSetup *setup :
         {transducer_selection->getTransducerSetup1(), transducer_selection->getTransducerSetup2()}) {
        if (!setup)
            continue;
        connect(setup, &EsTransducerSetup::PositionChanged, this, &NoiseTestResultsModel::updateValidResults,
                Qt::QueuedConnection);
        connect(setup, &EsTransducerSetup::SensorFrequencyLowChanged, this,
                &NoiseTestResultsModel::updateValidResults, Qt::QueuedConnection);
        connect(setup, &EsTransducerSetup::SensorFrequencyHighChanged, this,
                &NoiseTestResultsModel::updateValidResults, Qt::QueuedConnection);
    }
}

void NoiseTestResultsModel::setNoiseType(int type)
{
    if (type == m_noiseType)
        return;
    // Every cell takes its value from the other set of figures, so views must reread the table;
    // the row lists stay valid and aren't rebuilt.
    beginResetModel();
    m_noiseType = type;
    endResetModel();
}

// Must run between beginResetModel and endResetModel as a whole, since the row count changes along
// the way. Example: channel 1 at position index 4 is skipped, while channel 2, tested with low
// index 1 and high index 2, gives two rows.
void NoiseTestResultsModel::updateValidResults()
{
    beginResetModel();
    m_rowResults.clear();
    m_rowHeaders.clear();
    SetupDataInfo *tree = ESDataInfoClass::getInstance()->setupDataInfo();
    // Without a container or setup tree the loop body never runs, and the table ends up empty.
    for (int c = 1; c <= 2 && m_container && tree; ++c) {
        const QString object = QStringLiteral("TransducerSetup") + QString::number(c);
        EnumPropertyInfo *position = tree->getEnumPropertyInfo(QStringLiteral("Position"), object);
        EnumPropertyInfo *low = tree->getEnumPropertyInfo(QStringLiteral("SensorFrequencyLow"), object);
        EnumPropertyInfo *high = tree->getEnumPropertyInfo(QStringLiteral("SensorFrequencyHigh"), object);
        if (!position || !low || !high || position->currentIndex() == notConnected)
            continue;
        NoiseSelfTestResults *lowResult = c == 1 ? m_container->getNoiseTestResultsCh1FreqLow()
                                                 : m_container->getNoiseTestResultsCh2FreqLow();
        NoiseSelfTestResults *highResult = c == 1 ? m_container->getNoiseTestResultsCh1FreqHigh()
                                                  : m_container->getNoiseTestResultsCh2FreqHigh();
        if (!lowResult)
            continue;
        const bool lowTested = lowResult->getTestDateTime() != notTested;
        if (lowTested) {
            // Both lists grow together, so row n of one always belongs to row n of the other.
            m_rowResults.append(lowResult);
            m_rowHeaders.append(position->text() + QStringLiteral("/ ") + low->text());
        }
        // The low frequency's test time also decides the high-frequency row.
        if (low->currentIndex() != high->currentIndex() && lowTested && highResult) {
            m_rowResults.append(highResult);
            m_rowHeaders.append(position->text() + QStringLiteral("/ ") + high->text());
        }
    }
    endResetModel();
}

int NoiseTestResultsModel::rowCount(const QModelIndex &) const
{
    return m_rowResults.size();
}

int NoiseTestResultsModel::columnCount(const QModelIndex &) const
{
    return m_columnCount;
}

QVariant NoiseTestResultsModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= m_rowResults.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::BackgroundRole)
        return QBrush(QColor(0, 0, 0, 0));
    if (role != Qt::DisplayRole)
        return QVariant();
    // The list holds QPointers, which turn null when a result is destroyed; such a row shows blank
    // cells until the next rebuild.
    const NoiseSelfTestResults *result = m_rowResults.at(index.row());
    if (!result)
        return QVariant();
    // 1 selects the external figures; any other type selects the internal ones.
    const bool external = m_noiseType == 1;
    double value;
    switch (index.column()) {
    case 0:
        value = external ? result->getExternalNoiseMin() : result->getInternalNoiseMin();
        break;
    case 1:
        value = external ? result->getExternalNoiseAvg() : result->getInternalNoiseAvg();
        break;
    case 2:
        value = external ? result->getExternalNoiseMax() : result->getInternalNoiseMax();
        break;
    case 3:
        value = external ? result->getExternalNoisePeakMax() : result->getInternalNoisePeakMax();
        break;
    default:
        return QVariant();
    }
    // Fixed notation with two decimals, so 0.126 is shown as "0.13".
    return QString::number(static_cast<float>(value), 'f', 2);
}

QVariant NoiseTestResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        // The order must match the column switch in data().
        switch (section) {
        case 0:
            return QStringLiteral("Min [mV]");
        case 1:
            return QStringLiteral("Avg [mV]");
        case 2:
            return QStringLiteral("Max [mV]");
        case 3:
            return QStringLiteral("Peak [mV]");
        default:
            return QVariant();
        }
    }
    if (section >= 0 && section < m_rowHeaders.size())
        return m_rowHeaders.at(section);
    return QVariant();
}
