/*
 * Declares the choices of a page as Qt properties, each paired with a class-info string of the
 * same name that carries its list and, for most, a declared default. A value is the zero-based
 * position in enumList, so reordering a list or inserting an entry changes the meaning of numbers
 * already held. The members all start at 0, while the defaults stand only in the class info:
 * ShowMarks is 0, None, until its defaultValue of 1, Lines, is applied. Reads go through inline
 * getters, writes through setters that signal the new value.
 */
#pragma once

#include "settings/localserializableclass.h"

#include <QString>

// View choices of one runtime page: shown or not, marks, echogram connectors and
// split, font size, depth reference, picture speed, echo colour, and the values
// its information buttons and bottom bars show. Every value is a choice index.
class ESRuntimeScreenSetup : public LocalSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("ShowPage", "type=enum name=ShowPage enumList=ON;off isLocal=true defaultValue=0")
    Q_CLASSINFO("ShowMarks", "type=enum name=ShowMarks nameToDisplay=Show_Marks enumList=None;Lines;Info;Full isLocal=true defaultValue=1")
    Q_CLASSINFO("MarkTypeToShow", "type=enum name=MarkTypeToShow nameToDisplay=Mark_Type enumList=Alert;Basic;Other;All isLocal=true defaultValue=0")
    Q_CLASSINFO("Echogram1", "type=enum name=Echogram1 enumList=Connector_1;Connector_2 isLocal=true defaultValue=0")
    Q_CLASSINFO("Echogram2", "type=enum name=Echogram2 enumList=Connector_1;Connector_2;Off isLocal=true defaultValue=1")
    Q_CLASSINFO("EchogramSplit", "type=enum name=EchogramSplit enumList=Vertical;Horizontal isLocal=true")
    Q_CLASSINFO("DigitalFontSize", "type=enum name=DigitalFontSize enumList=Small;Large;Very_Large;Extra_Large isLocal=true defaultValue=1")
    Q_CLASSINFO("DepthValue", "type=enum name=DepthValue enumList=Blw_Transducer;Blw_Surface;Blw_Keel isLocal=true defaultValue=0")
    Q_CLASSINFO("PicSpeed", "type=enum name=PicSpeed nameToDisplay=PIC_Speed enumList=5_min;10_min;15_min;30_min;1_hr;12_hr;24_hr defaultValue=2 isLocal=true")
    Q_CLASSINFO("EchoColour", "type=enum name=EchoColour nameToDisplay=Echo_Colour enumList=Brown;Orange;Yellow;Grey isLocal=true")
    Q_CLASSINFO("Information", "type=enum name=Information enumList=Fix;Slide isLocal=true defaultValue=0")
    Q_CLASSINFO("Information1", "type=runtimeSetupInfoEnum name=Information1 enumList=RuntimeInformation isLocal=true defaultValue=9")
    Q_CLASSINFO("Information2", "type=runtimeSetupInfoEnum name=Information2 enumList=RuntimeInformation isLocal=true defaultValue=13")
    Q_CLASSINFO("Information3", "type=runtimeSetupInfoEnum name=Information3 enumList=RuntimeInformation isLocal=true defaultValue=14")
    Q_CLASSINFO("Information4", "type=runtimeSetupInfoEnum name=Information4 enumList=RuntimeInformation isLocal=true defaultValue=0")
    Q_CLASSINFO("Information5", "type=runtimeSetupInfoEnum name=Information5 enumList=RuntimeInformation isLocal=true defaultValue=11")
    Q_CLASSINFO("BottomBars", "type=enum name=BottomBars enumList=Fix;Slide isLocal=true defaultValue=0")
    Q_CLASSINFO("BottomBar1", "type=runtimeSetupInfoEnum name=BottomBar1 enumList=RangeBottomBarsInformation enumListToDisplay=Range isLocal=true defaultValue=0")
    Q_CLASSINFO("BottomBar2", "type=runtimeSetupInfoEnum name=BottomBar2 enumList=BottomBarsInformation isLocal=true defaultValue=3")
    Q_CLASSINFO("BottomBar3", "type=runtimeSetupInfoEnum name=BottomBar3 enumList=BottomBarsInformation isLocal=true defaultValue=8")
    Q_PROPERTY(int ShowPage READ getShowPage WRITE setShowPage NOTIFY ShowPageChanged)
    Q_PROPERTY(int ShowMarks READ getShowMarks WRITE setShowMarks NOTIFY ShowMarksChanged)
    Q_PROPERTY(int MarkTypeToShow READ getMarkTypeToShow WRITE setMarkTypeToShow NOTIFY MarkTypeToShowChanged)
    Q_PROPERTY(int Echogram1 READ getEchogram1 WRITE setEchogram1 NOTIFY Echogram1Changed)
    Q_PROPERTY(int Echogram2 READ getEchogram2 WRITE setEchogram2 NOTIFY Echogram2Changed)
    Q_PROPERTY(int EchogramSplit READ getEchogramSplit WRITE setEchogramSplit NOTIFY EchogramSplitChanged)
    Q_PROPERTY(int DigitalFontSize READ getDigitalFontSize WRITE setDigitalFontSize NOTIFY DigitalFontSizeChanged)
    Q_PROPERTY(int DepthValue READ getDepthValue WRITE setDepthValue NOTIFY DepthValueChanged)
    Q_PROPERTY(int PicSpeed READ getPicSpeed WRITE setPicSpeed NOTIFY PicSpeedChanged)
    Q_PROPERTY(int EchoColour READ getEchoColour WRITE setEchoColour NOTIFY EchoColourChanged)
    Q_PROPERTY(int Information READ getInformation WRITE setInformation NOTIFY InformationChanged)
    Q_PROPERTY(int Information1 READ getInformation1 WRITE setInformation1 NOTIFY Information1Changed)
    Q_PROPERTY(int Information2 READ getInformation2 WRITE setInformation2 NOTIFY Information2Changed)
    Q_PROPERTY(int Information3 READ getInformation3 WRITE setInformation3 NOTIFY Information3Changed)
    Q_PROPERTY(int Information4 READ getInformation4 WRITE setInformation4 NOTIFY Information4Changed)
    Q_PROPERTY(int Information5 READ getInformation5 WRITE setInformation5 NOTIFY Information5Changed)
    Q_PROPERTY(int BottomBars READ getBottomBars WRITE setBottomBars NOTIFY BottomBarsChanged)
    Q_PROPERTY(int BottomBar1 READ getBottomBar1 WRITE setBottomBar1 NOTIFY BottomBar1Changed)
    Q_PROPERTY(int BottomBar2 READ getBottomBar2 WRITE setBottomBar2 NOTIFY BottomBar2Changed)
    Q_PROPERTY(int BottomBar3 READ getBottomBar3 WRITE setBottomBar3 NOTIFY BottomBar3Changed)

