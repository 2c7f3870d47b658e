/*
 * Checks how Printer lays strips out on pages, draws the time axis, picks mark colours and fills
 * the header fields. Layout is read from the Printer's own counters; what is printed is read back
 * from the PDFs, which are written when the Printer is destroyed. That is why the tests that read
 * a file keep the Printer in an inner scope, or wait for its thread to end, before they open it.
 */
#include "printing/printer.h"

#include "support/busydeadline.h"
#include "support/pdftools.h"
#include "support/pdfwords.h"
#include "support/testworkdir.h"

#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// The strip is right-aligned in a frame 600 wide: 200 columns fill x 400 to 599, and a single
// column is x 599. The bounding rectangle is set by hand to those same pixels, with QRect's corner
// form, which includes both corners.
QPicture stripPicture(int columns)
{
    QPicture picture;
    QPainter painter(&picture);
    painter.fillRect(QRect(600 - columns, 0, columns, 500), Qt::gray);
    painter.end();
    picture.setBoundingRect(QRect(QPoint(600 - columns, 0), QPoint(599, 499)));
    return picture;
}

// Given to valueAfter with each lookup, next to the one label whose value is wanted.
const QStringList HeaderLabels{"Date:",     "Time:",    "Latitude:",   "Longitude:", "Heading:",
                                "ROT:",      "SOG GPS:", "SOG LOG:",    "STW LOG:",   "Transducer:",
                                "Frequency:", "Power:",  "Gain:",       "TVG:"};

// In order: latitude, longitude, SOG GPS, SOG LOG, STW LOG, heading and ROT, as the header checks
// below show. The five readings all differ, so a value printed in another's field is noticed.
const SensorTexts Sensors(QStringLiteral("N/A"), QStringLiteral("N/A"), QStringLiteral("1.0 kn"),
                          QStringLiteral("2.0 kn"), QStringLiteral("3.0 kn"), QStringLiteral("12.3\u00b0"),
                          QStringLiteral("-3.0\u00b0/min"));

// One column stands for one second: 600 columns end ten minutes after 10:00:00 UTC. The fixed
// start is the date and time that the PDF tests expect on the page.
ImageData strip(int columns, int depthRange, bool continuesPrevious, const QString &unit = QStringLiteral("m"),
                const SensorTexts &sensors = Sensors)
{
    const QDateTime start(QDate(2026, 3, 4), QTime(10, 0, 0), Qt::UTC);
    const TransducerTexts transducer(QStringLiteral("1"), QStringLiteral("200kHz"), QStringLiteral("1"),
                                     QStringLiteral("50%"), QStringLiteral("40%"), QStringLiteral("TDX200"));
    return ImageData(stripPicture(columns), QPicture(), QPicture(), start, start.addSecs(columns), sensors,
                     transducer, depthRange, unit, continuesPrevious);
}

// QRect's right and bottom are the last pixels inside it, hence the <= in both loops; an empty
// rectangle gives false. The rectangle must lie within the image, since nothing clips it here.
bool darkIn(const QImage &image, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

} // namespace

class tst_printer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newPageAccounting();
    void rangeChangesBetweenStrips_data();
    void rangeChangesBetweenStrips();
    void timeAxis_data();
    void timeAxis();
    void markColours_data();
    void markColours();
    void pdfPairWrittenOnDeletionInItsThread();
    void headerValuesStayInTheirFields_data();
    void headerValuesStayInTheirFields();
    void widestValuesOfTheirKindsPrintedWhole();
    void timesOfTheUnitClockSaySo_data();
    void timesOfTheUnitClockSaySo();

private:
    // Made anew in init and dropped in cleanup, so no PDF of one data row is found by the next.
    std::unique_ptr<TestWorkDir> m_workDir;
    // Each Printer gets a pointer to this one mutex, so it has to outlive them all.
    QMutex m_pageMutex;
};

void tst_printer::init()
{
    m_workDir = std::make_unique<TestWorkDir>();
}

