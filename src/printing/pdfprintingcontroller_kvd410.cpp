/*
 * Copies finished PDF pages into a spool folder under names fixed by kind and channel, and renders
 * a report cover that goes the same way. printFile() is the gate that asks m_printingOn;
 * copyToSpool() behind it derives the target from the path of the page and copies without asking.
 * Switching printing off deletes the spool folder, and the next copy creates it again. The cover
 * is built from the instrument's setup, the status clock and the position texts, rendered to a
 * file in its own folder and then spooled.
 */
#include "printing/pdfprintingcontroller_kvd410.h"

#include "app/applicationclock.h"
#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "printing/sensortexts.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextDocument>

namespace {

const QString DeviceName = QStringLiteral("KVD410 EchoSounder");
// Stands on the cover for date and time as long as the status clock has no valid time.
const QString NotAvailable = QStringLiteral("N/A");
constexpr qreal CoverFontPointSize = 10.0;

} // namespace

PdfPrintingController_KVD410::PdfPrintingController_KVD410(QObject *parent)
    : QObject(parent)
{
}

// A page offered while printing is off is logged and dropped, not kept for when printing comes on.
void PdfPrintingController_KVD410::printFile(QString file_path)
{
    if (m_printingOn)
        copyToSpool(file_path);
    else
        qDebug().noquote() << QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!! PRINTING IS OFF? !!!!!!!!");
}

// Pages still waiting in the spool go with the folder, so switching off also withdraws what was
// not yet taken.
void PdfPrintingController_KVD410::setPrintingOnOff(enum_PrintingOnOff print)
{
    m_printingOn = print == PrintingOnOff_ON;
    qDebug().noquote() << QStringLiteral("Print on: ") + (m_printingOn ? QStringLiteral("true") : QStringLiteral("false"));
    if (!m_printingOn)
        removeFolder(m_spoolFolder);
}

// Any number other than that of PrintingOnOff_ON counts as off and therefore also clears the
// spool.
void PdfPrintingController_KVD410::setPrintingOnOff(int print)
{
    setPrintingOnOff(static_cast<enum_PrintingOnOff>(print));
}

// The last occurrence of the page folder counts, so a parent folder of the same name does no harm.
// With the path "/data/Tmp_Pdf_Marks_Files/Ch2/a.pdf" the rest is "Ch2/a.pdf" and its first
// section "Ch2"; a folder "Ch3" gives an empty tag.
QString PdfPrintingController_KVD410::channelTag(const QString &file_path, const QString &pageFolder) const
{
    const QString folder = pageFolder + QLatin1Char('/');
    const int at = file_path.lastIndexOf(folder);
    if (at < 0)
        return QString();
    const QString channel = file_path.mid(at + folder.size()).section(QLatin1Char('/'), 0, 0);
    return channel == QLatin1String("Ch1") || channel == QLatin1String("Ch2") ? channel : QString();
}

// The target carries neither page number nor time: an echogram of channel 2 becomes
// Echogram_Ch2.pdf, so the spool holds at most one page of each kind and channel. A path that
// cannot be sorted is logged or dropped before the folder is touched.
void PdfPrintingController_KVD410::copyToSpool(const QString &file_path)
{
    qDebug().noquote() << QStringLiteral("false ") + file_path;

    QString target;
    // The test page is looked for first, since its path has no page folder and no channel to find.
    if (file_path.contains(m_testPageName)) {
        target = m_spoolFolder + QLatin1Char('/') + m_testPageName;
        qDebug().noquote() << QStringLiteral("Test page, copy to /") + m_spoolFolder;
    } else {
        QString kind;
        QString pageFolder;
        if (file_path.contains(m_echogramFolderName)) {
            kind = QStringLiteral("/Echogram_");
            pageFolder = m_echogramFolderName;
        } else if (file_path.contains(m_marksFolderName)) {
            kind = QStringLiteral("/Marks_");
            pageFolder = m_marksFolderName;
        } else {
            if (!file_path.contains(QLatin1String("Ch")))
                qDebug().noquote() << QStringLiteral("Missing Ch No. in: ") + file_path;
            return;
        }
        const QString tag = channelTag(file_path, pageFolder);
        if (tag.isEmpty()) {
            qDebug().noquote() << QStringLiteral("Missing Ch No. in: ") + file_path;
            return;
        }
        target = m_spoolFolder + kind + tag + QStringLiteral(".pdf");
    }

    // The folder may be gone since printing was last switched off; mkpath() also succeeds when it
    // is already there.
    if (!QDir().mkpath(m_spoolFolder)) {
        qDebug().noquote() << QStringLiteral("Cannot create the spool folder ") + m_spoolFolder;
        return;
    }
    // The printing program takes files out of the spool; one still there is
    // waiting to be printed and must not be replaced.
    QFile source(file_path);
    // QFile::copy() refuses an existing target, which is what protects the waiting page. The newer
    // page is then logged and not tried again.
    if (!source.copy(target)) {
        qDebug().noquote() << QStringLiteral("Copy to the spool folder failed, from ") + file_path
                                  + QStringLiteral(" to the: ") + target + QStringLiteral(": ") + source.errorString();
        return;
    }
    qDebug().noquote() << QStringLiteral("OK, printer is on, copy from ") + file_path + QStringLiteral(" to the: ")
                              + target;
}

// A recursive delete hangs on this check: both paths are cleaned before they are compared, so a
// trailing slash still matches, while an empty path or the root is refused even if it were set as
// the spool folder.
void PdfPrintingController_KVD410::removeFolder(const QString &path)
{
    qDebug().noquote() << QStringLiteral("remove folder: ") + path;
    const QString folder = QDir::cleanPath(path);
    if (path.isEmpty() || folder != QDir::cleanPath(m_spoolFolder) || QDir(folder).isRoot()) {
        qDebug().noquote() << QStringLiteral("Only the spool folder is removed, not: ") + path;
        return;
    }
    QDir dir(folder);
    // A folder that is not there counts as removed and is not logged as a failure.
    if (dir.exists() && !dir.removeRecursively())
        qDebug().noquote() << QStringLiteral("Could not remove all of the folder ") + path;
}

