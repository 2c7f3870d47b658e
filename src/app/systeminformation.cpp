/*
 * Builds the one identity object from texts fixed at build time and derives from them the flags
 * and display name that other code can test. The first getInstance call picks the texts, runs the
 * constructor and keeps the result for the life of the process. A product without a display name
 * ends the program there, so no instance exists with an unknown product.
 */
#include "app/systeminformation.h"

#include "buildidentity.h"

#include <QDebug>

#include <cstdlib>

IdentityTexts *SystemInformation::s_identityForFirstInstance = nullptr;
bool SystemInformation::s_instanceCreated = false;

IdentityTexts IdentityTexts::fromBuild()
{
    // The values follow the member order of IdentityTexts; all are strings, so a swapped pair
    // would still compile.
    return {QStringLiteral(CU_BUILD_HARDWARE_ROLE), QStringLiteral(CU_BUILD_SOFTWARE_ROLE),
            QStringLiteral(CU_BUILD_PLATFORM),      QStringLiteral(CU_BUILD_PRODUCT),
            QStringLiteral(CU_BUILD_TALKER),        QStringLiteral(CU_BUILD_CODE)};
}

SystemInformation *SystemInformation::getInstance()
{
    // The initializer runs once, even with concurrent first calls, so replacement texts count only
    // if set before that. The object is never deleted, which keeps the pointer valid during static
    // destruction.
    static SystemInformation *instance = [] {
        s_instanceCreated = true;
        return new SystemInformation(s_identityForFirstInstance ? *s_identityForFirstInstance
                                                                : IdentityTexts::fromBuild());
    }();
    return instance;
}

SystemInformation::SystemInformation(const IdentityTexts &texts)
    : hardwareRole(texts.hardwareRole),
      softwareRole(texts.softwareRole),
      platform(texts.platform),
      product(texts.product),
      talker(texts.talker),
      buildCode(texts.buildCode)
{
    // The comparisons are exact and case-sensitive. An unmatched role or platform just leaves its
    // flags false, unlike an unmatched product.
    hardwareIsJb = hardwareRole == QLatin1String("JB");
    hardwareIsCu = hardwareRole == QLatin1String("CU");
    softwareIsJb = softwareRole == QLatin1String("JB");
    softwareIsCu = softwareRole == QLatin1String("CU");
    platformIsWindows = platform == QLatin1String("WINDOWS");
    platformIsLinux = platform == QLatin1String("LINUX");

    productIsKvd410 = product == QLatin1String("KVD410");
    productIsKvd420 = product == QLatin1String("KVD420");
    productIsKvd430 = product == QLatin1String("KVD430");
    productIsPeravo5000 = product == QLatin1String("PERAVO_5000");
    productIsPeravo6000 = product == QLatin1String("PERAVO_6000");
    productIsWx8 = product == QLatin1String("WX8");

    productIsSpeedLogA = productIsSpeedLogB = productIsSpeedLogC = false;
    productIsSpeedLogD = productIsSpeedLogE = false;
    displayHasOwnNetworkSetup = false;
    isTarnScreen = true;

    // The shown name cannot be computed from the product text: "PERAVO_5000" becomes "PERAVO
    // PV5300".
    if (productIsKvd410)
        displayName = QStringLiteral("KVD 410");
    else if (productIsKvd420)
        displayName = QStringLiteral("KVD 420");
    else if (productIsKvd430)
        displayName = QStringLiteral("KVD 430");
    else if (productIsPeravo5000)
        displayName = QStringLiteral("PERAVO PV5300");
    else if (productIsPeravo6000)
        displayName = QStringLiteral("PERAVO PD64");
    else if (productIsWx8)
        displayName = QStringLiteral("WX8");
    else {
        qDebug() << "SystemInformation::SystemInformation() - PRODUCT TYPE NOT INITIALIZED!!!";
        std::abort();
    }

    const QString line(62, QLatin1Char('W'));
    qDebug().noquote() << line;
    qDebug().noquote() << QStringLiteral("Product: ") + displayName;
    qDebug().noquote() << QStringLiteral("Hardware: ") + hardwareRole;
    qDebug().noquote() << QStringLiteral("Software: ") + softwareRole;
    qDebug().noquote() << line;
}