void tst_printer::cleanup()
{
    m_workDir.reset();
}

void tst_printer::newPageAccounting()
{
    // The columns of a strip count as rows of the page. An empty page has height - 120 rows to
    // give and counts as full once height - 160 are used, that is, when 40 are left.
    Printer printer(QStringLiteral("e.pdf"), QStringLiteral("m.pdf"), 100, &m_pageMutex);
    const int height = printer.pageHeight();
    // Makes toLimit below at least 41, so the second strip has 40 columns or more.
    QVERIFY(height > 800);
    QVERIFY(printer.isNewPage());
    QCOMPARE(printer.remainingPageRows(), height - 120);

    printer.appendImage(strip(600, 500, false));
    QVERIFY(!printer.isNewPage());
    QCOMPARE(printer.remainingPageRows(), height - 120 - 600);

    // One column short of the page's limit keeps the page open.
    const int toLimit = height - 160 - 600;
    printer.appendImage(strip(toLimit - 1, 500, true));
    QVERIFY(!printer.isNewPage());
    QCOMPARE(printer.gaps().last(), 0);

    // This column brings the used rows to height - 160. The page closes, and the strip that closed
    // it gets a gap of 60, where the strip before it had 0 while the page was still open.
    printer.appendImage(strip(1, 500, true));
    QVERIFY(printer.isNewPage());
    QCOMPARE(printer.remainingPageRows(), height - 120);
    QCOMPARE(printer.gaps().last(), 60);
}

void tst_printer::rangeChangesBetweenStrips_data()
{
    // The first strip has 200 columns of range 500 and the second has 100 columns, so 300 rows are
    // used without a gap and 360 with one.
    QTest::addColumn<bool>("continues");
    QTest::addColumn<int>("newRange");
    QTest::addColumn<float>("previousScale");
    QTest::addColumn<int>("previousGap");
    QTest::addColumn<int>("rowsUsed");

    // 500 / 100 = 5: the earlier strip is scaled to the range of the one that continues it, while
    // the newest strip stays at 1.
    QTest::newRow("continuing 100 after 500 rescales the previous") << true << 100 << 5.0f << 0 << 300;
    QTest::newRow("new block of 100 after 500 is 60 px further") << false << 100 << 1.0f << 60 << 360;
    // Not continuing the previous strip is not enough for a gap; the range has to differ as well.
    QTest::newRow("same range shares the block") << false << 500 << 1.0f << 0 << 300;
}

void tst_printer::rangeChangesBetweenStrips()
{
    QFETCH(bool, continues);
    QFETCH(int, newRange);
    QFETCH(float, previousScale);
    QFETCH(int, previousGap);
    QFETCH(int, rowsUsed);

    Printer printer(QStringLiteral("e.pdf"), QStringLiteral("m.pdf"), 100, &m_pageMutex);
    printer.appendImage(strip(200, 500, false));
    printer.appendImage(strip(100, newRange, continues));
    // With two strips appended, first is the earlier one and last the newer. The 60 px are booked
    // on the earlier strip, not on the one that starts the new block.
    QCOMPARE(printer.scales().first(), previousScale);
    QCOMPARE(printer.scales().last(), 1.0f);
    QCOMPARE(printer.gaps().first(), previousGap);
    QCOMPARE(printer.rowsUsedOnPage(), rowsUsed);
}

