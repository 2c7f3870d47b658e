/*
 * Holds the settings exchanged during a calibration as Qt properties, each backed by a field, a
 * getter, a setter and a change signal. The plain setters store and then notify, so a slot that
 * reads the getter sees the new value. The five command setters differ: they pass through
 * command(), which emits but leaves the field alone. Outgoing commands take sendCommand(), the one
 * place in the class that writes a command field, and it restores the field before returning.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// The exchange with the junction box about an SNR calibration: the operator's
// inputs, five commands, and the state, progress and results that the junction
// box reports. A command property always reads Ignore (0).
class SnrCalibrationSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("ManDepthCh1", "type=value name=ManDepthCh1 unit=m nameToDisplay=Manual_Depth_Ch_1 showStatus=true measurement=depth changeable=true defaultValue=0.0 validator=float;0.2;6000.0 alternativeText=Enter_Depth")
    Q_CLASSINFO("ManDepthCh2", "type=value name=ManDepthCh2 unit=m nameToDisplay=Manual_Depth_Ch_2 showStatus=true measurement=depth changeable=true defaultValue=0.0 validator=float;0.2;6000.0 alternativeText=Enter_Depth")
    Q_CLASSINFO("Ch1Selected", "type=enum name=Ch1Selected nameToDisplay=Ch1_Selected enumList=Yes;No")
    Q_CLASSINFO("Ch2Selected", "type=enum name=Ch2Selected nameToDisplay=Ch2_Selected enumList=Yes;No")
    Q_CLASSINFO("InitCalib", "type=enum name=InitCalib enumList=Ignore;Execute")
    Q_CLASSINFO("GoToManualDepthEntry", "type=enum name=GoToManualDepthEntry enumList=Ignore;Execute")
    Q_CLASSINFO("Start", "type=enum name=Start enumList=Ignore;Execute")
    Q_CLASSINFO("Cancel", "type=enum name=Cancel enumList=Ignore;Execute")
    Q_CLASSINFO("AcceptCalib", "type=enum name=AcceptCalib enumList=Ignore;Execute")
    Q_CLASSINFO("Status", "type=enum name=Status showStatus=true enumList=Waiting;ChannelSelection;ManualDepthEntry;Ready;Running;Finished")
    Q_CLASSINFO("Progress", "type=value name=Progress validator=int;0;100 unit=% defaultValue=0 measurement=other changeable=false")
    Q_CLASSINFO("Ch1LowResult", "type=value name=Ch1LowResult isNumeric=false defaultValue=37.0_00.0_U_Bottom.lost validator=regex;x")
    Q_CLASSINFO("Ch1HighResult", "type=value name=Ch1HighResult isNumeric=false defaultValue=37.0_00.0_U_Bottom.lost validator=regex;x")
    Q_CLASSINFO("Ch2LowResult", "type=value name=Ch2LowResult isNumeric=false defaultValue=37.0_00.0_U_Bottom.lost validator=regex;x")
    Q_CLASSINFO("Ch2HighResult", "type=value name=Ch2HighResult isNumeric=false defaultValue=37.0_00.0_U_Bottom.lost validator=regex;x")
    Q_CLASSINFO("Ch1LowSavedRes", "type=value name=Ch1LowSavedRes isNumeric=false defaultValue=37.0_37.0_N_Bottom.lost validator=regex;x")
    Q_CLASSINFO("Ch1HighSavedRes", "type=value name=Ch1HighSavedRes isNumeric=false defaultValue=37.0_37.0_N_Bottom.lost validator=regex;x")
    Q_CLASSINFO("Ch2LowSavedRes", "type=value name=Ch2LowSavedRes isNumeric=false defaultValue=37.0_37.0_N_Bottom.lost validator=regex;x")
    Q_CLASSINFO("Ch2HighSavedRes", "type=value name=Ch2HighSavedRes isNumeric=false defaultValue=37.0_37.0_N_Bottom.lost validator=regex;x")
    Q_PROPERTY(double ManDepthCh1 READ getManDepthCh1 WRITE setManDepthCh1 NOTIFY ManDepthCh1Changed)
    Q_PROPERTY(double ManDepthCh2 READ getManDepthCh2 WRITE setManDepthCh2 NOTIFY ManDepthCh2Changed)
    Q_PROPERTY(int Ch1Selected READ getCh1Selected WRITE setCh1Selected NOTIFY Ch1SelectedChanged)
    Q_PROPERTY(int Ch2Selected READ getCh2Selected WRITE setCh2Selected NOTIFY Ch2SelectedChanged)
    Q_PROPERTY(int InitCalib READ getInitCalib WRITE setInitCalib NOTIFY InitCalibChanged)
    Q_PROPERTY(int GoToManualDepthEntry READ getGoToManualDepthEntry WRITE setGoToManualDepthEntry NOTIFY GoToManualDepthEntryChanged)
    Q_PROPERTY(int Start READ getStart WRITE setStart NOTIFY StartChanged)
    Q_PROPERTY(int Cancel READ getCancel WRITE setCancel NOTIFY CancelChanged)
    Q_PROPERTY(int AcceptCalib READ getAcceptCalib WRITE setAcceptCalib NOTIFY AcceptCalibChanged)
    Q_PROPERTY(int Status READ getStatus WRITE setStatus NOTIFY StatusChanged)
    Q_PROPERTY(int Progress READ getProgress WRITE setProgress NOTIFY ProgressChanged)
    Q_PROPERTY(QString Ch1LowResult READ getCh1LowResult WRITE setCh1LowResult NOTIFY Ch1LowResultChanged)
    Q_PROPERTY(QString Ch1HighResult READ getCh1HighResult WRITE setCh1HighResult NOTIFY Ch1HighResultChanged)
    Q_PROPERTY(QString Ch2LowResult READ getCh2LowResult WRITE setCh2LowResult NOTIFY Ch2LowResultChanged)
    Q_PROPERTY(QString Ch2HighResult READ getCh2HighResult WRITE setCh2HighResult NOTIFY Ch2HighResultChanged)
    Q_PROPERTY(QString Ch1LowSavedRes READ getCh1LowSavedRes WRITE setCh1LowSavedRes NOTIFY Ch1LowSavedResChanged)
    Q_PROPERTY(QString Ch1HighSavedRes READ getCh1HighSavedRes WRITE setCh1HighSavedRes NOTIFY Ch1HighSavedResChanged)
    Q_PROPERTY(QString Ch2LowSavedRes READ getCh2LowSavedRes WRITE setCh2LowSavedRes NOTIFY Ch2LowSavedResChanged)
    Q_PROPERTY(QString Ch2HighSavedRes READ getCh2HighSavedRes WRITE setCh2HighSavedRes NOTIFY Ch2HighSavedResChanged)

public:
    // Passes both arguments to the base and sets no value itself, so the fields start from their
    // initialisers below and not from the defaultValue texts above.
    explicit SnrCalibrationSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Copies the base part alone. The fields take their initialisers below, so a copy starts with
    // depths of 0.0, Status 0 and null result texts whatever other holds.
    SnrCalibrationSetup(const SnrCalibrationSetup &other) : SetupSerializableClass(other) {}

    double getManDepthCh1() const { return m_manDepthCh1; }
    // Stores without checking: the range of 0.2 to 6000.0 in the class info isn't applied here.
    // The old value isn't compared either, so an equal depth is announced again.
    void setManDepthCh1(double value) { m_manDepthCh1 = value; emit ManDepthCh1Changed(value); }
    double getManDepthCh2() const { return m_manDepthCh2; }
    void setManDepthCh2(double value) { m_manDepthCh2 = value; emit ManDepthCh2Changed(value); }
    int getCh1Selected() const { return m_ch1Selected; }
    // enumList is Yes;No, so 0 means selected and 1 not selected. The widget disables its Next
    // button when both channels hold 1.
    void setCh1Selected(int value) { m_ch1Selected = value; emit Ch1SelectedChanged(value); }
    int getCh2Selected() const { return m_ch2Selected; }
    void setCh2Selected(int value) { m_ch2Selected = value; emit Ch2SelectedChanged(value); }
    // Reads 0 except while sendCommand serializes this command, when it reads 1.
    int getInitCalib() const { return m_initCalib; }
    // With the field at 0, a 1 emits InitCalibCommand and then InitCalibChanged(1), a 0 emits
    // nothing, and another value such as 2 emits InitCalibChanged alone. The field stays 0 in each
    // case.
    void setInitCalib(int value);
    int getGoToManualDepthEntry() const { return m_goToManualDepthEntry; }
    void setGoToManualDepthEntry(int value);
    int getStart() const { return m_start; }
    void setStart(int value);
    int getCancel() const { return m_cancel; }
    void setCancel(int value);
    int getAcceptCalib() const { return m_acceptCalib; }
    // Takes the same path as the other four commands. The getter still gives 0 inside a slot of
    // AcceptCalibChanged(1), so a slot has to use the argument.
    void setAcceptCalib(int value);
    int getStatus() const { return m_status; }
    // Values follow enumList, from 0 for Waiting to 5 for Finished. The widget takes the number as
    // a page index and ignores anything outside 0 to 5, but such a value is still stored and
    // announced here.
    void setStatus(int value) { m_status = value; emit StatusChanged(value); }
    int getProgress() const { return m_progress; }
    // The widget hands the value straight to its progress bar, so it has to be a percentage from 0
    // to 100.
    void setProgress(int value) { m_progress = value; emit ProgressChanged(value); }
    QString getCh1LowResult() const { return m_ch1LowResult; }
    // The text is kept and passed on whole, with no parsing here. The widget receives it through a
    // queued connection, so its table changes only when the event loop runs again.
    void setCh1LowResult(const QString &value) { m_ch1LowResult = value; emit Ch1LowResultChanged(value); }
    QString getCh1HighResult() const { return m_ch1HighResult; }
    void setCh1HighResult(const QString &value) { m_ch1HighResult = value; emit Ch1HighResultChanged(value); }
    QString getCh2LowResult() const { return m_ch2LowResult; }
    void setCh2LowResult(const QString &value) { m_ch2LowResult = value; emit Ch2LowResultChanged(value); }
    QString getCh2HighResult() const { return m_ch2HighResult; }
    void setCh2HighResult(const QString &value) { m_ch2HighResult = value; emit Ch2HighResultChanged(value); }
    QString getCh1LowSavedRes() const { return m_ch1LowSavedRes; }
    // Kept apart from Ch1LowResult: setting either one leaves the other and its signal alone.
    void setCh1LowSavedRes(const QString &value) { m_ch1LowSavedRes = value; emit Ch1LowSavedResChanged(value); }
    QString getCh1HighSavedRes() const { return m_ch1HighSavedRes; }
    void setCh1HighSavedRes(const QString &value) { m_ch1HighSavedRes = value; emit Ch1HighSavedResChanged(value); }
    QString getCh2LowSavedRes() const { return m_ch2LowSavedRes; }
    void setCh2LowSavedRes(const QString &value) { m_ch2LowSavedRes = value; emit Ch2LowSavedResChanged(value); }
    QString getCh2HighSavedRes() const { return m_ch2HighSavedRes; }
    void setCh2HighSavedRes(const QString &value) { m_ch2HighSavedRes = value; emit Ch2HighSavedResChanged(value); }

    // Sends command `name` as Execute to the junction box; no signal here and
    // the property still reads Ignore afterwards. False for an unknown name.
    bool sendCommand(const QString &name);

signals:
    void ManDepthCh1Changed(double value);
    void ManDepthCh2Changed(double value);
    void Ch1SelectedChanged(int value);
    void Ch2SelectedChanged(int value);
    // Comes before InitCalibChanged and only for an incoming 1; sendCommand itself emits neither.
    void InitCalibCommand();
    void InitCalibChanged(int value);
    void GoToManualDepthEntryCommand();
    void GoToManualDepthEntryChanged(int value);
    void StartCommand();
    void StartChanged(int value);
    void CancelCommand();
    void CancelChanged(int value);
    void AcceptCalibCommand();
    void AcceptCalibChanged(int value);
    void StatusChanged(int value);
    void ProgressChanged(int value);
    // Carries the text by value, so a queued slot gets the text as it was at the emit, even if the
    // property has changed since.
    void Ch1LowResultChanged(QString value);
    void Ch1HighResultChanged(QString value);
    void Ch2LowResultChanged(QString value);
    void Ch2HighResultChanged(QString value);
    void Ch1LowSavedResChanged(QString value);
    void Ch1HighSavedResChanged(QString value);
    void Ch2LowSavedResChanged(QString value);
    void Ch2HighSavedResChanged(QString value);

private:
    // A command never stores: Execute fires it, Ignore (the value held) is no command.
    void command(int held, int value, void (SnrCalibrationSetup::*trigger)(),
                 void (SnrCalibrationSetup::*changed)(int));

    // 0.0 serves as no depth entered: the widget shows Enter Depth for values below 0.001.
    double m_manDepthCh1 = 0.0;
    double m_manDepthCh2 = 0.0;
    // 0 is Yes, so both channels start as selected.
    int m_ch1Selected = 0;
    int m_ch2Selected = 0;
    // The five command fields rest at 0, and command() relies on that: with a field left at 1, an
    // incoming 1 would be taken for no change and dropped.
    int m_initCalib = 0;
    int m_goToManualDepthEntry = 0;
    int m_start = 0;
    int m_cancel = 0;
    int m_acceptCalib = 0;
    int m_status = 0;
    int m_progress = 0;
    // Null until first set, which is not the same as the defaultValue text in the class info.
    QString m_ch1LowResult;
    QString m_ch1HighResult;
    QString m_ch2LowResult;
    QString m_ch2HighResult;
    QString m_ch1LowSavedRes;
    QString m_ch1HighSavedRes;
    QString m_ch2LowSavedRes;
    QString m_ch2HighSavedRes;
};
