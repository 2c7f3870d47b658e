#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStringList>

class ESTransducerSelectSetup;
class NoiseSelfTestContainer;
class NoiseSelfTestResults;

// Noise self-test figures per tested channel and frequency, internal or
// external, rebuilt from the event loop whenever a test time, a transducer
// position or a frequency changes.
class NoiseTestResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit NoiseTestResultsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setNoiseSelfTestContainer(NoiseSelfTestContainer *container);
    void setTransducerSelectSetup(ESTransducerSelectSetup *transducer_selection);
    void setNoiseType(int type);
    int noiseType() const { return m_noiseType; }

public slots:
    void updateValidResults();

private:
    const int m_columnCount = 4;
    int m_noiseType = 1;
    QPointer<NoiseSelfTestContainer> m_container;
    QPointer<ESTransducerSelectSetup> m_transducerSelection;
    QList<QPointer<NoiseSelfTestResults>> m_rowResults;
    QStringList m_rowHeaders;
};
