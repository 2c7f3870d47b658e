/*
 * Declares the operator commands of a sea trial as integer Qt properties, each with a text
 * description, a getter, a setter and two signals. A write through the property system lands in
 * the setter, which passes its signals to the shared private helper command(). Code that should
 * act on a command connects to the signal ending in Command; the one ending in Changed serves as
 * the property's notify signal. The class carries out no command itself, so the effect depends on
 * what is connected.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Sea trial: the operator's commands. A command never stores: writing Execute
// fires its trigger and then its notify signal with 1, so it always reads
// Ignore (0) and a repeated Execute fires again; writing Ignore does nothing.
class SeaTestCommands : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("StartSeaTest", "type=enum name=StartSeaTest enumList=Ignore;Execute")
    Q_CLASSINFO("CancelSeaTest", "type=enum name=CancelSeaTest enumList=Ignore;Execute")
    Q_CLASSINFO("EndSeaTest", "type=enum name=EndSeaTest enumList=Ignore;Execute")
    Q_CLASSINFO("StartZone", "type=enum name=StartZone enumList=Ignore;Execute")
    Q_CLASSINFO("StopZone", "type=enum name=StopZone enumList=Ignore;Execute")
    Q_CLASSINFO("SkipZone", "type=enum name=SkipZone enumList=Ignore;Execute")
    Q_CLASSINFO("RedoZone", "type=enum name=RedoZone enumList=Ignore;Execute")
    Q_CLASSINFO("CancelZone", "type=enum name=CancelZone enumList=Ignore;Execute")
    Q_CLASSINFO("TemporarilySaveZone", "type=enum name=TemporarilySaveZone enumList=Ignore;Execute")
    Q_CLASSINFO("AcceptZoneCalib", "type=enum name=AcceptZoneCalib enumList=Ignore;Execute")
    Q_CLASSINFO("RejectZoneCalib", "type=enum name=RejectZoneCalib enumList=Ignore;Execute")
    Q_CLASSINFO("AcceptAvgAngleOffset", "type=enum name=AcceptAvgAngleOffset enumList=Ignore;Execute")
    Q_CLASSINFO("RecalibZoneUsingGps", "type=enum name=RecalibZoneUsingGps enumList=Ignore;Execute")
    Q_PROPERTY(int StartSeaTest READ getStartSeaTest WRITE setStartSeaTest NOTIFY StartSeaTestChanged)
    Q_PROPERTY(int CancelSeaTest READ getCancelSeaTest WRITE setCancelSeaTest NOTIFY CancelSeaTestChanged)
    Q_PROPERTY(int EndSeaTest READ getEndSeaTest WRITE setEndSeaTest NOTIFY EndSeaTestChanged)
    Q_PROPERTY(int StartZone READ getStartZone WRITE setStartZone NOTIFY StartZoneChanged)
    Q_PROPERTY(int StopZone READ getStopZone WRITE setStopZone NOTIFY StopZoneChanged)
    Q_PROPERTY(int SkipZone READ getSkipZone WRITE setSkipZone NOTIFY SkipZoneChanged)
    Q_PROPERTY(int RedoZone READ getRedoZone WRITE setRedoZone NOTIFY RedoZoneChanged)
    Q_PROPERTY(int CancelZone READ getCancelZone WRITE setCancelZone NOTIFY CancelZoneChanged)
    Q_PROPERTY(int TemporarilySaveZone READ getTemporarilySaveZone WRITE setTemporarilySaveZone NOTIFY TemporarilySaveZoneChanged)
    Q_PROPERTY(int AcceptZoneCalib READ getAcceptZoneCalib WRITE setAcceptZoneCalib NOTIFY AcceptZoneCalibChanged)
    Q_PROPERTY(int RejectZoneCalib READ getRejectZoneCalib WRITE setRejectZoneCalib NOTIFY RejectZoneCalibChanged)
    Q_PROPERTY(int AcceptAvgAngleOffset READ getAcceptAvgAngleOffset WRITE setAcceptAvgAngleOffset NOTIFY AcceptAvgAngleOffsetChanged)
    Q_PROPERTY(int RecalibZoneUsingGps READ getRecalibZoneUsingGps WRITE setRecalibZoneUsingGps NOTIFY RecalibZoneUsingGpsChanged)

public:
    // The name goes straight to the base class; the default is only a placeholder for callers that
    // give none.
    explicit SeaTestCommands(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));

    // Reads 0 even inside a slot handling StartSeaTestChanged(1), so slots must use the signal's
    // argument rather than the getter.
    int getStartSeaTest() const { return m_startSeaTest; }
    // Adding a command takes the same set of parts as this one: class info, property, getter,
    // setter, two signals and a field, with the class info key equal to the property name.
    void setStartSeaTest(int value);
    int getCancelSeaTest() const { return m_cancelSeaTest; }
    void setCancelSeaTest(int value);
    int getEndSeaTest() const { return m_endSeaTest; }
    void setEndSeaTest(int value);
    // The zone commands work independently of the sea test commands; no setter checks whether a
    // test or zone is running, so any such order has to be kept by the receivers.
    int getStartZone() const { return m_startZone; }
    void setStartZone(int value);
    int getStopZone() const { return m_stopZone; }
    void setStopZone(int value);
    int getSkipZone() const { return m_skipZone; }
    void setSkipZone(int value);
    int getRedoZone() const { return m_redoZone; }
    void setRedoZone(int value);
    int getCancelZone() const { return m_cancelZone; }
    void setCancelZone(int value);
    int getTemporarilySaveZone() const { return m_temporarilySaveZone; }
    void setTemporarilySaveZone(int value);
    int getAcceptZoneCalib() const { return m_acceptZoneCalib; }
    // Accepting and rejecting are separate commands; neither setter looks at or resets the other,
    // and writing 1 to both fires both triggers in the order of the writes.
    void setAcceptZoneCalib(int value);
    int getRejectZoneCalib() const { return m_rejectZoneCalib; }
    void setRejectZoneCalib(int value);
    int getAcceptAvgAngleOffset() const { return m_acceptAvgAngleOffset; }
    void setAcceptAvgAngleOffset(int value);
    int getRecalibZoneUsingGps() const { return m_recalibZoneUsingGps; }
    void setRecalibZoneUsingGps(int value);

signals:
    // Carries no argument because it is emitted for the value 1 only.
    void StartSeaTestCommand();
    // Emitted for any value that differs from the held 0, after the trigger if there is one, and
    // carries the value written.
    void StartSeaTestChanged(int value);
    void CancelSeaTestCommand();
    void CancelSeaTestChanged(int value);
    void EndSeaTestCommand();
    void EndSeaTestChanged(int value);
    void StartZoneCommand();
    void StartZoneChanged(int value);
    void StopZoneCommand();
    void StopZoneChanged(int value);
    void SkipZoneCommand();
    void SkipZoneChanged(int value);
    void RedoZoneCommand();
    void RedoZoneChanged(int value);
    void CancelZoneCommand();
    void CancelZoneChanged(int value);
    void TemporarilySaveZoneCommand();
    void TemporarilySaveZoneChanged(int value);
    void AcceptZoneCalibCommand();
    void AcceptZoneCalibChanged(int value);
    void RejectZoneCalibCommand();
    void RejectZoneCalibChanged(int value);
    void AcceptAvgAngleOffsetCommand();
    void AcceptAvgAngleOffsetChanged(int value);
    void RecalibZoneUsingGpsCommand();
    void RecalibZoneUsingGpsChanged(int value);

private:
    // Takes pointers to member functions so that one body serves all the commands; the signals are
    // called on this object.
    void command(int held, int value, void (SeaTestCommands::*trigger)(),
                 void (SeaTestCommands::*changed)(int));

    // These fields stay at their initial 0, which is what lets command() treat each written 1 as
    // new. Storing the value in a setter would make a second 1 equal to the held one, and it would
    // be dropped.
    int m_startSeaTest = 0;
    int m_cancelSeaTest = 0;
    int m_endSeaTest = 0;
    int m_startZone = 0;
    int m_stopZone = 0;
    int m_skipZone = 0;
    int m_redoZone = 0;
    int m_cancelZone = 0;
    int m_temporarilySaveZone = 0;
    int m_acceptZoneCalib = 0;
    int m_rejectZoneCalib = 0;
    int m_acceptAvgAngleOffset = 0;
    int m_recalibZoneUsingGps = 0;
};
