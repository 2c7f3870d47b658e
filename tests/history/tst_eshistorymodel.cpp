/*
 * Checks a table model of depth history, from single rows up to a model fed by a logger and seen
 * through a filtering proxy. Rows get in three ways: appendRow puts one in directly,
 * addHistoryPoint thins samples down to plain rows, and setHistoryLogger takes over a logger's
 * history and follows it. The tests read cells back with time in column 0, depth in column 1 and
 * message in column 2. The depth unit sits in the ESDataClass singleton, which the tests share, so
 * cleanup puts it back to metres.
 */
#include "history/eshistoryfilterproxymodel.h"
#include "history/eshistorymodel.h"
#include "history/historylogger.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "support/historyfilebytes.h"
#include "support/testworkdir.h"

#include <QBrush>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimeZone>
#include <QtTest>

#include <cfloat>

namespace {

// Fixed in UTC, so the expected clock texts do not depend on the time zone of the machine that
// runs the tests.
const QDateTime start(QDate(2020, 1, 5), QTime(0, 0), Qt::UTC);

// Builds an unmarked sample the given seconds after start. intervalCount is the gap that goes with
// the sample and feeds the six-sample count; the property groups not passed in stay
// default-constructed.
BasicHistoryPoint sample(qint64 seconds, float depth = 12.34f, int intervalCount = 0)
{
    DepthProperties depths;
    depths.depthTransducer = depth;
    BasicHistoryPoint point(start.addSecs(seconds), intervalCount, depths, MarkProperties(), NavigationProperties(),
                            SpeedProperties(), SignalProperties());
    return point;
}

// Turns a plain sample into a mark by setting text and isMark together; the interval count stays
// 0.
BasicHistoryPoint mark(qint64 seconds, const QString &text, float depth = 12.34f)
{
    BasicHistoryPoint point = sample(seconds, depth);
    point.mark.text = text;
    point.mark.isMark = true;
    return point;
}

// Takes the abstract model type, so it reads the model itself and the filter proxy alike. A plain
// row gives an empty string.
QStringList messages(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.index(r, 2).data().toString();
    return texts;
}

} // namespace

// The history table's rows, texts, colours, cap and filters.
class tst_eshistorymodel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void plainRowsEverySixthSample_data();
    void plainRowsEverySixthSample();
    void texts();
    void depthsFollowTheUnitInForce_data();
    void depthsFollowTheUnitInForce();
    void backgrounds_data();
    void backgrounds();
    void capTakesOlderMarksAlong();
    void rebuildsFromTheLogger();
    void fileTimesShownInUtc_data();
    void fileTimesShownInUtc();
    void filters_data();
    void filters();

private:
    TestWorkDir m_workDir;
};

void tst_eshistorymodel::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // German writes a decimal comma and another short name for March, yet texts() expects "12.3 m"
    // and "05/Mar/2021". The model's texts therefore have to be independent of the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// Runs after each test function and data row, also when a check has returned early, so feet or
// fathoms left in force cannot change the depth texts of the next test.
void tst_eshistorymodel::cleanup()
{
    ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(0);
}

void tst_eshistorymodel::plainRowsEverySixthSample_data()
{
    QTest::addColumn<QList<int>>("intervalCounts");
    QTest::addColumn<QList<int>>("rowsAfterEach");

    // The sixth of seven samples completes a row; the seventh starts a new count and adds none.
    QTest::newRow("six plain samples") << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{0, 0, 0, 0, 0, 1, 1};
    // A sample weighs one plus its gap: 5 + 1 = 6 gives a row at once, the next sample brings 1,
    // and the last adds 6 to make 7, enough for the second row.
    QTest::newRow("a gap of five completes a row") << QList<int>{5, 0, 5} << QList<int>{1, 1, 2};
    // A gap of six is not counted: these samples weigh 1 each, so the row comes with the sixth. A
    // weight of 7 would give a row at the first sample.
    QTest::newRow("six intervals count as none") << QList<int>{6, 6, 6, 6, 6, 6} << QList<int>{0, 0, 0, 0, 0, 1};
    // 2 + 1 = 3 after the first sample, 6 after the second.
    QTest::newRow("part of a gap") << QList<int>{2, 2} << QList<int>{0, 1};
}

void tst_eshistorymodel::plainRowsEverySixthSample()
{
    QFETCH(QList<int>, intervalCounts);
    QFETCH(QList<int>, rowsAfterEach);

    ESHistoryModel model;
    QList<int> rows;
    for (int i = 0; i < intervalCounts.size(); ++i) {
        model.addHistoryPoint(sample(10 * i, 12.34f, intervalCounts.at(i)));
        // Read after each sample, so the test pins down when a row appears and not just how many
        // there are in the end.
        rows << model.rowCount();
    }
    QCOMPARE(rows, rowsAfterEach);
    QCOMPARE(model.columnCount(), 3);
}

