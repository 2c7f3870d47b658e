#pragma once

#include "app/systeminformation.h"

#include <memory>

// Lets a test executable run as another product identity. The identity must be
// chosen before the first SystemInformation::getInstance of the process.
class SystemInformationTestSeam
{
public:
    // Returns false (and changes nothing) once the instance exists.
    static bool useIdentity(const IdentityTexts &texts);
    // A separate instance for checking how flags derive from texts.
    static std::unique_ptr<SystemInformation> construct(const IdentityTexts &texts);
    static IdentityTexts identity(const QString &softwareRole, const QString &platform,
                                  const QString &product);
};
