/*
 * Keeps constant lists as Qt class-info, in variants ending in A, B and C. Entries are separated
 * by semicolons, and each pairs a property with the settings object that holds it. A names
 * TransducerSetup1, B TransducerSetup2, and C joins both with "_|_". The ToDisplay list beside
 * each one gives the captions in the same order, ten for each SetupInformation list, so an entry
 * added or moved in one must be added or moved in the other.
 */
#pragma once

#include "settings/runtimeserializableclass.h"

// No values of its own: its class-info carries the information lists of the
// bottom bars of the runtime pages, read by key.
class ESBottomBars : public RuntimeSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("RangeSetupInformationA", "Range,TransducerSetup1")
    Q_CLASSINFO("RangeSetupInformationToDisplayA", "Range")
    Q_CLASSINFO("RangeSetupInformationB", "Range,TransducerSetup2")
    Q_CLASSINFO("RangeSetupInformationToDisplayB", "Range")
    Q_CLASSINFO("RangeSetupInformationC", "Range,TransducerSetup1_|_TransducerSetup2")
    Q_CLASSINFO("RangeSetupInformationToDisplayC", "Range")
    Q_CLASSINFO("SetupInformationA",
                "CombinedGain,TransducerSetup1;TvgPercentage,TransducerSetup1;PowerPercentage,TransducerSetup1;PicSpeed,RuntimeScreenSetupA;AlarmShallow,AlertSetup;AlertDeep,AlertSetup;Mark,OtherSettings;EchoColour,RuntimeScreenSetupA;AutoFunctions,OptionsSetup;None,OtherLocalSettings")
    Q_CLASSINFO("SetupInformationToDisplayA",
                "Gain;TVG;Power;Pic_Speed;Alarm_Shallow;Alert_Deep;Mark;Echo_Colour;Auto_Functions;None")
    Q_CLASSINFO("SetupInformationB",
                "CombinedGain,TransducerSetup2;TvgPercentage,TransducerSetup2;PowerPercentage,TransducerSetup2;PicSpeed,RuntimeScreenSetupB;AlarmShallow,AlertSetup;AlertDeep,AlertSetup;Mark,OtherSettings;EchoColour,RuntimeScreenSetupB;AutoFunctions,OptionsSetup;None,OtherLocalSettings")
    Q_CLASSINFO("SetupInformationToDisplayB",
                "Gain;TVG;Power;Pic_Speed;Alarm_Shallow;Alert_Deep;Mark;Echo_Colour;Auto_Functions;None")
    Q_CLASSINFO("SetupInformationC",
                "CombinedGain,TransducerSetup1_|_TransducerSetup2;TvgPercentage,TransducerSetup1_|_TransducerSetup2;PowerPercentage,TransducerSetup1_|_TransducerSetup2;PicSpeed,RuntimeScreenSetupC;AlarmShallow,AlertSetup;AlertDeep,AlertSetup;Mark,OtherSettings;EchoColour,RuntimeScreenSetupC;AutoFunctions,OptionsSetup;None,OtherLocalSettings")
    Q_CLASSINFO("SetupInformationToDisplayC",
                "Gain;TVG;Power;Pic_Speed;Alarm_Shallow;Alert_Deep;Mark;Echo_Colour;Auto_Functions;None")

public:
    // Both arguments are required and there is no copy constructor, so the class as it stands
    // cannot be registered as a value meta-type.
    ESBottomBars(QObject *parent, const QString &name);
};
