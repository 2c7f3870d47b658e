/*
 * Connects the echo sounder's settings to the network, logging, history, printing and screens, and
 * keeps the choices of one setting in step with the values of others. constructCentralBaseClass()
 * makes the loggers and most connections; from then on, signals of the two transducer setups reach
 * the handlers here, which move validator limits and disable choices for their channel.
 * connectAlerts(), connectHistoryScreen() and connectScope() attach widgets of the main window and
 * skip those that are absent. checkAlertsForBuzzer() stands apart: it reads the alert list when
 * called and notes on each alert which counters it has already sounded.
 */
#include "app/kvdsystem.h"

#include "alerts/alarmwidget.h"
#include "alerts/alertpriority.h"
#include "alerts/alertstate.h"
#include "app/ratelimitedlog.h"
#include "devices/hardware.h"
#include "diagnostics/echoscopewidget.h"
#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/estestscreensetup.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "echogram/markclass.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "history/eshistoryscreen.h"
#include "history/historyloggercontainer.h"
#include "instrument/es_alerts.h"
#include "instrument/esalertsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/eshistorysetup.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esothersettings.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/esth35setup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "instrument/rangevaluefromenumcalculator.h"
#include "instrument/serializablealertinfo.h"
#include "logging/echosounderdatalogger.h"
#include "logging/esfilelogging.h"
#include "logging/esloggingdevicecontroller.h"
#include "logging/pdffilelogger.h"
#include "net450/binaryinputbuffer.h"
#include "net450/binarytransmissioncontroller.h"
#include "net450/receivedtext.h"
#include "net450/udp61162450controller.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/propertyinfo.h"
#include "presentation/setuppropertyinfo.h"
#include "printing/printableechogramwidget.h"
#include "printing/printableechogramwidgetcontainer.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "settings/explicitwrite.h"
#include "settings/floatvalidator.h"
#include "settings/intvalidator.h"
#include "settings/serializationcontroller.h"

#include <QDebug>

namespace {

ESSetup *setupRoot()
{
    return ESDataClass::getInstance()->getESSetup();
}

ESOptionsSetup *optionsSetup()
{
    return setupRoot()->getSetupSetup()->getOptionsSetup();
}

// What follows from a transducer's part number. The last two fields are indexes into lists of
// choices, not distances, and the range index is converted before it limits MaxRange.
struct PartNumberRow
{
    int sensorFrequency;
    int sensorFrequencyLow;
    int sensorFrequencyHigh;
    int maxPowerPercentage;
    int blankingDistanceInCm;
    int rangeIndexForMaxRange;
    int maxSwitchToLowFreqIndex;
};

// Part 5 is the one row whose low and high frequency differ (1 and 0), which leaves both
// selectable; the other rows pin them to a single index. A number not listed gets the default row,
// with range index 26, so a caller has a full row for whatever part number arrives.
PartNumberRow partNumberRow(int part_no)
{
    switch (part_no) {
    case 0: // HXA220
    case 1: // HXB220
    case 2: // HXA220s
    case 7: // Other_200
        return {0, 0, 0, 100, 100, 12, 22};
    case 3: // HXA060
    case 4: // HXB060
    case 6: // LWP7029
    case 8: // Other_50
        return {1, 1, 1, 100, 150, 22, 22};
    case 5: // HXB60220, dual frequency
        return {0, 1, 0, 100, 100, 22, 8};
    default:
        return {0, 0, 0, 100, 100, 26, 22};
    }
}

} // namespace

KvdSystem::KvdSystem(QObject *parent)
    : CentralBaseClass(parent)
{
}

KvdSystem::~KvdSystem()
{
    // Children die in creation order, which would take the file logging
    // first: the printable echogram hands its last pages to it as it dies.
    delete m_printableEchogramContainer;
    m_printableEchogramContainer = nullptr;
}

void KvdSystem::parseAdditionalArgument(const QString &argument)
{
    // Matches anywhere in the argument, so leading dashes make no difference. The request is just
    // noted here; connectScope() acts on it once there is a main window.
    if (argument.contains(QLatin1String("kvd-simulation-control")))
        m_simulationControlRequested = true;
}

QList<int> KvdSystem::getInvalidGroupIndexes()
{
    // Only NAVD, RCOM and PROP stay selectable.
    return {0, 1, 2, 4, 6};
}

