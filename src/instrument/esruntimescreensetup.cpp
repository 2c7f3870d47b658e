/*
 * Stores the view choices of a runtime page and announces writes to them. A write arrives as a
 * direct call or through the property system; the setter puts the value in its member first and
 * then emits the matching signal with that value, so a slot that calls the getter already sees the
 * new choice. Except for the font size, writing the value already held is announced again, and
 * listeners must bear that. No setter checks the range of an index.
 */
#include "instrument/esruntimescreensetup.h"

ESRuntimeScreenSetup::ESRuntimeScreenSetup(QObject *parent, const QString &name)
    : LocalSerializableClass(parent, name)
{
}

// In a copy the members of this class start at their in-class zeros; the choices held by other are
// not taken over here.
ESRuntimeScreenSetup::ESRuntimeScreenSetup(const ESRuntimeScreenSetup &other)
    : LocalSerializableClass(other)
{
}

void ESRuntimeScreenSetup::setShowPage(int value)
{
    m_showPage = value;
    emit ShowPageChanged(value);
}

void ESRuntimeScreenSetup::setShowMarks(int value)
{
    m_showMarks = value;
    emit ShowMarksChanged(value);
}

void ESRuntimeScreenSetup::setMarkTypeToShow(int value)
{
    m_markTypeToShow = value;
    emit MarkTypeToShowChanged(value);
}

void ESRuntimeScreenSetup::setEchogram1(int value)
{
    m_echogram1 = value;
    emit Echogram1Changed(value);
}

void ESRuntimeScreenSetup::setEchogram2(int value)
{
    m_echogram2 = value;
    emit Echogram2Changed(value);
}

void ESRuntimeScreenSetup::setEchogramSplit(int value)
{
    m_echogramSplit = value;
    emit EchogramSplitChanged(value);
}

// Written through the property system only, and only a change is signalled.
void ESRuntimeScreenSetup::setDigitalFontSize(int value)
{
    if (m_digitalFontSize == value)
        return;
    m_digitalFontSize = value;
    emit DigitalFontSizeChanged(value);
}

void ESRuntimeScreenSetup::setDepthValue(int value)
{
    m_depthValue = value;
    emit DepthValueChanged(value);
}

void ESRuntimeScreenSetup::setPicSpeed(int value)
{
    m_picSpeed = value;
    emit PicSpeedChanged(value);
}

void ESRuntimeScreenSetup::setEchoColour(int value)
{
    m_echoColour = value;
    // Slots connected directly run inside this emit, before the setter returns, so they see
    // echoColourFromDimmingPreset only if the caller sets it before the write and leaves it set
    // until the call is over.
    emit EchoColourChanged(value);
}

void ESRuntimeScreenSetup::setInformation(int value)
{
    m_information = value;
    emit InformationChanged(value);
}

void ESRuntimeScreenSetup::setInformation1(int value)
{
    m_information1 = value;
    emit Information1Changed(value);
}

void ESRuntimeScreenSetup::setInformation2(int value)
{
    m_information2 = value;
    emit Information2Changed(value);
}

void ESRuntimeScreenSetup::setInformation3(int value)
{
    m_information3 = value;
    emit Information3Changed(value);
}

void ESRuntimeScreenSetup::setInformation4(int value)
{
    m_information4 = value;
    emit Information4Changed(value);
}

void ESRuntimeScreenSetup::setInformation5(int value)
{
    m_information5 = value;
    emit Information5Changed(value);
}

void ESRuntimeScreenSetup::setBottomBars(int value)
{
    m_bottomBars = value;
    emit BottomBarsChanged(value);
}

void ESRuntimeScreenSetup::setBottomBar1(int value)
{
    m_bottomBar1 = value;
    emit BottomBar1Changed(value);
}

void ESRuntimeScreenSetup::setBottomBar2(int value)
{
    m_bottomBar2 = value;
    emit BottomBar2Changed(value);
}

void ESRuntimeScreenSetup::setBottomBar3(int value)
{
    m_bottomBar3 = value;
    emit BottomBar3Changed(value);
}
