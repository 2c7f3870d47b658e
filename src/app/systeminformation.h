#pragma once

#include <QString>

// The texts that fix an identity; the build's own come from the build options.
struct IdentityTexts
{
    QString hardwareRole;
    QString softwareRole;
    QString platform;
    QString product;
    QString talker;
    QString buildCode;

    static IdentityTexts fromBuild();
};

// The build-time identity of the unit. Written only in its constructor, before
// any other thread exists, so every thread reads the fields without locking.
class SystemInformation
{
public:
    static SystemInformation *getInstance();

    QString getDisplayName() const { return displayName; }
    QString getBuildCode() const { return buildCode; }

    QString hardwareRole;
    QString softwareRole;
    QString platform;
    QString product;
    QString talker;
    QString buildCode;

    bool hardwareIsJb = false;
    bool hardwareIsCu = false;
    bool softwareIsJb = false;
    bool softwareIsCu = false;
    bool platformIsWindows = false;
    bool platformIsLinux = false;
    bool isTarnScreen = true;
    bool displayHasOwnNetworkSetup = false;
    bool productIsKvd410 = false;
    bool productIsKvd420 = false;
    bool productIsKvd430 = false;
    bool productIsPeravo5000 = false;
    bool productIsPeravo6000 = false;
    bool productIsWx8 = false;
    bool productIsSpeedLogA = false;
    bool productIsSpeedLogB = false;
    bool productIsSpeedLogC = false;
    bool productIsSpeedLogD = false;
    bool productIsSpeedLogE = false;

    QString displayName;

private:
    explicit SystemInformation(const IdentityTexts &texts);
    SystemInformation(const SystemInformation &) = delete;
    SystemInformation &operator=(const SystemInformation &) = delete;

    // Tests build another identity through this class, defined in the test
    // support library only; the program never links it.
    friend class SystemInformationTestSeam;
    static IdentityTexts *s_identityForFirstInstance;
    static bool s_instanceCreated;
};
