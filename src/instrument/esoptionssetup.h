/*
 * Keeps the options as Qt properties, each paired with a class info text that gives its kind, its
 * choices or validator and often a default. Values enter through setters, which store first and
 * emit second, so other code can react to the signals. Most setters announce every write, but the
 * four that deal with saved setup sets announce only a different value. Choices are held as the
 * place in enumList, counted from 0. One request, for default auto sensor settings, returns to 0
 * by itself once the event loop runs; the other requests keep their value until someone writes a
 * new one.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// The instrument's general options and the requests through which saved setup
// sets are saved, listed and restored.
class ESOptionsSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("VesselImage", "type=enum name=VesselImage nameToDisplay=Vessel_Image enumList=Cruise;Tanker;Offshore;Platform")
    Q_CLASSINFO("Acoustics", "type=enum name=Acoustics enumList=Auto;Chirp;Continuous")
    Q_CLASSINFO("SpeedOfSound", "type=enum name=SpeedOfSound nameToDisplay=Speed_Of_Sound enumList=Fixed;Temp_Adjust;User_Defined;Via_Nmea")
    Q_CLASSINFO("CurrentSpeedOfSound", "type=value name=CurrentSpeedOfSound validator=int;1300;1700 unit=m/s measurement=speed changeable=false defaultValue=1500")
    Q_CLASSINFO("SpeedOfSoundValue", "type=value name=SpeedOfSoundValue validator=int;1300;1700 unit=m/s measurement=speed changeable=false defaultValue=1500")
    Q_CLASSINFO("SetupSave", "type=value name=SetupSave nameToDisplay=Setup_Save isNumeric=false defaultValue=_ validator=regex;[A-z0-9]{2,20}")
    Q_CLASSINFO("RequestAvailableSetupsList", "type=enum name=RequestAvailableSetupsList enumList=Ignore;Request")
    Q_CLASSINFO("AvailableSetupsList", "type=value name=AvailableSetupsList isNumeric=false defaultValue=_ validator=regex;x")
    Q_CLASSINFO("SetupRestore", "type=value name=SetupRestore nameToDisplay=Setup_Restore isNumeric=false defaultValue=_ validator=regex;x")
    Q_CLASSINFO("ScalesSpeed", "type=enum name=ScalesSpeed nameToDisplay=Scales_Speed enumList=kn;m/s;mi/h")
    Q_CLASSINFO("ScalesDepth", "type=enum name=ScalesDepth nameToDisplay=Scales_Depth enumList=m;ft;fm")
    Q_CLASSINFO("TranscieverHardwareVersion", "type=value name=TranscieverHardwareVersion nameToDisplay=Hardware_Version isNumeric=false defaultValue=Unknown validator=regex;x")
    Q_CLASSINFO("TranscieverFirmwareVersion", "type=value name=TranscieverFirmwareVersion nameToDisplay=Firmware_Version isNumeric=false defaultValue=Unknown validator=regex;x")
    Q_CLASSINFO("TranscieverCommunicationProtocolVersion", "type=value name=TranscieverCommunicationProtocolVersion nameToDisplay=Comm_Protocol_Version isNumeric=false defaultValue=Unknown validator=regex;x")
    Q_CLASSINFO("TransceiverSerialNumber", "type=value name=TransceiverSerialNumber nameToDisplay=Transceiver_Serial isNumeric=false showStatus=true isLocal=true defaultValue=Unknown validator=regex;x")
    Q_CLASSINFO("PowerAt100Percent", "type=value name=PowerAt100Percent validator=int;1;40000 defaultValue=1500")
    Q_CLASSINFO("TvgAt100Percent", "type=value name=TvgAt100Percent validator=int;1;50 defaultValue=20")
    Q_CLASSINFO("AutoFunctions", "type=enum name=AutoFunctions nameToDisplay=Auto_Functions showStatus=true enumList=ON;off defaultValue=0 bidirectionalChange=false")
    Q_CLASSINFO("RequestDefaultAutoSensorSettings", "type=enum name=RequestDefaultAutoSensorSettings nameToDisplay=Request_Default_Auto_Sensor_Settings showStatus=false enumList=Ignore;Request defaultValue=0 bidirectionalChange=false")
    Q_CLASSINFO("SwitchChannelBasedOnDepth", "type=enum name=SwitchChannelBasedOnDepth nameToDisplay=Switch_Channel_Based_On_Depth showStatus=true enumList=ON;off defaultValue=1 bidirectionalChange=false")
    Q_CLASSINFO("SwitchToDeepWaterTransAtRange", "type=enumWithDifferentUnits name=SwitchToDeepWaterTransAtRange nameToDisplay=Switch_to_Deep_Water_Transducer_at_Range unit=m measurement=depth changeable=true enumList=5;10;20;50;100;150;200;250;300;350;400;450;500 enumListMeters=5;10;20;50;100;150;200;250;300;350;400;450;500 enumListFeet=15;30;60;150;300;450;650;800;950;1150;1300;1450;1600 enumListFathoms=2;5;10;25;50;80;100;130;160;190;210;240;270 defaultValue=6 isProtected=true")
    Q_CLASSINFO("SwitchToShallowWaterTransAtRange", "type=enumWithDifferentUnits name=SwitchToShallowWaterTransAtRange nameToDisplay=Switch_to_Shallow_Water_Transducer_at_Range unit=m measurement=depth changeable=true enumList=5;10;20;50;100;150;200;250;300;350;400;450;500 enumListMeters=5;10;20;50;100;150;200;250;300;350;400;450;500 enumListFeet=15;30;60;150;300;450;650;800;950;1150;1300;1450;1600 enumListFathoms=2;5;10;25;50;80;100;130;160;190;210;240;270 defaultValue=5 isProtected=true")
    Q_CLASSINFO("PulseWidthAutoFunction", "type=enum name=PulseWidthAutoFunction nameToDisplay=Pulse_Width_Auto_Function showStatus=true enumList=ON;off defaultValue=0")
    Q_CLASSINFO("FrequencyAutoFunction", "type=enum name=FrequencyAutoFunction nameToDisplay=Frequency_Auto_Function showStatus=true enumList=ON;off defaultValue=0")
    Q_PROPERTY(int VesselImage READ getVesselImage WRITE setVesselImage NOTIFY VesselImageChanged)
    Q_PROPERTY(int Acoustics READ getAcoustics WRITE setAcoustics NOTIFY AcousticsChanged)
    Q_PROPERTY(int SpeedOfSound READ getSpeedOfSound WRITE setSpeedOfSound NOTIFY SpeedOfSoundChanged)
    Q_PROPERTY(int CurrentSpeedOfSound READ getCurrentSpeedOfSound WRITE setCurrentSpeedOfSound NOTIFY CurrentSpeedOfSoundChanged)
    Q_PROPERTY(int SpeedOfSoundValue READ getSpeedOfSoundValue WRITE setSpeedOfSoundValue NOTIFY SpeedOfSoundValueChanged)
    Q_PROPERTY(QString SetupSave READ getSetupSave WRITE setSetupSave NOTIFY SetupSaveChanged)
    Q_PROPERTY(int RequestAvailableSetupsList READ getRequestAvailableSetupsList WRITE setRequestAvailableSetupsList NOTIFY RequestAvailableSetupsListChanged)
    Q_PROPERTY(QString AvailableSetupsList READ getAvailableSetupsList WRITE setAvailableSetupsList NOTIFY AvailableSetupsListChanged)
    Q_PROPERTY(QString SetupRestore READ getSetupRestore WRITE setSetupRestore NOTIFY SetupRestoreChanged)
    Q_PROPERTY(int ScalesSpeed READ getScalesSpeed WRITE setScalesSpeed NOTIFY ScalesSpeedChanged)
    Q_PROPERTY(int ScalesDepth READ getScalesDepth WRITE setScalesDepth NOTIFY ScalesDepthChanged)
    Q_PROPERTY(QString TranscieverHardwareVersion READ getTranscieverHardwareVersion WRITE setTranscieverHardwareVersion NOTIFY TranscieverHardwareVersionChanged)
    Q_PROPERTY(QString TranscieverFirmwareVersion READ getTranscieverFirmwareVersion WRITE setTranscieverFirmwareVersion NOTIFY TranscieverFirmwareVersionChanged)
    Q_PROPERTY(QString TranscieverCommunicationProtocolVersion READ getTranscieverCommunicationProtocolVersion WRITE setTranscieverCommunicationProtocolVersion NOTIFY TranscieverCommunicationProtocolVersionChanged)
    Q_PROPERTY(QString TransceiverSerialNumber READ getTransceiverSerialNumber WRITE setTransceiverSerialNumber NOTIFY TransceiverSerialNumberChanged)
    Q_PROPERTY(int PowerAt100Percent READ getPowerAt100Percent WRITE setPowerAt100Percent NOTIFY PowerAt100PercentChanged)
    Q_PROPERTY(double TvgAt100Percent READ getTvgAt100Percent WRITE setTvgAt100Percent NOTIFY TvgAt100PercentChanged)
    Q_PROPERTY(int AutoFunctions READ getAutoFunctions WRITE setAutoFunctions NOTIFY AutoFunctionsChanged)
    Q_PROPERTY(int RequestDefaultAutoSensorSettings READ getRequestDefaultAutoSensorSettings WRITE setRequestDefaultAutoSensorSettings NOTIFY RequestDefaultAutoSensorSettingsChanged)
    Q_PROPERTY(int SwitchChannelBasedOnDepth READ getSwitchChannelBasedOnDepth WRITE setSwitchChannelBasedOnDepth NOTIFY SwitchChannelBasedOnDepthChanged)
    Q_PROPERTY(int SwitchToDeepWaterTransAtRange READ getSwitchToDeepWaterTransAtRange WRITE setSwitchToDeepWaterTransAtRange NOTIFY SwitchToDeepWaterTransAtRangeChanged)
    Q_PROPERTY(int SwitchToShallowWaterTransAtRange READ getSwitchToShallowWaterTransAtRange WRITE setSwitchToShallowWaterTransAtRange NOTIFY SwitchToShallowWaterTransAtRangeChanged)
    Q_PROPERTY(int PulseWidthAutoFunction READ getPulseWidthAutoFunction WRITE setPulseWidthAutoFunction NOTIFY PulseWidthAutoFunctionChanged)
    Q_PROPERTY(int FrequencyAutoFunction READ getFrequencyAutoFunction WRITE setFrequencyAutoFunction NOTIFY FrequencyAutoFunctionChanged)

public:
    // Connects the object to its own signal with a queued connection, so the automatic return of
    // the auto sensor request needs a running event loop in this object's thread. Without one the
    // value would stay at 1.
    ESOptionsSetup(QObject *parent, const QString &name);

    int getVesselImage() const { return m_vesselImage; }
    // The pattern of the plain setters below: no range check and no test for an equal value. The
    // class info describes the choices 0 to 3, but a 7 would be stored and announced just the
    // same, so input has to be checked before it gets here.
    void setVesselImage(int value) { m_vesselImage = value; emit VesselImageChanged(value); }
    int getAcoustics() const { return m_acoustics; }
    void setAcoustics(int value) { m_acoustics = value; emit AcousticsChanged(value); }
    int getSpeedOfSound() const { return m_speedOfSound; }
    // Selects the source only: 0 Fixed, 1 Temp_Adjust, 2 User_Defined, 3 Via_Nmea. Neither of the
    // two speeds below is recalculated here; that is left to whoever listens to the signal.
    void setSpeedOfSound(int value) { m_speedOfSound = value; emit SpeedOfSoundChanged(value); }
    int getCurrentSpeedOfSound() const { return m_currentSpeedOfSound; }
    // Kept apart from SpeedOfSoundValue, although both have the range 1300 to 1700 m/s and the
    // default 1500. Writing one never changes the other in this class.
    void setCurrentSpeedOfSound(int value) { m_currentSpeedOfSound = value; emit CurrentSpeedOfSoundChanged(value); }
    int getSpeedOfSoundValue() const { return m_speedOfSoundValue; }
    // The range exists only as text in the class info: 1800 would pass through this setter
    // unchanged.
    void setSpeedOfSoundValue(int value) { m_speedOfSoundValue = value; emit SpeedOfSoundValueChanged(value); }
    QString getSetupSave() const { return m_setupSave; }
    // Announces only a text that differs from the stored one. The default _ is a single character,
    // while the validator asks for at least two, so it cannot pass for a valid setup name.
    void setSetupSave(const QString &value);
    int getRequestAvailableSetupsList() const { return m_requestAvailableSetupsList; }
    // Unlike the auto sensor request, this one does not fall back to 0 by itself. After a first 1,
    // a second 1 emits nothing until 0 has been written in between.
    void setRequestAvailableSetupsList(int value);
    QString getAvailableSetupsList() const { return m_availableSetupsList; }
    // The whole list travels as one string. Receiving the same list again emits no signal, so a
    // reader that waits for an answer cannot count on one when nothing has changed.
    void setAvailableSetupsList(const QString &value);
    QString getSetupRestore() const { return m_setupRestore; }
    // Restoring the same set twice in a row needs a different value between the two writes. For
    // example, Trip1, then _, then Trip1 gives three signals, but Trip1 followed by Trip1 gives
    // just one.
    void setSetupRestore(const QString &value);
    int getScalesSpeed() const { return m_scalesSpeed; }
    // Picks the unit, 0 kn, 1 m/s or 2 mi/h, and converts no stored number here.
    void setScalesSpeed(int value) { m_scalesSpeed = value; emit ScalesSpeedChanged(value); }
    int getScalesDepth() const { return m_scalesDepth; }
    // 0 is metres, 1 feet and 2 fathoms. The switching ranges below are held as list places, so
    // they stay the same number when this unit changes.
    void setScalesDepth(int value) { m_scalesDepth = value; emit ScalesDepthChanged(value); }
    QString getTranscieverHardwareVersion() const { return m_transcieverHardwareVersion; }
    // The three version texts have the class info default Unknown, but the members start as empty
    // strings, so a reader may meet either one before a real version is written.
    void setTranscieverHardwareVersion(const QString &value) { m_transcieverHardwareVersion = value; emit TranscieverHardwareVersionChanged(value); }
    QString getTranscieverFirmwareVersion() const { return m_transcieverFirmwareVersion; }
    void setTranscieverFirmwareVersion(const QString &value) { m_transcieverFirmwareVersion = value; emit TranscieverFirmwareVersionChanged(value); }
    QString getTranscieverCommunicationProtocolVersion() const { return m_transcieverCommunicationProtocolVersion; }
    void setTranscieverCommunicationProtocolVersion(const QString &value) { m_transcieverCommunicationProtocolVersion = value; emit TranscieverCommunicationProtocolVersionChanged(value); }
    QString getTransceiverSerialNumber() const { return m_transceiverSerialNumber; }
    // Its class info carries isLocal=true, which the three version texts above do not have. Keep
    // that difference in mind when copying one of these entries for a new property.
    void setTransceiverSerialNumber(const QString &value) { m_transceiverSerialNumber = value; emit TransceiverSerialNumberChanged(value); }
    int getPowerAt100Percent() const { return m_powerAt100Percent; }
    // The class info allows 1 to 40000 with 1500 as default; the 0 in the member lies outside that
    // range and only stands until a value is written.
    void setPowerAt100Percent(int value) { m_powerAt100Percent = value; emit PowerAt100PercentChanged(value); }
    double getTvgAt100Percent() const { return m_tvgAt100Percent; }
    // Held as a double although the class info states an integer range of 1 to 50. A value such as
    // 20.5 is stored and announced unrounded, and a slot that takes an int would receive 20.
    void setTvgAt100Percent(double value) { m_tvgAt100Percent = value; emit TvgAt100PercentChanged(value); }
    int getAutoFunctions() const { return m_autoFunctions; }
    // The list reads ON;off, so 0 switches the functions on and 1 switches them off. Compare with
    // the number itself; using the value as a truth value would turn the meaning round.
    void setAutoFunctions(int value) { m_autoFunctions = value; emit AutoFunctionsChanged(value); }
    int getRequestDefaultAutoSensorSettings() const { return m_requestDefaultAutoSensorSettings; }
    // Writing 1 emits 1 at once; later the queued handler sets the member to 0 and emits 0. A
    // repeated 1 is announced too, since nothing here compares it with the stored value.
    void setRequestDefaultAutoSensorSettings(int value) { m_requestDefaultAutoSensorSettings = value; emit RequestDefaultAutoSensorSettingsChanged(value); }
    int getSwitchChannelBasedOnDepth() const { return m_switchChannelBasedOnDepth; }
    // Also ON;off, but with the default 1, so this function is off by default while the other auto
    // functions default to 0, ON.
    void setSwitchChannelBasedOnDepth(int value) { m_switchChannelBasedOnDepth = value; emit SwitchChannelBasedOnDepthChanged(value); }
    int getSwitchToDeepWaterTransAtRange() const { return m_switchToDeepWaterTransAtRange; }
    // Takes a place in the list, not a distance. The default 6 means 200 m, and the same place
    // gives 650 in the feet list and 100 in the fathom list. The lists must therefore keep equal
    // length and order.
    void setSwitchToDeepWaterTransAtRange(int value) { m_switchToDeepWaterTransAtRange = value; emit SwitchToDeepWaterTransAtRangeChanged(value); }
    int getSwitchToShallowWaterTransAtRange() const { return m_switchToShallowWaterTransAtRange; }
    // Uses the same lists as the deep water range. The default 5 means 150 m, 450 ft or 80 fm, one
    // step below the deep water default of 200 m, which leaves a gap between the two switching
    // points. Neither setter looks at the other value.
    void setSwitchToShallowWaterTransAtRange(int value) { m_switchToShallowWaterTransAtRange = value; emit SwitchToShallowWaterTransAtRangeChanged(value); }
    int getPulseWidthAutoFunction() const { return m_pulseWidthAutoFunction; }
    // Independent of AutoFunctions in this class: writing that one leaves this value as it is. 0
    // is ON here as well.
    void setPulseWidthAutoFunction(int value) { m_pulseWidthAutoFunction = value; emit PulseWidthAutoFunctionChanged(value); }
    int getFrequencyAutoFunction() const { return m_frequencyAutoFunction; }
    void setFrequencyAutoFunction(int value) { m_frequencyAutoFunction = value; emit FrequencyAutoFunctionChanged(value); }

signals:
    // Each signal carries the value just written, so a receiver need not call the getter. With a
    // queued connection the getter may already return something newer than the argument.
    void VesselImageChanged(int value);
    void AcousticsChanged(int value);
    void SpeedOfSoundChanged(int value);
    void CurrentSpeedOfSoundChanged(int value);
    void SpeedOfSoundValueChanged(int value);
    // Text is passed by value, which is cheap because QString shares its data until one side
    // changes it.
    void SetupSaveChanged(QString value);
    void RequestAvailableSetupsListChanged(int value);
    void AvailableSetupsListChanged(QString value);
    void SetupRestoreChanged(QString value);
    void ScalesSpeedChanged(int value);
    void ScalesDepthChanged(int value);
    void TranscieverHardwareVersionChanged(QString value);
    void TranscieverFirmwareVersionChanged(QString value);
    void TranscieverCommunicationProtocolVersionChanged(QString value);
    void TransceiverSerialNumberChanged(QString value);
    void PowerAt100PercentChanged(int value);
    void TvgAt100PercentChanged(double value);
    void AutoFunctionsChanged(int value);
    // Comes at least twice for each request, first with 1 and later with 0, so a receiver has to
    // test the value before it acts.
    void RequestDefaultAutoSensorSettingsChanged(int value);
    void SwitchChannelBasedOnDepthChanged(int value);
    void SwitchToDeepWaterTransAtRangeChanged(int value);
    void SwitchToShallowWaterTransAtRangeChanged(int value);
    void PulseWidthAutoFunctionChanged(int value);
    void FrequencyAutoFunctionChanged(int value);

private:
    // The zeros in this block are only a starting state, and this constructor applies no class
    // info defaults. Where the default is not 0 the difference shows: a speed of sound of 0 is
    // outside its range, for instance.
    int m_vesselImage = 0;
    int m_acoustics = 0;
    int m_speedOfSound = 0;
    int m_currentSpeedOfSound = 0;
    int m_speedOfSoundValue = 0;
    // Starts as a null string, which Qt treats as equal to an empty one. Writing an empty text
    // first is therefore no change and emits nothing.
    QString m_setupSave;
    int m_requestAvailableSetupsList = 0;
    QString m_availableSetupsList;
    QString m_setupRestore;
    int m_scalesSpeed = 0;
    int m_scalesDepth = 0;
    QString m_transcieverHardwareVersion;
    QString m_transcieverFirmwareVersion;
    QString m_transcieverCommunicationProtocolVersion;
    QString m_transceiverSerialNumber;
    int m_powerAt100Percent = 0;
    double m_tvgAt100Percent = 0.0;
    int m_autoFunctions = 0;
    int m_requestDefaultAutoSensorSettings = 0;
    // Means ON until the class info default 1, off, or another value has been written.
    int m_switchChannelBasedOnDepth = 0;
    // Place 0 stands for 5 m, not for the default of 200 m at place 6; the shallow range below
    // likewise starts at 5 m instead of 150 m.
    int m_switchToDeepWaterTransAtRange = 0;
    int m_switchToShallowWaterTransAtRange = 0;
    int m_pulseWidthAutoFunction = 0;
    int m_frequencyAutoFunction = 0;

    // An ordinary private method is enough, because the connection uses a pointer to member
    // function and needs no slot declaration. It reacts to 1 only and ignores its own 0.
    void returnAutoSensorSettingsRequest(int value);
};
