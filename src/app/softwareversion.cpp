/*
 * Splits a version text at its first underscore and derives the main version from the remainder.
 */
#include "app/softwareversion.h"

SoftwareVersion::SoftwareVersion(const QString &text)
{
    parse(text);
}

void SoftwareVersion::parse(const QString &versionText)
{
    text = versionText;
    const int underscore = text.indexOf(QLatin1Char('_'));
    if (underscore < 0) {
        version = text;
        mainVersion = text;
        return;
    }
    version = text.mid(underscore + 1);
    const int dots = version.count(QLatin1Char('.'));
    if (dots >= 4)
        version = version.section(QLatin1Char('.'), 0, 3);
    mainVersion = dots < 3 ? version : version.left(version.lastIndexOf(QLatin1Char('.')));
}
