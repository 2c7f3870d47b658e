/*
 * Reaches into SystemInformation to set the identity its first instance will take, or to build
 * separate instances from given texts.
 */
#include "support/systeminformationtestseam.h"

bool SystemInformationTestSeam::useIdentity(const IdentityTexts &texts)
{
    if (SystemInformation::s_instanceCreated)
        return false;
    // Static, because the pointer stored below is used after this call returns; a repeated call
    // overwrites the earlier choice.
    static IdentityTexts chosen;
    chosen = texts;
    SystemInformation::s_identityForFirstInstance = &chosen;
    return true;
}

std::unique_ptr<SystemInformation> SystemInformationTestSeam::construct(const IdentityTexts &texts)
{
    return std::unique_ptr<SystemInformation>(new SystemInformation(texts));
}

IdentityTexts SystemInformationTestSeam::identity(const QString &softwareRole, const QString &platform,
                                                  const QString &product)
{
    // Starts from the build's texts, so fields not set here keep the build's values; one role
    // serves as both hardware and software role.
    IdentityTexts texts = IdentityTexts::fromBuild();
    texts.hardwareRole = softwareRole;
    texts.softwareRole = softwareRole;
    texts.platform = platform;
    texts.product = product;
    return texts;
}
