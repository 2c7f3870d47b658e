#pragma once

#include "printing/printingenums.h"

#include <QObject>
#include <QString>

class ESRuntime;

// Hands finished echogram and marks pages to printing by copying them into the
// spool folder, one fixed name per kind and channel, while printing is on;
// switching printing off empties the spool. Also renders the report cover page
// and spools it as the test page.
class PdfPrintingController_KVD410 : public QObject
{
    Q_OBJECT

public:
    explicit PdfPrintingController_KVD410(QObject *parent);

    // Copies one page into the spool folder; a page of that name still lying
    // there is never replaced.
    void copyToSpool(const QString &file_path);
    // Removes the spool folder; any other folder is refused.
    void removeFolder(const QString &path);
    // Renders the cover page into the cover folder and spools it.
    void printReportCover();

    // The cover page as rich text, every value escaped.
    static QString reportCoverHtml(const QString &deviceName, const QString &date, const QString &time,
                                   const QString &longitude, const QString &latitude,
                                   const QString &serialNumber, const QString &softwareVersion,
                                   int resolution);

    bool isPrintingOn() const { return m_printingOn; }
    QString spoolFolder() const { return m_spoolFolder; }
    void setSpoolFolder(const QString &folder) { m_spoolFolder = folder; }
    QString coverFolder() const { return m_coverFolder; }
    void setCoverFolder(const QString &folder) { m_coverFolder = folder; }
    QString testPageName() const { return m_testPageName; }

public slots:
    void printFile(QString file_path);
    void setPrintingOnOff(enum_PrintingOnOff print);
    void setPrintingOnOff(int print);

private:
    // "Ch1" or "Ch2" from the folder right after the page folder, else empty.
    QString channelTag(const QString &file_path, const QString &pageFolder) const;

    QString m_spoolFolder = QStringLiteral("/opt/Printing_SW");
    QString m_testPageName = QStringLiteral("test_page.pdf");
    QString m_echogramFolderName = QStringLiteral("Tmp_Pdf_Echogram_Files");
    QString m_marksFolderName = QStringLiteral("Tmp_Pdf_Marks_Files");
    QString m_coverFolder = QStringLiteral("/opt/Tmp_Printing/");
    bool m_printingOn = false;
    ESRuntime *m_runtime = nullptr;
};