void KvdSystem::jbCommunicationStateChanged(bool comms_ok)
{
    // A link that comes back changes nothing here: a calibration ended by its loss is not resumed.
    if (comms_ok)
        return;
    // A calibration cannot go on without the junction box.
    setupRoot()->getSnrCalibSetup()->setStatus(0);
}

// Commands other than 2 are ignored. A value of 7, for example, is reported and not stored, and
// the answer then carries the mode held before.
void KvdSystem::epvCommandReceived(int command_id, QString value)
{
    if (command_id != 2)
        return;
    ESTH35Setup *th35 = th35Setup();
    const int mode = value.toInt();
    if (mode == 0 || mode == 1)
        th35->setSystemInNormalOrStandbyMode(mode);
    else
        RateLimitedLog::instance()->report(QStringLiteral("EPV operating mode out of range"), QString(),
                                           QStringLiteral("EPV operating mode out of range, not stored: ")
                                               + ReceivedText::excerpt(value));
    // The peer always hears the mode in force, also when nothing changed.
    th35->serializeSingleProperty(QStringLiteral("SystemInNormalOrStandbyMode"));
}

// Channels count from 1. Other numbers give null, which a handler must check before it uses the
// setup.
EsTransducerSetup *KvdSystem::transducerSetup(int channel)
{
    ESTransducerSelectSetup *select = setupRoot()->getSetupSetup()->getTransducerSelectSetup();
    if (channel == 1)
        return select->getTransducerSetup1();
    if (channel == 2)
        return select->getTransducerSetup2();
    return nullptr;
}

// May give null for an unknown setting, so callers test the result before they touch a validator
// or a choice list.
PropertyInfo *KvdSystem::setupPropertyInfo(const QString &property_name, const QString &object_name)
{
    return ESDataInfoClass::getInstance()->getSetupPropertyInfo(QStringLiteral("es"), property_name, object_name);
}

// Gives null both for an unknown setting and for one that is not a choice, since qobject_cast
// passes a null through. One test at the caller covers both cases, and the debug line names the
// setting whose update is skipped.
EnumPropertyInfo *KvdSystem::enumPropertyInfo(const QString &property_name, const QString &object_name)
{
    auto *info = qobject_cast<EnumPropertyInfo *>(setupPropertyInfo(property_name, object_name));
    if (!info)
        qDebug().noquote() << "No choice setting" << property_name << "of" << object_name;
    return info;
}

namespace {

// Must match the object names used in the property lookup: channel 1 gives TransducerSetup1.
QString transducerObjectName(int channel)
{
    return QStringLiteral("TransducerSetup") + QString::number(channel);
}

// Takes a null setting as well, so a lookup can be passed straight in and the result tested once.
IntValidator *intValidator(PropertyInfo *info)
{
    return info ? dynamic_cast<IntValidator *>(info->validator()) : nullptr;
}

} // namespace

// Applies the presets of a part number to one channel and narrows its choices. The frequency and
// power setters also lead, through the connections made in constructCentralBaseClass(), to the
// handlers below, so the disabled frequencies and the power limit follow without a call from here.
void KvdSystem::transducerPartNoChanged(int part_no, int channel)
{
    EsTransducerSetup *setup = transducerSetup(channel);
    if (!setup)
        return;
    const PartNumberRow row = partNumberRow(part_no);
    // Every listener hears all five again, even when the values stay.
    setup->setSensorFrequency(row.sensorFrequency);
    setup->setSensorFrequencyLow(row.sensorFrequencyLow);
    setup->setSensorFrequencyHigh(row.sensorFrequencyHigh);
    setup->setMaxPowerPercentage(row.maxPowerPercentage);
    setup->setBlankingDistanceInCm(row.blankingDistanceInCm);

    const QString object = transducerObjectName(channel);
    // The row holds an index of the Range list while MaxRange has its own, hence the conversion.
    // transducerMaxRangeChanged() converts in the other direction.
    if (EnumPropertyInfo *maxRange = enumPropertyInfo(QStringLiteral("MaxRange"), object))
        maxRange->setMaximumIndex(RangeValueFromEnumCalculator::maxRangeIndexFromRangeIndex(row.rangeIndexForMaxRange));
    // This index already belongs to the list it limits and is used as it stands: 8 for the dual
    // frequency part, 22 for the others.
    if (EnumPropertyInfo *lowBelow = enumPropertyInfo(QStringLiteral("SwitchToLowFreqBelowRange"), object))
        lowBelow->setMaximumIndex(row.maxSwitchToLowFreqIndex);
}