void tst_printer::timeAxis_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("lengthMs");
    QTest::addColumn<QList<QRect>>("dark");
    QTest::addColumn<QList<QRect>>("clear");

    // The axis runs from x 100 to x 700 along row 20; ticks hang below it.
    const QRect lineMiddle(395, 19, 10, 3);
    const QRect startTick(98, 28, 4, 2);
    const QRect endTick(698, 28, 4, 2);
    const QRect labelAt100(80, 36, 40, 14);
    const QRect labelAt400(380, 36, 40, 14);
    const QRect tickAt160(159, 23, 3, 2);
    const QRect between(125, 22, 20, 10);

    // 600 px for ten minutes make 60 px a minute: 10:01 falls on x 160 and 10:05 on x 400, where a
    // label is expected. At x 100 there is a tick but no label.
    QTest::newRow("ten minutes from a whole minute tick first at the next minute")
        << QTime(10, 0, 0) << 600000 << QList<QRect>{lineMiddle, startTick, endTick, tickAt160, labelAt400}
        << QList<QRect>{labelAt100, between};
    // 7201000 ms is one second past two hours, and then the whole image must stay clear.
    QTest::newRow("over two hours has no axis")
        << QTime(10, 0, 0) << 7201000 << QList<QRect>{} << QList<QRect>{QRect(0, 0, 800, 100)};
    QTest::newRow("two hours exactly keeps its axis")
        << QTime(10, 0, 0) << 7200000 << QList<QRect>{lineMiddle, startTick, endTick} << QList<QRect>{};
    // The clear rectangle covers x 104 to 693, just inside the two end ticks, and starts at row
    // 22, just under the line.
    QTest::newRow("no length: axis line and end ticks only")
        << QTime(10, 0, 0) << 0 << QList<QRect>{lineMiddle, startTick, endTick}
        << QList<QRect>{QRect(104, 22, 590, 20)};
    // 10:00:59.700 to 10:01:00.200 crosses a whole minute, yet that minute gets no tick.
    QTest::newRow("half a second: axis line and end ticks only")
        << QTime(10, 0, 59, 700) << 500 << QList<QRect>{lineMiddle, startTick, endTick}
        << QList<QRect>{QRect(104, 22, 590, 20)};
}

