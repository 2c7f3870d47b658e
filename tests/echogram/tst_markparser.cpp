/*
 * Checks how MarkParser turns a property name, a value and a suffix into a label, and which
 * message it throws for input it cannot use. The table in labels_data() drives parseProperty()
 * through labels(), which compares label and message in every row; rangeListsFromDescription()
 * calls parseRangeValue() directly for the lists behind the range labels. The parser takes the
 * depth unit from the shared options, so each row sets it first and cleanup() returns it to 0.
 */
#include "echogram/markparser.h"

#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// The parser throws these texts as const char pointers. They are compared in full, so a reworded
// message in the parser has to be changed here too.
const QString gainMessage = QStringLiteral("Wrong format of gain passed to MarkParser::parseGainValue()!");
const QString nameMessage = QStringLiteral("Wrong property name passed to MarkParser::parseProperty()!");
const QString unitMessage = QStringLiteral("Depth unit not handled in MarkParser::parseRangeValue()!");
const QString indexMessage = QStringLiteral("Range index outside the range list in MarkParser::parseRangeValue()!");
const QString gainIndexMessage = QStringLiteral("Gain index outside the gain list in MarkParser::parseGainValue()!");

} // namespace

class tst_markparser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void labels_data();
    void labels();
    void rangeListsFromDescription();

private:
    ESOptionsSetup *options() const;

    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_markparser::initTestCase()
{
    m_workDir = std::make_unique<TestWorkDir>();
    QVERIFY(options());
}

ESOptionsSetup *tst_markparser::options() const
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
}

void tst_markparser::cleanup()
{
    options()->setScalesDepth(0);
}

void tst_markparser::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("thrown");

    const auto addRow = [](const char *tag, const QString &name, const QString &value, const QString &suffix,
                           int unit, const QString &expected, const QString &thrown) {
        QTest::newRow(tag) << name << value << suffix << unit << expected << thrown;
    };
    const QString none;
    const QString autoSuffix = QStringLiteral(" auto");
    addRow("range metres", "Range", "6", none, 0, "Range=200m", none);
    addRow("range feet", "Range", "6", none, 1, "Range=650ft", none);
    addRow("range fathoms", "Range", "6", none, 2, "Range=100fm", none);
    addRow("range auto", "Range", "6", autoSuffix, 0, "Range=200m auto", none);
    // A range that is not a number reads as index 0, the 5 m entry, whereas a gain that is not a
    // number throws.
    addRow("range no number", "Range", "abc", none, 0, "Range=5m", none);
    // Index 27 is the last of the 28 ranges; 28 and -1 further down are the first values outside
    // on either side.
    addRow("range last fathoms", "Range", "27", none, 2, "Range=3250fm", none);
    addRow("gain 0 auto", "CombinedGain", "0", autoSuffix, 0, "Gain=1 auto", none);
    // The gain list has 12 entries, so index 11 gives Gain=12 and index 12 is refused.
    addRow("gain 11", "CombinedGain", "11", none, 0, "Gain=12", none);
    addRow("tvg", "TvgPercentage", "65", none, 0, "TVG=65%", none);
    addRow("power auto", "PowerPercentage", "100", autoSuffix, 0, "Power=100% auto", none);
    // The suffix is passed in but left out for a transducer, unlike for range, gain and power.
    addRow("transducer, no suffix", "PartNumber", "3", autoSuffix, 0, "Transducer=HXA060", none);
    addRow("transducer unknown", "PartNumber", "12", none, 0, "Transducer=NA", none);
    addRow("gain no number", "CombinedGain", "x", none, 0, none, gainMessage);
    addRow("gain index 12", "CombinedGain", "12", none, 0, none, gainIndexMessage);
    addRow("gain index -1", "CombinedGain", "-1", autoSuffix, 0, none, gainIndexMessage);
    addRow("gain index largest int", "CombinedGain", "2147483647", none, 0, none, gainIndexMessage);
    addRow("names are exact", "Gain", "5", none, 0, none, nameMessage);
    addRow("lower case name", "range", "5", none, 0, none, nameMessage);
    addRow("depth unit 3", "Range", "6", none, 3, none, unitMessage);
    addRow("range index 28", "Range", "28", none, 0, none, indexMessage);
    addRow("range index -1", "Range", "-1", none, 1, none, indexMessage);
}

void tst_markparser::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, suffix);
    QFETCH(int, unit);
    QFETCH(QString, expected);
    QFETCH(QString, thrown);

    options()->setScalesDepth(unit);
    MarkParser parser;
    QString label;
    QString message;
    try {
        // A throw leaves label as it was constructed, so a row checks either a label or a message,
        // and an unexpected one of either kind fails the comparison.
        label = parser.parseProperty(name, value, suffix);
    } catch (const char *text) {
        message = QString::fromLatin1(text);
    }
    QCOMPARE(message, thrown);
    QCOMPARE(label, expected);
}

void tst_markparser::rangeListsFromDescription()
{
    // The unit is read anew at every parse by the same parser.
    MarkParser parser;
    const QStringList metres{"5", "10", "20", "50", "100", "150", "200", "250", "300", "350", "400", "450", "500", "550",
                             "600", "650", "700", "750", "800", "850", "900", "950", "1000", "2000", "3000", "4000",
                             "5000", "6000"};
    // Nothing sets the unit before this loop: it relies on 0, metres, which cleanup() leaves
    // behind after the rows of labels(). There is no try block either, so a thrown message would
    // escape the test instead of showing up as a wrong label.
    for (int index = 0; index < metres.size(); ++index)
        QCOMPARE(parser.parseRangeValue(QString::number(index)), metres.at(index) + QStringLiteral("m"));
    options()->setScalesDepth(1);
    // The same index means another distance in each unit: 27 is 6000 m in the list above but 19500
    // ft here.
    QCOMPARE(parser.parseRangeValue(QStringLiteral("27")), QStringLiteral("19500ft"));
    QCOMPARE(parser.parseRangeValue(QStringLiteral("22")), QStringLiteral("3250ft"));
    options()->setScalesDepth(2);
    QCOMPARE(parser.parseRangeValue(QStringLiteral("14")), QStringLiteral("320fm"));
}

QTEST_GUILESS_MAIN(tst_markparser)
#include "tst_markparser.moc"