public:
    // Both arguments have defaults so that the class can be built without arguments, which a Qt
    // value meta-type needs.
    explicit ESRuntimeScreenSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only.
    ESRuntimeScreenSetup(const ESRuntimeScreenSetup &other);

    // The list is ON;off, so a shown page returns 0 and a hidden one 1. Used as a boolean, the
    // result would be the wrong way round.
    int getShowPage() const { return m_showPage; }
    int getShowMarks() const { return m_showMarks; }
    int getMarkTypeToShow() const { return m_markTypeToShow; }
    int getEchogram1() const { return m_echogram1; }
    // This list has a third entry that Echogram1 lacks: 2 is Off. The declared defaults, 0 for
    // Echogram1 and 1 here, put Connector_1 in the first echogram and Connector_2 in the second.
    int getEchogram2() const { return m_echogram2; }
    // The class info declares no default for the split, so the in-class 0, Vertical, is the only
    // starting value given here.
    int getEchogramSplit() const { return m_echogramSplit; }
    // The declared default of 1 is Large, while the member starts at 0, Small.
    int getDigitalFontSize() const { return m_digitalFontSize; }
    int getDepthValue() const { return m_depthValue; }
    // The index cannot be turned into a time by arithmetic, because the steps are uneven: 2, the
    // declared default, is 15 minutes, 3 is 30 minutes, 4 is one hour and 5 is already twelve
    // hours.
    int getPicSpeed() const { return m_picSpeed; }
    int getEchoColour() const { return m_echoColour; }
    // This is a mode, 0 for Fix and 1 for Slide. Information1 to Information5 are of another kind:
    // they index the list named RuntimeInformation, so the values are not interchangeable with
    // this one.
    int getInformation() const { return m_information; }
    int getInformation1() const { return m_information1; }
    int getInformation2() const { return m_information2; }
    int getInformation3() const { return m_information3; }
    int getInformation4() const { return m_information4; }
    int getInformation5() const { return m_information5; }
    // As with Information, this is the Fix or Slide mode and not the content of a bar.
    int getBottomBars() const { return m_bottomBars; }
    // The first bar has a list of its own, RangeBottomBarsInformation, while the other two share
    // BottomBarsInformation. An index copied from this bar to one of them would therefore be
    // looked up in a different list.
    int getBottomBar1() const { return m_bottomBar1; }
    int getBottomBar2() const { return m_bottomBar2; }
    int getBottomBar3() const { return m_bottomBar3; }

    // Q_INVOKABLE lets these setters be called by name through the meta-object system, in addition
    // to a property write. Both ways end in the same function, so storing and signalling do not
    // differ between them.
    Q_INVOKABLE void setShowPage(int value);
    Q_INVOKABLE void setShowMarks(int value);
    Q_INVOKABLE void setMarkTypeToShow(int value);
    Q_INVOKABLE void setEchogram1(int value);
    Q_INVOKABLE void setEchogram2(int value);
    Q_INVOKABLE void setEchogramSplit(int value);
    Q_INVOKABLE void setDepthValue(int value);
    Q_INVOKABLE void setPicSpeed(int value);
    Q_INVOKABLE void setEchoColour(int value);
    Q_INVOKABLE void setInformation(int value);
    Q_INVOKABLE void setInformation1(int value);
    Q_INVOKABLE void setInformation2(int value);
    Q_INVOKABLE void setInformation3(int value);
    Q_INVOKABLE void setInformation4(int value);
    Q_INVOKABLE void setInformation5(int value);
    Q_INVOKABLE void setBottomBars(int value);
    Q_INVOKABLE void setBottomBar1(int value);
    Q_INVOKABLE void setBottomBar2(int value);
    Q_INVOKABLE void setBottomBar3(int value);

    // Set by the dimming presets editor while it writes a preset's colour into
    // EchoColour, so its own reaction does not write the colour back. Not stored.
    bool echoColourFromDimmingPreset = false;