void KvdSystem::transducerMaxRangeChanged(int max_range_index, int channel)
{
    // Range may go no higher than the chosen MaxRange. The index is converted first, because the
    // two lists do not share their numbering.
    if (EnumPropertyInfo *range = enumPropertyInfo(QStringLiteral("Range"), transducerObjectName(channel)))
        range->setMaximumIndex(RangeValueFromEnumCalculator::rangeIndexFromMaxRangeIndex(max_range_index));
}

void KvdSystem::transducer_Low_or_High_FrequencyChanged(int freq_index, int channel)
{
    // The value that came with the signal is not enough: the result depends on the low and the
    // high frequency together, and this handler serves a change of either.
    Q_UNUSED(freq_index)
    EsTransducerSetup *setup = transducerSetup(channel);
    EnumPropertyInfo *frequency = enumPropertyInfo(QStringLiteral("SensorFrequency"), transducerObjectName(channel));
    if (!setup || !frequency)
        return;
    // Starts with both choices disabled and frees those in use as low or high. Low 1 and high 0
    // leave nothing disabled; low 1 and high 1 leave index 0 disabled.
    QList<int> excluded{0, 1};
    excluded.removeAll(setup->getSensorFrequencyLow());
    excluded.removeAll(setup->getSensorFrequencyHigh());
    frequency->setDisabledIndexes(excluded);
}

void KvdSystem::transducerMaxPowerPercentageChanged(int percentage, int channel)
{
    // Moves just the validator's upper bound; the stored power is not rewritten here.
    if (IntValidator *validator =
            intValidator(setupPropertyInfo(QStringLiteral("PowerPercentage"), transducerObjectName(channel))))
        validator->setMaximum(percentage);
}

void KvdSystem::transducerSamplingResolutionChanged_ChangeValidatorOnly(int resolution, int channel)
{
    // The bound grows with the resolution: a resolution of 2 gives a maximum of 1400. As the name
    // says, the stored blanking distance is not touched.
    if (IntValidator *validator =
            intValidator(setupPropertyInfo(QStringLiteral("BlankingDistanceInCm"), transducerObjectName(channel))))
        validator->setMaximum(resolution * 700);
}

void KvdSystem::transducerUserBlankingDistanceChanged(int distance, int channel)
{
    // The given distance becomes the most that the user's own blanking distance may be set to.
    if (IntValidator *validator =
            intValidator(setupPropertyInfo(QStringLiteral("UserSetBlankingDistance"), transducerObjectName(channel))))
        validator->setMaximum(distance);
}

// Keeps the switch to shallow water below the switch to deep water: with deep at index 5, shallow
// may be 0 to 4.
void KvdSystem::deepWaterRangeChanged(int v)
{
    // -1 for v = 0 reads as "up to the last choice".
    if (EnumPropertyInfo *shallow =
            enumPropertyInfo(QStringLiteral("SwitchToShallowWaterTransAtRange"), QStringLiteral("OptionsSetup")))
        shallow->setMaximumIndex(v - 1);
}

void KvdSystem::shallowWaterRangeChanged(int v)
{
    EnumPropertyInfo *deep =
        enumPropertyInfo(QStringLiteral("SwitchToDeepWaterTransAtRange"), QStringLiteral("OptionsSetup"));
    if (!deep)
        return;
    // The counterpart of deepWaterRangeChanged(): with shallow at index 3, the indexes 0 to 3 are
    // disabled and deep starts at 4. Disabled indexes are used since the limit lies at the lower
    // end of the list, where a maximum would not help.
    QList<int> excluded;
    for (int index = 0; index <= v; ++index)
        excluded << index;
    deep->setDisabledIndexes(excluded);
}