void tst_eshistorymodel::texts()
{
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    ESHistoryModel model;
    model.appendRow(start.addSecs(3 * 3600 + 7), 12.34f, QString());
    // 0.1 m is too small to be shown as a depth and reads "-", the same as -FLT_MAX, the value for
    // a depth not known. The 0.5 m of depthsFollowTheUnitInForce is still shown.
    model.appendRow(start, 0.1f, QStringLiteral("Reboot"));
    model.appendRow(start, -FLT_MAX, QString());
    options->setScalesDepth(1);
    // Entered in metres while feet are in force: 12.34 / 0.3048 = 40.49, shown as 40.5 ft. After
    // the switch back the same row has to read 12.3 m, so appendRow takes metres whatever unit is
    // shown.
    model.appendRow(QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9), Qt::UTC), 12.34f, QString());
    QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("40.5 ft"));
    options->setScalesDepth(0);

    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time (UTC)"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Depth"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Message"));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(3, Qt::Horizontal).isValid());

    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("05/Jan/2020     03:00:07"));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("12.3 m"));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("-"));
    QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("Reboot"));
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("-"));
    QCOMPARE(model.index(3, 0).data().toString(), QStringLiteral("05/Mar/2021     14:07:09"));
    QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("12.3 m"));
    QVERIFY(!model.index(0, 3).data().isValid());
    QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());
    // Rows outside the table answer nothing instead of reading past the lists.
    QStandardItemModel longer(5, 3);
    // The table holds rows 0 to 3, so an index for row 4 is borrowed from a larger model and
    // handed straight to data().
    QVERIFY(!model.data(longer.index(4, 0)).isValid());
    QVERIFY(!model.data(longer.index(4, 0), Qt::BackgroundRole).isValid());
}

void tst_eshistorymodel::depthsFollowTheUnitInForce_data()
{
    // The unit the table is built in, then the units chosen one after another.
    QTest::addColumn<int>("builtIn");
    QTest::addColumn<QList<int>>("units");
    QTest::addColumn<QStringList>("depths");

    // 360 m is 360 / 0.3048 = 1181.1 ft, or 196.85 fm, which rounds to 196.9; 0.5 m gives 1.64 ft
    // and 0.27 fm. The fourth text belongs to a row the test adds after the last switch.
    QTest::newRow("feet") << 0 << QList<int>{1} << QStringList{"1181.1 ft", "-", "1.6 ft", "1181.1 ft"};
    QTest::newRow("fathoms") << 0 << QList<int>{2} << QStringList{"196.9 fm", "-", "0.3 fm", "196.9 fm"};
    QTest::newRow("back to metres") << 1 << QList<int>{0} << QStringList{"360.0 m", "-", "0.5 m", "360.0 m"};
    QTest::newRow("several switches") << 0 << QList<int>{2, 1, 0, 1, 2}
                                      << QStringList{"196.9 fm", "-", "0.3 fm", "196.9 fm"};
    // The unit does not change here, so the test asks for no dataChanged signal.
    QTest::newRow("the same unit again") << 2 << QList<int>{2} << QStringList{"196.9 fm", "-", "0.3 fm", "196.9 fm"};
}

// A table read in one unit reads in the unit chosen later at once, every row
// of it, and the rows added later too.
void tst_eshistorymodel::depthsFollowTheUnitInForce()
{
    QFETCH(int, builtIn);
    QFETCH(QList<int>, units);
    QFETCH(QStringList, depths);

    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    options->setScalesDepth(builtIn);
    ESHistoryModel model;
    model.appendRow(start, 360.0f, QString());
    model.appendRow(start.addSecs(60), -FLT_MAX, QString());
    model.appendRow(start.addSecs(120), 0.5f, QStringLiteral("Shallow Alarm"));
    // Attached once the three rows are in, so it records what the unit switches emit.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    for (int unit : units)
        options->setScalesDepth(unit);
    // The view hears of the rewritten depths.
    if (units.last() != builtIn) {
        QVERIFY(!changed.isEmpty());
        // The last signal has to span the depth column alone, from the first to the last of the
        // three rows; the fourth row is not in yet.
        QCOMPARE(changed.last().at(0).toModelIndex(), model.index(0, 1));
        QCOMPARE(changed.last().at(1).toModelIndex(), model.index(2, 1));
    }
    model.appendRow(start.addSecs(180), 360.0f, QString());

    QStringList shown;
    for (int r = 0; r < model.rowCount(); ++r)
        shown << model.index(r, 1).data().toString();
    QCOMPARE(shown, depths);
    // A depth not known stays marked so in any unit.
    QCOMPARE(model.index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 102, 35));
}

