/*
 * Checks which of a print container's two signals, fileForLogging or fileForPrinting, carries the
 * echogram and marks files under different settings. One test runs the whole path, from columns in
 * the shared store through the container's own widget to PDF files on disk. The other connects a
 * separate widget with createConnections and emits its signals by hand, so the routes are checked
 * without producing files. Spies record the paths in order of emission, and captured messages tell
 * which route was set up.
 */
#include "printing/printableechogramwidgetcontainer.h"

#include "echogram/multiplees_transducersbuffer.h"
#include "instrument/esdataclass.h"
#include "printing/printableechogramwidget.h"
#include "support/frozenechostore.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

MultipleES_TransducersBuffer *store()
{
    return ESDataClass::getInstance()->getTransducersBuffer();
}

void feed(int columns)
{
    const QByteArray samples(500, char(0));
    const QString info = QStringLiteral(
        "KVDcolumnEch005-01-2020,14-03-59-250,-100,11.8,13.1,500,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40");
    for (int i = 0; i < columns; ++i)
        store()->addData(samples, info, 0);
}

// Keeps the order of emission and any repeats, so comparing the result with a list checks both.
QStringList paths(const QSignalSpy &spy)
{
    QStringList result;
    for (const QList<QVariant> &arguments : spy)
        result.append(arguments.at(0).toString());
    return result;
}

} // namespace

class tst_printableechogramwidgetcontainer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyPairLeavesThroughLoggingOnce_data();
    void everyPairLeavesThroughLoggingOnce();
    void printingRoutes_data();
    void printingRoutes();

private:
    // Made once in initTestCase and kept for the whole run, whereas m_workDir is replaced before
    // each data row and released after it.
    std::unique_ptr<TestWorkDir> m_dataDir;
    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_printableechogramwidgetcontainer::initTestCase()
{
    m_dataDir = std::make_unique<TestWorkDir>();
    QVERIFY(store());
    freezeEchoStore(store());
}

void tst_printableechogramwidgetcontainer::init()
{
    m_workDir = std::make_unique<TestWorkDir>();
}

void tst_printableechogramwidgetcontainer::cleanup()
{
    m_workDir.reset();
}

void tst_printableechogramwidgetcontainer::everyPairLeavesThroughLoggingOnce_data()
{
    QTest::addColumn<QString>("change");

    // An empty change matches none of the setter names, so this row tests the routes the
    // constructor made.
    QTest::newRow("as constructed") << QString();
    QTest::newRow("echogram to printing chosen") << QStringLiteral("echoOrMarks 0");
    QTest::newRow("marks to printing chosen") << QStringLiteral("echoOrMarks 1");
    QTest::newRow("both to printing chosen") << QStringLiteral("echoOrMarks 2");
    QTest::newRow("choice out of the list") << QStringLiteral("echoOrMarks 9");
    QTest::newRow("printing channel") << QStringLiteral("channel 3");
    QTest::newRow("primary channel") << QStringLiteral("primary 1");
}