void KvdSystem::runtimeScreenFontSizeChanged(int v)
{
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    for (ESRuntimeScreenSetup *page :
         {local->getRuntimeScreenSetupA(), local->getRuntimeScreenSetupB(), local->getRuntimeScreenSetupC()}) {
        // A page that already has this size is neither set nor serialized again. Should setting a
        // page lead back to this method, the pages done so far are skipped and the calls come to
        // an end.
        if (!page || page->getDigitalFontSize() == v)
            continue;
        page->setProperty("DigitalFontSize", v);
        page->serializeSingleProperty(QStringLiteral("DigitalFontSize"));
    }
}

void KvdSystem::simulationStateChanged(int v)
{
    // In state 3 the first choice of AutoFunctions cannot be selected; every other state passes an
    // empty list, which lifts that again.
    if (EnumPropertyInfo *autoFunctions =
            enumPropertyInfo(QStringLiteral("AutoFunctions"), QStringLiteral("OptionsSetup")))
        autoFunctions->setDisabledIndexes(v == 3 ? QList<int>{0} : QList<int>{}, true);
}

void KvdSystem::newDisplayConnectedSlot(QString sfi)
{
    // Each PAIR a junction box receives, from any number of senders.
    const QString shown = ReceivedText::excerpt(sfi);
    RateLimitedLog::instance()->report(QStringLiteral("new connected"), shown, QStringLiteral("new connected"));
    // The counter rises with each call, also when the same display is announced again; the
    // received text is used for the log line alone.
    ESOtherSettings *other = setupRoot()->getOtherSettings();
    other->setKVD410WindowsConnectedCounter(other->getKVD410WindowsConnectedCounter() + 1);
    other->serializeSingleProperty(QStringLiteral("KVD410WindowsConnectedCounter"));
}

void KvdSystem::updateRangesAfterUnitChange()
{
    // A new unit leaves the stored ranges as they are, so a setter would have nothing to change.
    // The signal is emitted directly with the present value to make listeners work out their
    // display again.
    for (int channel : {1, 2}) {
        if (EsTransducerSetup *setup = transducerSetup(channel))
            emit setup->RangeChanged(setup->getRange());
    }
}

void KvdSystem::showAlertDeepOffText()
{
    // The depth is a floating point number, so anything below 0.001 counts as zero, and zero is
    // shown as the alternative text in place of a number.
    PropertyInfo *info = setupPropertyInfo(QStringLiteral("AlertDeep"), QStringLiteral("AlertSetup"));
    if (info)
        info->showAlternativeText(setupRoot()->getAlertSetup()->getAlertDeep() < 0.001);
}

void KvdSystem::connectAlerts()
{
    ESAlertSetup *alertSetup = setupRoot()->getAlertSetup();
    // Called once directly, because the signal connected next reports later changes and not the
    // value already stored.
    showAlertDeepOffText();
    connect(alertSetup, &ESAlertSetup::AlertDeepChanged, this, [this](double) { showAlertDeepOffText(); });
    // Keeps the deep alert at least 5 above the shallow alarm: a shallow alarm of 10.0 makes 15.0
    // the smallest deep alert that can be entered.
    connect(alertSetup, &ESAlertSetup::AlarmShallowChanged, this, [](double v) {
        PropertyInfo *info = setupPropertyInfo(QStringLiteral("AlertDeep"), QStringLiteral("AlertSetup"));
        if (auto *validator = info ? dynamic_cast<FloatValidator *>(info->validator()) : nullptr)
            validator->setMinimum(float(v + 5.0));
    });

    // Without a main window or an alarm widget just the connections below are left out; those on
    // the settings above already stand.
    AlarmWidget *alarmWidget = m_mainWindow ? m_mainWindow->getAlarmWidget() : nullptr;
    if (!alarmWidget)
        return;
    connect(setupRoot()->getDiagnosticsSetup(), &ESDiagnosticsSetup::SimulateDepthChanged, alarmWidget,
            &AlarmWidget::setAlarm);
    connect(setupRoot()->getTestScreenSetup(), &ESTestScreenSetup::SensorMuteChanged, alarmWidget,
            &AlarmWidget::setAlarm);
}

namespace {

// Tells the alerts apart in the rate-limited log by their place in the list: index 3 gives "alert
// 3".
QString alertSource(int index)
{
    return QStringLiteral("alert %1").arg(index);
}

} // namespace

