/*
 * Checks how the PDF printing controller copies finished pages into a spool folder, empties that
 * folder when printing is switched off, and draws a report cover. init() gives every data row a
 * new work folder and a new controller with both of its folders pointed there. Page tests switch
 * printing on, hand over a small file and compare the spool content and the log. Cover tests
 * instead leave printing off and read the finished PDF back with the command line tools pdfinfo,
 * pdfimages and pdftotext.
 */
#include "app/applicationclock.h"
#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "printing/pdfprintingcontroller_kvd410.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/pdftools.h"
#include "support/testworkdir.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// Creates the parent folders first, as opening a QFile does not. A short write counts as failure,
// so a test never goes on with a partial page.
bool writeFile(const QString &path, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class tst_pdfprintingcontroller_kvd410 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void pagesReachTheSpoolUnderTheirNames_data();
    void pagesReachTheSpoolUnderTheirNames();
    void waitingPageIsNeverReplaced();
    void printingOffEmptiesTheSpool_data();
    void printingOffEmptiesTheSpool();
    void onlyTheSpoolFolderIsRemoved();
    void reportCover_data();
    void reportCover();
    void reportCoverDatedByTheBoxTimeKept_data();
    void reportCoverDatedByTheBoxTimeKept();

private:
    // Has no slash at its end, so callers add one before a file name; the controller's cover
    // folder carries its own. It needs the work folder that init() creates.
    QString spool() const { return m_workDir->filePath(QStringLiteral("opt/Printing_SW")); }
    QString pages() const { return m_workDir->filePath(QStringLiteral("pages")); }

    // Members are destroyed in reverse order, so at the end of the run the controller goes before
    // the folder object it was pointed at.
    std::unique_ptr<TestWorkDir> m_workDir;
    std::unique_ptr<PdfPrintingController_KVD410> m_controller;
};

void tst_pdfprintingcontroller_kvd410::init()
{
    // The settings tree is created once and stays in the first directory.
    static TestWorkDir settingsDir;
    // This call has to follow the static folder above and precede the folder made for each row.
    // The instance would otherwise be created under a folder that is replaced before the next row.
    ESDataClass::getInstance();
    m_workDir.reset(new TestWorkDir);
    m_controller.reset(new PdfPrintingController_KVD410(nullptr));
    // The defaults are compared before they are overridden. Without the two setters below, the
    // tests would work on the real folders under /opt.
    QCOMPARE(m_controller->spoolFolder(), QStringLiteral("/opt/Printing_SW"));
    QCOMPARE(m_controller->coverFolder(), QStringLiteral("/opt/Tmp_Printing/"));
    m_controller->setSpoolFolder(spool());
    m_controller->setCoverFolder(m_workDir->filePath(QStringLiteral("opt/Tmp_Printing/")));
}

// The spool name joins the page folder's kind with the channel folder: Tmp_Pdf_Echogram_Files and
// Ch2 give Echogram_Ch2.pdf. Channels 1 and 2 are accepted, and an empty name means that nothing
// is spooled.
void tst_pdfprintingcontroller_kvd410::pagesReachTheSpoolUnderTheirNames_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("spooled");
    QTest::addColumn<bool>("missingChannel");
    QTest::newRow("echogram, channel 2") << "Tmp_Pdf_Echogram_Files/Ch2/a.pdf" << "Echogram_Ch2.pdf" << false;
    QTest::newRow("marks, channel 1") << "Tmp_Pdf_Marks_Files/Ch1/m.pdf" << "Marks_Ch1.pdf" << false;
    // Charlie also begins with Ch, so the channel must be looked for behind the page folder and
    // not at the first match in the path.
    QTest::newRow("Ch in a folder before the page folder")
        << "Charlie/Tmp_Pdf_Echogram_Files/Ch1/e.pdf" << "Echogram_Ch1.pdf" << false;
    QTest::newRow("test page wins over the page folders")
        << "Tmp_Pdf_Marks_Files/Ch1/test_page.pdf" << "test_page.pdf" << false;
    QTest::newRow("no channel folder") << "Tmp_Pdf_Echogram_Files/Charlie/e.pdf" << "" << true;
    QTest::newRow("channel 3") << "Tmp_Pdf_Marks_Files/Ch3/m.pdf" << "" << true;
    QTest::newRow("no page folder, no Ch") << "Other/x.pdf" << "" << true;
    // The channel is found here, so no missing channel is logged, yet without a known page folder
    // there is no name to spool under.
    QTest::newRow("no page folder") << "Other/Ch1/x.pdf" << "" << false;
}