void tst_eshistorymodel::backgrounds_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<float>("depth");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("alarm") << "Shallow Alarm" << 5.0f << QColor(255, 0, 0, 90);
    QTest::newRow("alr") << "Alr Deep" << 5.0f << QColor(255, 0, 0, 90);
    QTest::newRow("warning") << "Warn Deep" << 5.0f << QColor(255, 128, 0, 75);
    // The message decides before the depth: a reboot at depth 0 gets the warning colour, not the
    // yellow of a plain row without depth.
    QTest::newRow("reboot without depth") << "Reboot" << 0.0f << QColor(255, 128, 0, 75);
    QTest::newRow("plain without depth") << "" << -FLT_MAX << QColor(255, 255, 102, 35);
    // The match is case-sensitive, so "alarm" in lower case gets no colour. An invalid QColor in
    // this table stands for no background at all.
    QTest::newRow("lower-case alarm") << "Shallow water alarm" << 5.0f << QColor();
    QTest::newRow("plain") << "" << 5.0f << QColor();
}

void tst_eshistorymodel::backgrounds()
{
    QFETCH(QString, message);
    QFETCH(float, depth);
    QFETCH(QColor, colour);

    ESHistoryModel model;
    model.appendRow(start, depth, message);
    const QVariant background = model.index(0, 1).data(Qt::BackgroundRole);
    if (!colour.isValid()) {
        QVERIFY(!background.isValid());
        return;
    }
    QCOMPARE(background.value<QBrush>().color(), colour);
}

void tst_eshistorymodel::capTakesOlderMarksAlong()
{
    // The cap counts plain rows, and marks come on top. The setup gives A, a plain row at 60 s, B
    // at 61 s and 1440 plain rows from 120 s on: 1441 plain rows and 2 marks make 1443.
    ESHistoryModel model;
    model.appendRow(start, 5.0f, QStringLiteral("A"));
    model.appendRow(start.addSecs(60), 5.0f, QString());
    model.appendRow(start.addSecs(61), 5.0f, QStringLiteral("B"));
    for (int i = 2; i <= 1441; ++i)
        model.appendRow(start.addSecs(60 * i), 5.0f, QString());
    QCOMPARE(model.rowCount(), 1443);
    QCOMPARE(model.plainRowCount(), 1441);

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // One plain row more pushes out the oldest one, at row 1, together with mark A above it. Both
    // go in a single removal, and 1443 + 1 - 2 leaves 1442. B is younger than the removed plain
    // row and moves up to row 0.
    model.appendRow(start.addSecs(60 * 1442), 5.0f, QString());
    QCOMPARE(removed.count(), 1);
    // rowsRemoved carries the parent, the first row and the last row, so arguments 1 and 2 give
    // the range.
    QCOMPARE(removed.first().at(1).toInt(), 0);
    QCOMPARE(removed.first().at(2).toInt(), 1);
    QCOMPARE(model.rowCount(), 1442);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("B"));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("05/Jan/2020     00:02:00"));
    QCOMPARE(model.plainRowCount(), 1441);
}