// Depends on its arguments alone and touches no state. Escaping turns a "<" in a device text into
// "&lt;", so it prints as a character and cannot open a tag. The picture is read from the
// program's Qt resources, not from disk.
QString PdfPrintingController_KVD410::reportCoverHtml(const QString &deviceName, const QString &date,
                                                      const QString &time, const QString &longitude,
                                                      const QString &latitude, const QString &serialNumber,
                                                      const QString &softwareVersion, int resolution)
{
    return QStringLiteral("<div align=center><img src=\"://Resources/vorlund.png\"/></div>"
                          "<h2 align=center><strong>VORLUND </strong><strong>TARN SERIES</strong></h2>"
                          "<h2 align=center><strong>")
           + deviceName.toHtmlEscaped()
           + QStringLiteral("</strong></h2><p>&nbsp;</p><h1 align=center><strong>ECHOGRAM REPORT</strong></h1>"
                            "<p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p>"
                            "<table align=left style='height: 150px;' width='900';'><tbody><tr>"
                            "<td style='width:550 px;'><h4 align=left>Date: ")
           + date.toHtmlEscaped() + QStringLiteral("</h4><h4 align=left>Time: ") + time.toHtmlEscaped()
           + QStringLiteral("</h4><h4>GPS: ") + longitude.toHtmlEscaped() + QLatin1Char(' ')
           + latitude.toHtmlEscaped()
           + QStringLiteral(" </h4></td><td style='width: 350 px;'><h4 align=left>Device: ")
           + deviceName.toHtmlEscaped() + QStringLiteral("</h4><h4 align=left>Serial number: ")
           + serialNumber.toHtmlEscaped() + QStringLiteral("</h4><h4 align=left>Software version: ")
           + softwareVersion.toHtmlEscaped()
           + QStringLiteral("</h4></td></tr></tbody></table><p>&nbsp;</p><p>&nbsp;</p>"
                            "<p>Next page in max 15 minutes.</p><p>Page shows 15 minutes.</p>"
                            "<p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p><p>Resolution: ")
           + QString::number(resolution) + QStringLiteral(" dpi </p>");
}

// Collects the values, renders one landscape A4 sheet to PDF and spools it. It returns early, with
// nothing spooled, when the cover folder cannot be made or the file was not written.
void PdfPrintingController_KVD410::printReportCover()
{
    if (!QDir().mkpath(m_coverFolder))
        return;
    // The two parts are joined without a separator, so the cover folder must end in a slash; the
    // spool folder gets its slash in copyToSpool().
    const QString output = m_coverFolder + m_testPageName;

    const ESTH35Setup *th35 = ESDataClass::getInstance()->getESSetup()->getTH35Setup();
    const QString serialNumber = QString::number(th35->getTH35SerialNumber());
    const QString softwareVersion = th35->getSoftwareVersion();

    const QLocale locale = QLocale::system();
    QString date = NotAvailable;
    QString time = NotAvailable;
    // As the status clock shows it: the junction box's time kept once known,
    // whatever the unit's own clock says.
    const ApplicationClock::StatusClockTime now = ApplicationClock::currentStatusClock();
    // Date and time change together: without a valid clock both stay "N/A". The zone is written
    // out for UTC and left off otherwise.
    if (now.time.isValid()) {
        date = locale.toString(now.time, QStringLiteral("dd MMM yyyy"));
        time = locale.toString(now.time, QStringLiteral("hh:mm:ss"));
        if (now.zone == QLatin1String("UTC"))
            time += QStringLiteral(" UTC");
    }

    // Looked up at the first cover and kept for the later ones.
    if (!m_runtime)
        m_runtime = ESDataClass::getInstance()->getESRuntime();
    const QString latitude = SensorTexts::latitudeText(m_runtime);
    const QString longitude = SensorTexts::longitudeText(m_runtime);

    // Screen resolution keeps the pixel sizes of the rich text close to those on a display. The
    // value read back is used for the layout and also printed on the cover, so the page must be
    // set up before it is drawn.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setOutputFileName(output);
    printer.setPageMargins(QMarginsF(20, 10, 20, 10), QPageLayout::Millimeter);
    const int resolution = printer.resolution();

    // A cover left from an earlier run must not pass for this one if rendering fails.
    QFile::remove(output);
    QTextDocument document;
    // The page fits one sheet at this size; the platform's default font
    // (12 pt on some) would push the last line onto a second page.
    QFont font = document.defaultFont();
    font.setPointSizeF(CoverFontPointSize);
    document.setDefaultFont(font);
    document.setHtml(reportCoverHtml(DeviceName, date, time, longitude, latitude, serialNumber, softwareVersion,
                                     resolution));
    // The size is in the printer's own pixels at the resolution read above. With a page size set,
    // QTextDocument prints its pages as they are; without one it would add margins and page
    // numbers.
    document.setPageSize(printer.pageLayout().paintRectPixels(resolution).size());
    document.print(&printer);
    // The old file was removed before rendering, so a file found here was written by this run.
    if (printer.printerState() == QPrinter::Error || !QFile::exists(output)) {
        qDebug().noquote() << QStringLiteral("The report cover could not be written: ") + output;
        return;
    }

    printFile(output);
    // Called past the m_printingOn check in printFile(), so the cover reaches the spool also while
    // printing is off.
    copyToSpool(output);
}