void tst_pdfprintingcontroller_kvd410::pagesReachTheSpoolUnderTheirNames()
{
    QFETCH(QString, page);
    QFETCH(QString, spooled);
    QFETCH(bool, missingChannel);
    const QString source = pages() + QLatin1Char('/') + page;
    QVERIFY(writeFile(source, "%PDF page"));
    // Zero switches printing on and other values switch it off, the reverse of the usual reading
    // of a flag.
    m_controller->setPrintingOnOff(0);
    QVERIFY(m_controller->isPrintingOn());

    MessageCapture log;
    m_controller->printFile(source);
    // The whole listing is compared, so an extra file under another name fails too. A spool folder
    // that was never created lists as empty, which suits the rows that spool nothing.
    const QStringList inSpool = QDir(spool()).entryList(QDir::Files);
    QCOMPARE(inSpool, spooled.isEmpty() ? QStringList() : QStringList{spooled});
    if (!spooled.isEmpty()) {
        QCOMPARE(readAll(spool() + QLatin1Char('/') + spooled), QByteArray("%PDF page"));
        QVERIFY(log.contains(QStringLiteral("OK, printer is on, copy from ") + source + QStringLiteral(" to the: ")
                             + spool() + QLatin1Char('/') + spooled));
    }
    // Compared with the expected flag in both directions: the message must be absent from the rows
    // that have a channel.
    QCOMPARE(log.contains(QStringLiteral("Missing Ch No. in: ") + source), missingChannel);
}

// Both pages map to Echogram_Ch1.pdf. The one already waiting must survive, and the second must be
// logged as failed, so a caller cannot count on every page reaching the spool.
void tst_pdfprintingcontroller_kvd410::waitingPageIsNeverReplaced()
{
    const QString first = pages() + QStringLiteral("/Tmp_Pdf_Echogram_Files/Ch1/1.pdf");
    const QString second = pages() + QStringLiteral("/Tmp_Pdf_Echogram_Files/Ch1/2.pdf");
    QVERIFY(writeFile(first, "first"));
    QVERIFY(writeFile(second, "second"));
    m_controller->setPrintingOnOff(0);
    MessageCapture log;
    m_controller->printFile(first);
    m_controller->printFile(second);
    QCOMPARE(readAll(spool() + QStringLiteral("/Echogram_Ch1.pdf")), QByteArray("first"));
    QCOMPARE(log.count(QStringLiteral("OK, printer is on, copy from ")), 1);
    QVERIFY(log.contains(QStringLiteral("Copy to the spool folder failed, from ") + second));
}

void tst_pdfprintingcontroller_kvd410::printingOffEmptiesTheSpool_data()
{
    QTest::addColumn<int>("off");
    QTest::newRow("off") << 1;
    QTest::newRow("another non-zero value") << 7;
}

