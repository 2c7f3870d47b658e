/*
 * Gives the echo sounder its central object by filling in the virtual functions of
 * CentralBaseClass. Setting changes come in through the public slots, where those for a transducer
 * carry the channel beside the new value. The base class reaches the rest through the overrides.
 * The logging and echogram objects are held as plain pointers that start out null, and the
 * accessors hand them out unchecked.
 */
#pragma once

#include "app/centralbaseclass.h"

#include <QList>
#include <QString>

// Pointers need only these names; a source file that uses the objects behind them must include
// their full headers.
class ESFileLogging;
class EsTransducerSetup;
class EnumPropertyInfo;
class HistoryLoggerContainer;
class PrintableEchogramWidgetContainer;
class PropertyInfo;

// The echo sounder's own half of the central object: file and raw-data
// logging, the echo columns into the echo store, depth history, the printable
// echogram, the scope feeds, and the interlocks that keep transducer, range,
// alert and runtime-page settings consistent with each other.
class KvdSystem : public CentralBaseClass
{
    Q_OBJECT

public:
    explicit KvdSystem(QObject *parent = nullptr);
    ~KvdSystem() override;

    bool simulationControlRequested() const { return m_simulationControlRequested; }
    // Gives the bare pointer, null as long as none has been set, so callers must test it first.
    HistoryLoggerContainer *historyLoggerContainer() const { return m_historyLoggerContainer; }
    PrintableEchogramWidgetContainer *printableEchogramContainer() const { return m_printableEchogramContainer; }
    ESFileLogging *fileLogging() const { return m_fileLogging; }

    bool checkAlertsForBuzzer(bool &sound_now, bool &alarm_active, int &warning_beeps) override;
    QList<int> getInvalidGroupIndexes() override;
    void jbCommunicationStateChanged(bool comms_ok) override;

public slots:
    void transducerPartNoChanged(int part_no, int channel);
    void transducerMaxRangeChanged(int max_range_index, int channel);
    void transducer_Low_or_High_FrequencyChanged(int freq_index, int channel);
    void transducerMaxPowerPercentageChanged(int percentage, int channel);
    void transducerSamplingResolutionChanged_ChangeValidatorOnly(int resolution, int channel);
    void transducerUserBlankingDistanceChanged(int distance, int channel);
    void deepWaterRangeChanged(int v);
    void shallowWaterRangeChanged(int v);
    void runtimeScreenFontSizeChanged(int v);
    void simulationStateChanged(int v);
    void newDisplayConnectedSlot(QString sfi);
    void updateRangesAfterUnitChange();
    void epvCommandReceived(int command_id, QString value) override;
    void setCurrentUtcDateTime(QString date_time) override;

protected slots:
    // Virtual: called from the base constructor it would run the base's version, so this one can
    // run only once that constructor has finished.
    void constructCentralBaseClass(QString intrfaceName) override;

protected:
    void parseAdditionalArgument(const QString &argument) override;
    // The same 0 in every state, as no member is consulted.
    int beepGeneratorMode() override { return 0; }
    // Drops its arguments: a call through the base class changes nothing here.
    void auxiliarySystemHook(int, int, const QString &) override {}
    void connectAlerts() override;
    void connectHistoryScreen() override;
    void connectScope() override;

private:
    // Static, as are the two lookups below: they have no object to read, so the channel or names
    // passed in must pick the result.
    static EsTransducerSetup *transducerSetup(int channel);
    static PropertyInfo *setupPropertyInfo(const QString &property_name, const QString &object_name);
    static EnumPropertyInfo *enumPropertyInfo(const QString &property_name, const QString &object_name);
    void showAlertDeepOffText();
    void createFileLogging();
    void createHistoryLogger();
    void stepPicSpeedOfCurrentPage(int v);

    HistoryLoggerContainer *m_historyLoggerContainer = nullptr;
    PrintableEchogramWidgetContainer *m_printableEchogramContainer = nullptr;
    ESFileLogging *m_fileLogging = nullptr;
    bool m_simulationControlRequested = false;
};