void tst_printableechogramwidgetcontainer::everyPairLeavesThroughLoggingOnce()
{
    // Each case's route lines in full, whatever the case before wrote.
    LimitedLogClock clock;
    QFETCH(QString, change);

    MessageCapture messages;
    auto container = std::make_unique<PrintableEchogramWidgetContainer>();
    QVERIFY(messages.contains(QStringLiteral("***Memory/Logging CU:  PrintableEchogramWidgetContainer CU")));
    QSignalSpy logging(container.get(), &PrintableEchogramWidgetContainer::fileForLogging);
    QSignalSpy printing(container.get(), &PrintableEchogramWidgetContainer::fileForPrinting);

    // "echoOrMarks 2" splits at the space into the setter's name and the value 2.
    const QString setting = change.section(QLatin1Char(' '), 0, 0);
    const int value = change.section(QLatin1Char(' '), 1, 1).toInt();
    // Applied twice: a rebuild must replace the routes, not add to them.
    for (int i = 0; i < 2; ++i) {
        if (setting == QLatin1String("echoOrMarks"))
            container->setPrintingEchoOrMarks(value);
        else if (setting == QLatin1String("channel"))
            container->setPrintingChannel(value);
        else if (setting == QLatin1String("primary"))
            container->setPrimaryChannel(value);
    }
    if (!change.isEmpty()) {
        // Whichever setter ran, the container's own widget must get route 5; digits 1 to 4 are
        // those expected in printingRoutes, where createConnections is called with true.
        QVERIFY(messages.contains(
            QStringLiteral("***Memory/Logging CU: PrintableEchogramWidgetContainer::createConnections 5")));
    }

    PrintableEchogramWidget *echogram = container->printableEchogram();
    QVERIFY(echogram);
    QVERIFY(echogram->isHidden());
    QCOMPARE(echogram->geometry(), QRect(0, 0, 600, 500));
    feed(600);
    feed(echogram->stripColumnLimitValue());
    // One finished pair is one echogram path and one marks path, hence 2. The wait runs the event
    // loop, so files announced later than the feed are still caught.
    QTRY_COMPARE_WITH_TIMEOUT(logging.count(), 2, 30000);
    QStringList first = paths(logging);
    QVERIFY(first.at(0).startsWith(QLatin1String("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram_n000001_utc")));
    QVERIFY(first.at(1).startsWith(QLatin1String("Tmp_Pdf_Marks_Files/Ch1/KVD410_Marks_n000001_utc")));

    // The last pair is announced when the container goes.
    container.reset();
    // A spy keeps its records after the object it watches is destroyed, so the paths emitted
    // during the reset can still be read here.
    const QStringList all = paths(logging);
    // Two pairs make 4 paths; a route left connected twice by the repeated setter would push the
    // count higher.
    QCOMPARE(all.size(), 4);
    QVERIFY(all.at(2).startsWith(QLatin1String("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram_n000002_utc")));
    QVERIFY(all.at(3).startsWith(QLatin1String("Tmp_Pdf_Marks_Files/Ch1/KVD410_Marks_n000002_utc")));
    for (const QString &path : all) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        // A path alone does not prove a file was written, so the leading bytes are checked for the
        // PDF signature, for the last pair too.
        QCOMPARE(file.read(4), QByteArray("%PDF"));
    }
    // Holds even for the rows that choose printing: those settings do not divert the files of the
    // container's own widget.
    QCOMPARE(printing.count(), 0);
}

void tst_printableechogramwidgetcontainer::printingRoutes_data()
{
    QTest::addColumn<int>("echoOrMarks");
    QTest::addColumn<QString>("digit");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("logged");

    const QString e = QStringLiteral("e.pdf");
    const QString m = QStringLiteral("m.pdf");
    // With 0, e.pdf must come out of fileForPrinting and m.pdf out of fileForLogging; the row for
    // 1 swaps them.
    QTest::newRow("echogram") << 0 << QStringLiteral("1") << QStringList{e} << QStringList{m};
    QTest::newRow("marks") << 1 << QStringLiteral("2") << QStringList{m} << QStringList{e};
    QTest::newRow("both") << 2 << QStringLiteral("3") << QStringList{e, m} << QStringList{};
    // A value outside 0 to 2 must leave both signals silent, so neither file is announced at all.
    QTest::newRow("out of the list") << 7 << QStringLiteral("4") << QStringList{} << QStringList{};
}

void tst_printableechogramwidgetcontainer::printingRoutes()
{
    // Each case's route lines in full, whatever the case before wrote.
    LimitedLogClock clock;
    QFETCH(int, echoOrMarks);
    QFETCH(QString, digit);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, logged);

    PrintableEchogramWidgetContainer container;
    container.setPrintingEchoOrMarks(echoOrMarks);
    PrintableEchogramWidget source(0);
    QSignalSpy logging(&container, &PrintableEchogramWidgetContainer::fileForLogging);
    QSignalSpy printing(&container, &PrintableEchogramWidgetContainer::fileForPrinting);

    // Capture starts only now, after the constructor and the setter, so the message found below
    // comes from the createConnections call under test.
    MessageCapture messages;
    container.createConnections(&source, true);
    QVERIFY(messages.contains(
        QStringLiteral("***Memory/Logging CU: PrintableEchogramWidgetContainer::createConnections ") + digit));
    // The names are plain strings passed through the routes; this test opens no file under them.
    emit source.echogramFileReady(QStringLiteral("e.pdf"));
    emit source.marksFileReady(QStringLiteral("m.pdf"));
    // No event loop runs between the emits and these comparisons, so the routes must deliver at
    // once; a queued connection would leave both lists empty here.
    QCOMPARE(paths(printing), printed);
    QCOMPARE(paths(logging), logged);
}

QTEST_MAIN(tst_printableechogramwidgetcontainer)
#include "tst_printableechogramwidgetcontainer.moc"