// Puts a page in the spool before switching off, so there is something to remove. The messages are
// compared as a complete list, so a further message from either step fails the test.
void tst_pdfprintingcontroller_kvd410::printingOffEmptiesTheSpool()
{
    QFETCH(int, off);
    const QString page = pages() + QStringLiteral("/Tmp_Pdf_Marks_Files/Ch2/m.pdf");
    QVERIFY(writeFile(page, "marks"));
    m_controller->setPrintingOnOff(0);
    m_controller->printFile(page);
    QVERIFY(QFile::exists(spool() + QStringLiteral("/Marks_Ch2.pdf")));

    MessageCapture log;
    m_controller->setPrintingOnOff(off);
    QVERIFY(!m_controller->isPrintingOn());
    QCOMPARE(log.messages(), (QStringList{QStringLiteral("Print on: false"), QStringLiteral("remove folder: ") + spool()}));
    QVERIFY(!QDir(spool()).exists());

    // Cleared so that the next comparison sees the messages of printFile() alone. With printing
    // off it must neither bring the spool folder back nor touch the source page.
    log.clear();
    m_controller->printFile(page);
    QCOMPARE(log.messages(), QStringList{QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!! PRINTING IS OFF? !!!!!!!!")});
    QVERIFY(!QDir(spool()).exists());
    QVERIFY(QFile::exists(page));
}

// removeFolder() must ignore a path other than the spool folder, although it takes any path as its
// argument.
void tst_pdfprintingcontroller_kvd410::onlyTheSpoolFolderIsRemoved()
{
    const QString other = m_workDir->filePath(QStringLiteral("other"));
    QVERIFY(writeFile(other + QStringLiteral("/keep.txt"), "keep"));
    m_controller->removeFolder(other);
    QVERIFY(QFile::exists(other + QStringLiteral("/keep.txt")));

    // An empty spool setting would otherwise name the working directory.
    m_controller->setSpoolFolder(QString());
    // Switching off is what triggers the removal, here with no spool folder set.
    m_controller->setPrintingOnOff(1);
    QVERIFY(QFile::exists(other + QStringLiteral("/keep.txt")));
}

// The cover prints longitude before latitude, the reverse of the order in which the test sets
// them.
void tst_pdfprintingcontroller_kvd410::reportCover_data()
{
    QTest::addColumn<bool>("positionValid");
    QTest::addColumn<QString>("gps");
    QTest::newRow("without position") << false << "GPS: N/A N/A";
    QTest::newRow("with position") << true << QString::fromUtf8("GPS: 10.51234\u00B0 -59.20000\u00B0");
}

void tst_pdfprintingcontroller_kvd410::reportCover()
{
    QFETCH(bool, positionValid);
    QFETCH(QString, gps);
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    runtime->setLatitudeDegreesSigned(QStringLiteral("-59.20000"));
    runtime->setLongitudeDegreesSigned(QStringLiteral("10.51234"));
    // The runtime object is shared by all rows, so both flags are written in each row instead of
    // relying on what the previous one left.
    runtime->setPropertyValid(QStringLiteral("LatitudeDegreesSigned"), positionValid);
    runtime->setPropertyValid(QStringLiteral("LongitudeDegreesSigned"), positionValid);
    ESTH35Setup *th35 = ESDataClass::getInstance()->getESSetup()->getTH35Setup();
    th35->setTH35SerialNumber(99999);
    // The version contains markup on purpose: the cover must show the tags as plain characters,
    // and the text check below looks for them literally.
    th35->setSoftwareVersion(QStringLiteral("<b>x</b>"));

    MessageCapture log;
    m_controller->printReportCover();
    const QString cover = m_controller->coverFolder() + QStringLiteral("test_page.pdf");
    QVERIFY(QFile::exists(cover));

    const QString info = toolOutput(QStringLiteral("pdfinfo"), {cover});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)")).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    // pdfinfo gives the width first, so a landscape page has the larger number in front.
    QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), "not landscape");

    // The logo, drawn for this product, resolves from the page's image name.
    const QString images = toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), cover});
    // The pattern follows a row of the pdfimages list: page 1, image number 0, type image, 360
    // wide and 120 high.
    QVERIFY2(images.contains(QRegularExpression(QStringLiteral("\\n\\s+1\\s+0\\s+image\\s+360\\s+120 "))),
             qPrintable(images));

    // The final dash makes pdftotext write to standard output, and -layout keeps words that stand
    // on one printed line together, which the searches for whole phrases rely on.
    const QString text = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), cover, QStringLiteral("-")});
    for (const QString &expected : {QStringLiteral("ECHOGRAM REPORT"), QStringLiteral("VORLUND TARN SERIES"),
                                    QStringLiteral("KVD410 EchoSounder"), gps, QStringLiteral("Serial number: 99999"),
                                    QStringLiteral("Software version: <b>x</b>"),
                                    QStringLiteral("Next page in max 15 minutes."),
                                    QStringLiteral("Page shows 15 minutes."), QStringLiteral("Resolution: ")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));

    // Spooled as the test page while printing is off.
    QVERIFY(!m_controller->isPrintingOn());
    // The cover goes to the spool although printing was never switched on for this controller, so
    // it does not follow the rule for ordinary pages. The message that printing is off is logged
    // all the same.
    QCOMPARE(readAll(spool() + QStringLiteral("/test_page.pdf")), readAll(cover));
    QVERIFY(log.contains(QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!! PRINTING IS OFF? !!!!!!!!")));
    QVERIFY(log.contains(QStringLiteral("Test page, copy to /") + spool()));
}

// With a zone the time stands alone, shifted here by 7200 s or two hours. Without one it is UTC,
// and the word after it says so.
void tst_pdfprintingcontroller_kvd410::reportCoverDatedByTheBoxTimeKept_data()
{
    QTest::addColumn<bool>("zoneGiven");
    QTest::addColumn<int>("zoneSecs");
    QTest::addColumn<QString>("word");
    QTest::newRow("date and time empty, zone given") << true << 7200 << "";
    QTest::newRow("no zone, texts stopped") << false << 0 << " UTC";
}

// The junction box's time known, the unit's own clock then a day back: the
// cover is dated by the box's time kept, in the zone it names.
void tst_pdfprintingcontroller_kvd410::reportCoverDatedByTheBoxTimeKept()
{
    QFETCH(bool, zoneGiven);
    QFETCH(int, zoneSecs);
    QFETCH(QString, word);
    MachineClockAfter machineClock;
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setLocalOffsetSecs(zoneSecs);
    ApplicationClock::setLocalTimeValid(zoneGiven);
    // The box's time is set as valid first and then marked invalid, so the clock has a time to
    // carry on from. The step below of -86400000 ms is exactly one day, so a cover dated by the
    // unit's own clock would show yesterday.
    ApplicationClock::setUtcValid(false);
    ApplicationClock::setSystemClockStepForTests(-24 * 3600 * 1000LL);

    MessageCapture log;
    m_controller->printReportCover();
    const QDateTime boxTime = QDateTime::currentDateTimeUtc().toOffsetFromUtc(zoneSecs);
    const QString cover = m_controller->coverFolder() + QStringLiteral("test_page.pdf");
    const QString text = toolOutput(QStringLiteral("pdftotext"), {cover, QStringLiteral("-")});
    const QLocale locale = QLocale::system();
    const QString date = QStringLiteral("Date: ") + locale.toString(boxTime, QStringLiteral("dd MMM yyyy"));
    QVERIFY2(text.contains(date), qPrintable(date + QStringLiteral(" not in:\n") + text));
    const QRegularExpressionMatch time =
        QRegularExpression(QStringLiteral("Time: (\\d\\d:\\d\\d:\\d\\d)(.*)")).match(text);
    QVERIFY2(time.hasMatch(), qPrintable(text));
    // The dot does not match a line break, so the second group is just the rest of the time's
    // line: empty with a zone, " UTC" without.
    QCOMPARE(time.captured(2), word);
    // The difference is taken around midnight: 23:59:50 against 00:00:05 is 86385 s apart, and
    // 86400 less that gives the true 15 s. Up to 60 s are allowed for drawing the cover and
    // running the tool.
    const int apart = qAbs(QTime::fromString(time.captured(1), QStringLiteral("hh:mm:ss")).secsTo(boxTime.time()));
    QVERIFY2(qMin(apart, 86400 - apart) <= 60, qPrintable(time.captured(0)));
}

QTEST_MAIN(tst_pdfprintingcontroller_kvd410)
#include "tst_pdfprintingcontroller_kvd410.moc"