void tst_printer::timeAxis()
{
    QFETCH(QTime, start);
    QFETCH(int, lengthMs);
    QFETCH(QList<QRect>, dark);
    QFETCH(QList<QRect>, clear);

    QImage image(800, 100, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    const QDateTime t0(QDate(2026, 3, 4), start, Qt::UTC);
    Printer::drawTimeAxis(&painter, t0, t0.addMSecs(lengthMs), QPoint(100, 20), QPoint(700, 20), 17);
    painter.end();

    for (const QRect &rect : dark)
        QVERIFY2(darkIn(image, rect), qPrintable(QStringLiteral("nothing drawn at %1,%2").arg(rect.x()).arg(rect.y())));
    for (const QRect &rect : clear)
        QVERIFY2(!darkIn(image, rect), qPrintable(QStringLiteral("drawn at %1,%2").arg(rect.x()).arg(rect.y())));
}

void tst_printer::markColours_data()
{
    // The rows show that the match is on a part of the text and minds upper and lower case:
    // "Alarm" and "Alr" give red and "Warn" orange, but "alarm" stays black.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("Alarm") << QStringLiteral("Shallow Alarm") << QColor(255, 0, 0);
    QTest::newRow("Alr") << QStringLiteral("Alr 123") << QColor(255, 0, 0);
    QTest::newRow("Warn") << QStringLiteral("Warning depth") << QColor(255, 128, 0);
    QTest::newRow("alarm in lower case") << QStringLiteral("alarm") << QColor(Qt::black);
    QTest::newRow("plain") << QStringLiteral("Manual mark") << QColor(Qt::black);
}

void tst_printer::markColours()
{
    QFETCH(QString, message);
    QFETCH(QColor, colour);
    QCOMPARE(Printer::markColor(message), colour);
}

void tst_printer::pdfPairWrittenOnDeletionInItsThread()
{
    // Made without a parent, because moveToThread refuses an object that has one, and on the heap,
    // because it is deleted through deleteLater.
    auto *printer = new Printer(QStringLiteral("echo.pdf"), QStringLiteral("marks.pdf"), 100, &m_pageMutex);
    auto *thread = new QThread;
    printer->moveToThread(thread);
    // Nothing in this test tells the thread to quit, so finished has to come from what the
    // Printer's deletion sets off.
    QSignalSpy finished(thread, &QThread::finished);
    thread->start(QThread::LowPriority);

    // Blocks until the Printer's thread has run the slot. This works only because the Printer
    // lives in another thread; within one thread the call would deadlock.
    QVERIFY(QMetaObject::invokeMethod(printer, "appendImage", Qt::BlockingQueuedConnection,
                                      Q_ARG(ImageData, strip(600, 500, false))));
    QVERIFY(QMetaObject::invokeMethod(printer, "appendImage", Qt::BlockingQueuedConnection,
                                      Q_ARG(ImageData, strip(300, 100, false))));
    // The mark and the deletion are only queued. Calls queued to one receiver run in the order
    // they were posted, so the mark is in before the Printer goes.
    QVERIFY(QMetaObject::invokeMethod(
        printer, "appendMark", Qt::QueuedConnection,
        Q_ARG(MarkData, MarkData(QStringLiteral("Shallow Alarm"), QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC),
                                 QStringLiteral("12.3 m")))));
    QVERIFY(QMetaObject::invokeMethod(printer, "deleteLater", Qt::QueuedConnection));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, BusyDeadlineMs);
    // finished is emitted just before the thread really ends, and deleting a QThread that still
    // runs aborts the program, so the wait comes first.
    thread->wait();
    delete thread;

    QCOMPARE(fileHead(QStringLiteral("echo.pdf")), QByteArray("%PDF"));
    QCOMPARE(fileHead(QStringLiteral("marks.pdf")), QByteArray("%PDF"));
    QVERIFY(toolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("echo.pdf")}).contains(QLatin1String("A4")));

    const QString echogram = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("echo.pdf"), QStringLiteral("-")});
    for (const char *text : {"KVD410 Vorlund EchoSounder", "Date:", "Time:", "Latitude:", "Longitude:", "Heading:",
                             "ROT:", "SOG GPS:", "SOG LOG:", "STW LOG:", "Transducer:", "Frequency:", "Power:",
                             "Gain:", "TVG:", "04 Mar 2026", "10:00:00 (UTC)", "-3.0\u00b0/min", "TDX200"}) {
        QVERIFY2(echogram.contains(QString::fromUtf8(text)), text);
    }

    const QString marks = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("marks.pdf"), QStringLiteral("-")});
    for (const char *text : {"KVD410 Vorlund EchoSounder", "Date and Time", "Depth", "Message", "Shallow Alarm",
                             "12.3 m", "04 Mar 2026", "10:00:00 (UTC)"}) {
        QVERIFY2(marks.contains(QString::fromUtf8(text)), text);
    }
}

void tst_printer::headerValuesStayInTheirFields_data()
{
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");

    QTest::newRow("as a position reads") << QStringLiteral("59.12345\u00b0") << QStringLiteral("-10.5\u00b0");
    QString blanks;
    // Numbers from 0 to 99 over and over, each followed by a blank, so there is a place to break
    // the line every two or three characters.
    for (int i = 0; blanks.size() < 3000; ++i)
        blanks += QStringLiteral("%1 ").arg(i % 100);
    QTest::newRow("3000 characters with blanks") << blanks << QStringLiteral("-10.5\u00b0");
    QTest::newRow("line breaks") << QStringLiteral("59\n12\n34") << QStringLiteral("-10\r\n5");
    QTest::newRow("one long word") << QString(3000, QLatin1Char('9')) << QString(500, QLatin1Char('8'));
}

