#include "app/ratelimitedlog.h"
#include "support/pdftools.h"
#include "support/pdfwords.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <signal.h>

static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QStringList HeaderLabels{"Date:", "Time:", "Latitude:", "Longitude:", "Heading:", "ROT:", "SOG GPS:", "SOG LOG:",
                               "STW LOG:", "Transducer:", "Frequency:", "Power:", "Gain:", "TVG:"};

// A runtime text of 300 names the unit has never had, each 155 characters.
QString unknownNames(int text)
{
    QStringList tokens{QStringLiteral("Type_Runtime")};
    for (int n = 0; n < 300; ++n)
        tokens << QStringLiteral("Made%1Up%2").arg(text, 3, 10, QLatin1Char('0')).arg(n, 145, 10, QLatin1Char('0'))
                      + QStringLiteral("=1=T");
    return tokens.join(QLatin1Char(','));
}

} // namespace

// The built program, paired with a junction box on lo that pings, against
// what a sender can put into the strings it sends: names made up without end,
// and a value far longer than its kind, while a page is drawn.
class tst_kvdcureceivedstrings : public QObject
{
    Q_OBJECT

private slots:
    void madeUpNamesAndALongLatitude();
};

void tst_kvdcureceivedstrings::madeUpNamesAndALongLatitude()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
    if (toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-v")}).startsWith(QLatin1Char('<')))
        QSKIP("pdftotext is not installed");
    PingingUnit pinging(QStringLiteral(KVD_CU_PROGRAM));
    QVERIFY(pinging.listen());
    UnitProgram &unit = pinging.unit();
    JunctionBoxPeer &peer = pinging.peer();
    QString why;
    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));

    // Before the page's first column: a latitude of 3,000 characters with
    // blanks among values of their kinds.
    QString latitude;
    while (latitude.size() < 3000)
        latitude += QStringLiteral("59 12.5 ");
    peer.sendSettingsText(QStringLiteral("Type_Runtime,LatitudeDegreesSigned=") + latitude
                          + QStringLiteral("=T,LongitudeDegreesSigned=10.5=T,Heading=123.40=T,ROT=-3.00=T,"
                                           "SpeedGPS=5.00=T,SpeedSOGLog=6.00=T,SpeedSTWLog=7.00=T"));
    QTest::qWait(1000);
    QVERIFY(pinging.pingUntil([&] { return pinging.pingsSent() >= 200; }, 30000));

    // One text a second, each naming 300 settings that do not exist.
    QTest::qWait(1000);
    const qint64 before = unit.outputSize();
    QElapsedTimer sending;
    sending.start();
    for (int text = 0; text < 30; ++text) {
        peer.sendSettingsText(unknownNames(text));
        QTest::qWait(1000);
    }
    // The summary of the last period.
    QTest::qWait(11000);
    const QString written = unit.outputSince(before);
    const qint64 periods = sending.elapsed() / RateLimitedLog::defaultSummaryPeriodMs;
    const QStringList lines = written.split(QLatin1Char('\n'));
    // The first in full; another only where a busy machine held the unit's
    // summary back until a text came a period after the last line.
    const int inFull = lines.filter(QRegularExpression(QStringLiteral("^Unknown setting in a received text: "))).size();
    QVERIFY2(inFull >= 1 && inFull <= 1 + periods, qPrintable(QString::number(inFull) + QLatin1Char('\n') + written.left(3000)));
    QVERIFY2(lines.filter(QStringLiteral("more of \"Unknown setting\" from SD0105 in the last")).size() >= 2,
             qPrintable(written.left(3000)));
    QVERIFY2(written.toLocal8Bit().size() < 20 * 1024,
             qPrintable(QStringLiteral("%1 bytes:\n").arg(written.toLocal8Bit().size()) + written.left(3000)));

    // The page being drawn is filed at the next start.
    QVERIFY2(unit.endWith(SIGTERM, 30000), "the program did not end within 30 s of SIGTERM");
    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    QStringList pages;
    QVERIFY(UnitProgram::waitFor(
        [&] {
            pages = PingingUnit::filesUnder(unit.folder() + QStringLiteral("/Logs"),
                                            QStringLiteral("KVD410_Echogram_n000001_*.pdf"));
            return !pages.isEmpty();
        },
        20000));
    const PdfWords page = PdfWords::read(pages.first());
    QVERIFY2(!page.isEmpty(), qPrintable(pages.first()));
    const QList<QPair<QString, QString>> values{{"Latitude:", "N/A"},       {"Longitude:", "10.5\u00b0"},
                                                {"Heading:", "123.4\u00b0"}, {"ROT:", "-3.0\u00b0/min"},
                                                {"SOG GPS:", "5.0 kn"},     {"SOG LOG:", "6.0 kn"},
                                                {"STW LOG:", "7.0 kn"}};
    for (const auto &value : values)
        QVERIFY2(page.valueAfter(value.first, HeaderLabels) == value.second,
                 qPrintable(value.first + QStringLiteral(" reads \"") + page.valueAfter(value.first, HeaderLabels)
                            + QStringLiteral("\" in: ") + page.text()));
    for (const QString &label : QStringList{"Transducer:", "Frequency:", "Power:", "Gain:", "TVG:"})
        QVERIFY2(!page.valueAfter(label, HeaderLabels).isEmpty(), qPrintable(label + QStringLiteral(" in: ") + page.text()));
}

QTEST_MAIN(tst_kvdcureceivedstrings)
#include "tst_kvdcureceivedstrings.moc"