// Works out what the buzzer has to do and returns whether an alert wants attention. An active
// unacknowledged alarm asks for sound at each call, while a warning adds one beep for each new
// revision or escalation, which is then noted on the alert. Two calls with the same alerts
// therefore sound an alarm twice but beep for a warning once. The outputs are cleared first, so
// without an alert list they stay off.
bool KvdSystem::checkAlertsForBuzzer(bool &sound_now, bool &alarm_active, int &warning_beeps)
{
    sound_now = false;
    alarm_active = false;
    warning_beeps = 0;
    bool attention = false;

    ES_Alerts *alerts = alertMirror();
    if (!alerts)
        return false;
    const int count = alerts->getNumberOfAlerts();
    for (int index = 0; index < count; ++index) {
        SerializableAlertInfo *alert = alerts->getAlert(index);
        if (!alert)
            continue;
        const int state = alert->getAlertState();
        if (state == Normal) {
            // A later activation with the same revision must sound again.
            alert->lastSeenRevisionCounter = 0;
            continue;
        }
        // Alerts in the remaining states are silent but keep their noted counters, so one that
        // becomes active again with the same revision does not beep a second time.
        if (state != ActiveUnacknowledged)
            continue;

        const int priority = alert->getAlertPriority();
        if (priority == Alarm) {
            alarm_active = true;
            sound_now = true;
            attention = true;
            continue;
        }
        if (priority != Warning && priority != EmergencyAlarm)
            continue;

        // Set before the counters are compared: a warning that has already beeped still asks for
        // attention while it is unacknowledged.
        attention = true;
        const int revision = alert->getRevisionCounter();
        const int escalation = alert->getEscalationCounter();
        // Zero means no escalation yet. The test is for a different counter rather than a higher
        // one, so a source that starts counting from 1 again is still heard.
        const bool newEscalation = escalation >= 1 && escalation != alert->lastSeenEscalationCounter;
        bool escalated = false;
        if (revision >= 1 && revision != alert->lastSeenRevisionCounter) {
            // Noted before the previous state is looked at, so a revision that earns no beep is
            // used up as well and is not examined at the next call.
            alert->lastSeenRevisionCounter = revision;
            // A revision and an escalation that arrive together give one beep, not two: this
            // branch leaves the beep to the escalation step below.
            if (newEscalation) {
                escalated = true;
            } else {
                // A new revision beeps when the alert has just become active, from normal or
                // rectified, or has come back from a transferred responsibility. With any other
                // previous state, for example a change of text in an alert that was already active
                // and unacknowledged, it stays silent.
                const int previous = alert->getAlertPreviousState();
                if (previous == RectifiedUnacknowledged || previous == Normal) {
                    ++warning_beeps;
                    sound_now = true;
                    // The alert's texts come as often as its source sends them.
                    RateLimitedLog::instance()->report(QStringLiteral("revchanged"), alertSource(index),
                                                       QStringLiteral(" revchanged: NUM WAR: %1").arg(warning_beeps));
                } else if (previous == ActiveResponsibilityTransferred) {
                    ++warning_beeps;
                    sound_now = true;
                }
            }
        } else if (newEscalation) {
            escalated = true;
        }
        // Both ways to an escalation meet here, so noting the counter and adding the beep are done
        // in one place.
        if (escalated) {
            alert->lastSeenEscalationCounter = escalation;
            ++warning_beeps;
            sound_now = true;
            RateLimitedLog::instance()->report(QStringLiteral("is ESCALATED"), alertSource(index),
                                               QStringLiteral("is ESCALATED"));
        }
    }
    return attention;
}