// Whatever a value holds, each label has its own value beside it on its line,
// and no label or other value moves.
void tst_printer::headerValuesStayInTheirFields()
{
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    // Prints one strip and reads it back. The inner block ends the Printer's life, and with that
    // writes the file, before PdfWords opens it.
    const auto written = [this](const QString &name, const SensorTexts &sensors) {
        {
            Printer printer(name, QStringLiteral("marks.pdf"), 100, &m_pageMutex);
            printer.appendImage(strip(600, 500, false, QStringLiteral("m"), sensors));
        }
        return PdfWords::read(name);
    };
    SensorTexts sensors = Sensors;
    sensors.latitude = latitude;
    sensors.longitude = longitude;
    const PdfWords page = written(QStringLiteral("echo.pdf"), sensors);
    // The same strip with short positions, as the reference for where each word belongs.
    const PdfWords plain = written(QStringLiteral("plain.pdf"), Sensors);
    QVERIFY2(!page.isEmpty(), "pdftotext read no words");

    const QList<QPair<QString, QString>> values{
        {"Date:", "04 Mar 2026"}, {"Time:", "10:00:00 (UTC)"},  {"Heading:", "12.3\u00b0"},
        {"ROT:", "-3.0\u00b0/min"}, {"SOG GPS:", "1.0 kn"},     {"SOG LOG:", "2.0 kn"},
        {"STW LOG:", "3.0 kn"},     {"Transducer:", "TDX200"}, {"Frequency:", "200kHz"},
        {"Power:", "50%"},          {"Gain:", "1"},            {"TVG:", "40%"}};
    for (const auto &value : values)
        QVERIFY2(page.valueAfter(value.first, HeaderLabels) == value.second,
                 qPrintable(value.first + QStringLiteral(" reads ") + page.valueAfter(value.first, HeaderLabels)));
    // Boxes are looked up by single words, so a label of two words such as SOG GPS: is found by
    // its first one.
    for (const char *word : {"Date:", "Latitude:", "Longitude:", "Heading:", "ROT:", "SOG", "STW", "Transducer:",
                             "TVG:", "TDX200", "12.3\u00b0", "1.0"})
        QCOMPARE(page.boxOf(QString::fromUtf8(word)), plain.boxOf(QString::fromUtf8(word)));

    // What is left of a position that does not fit is its own start.
    for (const QString &position : {QStringLiteral("Latitude:"), QStringLiteral("Longitude:")}) {
        const QString shown = page.valueAfter(position, HeaderLabels);
        const QString sent = position == QLatin1String("Latitude:") ? latitude : longitude;
        QVERIFY2(!shown.isEmpty(), qPrintable(position));
        // simplified turns line breaks into single blanks, so 59, 12 and 34 on three lines become
        // 59 12 34. Only the first two characters are compared, which leaves open where and how
        // the rest is cut.
        QVERIFY2(sent.simplified().startsWith(shown.left(2)), qPrintable(position + QLatin1Char(' ') + shown));
    }
}

// The fields are wide enough for every well-formed value of their kinds.
void tst_printer::widestValuesOfTheirKindsPrintedWhole()
{
    const SensorTexts sensors(QStringLiteral("-89.1234567\u00b0"), QStringLiteral("-179.1234567\u00b0"),
                              QStringLiteral("1149.6 mi/h"), QStringLiteral("-1149.6 mi/h"), QStringLiteral("999.0 kn"),
                              QStringLiteral("359.9\u00b0"), QStringLiteral("-9999.0\u00b0/min"));
    for (const QString &name : {QStringLiteral("HXB60220"), QStringLiteral("Other200"), QStringLiteral("LWP7029")}) {
        ImageData image = strip(600, 500, false, QStringLiteral("m"), sensors);
        image.transducerTexts.transducerName = name;
        {
            Printer printer(QStringLiteral("echo.pdf"), QStringLiteral("marks.pdf"), 100, &m_pageMutex);
            printer.appendImage(image);
        }
        const PdfWords page = PdfWords::read(QStringLiteral("echo.pdf"));
        const QList<QPair<QString, QString>> values{
            {"Latitude:", "-89.1234567\u00b0"}, {"Longitude:", "-179.1234567\u00b0"},
            {"Heading:", "359.9\u00b0"},        {"ROT:", "-9999.0\u00b0/min"},
            {"SOG GPS:", "1149.6 mi/h"},        {"SOG LOG:", "-1149.6 mi/h"},
            {"STW LOG:", "999.0 kn"},           {"Transducer:", name}};
        for (const auto &value : values)
            QVERIFY2(page.valueAfter(value.first, HeaderLabels) == value.second,
                     qPrintable(value.first + QStringLiteral(" reads ") + page.valueAfter(value.first, HeaderLabels)));
    }
}