void tst_eshistorymodel::rebuildsFromTheLogger()
{
    // Declared before the model, which is handed its address, so the logger is destroyed after the
    // model.
    HistoryLogger logger(1, true, QString());
    ESHistoryModel model;
    // Both spies have to be in place before setHistoryLogger, since that call already runs one
    // initialization, here over an empty history.
    QSignalSpy about(&model, &ESHistoryModel::aboutToInitialize);
    QSignalSpy finished(&model, &ESHistoryModel::finishedInitialization);

    model.setHistoryLogger(&logger);
    QCOMPARE(about.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(model.rowCount(), 0);

    // Twelve samples make two plain rows; the mark at 121 s then adds a row of its own without
    // waiting for a count of six.
    for (int i = 0; i < 12; ++i)
        logger.addHistoryData(sample(10 * i));
    logger.addMarkData(mark(121, QStringLiteral("Range=20m")));
    QCOMPARE(messages(model), (QStringList{QString(), QString(), QStringLiteral("Range=20m")}));

    // A rebuild starts from the logger's history, not from the rows already shown.
    QMetaObject::invokeMethod(&logger, "completeHistoryChanged");
    // The logger lives in this thread, so the call by name runs at once and the counts can be read
    // without waiting. Rows added on top of the old ones would give six messages instead of three.
    QCOMPARE(about.count(), 2);
    QCOMPARE(finished.count(), 2);
    QCOMPARE(messages(model), (QStringList{QString(), QString(), QStringLiteral("Range=20m")}));
}

void tst_eshistorymodel::fileTimesShownInUtc_data()
{
    // The first mark of the file, in the zone or offset its writer kept.
    QTest::addColumn<QDateTime>("first");

    // Tokyo is nine hours ahead of UTC, so both data rows name the same instant, 02:50 UTC, once
    // by zone and once by plain offset.
    QTest::newRow("named zone") << QDateTime(QDate(2021, 3, 5), QTime(11, 50), QTimeZone("Asia/Tokyo"));
    QTest::newRow("offset") << QDateTime(QDate(2021, 3, 5), QTime(11, 50), Qt::OffsetFromUTC, 9 * 3600);
}

// The column is headed "Time (UTC)": a file from a unit that keeps another
// zone is read, and each row shows the same instant in UTC.
void tst_eshistorymodel::fileTimesShownInUtc()
{
    QFETCH(QDateTime, first);

    TestWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("KVD_History_Ch1"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(HistoryFileBytes::withMarks({{first, QStringLiteral("Manual")},
                                            {first.addSecs(2 * 3600), QStringLiteral("Alarm")},
                                            {first.addSecs(3 * 3600), QStringLiteral("Warn")}}));
    // Closed before the logger reads the path, so that buffered bytes have reached the file.
    file.close();
    HistoryLogger logger(1, true, path);
    logger.readFromFile();
    ESHistoryModel model;
    // The history is loaded before the model gets the logger, so these rows come from the
    // initialization and not from later additions.
    model.setHistoryLogger(&logger);

    QStringList times;
    for (int r = 0; r < model.rowCount(); ++r)
        times << model.index(r, 0).data().toString();
    QCOMPARE(times, (QStringList{QStringLiteral("05/Mar/2021     02:50:00"), QStringLiteral("05/Mar/2021     04:50:00"),
                                 QStringLiteral("05/Mar/2021     05:50:00")}));
    QCOMPARE(messages(model), (QStringList{QStringLiteral("Manual"), QStringLiteral("Alarm"), QStringLiteral("Warn")}));
}

void tst_eshistorymodel::filters_data()
{
    const QString alerts = QStringLiteral("(Alarm)|(Alert)|(Alr)|(Warn)|(Manual)|(Reboot)");
    QTest::addColumn<QString>("include");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("all") << "" << "" << 0
                         << QStringList{"", "Shallow Alarm", "Range=20m", "Range=50m auto", "Gain=5 auto",
                                        "Manual Mark", "Reboot", "Shallow Alarm Range"};
    // Mode 1 keeps a row that matches include or does not match exclude. The empty message passes
    // because it is not excluded, and "Shallow Alarm Range" passes through Range although Alarm is
    // excluded.
    QTest::newRow("basic") << "Range" << "(auto)|" + alerts << 1
                           << QStringList{"", "Range=20m", "Range=50m auto", "Shallow Alarm Range"};
    QTest::newRow("alarms and manual") << alerts << "auto" << 2
                                       << QStringList{"Shallow Alarm", "Manual Mark", "Reboot",
                                                      "Shallow Alarm Range"};
    // Mode 2 asks for a match of include and none of exclude: "Range=50m auto" has auto but falls
    // to Range, which leaves "Gain=5 auto".
    QTest::newRow("other") << "auto" << "(Range)|" + alerts << 2 << QStringList{"Gain=5 auto"};
}

void tst_eshistorymodel::filters()
{
    QFETCH(QString, include);
    QFETCH(QString, exclude);
    QFETCH(int, mode);
    QFETCH(QStringList, shown);

    ESHistoryModel model;
    for (const char *text : {"", "Shallow Alarm", "Range=20m", "Range=50m auto", "Gain=5 auto", "Manual Mark",
                             "Reboot", "Shallow Alarm Range"})
        model.appendRow(start, 5.0f, QString::fromLatin1(text));
    ESHistoryFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // This first filter lets no row through, as none of the texts contains an x. The second call
    // has to replace both patterns and the mode and bring the rows back.
    proxy.setFilters(QRegularExpression(QStringLiteral("x")), QRegularExpression(QStringLiteral("y")), 2);
    proxy.setFilters(QRegularExpression(include), QRegularExpression(exclude), mode);
    QCOMPARE(messages(proxy), shown);
}

// The Q_OBJECT class is defined in this source file, so its moc output is included after it.
QTEST_MAIN(tst_eshistorymodel)
#include "tst_eshistorymodel.moc"
