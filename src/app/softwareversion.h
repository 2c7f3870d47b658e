#pragma once

#include <QString>

// A software version text such as "SW-R557_1.1.0.9": the part number, "_" and
// the dotted version. Units compare main versions (the dotted version without
// its last component) to tell whether they can work together.
class SoftwareVersion
{
public:
    SoftwareVersion() = default;
    explicit SoftwareVersion(const QString &text);

    void parse(const QString &text);

    QString getText() const { return text; }
    // Everything after the first "_", at most four components; the whole text
    // when there is no "_".
    QString getVersion() const { return version; }
    QString getMainVersion() const { return mainVersion; }

private:
    QString text;
    QString version;
    QString mainVersion;
};