void tst_printer::timesOfTheUnitClockSaySo_data()
{
    QTest::addColumn<bool>("boxTimeKnown");
    QTest::newRow("filed before the junction box's time came") << false;
    QTest::newRow("the box's time came before it was filed") << true;
}

// A strip, a mark's label on it and a marks page row stamped by the unit's own
// clock, three hours behind the box's: filed before the box's time is known,
// each time says it is the unit's clock and none says UTC; dated by the box's
// time once known, each reads that time with "UTC", none the unit's.
void tst_printer::timesOfTheUnitClockSaySo()
{
    QFETCH(bool, boxTimeKnown);
    const QDateTime ownStart(QDate(2026, 12, 17), QTime(6, 43, 48), Qt::UTC);
    // A reading of the unit's own millisecond count at the strip's start. The mark 13 s later is
    // at 5013000, so its time can be worked out from the count alone.
    const qint64 startMs = 5000000;
    ImageData image = strip(600, 500, false);
    image.startTime = ownStart;
    image.endTime = ownStart.addSecs(30);
    image.ownClockStartMs = startMs;
    image.heldPlates.append({QRect(480, 40, 80, 30), {}, QStringLiteral("Manual Mark"), ownStart.addSecs(13),
                             startMs + 13000, 12, Qt::black, Qt::white});
    MarkData mark(QStringLiteral("Manual Mark"), ownStart.addSecs(13), QStringLiteral("30.0 m"));
    mark.ownClockMs = startMs + 13000;
    {
        Printer printer(QStringLiteral("echo.pdf"), QStringLiteral("marks.pdf"), 100, &m_pageMutex);
        printer.appendImage(image);
        printer.appendMark(mark);
        // The offset that turns the count into UTC: with it 5000000 becomes 09:43:48 and 5013000
        // becomes 09:44:01. It has to come before the Printer is destroyed, as the files are
        // written then.
        if (boxTimeKnown)
            printer.dateOwnClockContent(ownStart.addSecs(3 * 3600).toMSecsSinceEpoch() - startMs);
    }
    const PdfWords echogram = PdfWords::read(QStringLiteral("echo.pdf"));
    const PdfWords marks = PdfWords::read(QStringLiteral("marks.pdf"));
    const QString clock = boxTimeKnown ? QStringLiteral("UTC") : QStringLiteral("unit clock");
    const QString startAt = boxTimeKnown ? QStringLiteral("09:43:48") : QStringLiteral("06:43:48");
    const QString markAt = boxTimeKnown ? QStringLiteral("09:44:01") : QStringLiteral("06:44:01");
    QCOMPARE(echogram.valueAfter(QStringLiteral("Time:"), HeaderLabels), startAt + " (" + clock + ")");
    QVERIFY2(echogram.text().contains(markAt + ' ' + clock + " Manual Mark"), qPrintable(echogram.text()));
    QVERIFY2(marks.text().contains("17 Dec 2026 " + markAt + " (" + clock + ") 30.0 m"), qPrintable(marks.text()));
    // The word that must not turn up on either page: "unit" once the box's time is known, "UTC" as
    // long as it is not.
    const QString other = boxTimeKnown ? QStringLiteral("unit") : QStringLiteral("UTC");
    for (const PdfWords &page : {echogram, marks})
        QVERIFY2(!page.text().contains(other), qPrintable(page.text()));

    // The longer time stays within its column, clear of the depth.
    const QRectF time = marks.boxOf(boxTimeKnown ? QStringLiteral("(UTC)") : QStringLiteral("clock)"));
    QVERIFY2(!time.isEmpty() && time.right() < marks.boxOf(QStringLiteral("30.0")).left(), qPrintable(marks.text()));
}

QTEST_MAIN(tst_printer)
#include "tst_printer.moc"
