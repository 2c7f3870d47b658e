/*
 * Feeds mark texts to MarkClass and checks the label, channel, reception time and depth that
 * markReceived carries, and the values held afterwards. The tests pass the text from markText() to
 * deserialize() on a mark of their own and read the signal through a spy; the last test goes
 * through SerializationController to the shared mark object. Range labels depend on the depth unit
 * in the shared options, so tests that change the unit rely on cleanup() to put it back to 0. A
 * malformed text must still produce a mark, along with a logged message.
 */
#include "echogram/markclass.h"

#include "app/applicationclock.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "settings/serializationcontroller.h"
#include "settings/signalemitter.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Date, time and depth are fixed so that tests can compare them literally, and the date lies in
// the past so that a reception time cannot be mistaken for it.
QString markText(const QString &markData)
{
    return QStringLiteral("Type_Mark,Date=05-01-2020,Time=14-03-59,Depth=12.3,MarkData=") + markData;
}

} // namespace

class tst_markclass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void workedExamples_data();
    void workedExamples();
    void rangeFollowsDepthUnit_data();
    void rangeFollowsDepthUnit();
    void malformedMarksSurvive_data();
    void malformedMarksSurvive();
    void notifySignalsAndResult();
    void receptionTimeNotMarkTime();
    void serializeAndSend();
    void marksFromTheDispatcher();

private:
    ESOptionsSetup *options() const;

    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_markclass::initTestCase()
{
    // The work directory is in place before options() first reaches for the ESDataClass instance,
    // and as a member it lasts until the test object goes. If the check fails, Qt skips the test
    // functions, which use the pointer unchecked.
    m_workDir = std::make_unique<TestWorkDir>();
    QVERIFY(options());
}

ESOptionsSetup *tst_markclass::options() const
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
}

void tst_markclass::cleanup()
{
    // Runs after every data row, also a failed one, because the unit lives in the shared options
    // and not in the mark. Without it a row in feet, fathoms or unit 3 would spoil labels that
    // later rows expect in metres.
    options()->setScalesDepth(0);
}

void tst_markclass::workedExamples_data()
{
    QTest::addColumn<QString>("markData");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("channel");

    const auto addRow = [](const QString &markData, const QString &label, int channel) {
        QTest::newRow(qPrintable(markData)) << markData << label << channel;
    };
    // For an alarm the part after the first // becomes the label, with underscores turned into
    // spaces. The next row shows that a further // part is dropped.
    addRow("AlarmMark//Shallow_water_alarm", "Shallow water alarm", -1);
    addRow("AlarmMark//High_temperature//x", "High temperature", -1);
    addRow("ManualMark", "Manual Mark", -1);
    // A setting change reads as owner##property//index. The gain index counts from 0 and the label
    // from 1, so 4 gives Gain=5, and a trailing _auto adds the word. TransducerSetup2 means
    // channel 1, TransducerSetup1 channel 0.
    addRow("TransducerSetup2##CombinedGain//4_auto", "Gain=5 auto", 1);
    addRow("TransducerSetup1##TvgPercentage(12)//65", "TVG=65%", 0);
    addRow("TransducerSetup1##PowerPercentage(77)//80", "Power=80%", 0);
    addRow("TransducerSetup2##Range//6", "Range=200m", 1);
    // An unknown owner costs the mark its channel, not its label.
    addRow("Xyz##Range//6", "Range=200m", -1);
    // The transducer label takes no auto suffix. In the next row _auto is followed by another part
    // and therefore does not count.
    addRow("TransducerSetup1##PartNumber//5_auto", "Transducer=HXB60220", 0);
    addRow("TransducerSetup2##Range//6_auto_x", "Range=200m", 1);
    // Precedence when a text holds several kinds: the alarm goes before the manual mark, and the
    // manual mark before the setting change, whose channel is then not used either.
    addRow("ManualMark AlarmMark//Both_kinds", "Both kinds", -1);
    addRow("ManualMark//TransducerSetup1##Range//6", "Manual Mark", -1);
    addRow("SetupSetup##TransducerSetup1##Range//6", "Range=200m", 0);
}

void tst_markclass::workedExamples()
{
    QFETCH(QString, markData);
    QFETCH(QString, label);
    QFETCH(int, channel);

    MarkClass mark;
    QSignalSpy received(&mark, &MarkClass::markReceived);
    MessageCapture capture;
    QVERIFY(mark.deserialize(markText(markData)));

    QCOMPARE(received.count(), 1);
    // The arguments of markReceived are 0 the channel, 1 the label, 2 the reception time and 3 the
    // depth as text.
    QCOMPARE(received.at(0).at(0).toInt(), channel);
    QCOMPARE(received.at(0).at(1).toString(), label);
    QCOMPARE(received.at(0).at(3).toString(), QStringLiteral("12.3"));
    QCOMPARE(mark.getMarkData(), label);
    QCOMPARE(mark.getDate(), QStringLiteral("05-01-2020"));
    QCOMPARE(mark.getTime(), QStringLiteral("14-03-59"));
    QVERIFY(capture.messages().isEmpty());
}