void KvdSystem::constructCentralBaseClass(QString intrfaceName)
{
    ESTestScreenSetup *testScreen = setupRoot()->getTestScreenSetup();
    // Both single ping settings go back to 0 before the base class is built, so what it sets up
    // finds them cleared.
    testScreen->setCh1SinglePing(0);
    testScreen->setCh2SinglePing(0);

    CentralBaseClass::constructCentralBaseClass(intrfaceName);

    // Has to come before createHistoryLogger() and the printing part below, which both take
    // objects out of m_fileLogging.
    createFileLogging();

    ESOptionsSetup *options = optionsSetup();
    // Connections written with SIGNAL and SLOT are matched by text at run time: after a rename on
    // either side the code still compiles, and the failed connection shows up just as a warning.
    connect(options, SIGNAL(ScalesDepthChanged(int)), this, SLOT(updateRangesAfterUnitChange()));
    if (PropertyInfo *scalesDepth = setupPropertyInfo(QStringLiteral("ScalesDepth"), QStringLiteral("OptionsSetup")))
        connect(scalesDepth, &PropertyInfo::valueChanged, m_mainWindow, &BaseScreen::unitChanged);

    // Received images go from the network's input buffer into this store, whose own signals then
    // feed the raw data logger, the history logger and the scope.
    MultipleES_TransducersBuffer *echoStore = ESDataClass::getInstance()->getTransducersBuffer();
    connect(m_networkController->getBinaryTransmissionController()->getInputBuffer(),
            &BinaryInputBuffer::useBinaryMessage, echoStore, &MultipleES_TransducersBuffer::addReceivedImage);

    // The junction box's remote buttons: each press is one text, also when it
    // repeats the value; its complete setup only carries the last one.
    ExplicitWrite::connectCommand(testScreen, &ESTestScreenSetup::ChangePageOnScreenChanged, this, [this](int v) {
        if (v == 1)
            m_mainWindow->navigateRuntimeScreen(QStringLiteral("EPV_TRANS_RIGHT"));
        else if (v == 2)
            m_mainWindow->navigateRuntimeScreen(QStringLiteral("EPV_TRANS_LEFT"));
    });
    ExplicitWrite::connectCommand(testScreen, &ESTestScreenSetup::ChangePicSpeedOnScreenChanged, this,
                                  [this](int v) { stepPicSpeedOfCurrentPage(v); });

    createHistoryLogger();

    PdfFileLogger *pdfLogger = m_fileLogging->getPdfFileLogger();
    m_printableEchogramContainer = new PrintableEchogramWidgetContainer(this, pdfLogger->filedPageFolders(0));
    // The device controller and the PDF logger are given the same list, so both work with one view
    // of which folders hold pages.
    const QStringList pageFolders = m_printableEchogramContainer->printableEchogram()->pageFolders();
    m_fileLogging->getLoggingDeviceController()->setWaitingPagesFolders(pageFolders);
    // While the event loop has not run, nothing of the logs has been deleted.
    pdfLogger->settleLeftovers(pageFolders);
    ESTH35Setup *th35 = th35Setup();
    connect(th35, SIGNAL(PrintChannelChanged(int)), m_printableEchogramContainer, SLOT(setPrintingChannel(int)));
    connect(th35, SIGNAL(PrintEchoMarksChanged(int)), m_printableEchogramContainer,
            SLOT(setPrintingEchoOrMarks(int)));
    // Pages for printing and pages for logging end in the same slot, so the PDF logger receives
    // both kinds.
    connect(m_printableEchogramContainer, SIGNAL(fileForPrinting(QString)), pdfLogger, SLOT(logFile(QString)));
    connect(m_printableEchogramContainer, SIGNAL(fileForLogging(QString)), pdfLogger, SLOT(logFile(QString)));

    // The signals carry a value but not the transducer it belongs to, so each lambda keeps a copy
    // of the channel number and passes it on. Channels start at 1 here, as transducerSetup()
    // expects.
    for (int channel : {1, 2}) {
        EsTransducerSetup *setup = transducerSetup(channel);
        connect(setup, &EsTransducerSetup::SensorSamplingResolutionChanged, this, [this, channel](int v) {
            transducerSamplingResolutionChanged_ChangeValidatorOnly(v, channel);
        });
        connect(setup, &EsTransducerSetup::PartNumberChanged, this,
                [this, channel](int v) { transducerPartNoChanged(v, channel); });
        connect(setup, &EsTransducerSetup::MaxRangeChanged, this,
                [this, channel](int v) { transducerMaxRangeChanged(v, channel); });
        connect(setup, &EsTransducerSetup::SensorFrequencyLowChanged, this,
                [this, channel](int v) { transducer_Low_or_High_FrequencyChanged(v, channel); });
        connect(setup, &EsTransducerSetup::SensorFrequencyHighChanged, this,
                [this, channel](int v) { transducer_Low_or_High_FrequencyChanged(v, channel); });
        connect(setup, &EsTransducerSetup::MaxPowerPercentageChanged, this,
                [this, channel](int v) { transducerMaxPowerPercentageChanged(v, channel); });
    }

    // Connected crosswise: the deep water setting limits the choices of the shallow water one, and
    // the shallow water setting those of the deep water one.
    connect(options, &ESOptionsSetup::SwitchToDeepWaterTransAtRangeChanged, this, &KvdSystem::deepWaterRangeChanged);
    connect(options, &ESOptionsSetup::SwitchToShallowWaterTransAtRangeChanged, this,
            &KvdSystem::shallowWaterRangeChanged);
}

