/*
 * Names, writes and finds the test pages that pass from the waiting folders into a session's logs.
 * The file name ties the steps together: filing changes only the folder, so copies can be searched
 * for by name.
 */
#include "support/pagepairpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QStringList pairPages(int n)
{
    // Zero-padded to six digits, so page 7 gives _n000007; the time is fixed, so pairs differ only
    // in their number.
    const QString suffix = QStringLiteral("_n%1_utc2021_Mar_05-14_07_09.pdf").arg(n, 6, 10, QLatin1Char('0'));
    return {QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram") + suffix,
            QStringLiteral("Tmp_Pdf_Marks_Files/Ch1/KVD410_Marks") + suffix};
}

bool makePairPages(int n, const QByteArray &page)
{
    for (const QString &path : pairPages(n)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // The flush counts too, since a write may only have reached QFile's buffer.
        if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.flush())
            return false;
    }
    return true;
}

QString filedIn(const QString &session, const QString &source)
{
    const QString kind = source.contains(QLatin1String("Echogram")) ? QStringLiteral("/KVD_Echogram_Files/Ch1/")
                                                                     : QStringLiteral("/KVD_Marks_Files/Ch1/");
    return session + kind + QFileInfo(source).fileName();
}

QStringList copiesInLogs(const QString &logs, const QString &source)
{
    QStringList copies;
    QDirIterator it(logs, {QFileInfo(source).fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        copies << it.next();
    copies.sort();
    return copies;
}