void tst_markclass::rangeFollowsDepthUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("label");
    // Index 6 stays the same while the unit selects the list it points into. The values are not
    // conversions of each other: 200 m would be about 656 ft, but the feet list holds 650.
    QTest::newRow("metres") << 0 << QStringLiteral("Range=200m");
    QTest::newRow("feet") << 1 << QStringLiteral("Range=650ft");
    QTest::newRow("fathoms") << 2 << QStringLiteral("Range=100fm");
}

void tst_markclass::rangeFollowsDepthUnit()
{
    QFETCH(int, unit);
    QFETCH(QString, label);

    options()->setScalesDepth(unit);
    MarkClass mark;
    QSignalSpy received(&mark, &MarkClass::markReceived);
    mark.deserialize(markText(QStringLiteral("TransducerSetup2##Range//6")));
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(1).toString(), label);
    QCOMPARE(received.at(0).at(0).toInt(), 1);
}

void tst_markclass::malformedMarksSurvive_data()
{
    QTest::addColumn<QString>("markData");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("logged");

    const auto addRow = [](const char *tag, const QString &markData, int unit, const QString &logged) {
        QTest::newRow(tag) << markData << unit << logged;
    };
    addRow("unknown property", "TransducerSetup1##Gain//5", 0,
           "Wrong property name passed to MarkParser::parseProperty()!");
    addRow("gain not a number", "TransducerSetup2##CombinedGain//x_auto", 0,
           "Wrong format of gain passed to MarkParser::parseGainValue()!");
    // A gain label shows the index plus one, which would overflow an int here, so the index has to
    // be refused before the addition.
    addRow("gain index past the list", "TransducerSetup2##CombinedGain//2147483647", 0,
           "Gain index outside the gain list in MarkParser::parseGainValue()!");
    addRow("alarm without text", "AlarmMark", 0, "Alarm mark without its text");
    addRow("setting without value", "TransducerSetup1##Range", 0, "Setting-change mark without its setting or value");
    addRow("setting without owner", "Range//6", 0, "Setting-change mark without its setting or value");
    // Index 99 is outside the range list too, yet the missing owner is what gets logged: the parts
    // of the text are checked before the value is parsed.
    addRow("range 99 without owner", "Range//99", 0, "Setting-change mark without its setting or value");
    addRow("range index 99", "TransducerSetup1##Range//99", 0,
           "Range index outside the range list in MarkParser::parseRangeValue()!");
    addRow("empty", "", 0, "Setting-change mark without its setting or value");
    addRow("depth unit 3", "TransducerSetup1##Range//6", 3,
           "Depth unit not handled in MarkParser::parseRangeValue()!");
}

void tst_markclass::malformedMarksSurvive()
{
    QFETCH(QString, markData);
    QFETCH(int, unit);
    QFETCH(QString, logged);

    options()->setScalesDepth(unit);
    MarkClass mark;
    QSignalSpy received(&mark, &MarkClass::markReceived);
    LimitedLogClock clock;
    MessageCapture capture;
    QVERIFY(mark.deserialize(markText(markData)));

    QCOMPARE(received.count(), 1);
    // The channel falls back to -1 even where the owner names a transducer, and the label to the
    // mark data exactly as received.
    QCOMPARE(received.at(0).at(0).toInt(), -1);
    QCOMPARE(received.at(0).at(1).toString(), markData);
    QCOMPARE(mark.getMarkData(), markData);
    QCOMPARE(capture.count(logged), 1);
    QVERIFY(capture.messages().constFirst().contains(markData));
}

void tst_markclass::notifySignalsAndResult()
{
    MarkClass mark;
    QSignalSpy date(&mark, &MarkClass::DateChanged);
    QSignalSpy time(&mark, &MarkClass::TimeChanged);
    QSignalSpy depth(&mark, &MarkClass::DepthChanged);
    QSignalSpy markData(&mark, &MarkClass::MarkDataChanged);
    QSignalSpy received(&mark, &MarkClass::markReceived);

    QVERIFY(mark.deserialize(markText(QStringLiteral("AlarmMark//Deep_water_alarm"))));
    mark.deserialize(markText(QStringLiteral("AlarmMark//Deep_water_alarm")));
    // Every write signals, also with the same value; the label is written without a signal.
    QCOMPARE(date.count(), 2);
    QCOMPARE(time.count(), 2);
    QCOMPARE(depth.count(), 2);
    QCOMPARE(markData.count(), 2);
    // The signal carries the raw mark data, while the getter already returns the label that
    // replaced it.
    QCOMPARE(markData.at(1).at(0).toString(), QStringLiteral("AlarmMark//Deep_water_alarm"));
    QCOMPARE(mark.getMarkData(), QStringLiteral("Deep water alarm"));

    // A text the base cannot apply still gives a mark, with the values held, and the base's result.
    QVERIFY(!mark.deserialize(QStringLiteral("Type_Mark,broken,Depth=4.0,MarkData=ManualMark")));
    QCOMPARE(received.count(), 3);
    // Depth=4.0 is well formed but is not applied, because the text is refused as a whole: label
    // and depth are still those of the second mark.
    QCOMPARE(received.at(2).at(1).toString(), QStringLiteral("Deep water alarm"));
    QCOMPARE(received.at(2).at(3).toString(), QStringLiteral("12.3"));
    // A mark text holding "," is one value: the values are texts, written unescaped.
    QVERIFY(mark.deserialize(QStringLiteral("Type_Mark,Depth=4.0,MarkData=ManualMark,broken")));
    QCOMPARE(received.at(3).at(1).toString(), QStringLiteral("Manual Mark"));
    QCOMPARE(received.at(3).at(3).toString(), QStringLiteral("4.0"));
}