void KvdSystem::stepPicSpeedOfCurrentPage(int v)
{
    // 1 is a step up and 0 a step down; other values are dropped before a page is looked up.
    if (v != 0 && v != 1)
        return;
    RuntimeScreens *screens = m_mainWindow ? m_mainWindow->getRuntimeScreens() : nullptr;
    if (!screens)
        return;
    const int channel = screens->getCurrentChannel();
    if (channel < 0 || channel > 2) {
        qDebug().noquote() << "No runtime page for channel" << channel;
        return;
    }
    // Adds the channel to the letter A: channel 0 gives page A, 1 gives B and 2 gives C. The range
    // check above keeps the result within these three.
    const QString page = QString(QChar(QLatin1Char('A').unicode() + channel));
    ESRuntimeScreenSetup *pageSetup = ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetup(page);
    if (!pageSetup)
        return;
    // The speeds 0 to 6 form a ring: a step up from 6 gives 7 and turns into 0, a step down from 0
    // gives -1 and turns into 6.
    int speed = pageSetup->getPicSpeed() + (v == 1 ? 1 : -1);
    if (speed < 0)
        speed = 6;
    else if (speed > 6)
        speed = 0;
    pageSetup->setPicSpeed(speed);
    // The operator sees the new speed, and a restart must keep it.
    pageSetup->saveToFile();
}

void KvdSystem::createFileLogging()
{
    m_fileLogging = new ESFileLogging(m_hardware->getStorageDeviceController(), setupRoot()->getHistorySetup(), this);
    EchosounderDataLogger *rawLogger = m_fileLogging->getEchosounderDataLogger();
    connect(ESDataClass::getInstance()->getTransducersBuffer(), &MultipleES_TransducersBuffer::sendDataToLogger,
            rawLogger, &EchosounderDataLogger::receivedDataForLogging);
    connect(setupRoot()->getDiagnosticsSetup(), SIGNAL(FileLoggingImportanceChanged(int)), rawLogger,
            SLOT(fileImportanceChanged(int)));
    qDebug() << "HHH NULLLL";
    // The setting counts the other way round, with 0 for logging on, hence the comparison. The
    // queued call lets the logger start or stop from its own event loop, and since it goes by
    // name, startStopLogging must stay a slot or an invokable method.
    connect(setupRoot()->getTestScreenSetup(), &ESTestScreenSetup::LoggingToDiskChanged, this, [rawLogger](int v) {
        QMetaObject::invokeMethod(rawLogger, "startStopLogging", Qt::QueuedConnection, Q_ARG(bool, v == 0));
    });
}