signals:
    // The argument is the value just stored. Apart from DigitalFontSizeChanged, these signals
    // report a write and not a difference, so a slot that writes the same property back through a
    // directly connected signal would loop unless it guards itself.
    void ShowPageChanged(int value);
    void ShowMarksChanged(int value);
    void MarkTypeToShowChanged(int value);
    void Echogram1Changed(int value);
    void Echogram2Changed(int value);
    void EchogramSplitChanged(int value);
    void DigitalFontSizeChanged(int value);
    void DepthValueChanged(int value);
    void PicSpeedChanged(int value);
    void EchoColourChanged(int value);
    void InformationChanged(int value);
    void Information1Changed(int value);
    void Information2Changed(int value);
    void Information3Changed(int value);
    void Information4Changed(int value);
    void Information5Changed(int value);
    void BottomBarsChanged(int value);
    void BottomBar1Changed(int value);
    void BottomBar2Changed(int value);
    void BottomBar3Changed(int value);

private:
    // Private and not invokable, yet usable as the WRITE function, because the code moc generates
    // for properties is a member of the class. setProperty with "DigitalFontSize" works from
    // anywhere, while a direct call from outside does not compile.
    void setDigitalFontSize(int value);

    // These zeros are valid indexes but not always the declared defaults. PicSpeed, for example,
    // starts at 0, 5 minutes, and its class info asks for 2, 15 minutes.
    int m_showPage = 0;
    int m_showMarks = 0;
    int m_markTypeToShow = 0;
    int m_echogram1 = 0;
    int m_echogram2 = 0;
    int m_echogramSplit = 0;
    int m_digitalFontSize = 0;
    int m_depthValue = 0;
    int m_picSpeed = 0;
    int m_echoColour = 0;
    int m_information = 0;
    // Left at zero, the five information values would all select the first entry of the list; the
    // declared defaults 9, 13, 14, 0 and 11 make them differ.
    int m_information1 = 0;
    int m_information2 = 0;
    int m_information3 = 0;
    int m_information4 = 0;
    int m_information5 = 0;
    int m_bottomBars = 0;
    int m_bottomBar1 = 0;
    int m_bottomBar2 = 0;
    int m_bottomBar3 = 0;
};