void tst_markclass::receptionTimeNotMarkTime()
{
    MarkClass mark;
    QSignalSpy received(&mark, &MarkClass::markReceived);
    const QDateTime before = ApplicationClock::currentDisplayTime();
    mark.deserialize(markText(QStringLiteral("ManualMark")));
    const QDateTime after = ApplicationClock::currentDisplayTime();

    QCOMPARE(received.count(), 1);
    const QDateTime stamp = received.at(0).at(2).toDateTime();
    // Time passes during the call, so the stamp is held between two clock readings. The mark's own
    // date from 2020 would fail the lower bound.
    QVERIFY(stamp >= before);
    QVERIFY(stamp <= after);
    QCOMPARE(mark.getDate(), QStringLiteral("05-01-2020"));
}

void tst_markclass::serializeAndSend()
{
    MarkClass mark;
    mark.deserialize(markText(QStringLiteral("ManualMark")));
    // The spies start after deserialize(), whose writes signal as well. They therefore count
    // serializeAndSend() alone, which sets a new date and time without signalling.
    QSignalSpy date(&mark, &MarkClass::DateChanged);
    QSignalSpy time(&mark, &MarkClass::TimeChanged);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalSerializedSetupAndDestinationSfis);

    const QStringList destinations{QStringLiteral("VR0001"), QStringLiteral("EI0002")};
    const QDateTime before = ApplicationClock::currentDisplayTime();
    const QString text = mark.serializeAndSend(destinations);
    const QDateTime after = ApplicationClock::currentDisplayTime();

    QCOMPARE(date.count(), 0);
    QCOMPARE(time.count(), 0);
    const QDate day = QDate::fromString(mark.getDate(), QStringLiteral("dd-MM-yyyy"));
    // Midnight can pass between the two readings, so the day of either one is accepted.
    QVERIFY(day == before.date() || day == after.date());
    const QTime clock = QTime::fromString(mark.getTime(), QStringLiteral("hh-mm-ss"));
    QVERIFY(clock.isValid());
    // The label is sent, Manual Mark with a space, and not the ManualMark that was received.
    QCOMPARE(text, QStringLiteral("Type_Mark,Date=") + mark.getDate() + QStringLiteral(",Time=") + mark.getTime()
                       + QStringLiteral(",Depth=12.3,MarkData=Manual Mark"));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toString(), text);
    QCOMPARE(sent.at(0).at(1).toStringList(), destinations);
}

void tst_markclass::marksFromTheDispatcher()
{
    // The road a mark takes from the junction box: a malformed one is shown as received.
    MarkClass *mark = ESDataClass::getInstance()->getMarkObject();
    QSignalSpy received(mark, &MarkClass::markReceived);
    LimitedLogClock clock;
    MessageCapture capture;
    SerializationController::getInstance()->deserializeData(
        markText(QStringLiteral("TransducerSetup1##CombinedGain//x")));
    SerializationController::getInstance()->deserializeData(
        QStringLiteral("Type_MarkNoAck,Date=05-01-2020,Time=14-04-00,Depth=9.0,MarkData=TransducerSetup1##Range//6"));

    // Type_Mark and Type_MarkNoAck both reach the same mark object, and within the call: no event
    // loop runs before the signals are counted.
    QCOMPARE(received.count(), 2);
    QCOMPARE(received.at(0).at(0).toInt(), -1);
    QCOMPARE(received.at(0).at(1).toString(), QStringLiteral("TransducerSetup1##CombinedGain//x"));
    QVERIFY(capture.contains(QStringLiteral("Wrong format of gain passed to MarkParser::parseGainValue()!")));
    QCOMPARE(received.at(1).at(0).toInt(), 0);
    QCOMPARE(received.at(1).at(1).toString(), QStringLiteral("Range=200m"));
    QCOMPARE(received.at(1).at(3).toString(), QStringLiteral("9.0"));
}

QTEST_GUILESS_MAIN(tst_markclass)
#include "tst_markclass.moc"
