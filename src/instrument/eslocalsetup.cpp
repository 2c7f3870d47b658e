#include "instrument/eslocalsetup.h"

#include "instrument/cu_r550_setup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/localdimmingsetup.h"
#include "instrument/localdimmingsetupcontainer.h"
#include "instrument/remotedimmingsetup.h"

#include <memory>

namespace {

// One linked page property: its notify signal, reader and writer.
struct PageLink
{
    void (ESRuntimeScreenSetup::*changed)(int);
    int (ESRuntimeScreenSetup::*get)() const;
    void (ESRuntimeScreenSetup::*set)(int);
};

#define PAGE_LINK(name) \
    PageLink { &ESRuntimeScreenSetup::name##Changed, &ESRuntimeScreenSetup::get##name, &ESRuntimeScreenSetup::set##name }

const PageLink PageAToBLinks[] = {
    PAGE_LINK(PicSpeed),     PAGE_LINK(ShowMarks),    PAGE_LINK(MarkTypeToShow), PAGE_LINK(DepthValue),
    PAGE_LINK(EchoColour),   PAGE_LINK(Information),  PAGE_LINK(Information1),   PAGE_LINK(Information2),
    PAGE_LINK(Information3), PAGE_LINK(Information4), PAGE_LINK(Information5),   PAGE_LINK(BottomBars),
    PAGE_LINK(BottomBar1),   PAGE_LINK(BottomBar2),   PAGE_LINK(BottomBar3),
};

const PageLink PageBToALinks[] = {
    PAGE_LINK(PicSpeed),
    PAGE_LINK(ShowMarks),
    PAGE_LINK(MarkTypeToShow),
    PAGE_LINK(EchoColour),
};

#undef PAGE_LINK

// Brightness, palette and the echo colour of pages A, B and C.
struct PresetDefaults
{
    LocalDimmingSetup *(LocalDimmingSetupContainer::*preset)() const;
    int brightness;
    int colorPalette;
    int echogramColour;
};

const PresetDefaults DimmingDefaults[] = {
    {&LocalDimmingSetupContainer::getDayDimmingSetup, 205, 4, 0},
    {&LocalDimmingSetupContainer::getTwilightDimmingSetup, 129, 2, 1},
    {&LocalDimmingSetupContainer::getNightDimmingSetup, 6, 5, 3},
    {&LocalDimmingSetupContainer::getOffDimmingSetup, 1, 5, 3},
};

const QString SoftwareVersion = QStringLiteral("SW-R557_1.1.0.9");

void linkPages(ESRuntimeScreenSetup *source, ESRuntimeScreenSetup *target, const PageLink &link, QObject *context)
{
    // A value announced again (the start-up's refresh of every screen) is no
    // change of the source and must not overwrite the other page's own.
    auto announced = std::make_shared<int>((source->*link.get)());
    QObject::connect(
        source, link.changed, context,
        [target, link, announced](int value) {
            if (value == *announced)
                return;
            *announced = value;
            // Values a file holds copy nothing: each page has its own, as at start.
            if (SerializableClass::ValueOrigin::isFromFile())
                return;
            // Equal values end the round trip between the two pages.
            if ((target->*link.get)() == value)
                return;
            (target->*link.set)(value);
            target->saveToFile();
        },
        Qt::DirectConnection);
}

} // namespace

ESLocalSetup::ESLocalSetup(QObject *parent, const QString &name)
    : LocalSerializableClass(parent, name)
{
    m_runtimeScreenSetupA = new ESRuntimeScreenSetup(this, QStringLiteral("RuntimeScreenSetupA"));
    m_runtimeScreenSetupB = new ESRuntimeScreenSetup(this, QStringLiteral("RuntimeScreenSetupB"));
    m_runtimeScreenSetupC = new ESRuntimeScreenSetup(this, QStringLiteral("RuntimeScreenSetupC"));
    m_runtimeScreenSetupD = new ESRuntimeScreenSetup(this, QStringLiteral("RuntimeScreenSetupD"));
    m_displaySetup = new CU_R550_Setup(this, QStringLiteral("DisplaySetup"));
    m_otherLocalSettings = new ESOtherLocalSettings(this, QStringLiteral("OtherLocalSettings"));
    m_dimmingSetupContainer = new LocalDimmingSetupContainer(this, QStringLiteral("DimmingSetupContainer"));
    m_dimmingSetup = new RemoteDimmingSetup(this, QStringLiteral("DimmingSetup"));

    initPropertyValidity(true);
    setDefaultValuesFromClassInfo_RecursivelyForAllChildren(ExclusionMap());
    readAllFromFiles(ExclusionMap());
    resetAfterLoad();
    // Linked last, so that defaults and files copy nothing between the pages.
    linkRuntimeScreenPageAToB();
    linkRuntimeScreenPageBToA();
}

ESLocalSetup::ESLocalSetup(const ESLocalSetup &other)
    : LocalSerializableClass(other)
{
}

QString ESLocalSetup::getSoftwareVersion()
{
    return SoftwareVersion;
}

ESRuntimeScreenSetup *ESLocalSetup::getRuntimeScreenSetup(const QString &page) const
{
    if (page == QLatin1String("A"))
        return m_runtimeScreenSetupA;
    if (page == QLatin1String("B"))
        return m_runtimeScreenSetupB;
    if (page == QLatin1String("C"))
        return m_runtimeScreenSetupC;
    if (page == QLatin1String("D"))
        return m_runtimeScreenSetupD;
    return nullptr;
}

void ESLocalSetup::setCustomDefaults()
{
    // Page B starts hidden and on the second connector.
    m_runtimeScreenSetupB->setEchogram1(1);
    m_runtimeScreenSetupB->setShowPage(1);
    setDimmingDefaults();
}

void ESLocalSetup::setDimmingDefaults()
{
    for (const PresetDefaults &defaults : DimmingDefaults) {
        LocalDimmingSetup *preset = (m_dimmingSetupContainer->*defaults.preset)();
        preset->setBrightness(defaults.brightness);
        preset->setColorPalette(defaults.colorPalette);
        preset->setEchogramColorPageA(defaults.echogramColour);
        preset->setEchogramColorPageB(defaults.echogramColour);
        preset->setEchogramColorPageC(defaults.echogramColour);
    }
}

void ESLocalSetup::resetAfterLoad()
{
    // Whatever the files held: the running version, no pending calibration, and
    // page B on the second connector.
    m_displaySetup->setSoftwareVersion(SoftwareVersion);
    m_displaySetup->setCalibrateTouchScreen(0);
    m_runtimeScreenSetupB->setEchogram1(1);
}

void ESLocalSetup::linkRuntimeScreenPageAToB()
{
    for (const PageLink &link : PageAToBLinks)
        linkPages(m_runtimeScreenSetupA, m_runtimeScreenSetupB, link, this);
}

void ESLocalSetup::linkRuntimeScreenPageBToA()
{
    for (const PageLink &link : PageBToALinks)
        linkPages(m_runtimeScreenSetupB, m_runtimeScreenSetupA, link, this);
}