void KvdSystem::createHistoryLogger()
{
    ESHistorySetup *history = setupRoot()->getHistorySetup();
    const int longTerm = history->getLongTermLogging();
    // Long-term logging is 1 for the first channel, 2 for the second and 3 for both: a value of 2
    // gives false, true, and any value outside 1 to 3 gives false for both.
    const QList<bool> channels{longTerm == 1 || longTerm == 3, longTerm == 2 || longTerm == 3};
    m_historyLoggerContainer =
        new HistoryLoggerContainer(history->getRecording() == 0, ESDataClass::getInstance()->getESRuntime(), channels,
                                   m_fileLogging->getLoggingDeviceController(), this);
    HistoryLoggerContainer *container = m_historyLoggerContainer;

    // Recording is on at 0, as in the constructor call above, which passed the state at the start;
    // this connection follows later changes.
    connect(history, &ESHistorySetup::RecordingChanged, container,
            [container](int v) { container->setRecordingOn(v == 0); });
    connect(ESDataClass::getInstance()->getMarkObject(), SIGNAL(markReceived(int,QString,QDateTime,QString)),
            container, SLOT(logMarkDataSlot(int,QString,QDateTime,QString)), Qt::UniqueConnection);
    connect(ESDataClass::getInstance()->getTransducersBuffer(), SIGNAL(logHistoryData(QString,int)), container,
            SLOT(logHistoryDataSlot(QString,int)), Qt::UniqueConnection);
    connect(th35Setup(), &ESTH35Setup::IPChanged, container, &HistoryLoggerContainer::setPeerIpAddress);
    SerializationController *dispatcher = SerializationController::getInstance();
    // The signal connected next reports changes, so the pairing as it stands now is passed on
    // first.
    container->setPeerPaired(dispatcher->isCommsToTH35Ok());
    connect(dispatcher, &SerializationController::commsToTH35StateChanged, container,
            &HistoryLoggerContainer::setPeerPaired);
    // The file counters connected below start a download when they change, and reading in a
    // complete setup may change them. Downloads are therefore off during that time; afterwards
    // they are enabled first, and a new connection then schedules its download.
    connect(dispatcher, SIGNAL(aboutToDeserializeCompleteSetup()), container, SLOT(disableFileDownload()));
    connect(dispatcher, &SerializationController::finishedDeserializingCompleteSetup, container,
            [container](bool new_connection) {
                container->enableFileDownload();
                if (new_connection)
                    container->scheduleFilesDownload();
            });
    // The setup counts channels from 1 and the container from 0, so the counter of Ch1 belongs to
    // index 0.
    connect(history, &ESHistorySetup::NewFileReadyCounterCh1Changed, container,
            [container](int v) { container->downloadFile(0, v); });
    connect(history, &ESHistorySetup::NewFileReadyCounterCh2Changed, container,
            [container](int v) { container->downloadFile(1, v); });
}

void KvdSystem::setCurrentUtcDateTime(QString date_time)
{
    CentralBaseClass::setCurrentUtcDateTime(date_time);
    // Raw pairs and session folders named by the unit's own clock take the
    // box's time even while no record or file comes.
    if (m_fileLogging) {
        // Queued, so the raw logger renames its pairs from its own event loop; the session folders
        // are renamed directly in this call. The tests for null let a time arrive before the
        // loggers have been made.
        QMetaObject::invokeMethod(m_fileLogging->getEchosounderDataLogger(), "renamePairsNamedByOwnClock",
                                  Qt::QueuedConnection);
        m_fileLogging->getLoggingDeviceController()->renameLogFoldersNamedByOwnClock();
    }
    if (m_historyLoggerContainer)
        m_historyLoggerContainer->setTimeReceivedCounter(setupRoot()->getOtherSettings()->getDateTimeReceivedCounter());
}

void KvdSystem::connectHistoryScreen()
{
    // Call this after createHistoryLogger() has run: without a container the screen is left as it
    // is, and nothing in this method tries again later.
    ESHistoryScreen *historyScreen = m_mainWindow ? m_mainWindow->getHistoryScreen() : nullptr;
    if (historyScreen && m_historyLoggerContainer)
        historyScreen->setHistoryLoggerContainer(m_historyLoggerContainer);
}

void KvdSystem::connectScope()
{
    if (EchoScopeWidget *scope = m_mainWindow ? m_mainWindow->getEchoScopeWidget() : nullptr) {
        // Raw and filtered data come from the same store but reach the scope through separate
        // slots, so the widget can tell the two apart.
        MultipleES_TransducersBuffer *echoStore = ESDataClass::getInstance()->getTransducersBuffer();
        connect(echoStore, &MultipleES_TransducersBuffer::sendRawDataToScope, scope, &EchoScopeWidget::setDataBuffer);
        connect(echoStore, &MultipleES_TransducersBuffer::sendFilteredDataToScope, scope,
                &EchoScopeWidget::setFilteredDataBuffer);
        connect(ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings(),
                &ESOtherLocalSettings::ScopeRangeYChanged, scope, &EchoScopeWidget::setDisplayed_Y_range);
    }
    // Stands outside the block for the scope, so a requested simulation control appears even when
    // the main window has no scope widget.
    if (m_simulationControlRequested && m_mainWindow)
        m_mainWindow->showSimulationControl();
}
