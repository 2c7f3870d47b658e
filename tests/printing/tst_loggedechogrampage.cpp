#include "support/junctionboxpeer.h"
#include "support/pdftools.h"
#include "support/printedechogrampage.h"
#include "support/privatenetwork.h"
#include "support/unitprogram.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The unit and its junction box on an lo of their own: other units and boxes
// on a shared lo would pair with them and answer for them.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

// The junction box's complete setup as it writes it: both transducers at range
// index 4 (100 m), depths shown in metres, echogram and marks PDFs logged.
const QString CompleteSetup = QStringLiteral(
    "Type_Setup,SerializableClass1=SetupSetup,SerializableClass2=OptionsSetup,ScalesDepth=0,"
    "SerializableClass2=TransducerSelectSetup,SerializableClass3=TransducerSetup1,Range=4,"
    "SerializableClass3=TransducerSetup2,Range=4,SerializableClass1=HistorySetup,EchogramPdfLogging=3,"
    "MarksPdfLogging=3");

const int Samples = 500;
const int BufferRange = 100;
const double BottomDepth = 30.0;

} // namespace

// The built program against a junction box on lo that pairs it and then sends
// echo columns with a flat bottom at 30 m; the echogram pages the program logs
// are rendered and read as a crew member reads them.
class tst_loggedechogrampage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bottomLineEchoAndAxisAgree_data();
    void bottomLineEchoAndAxisAgree();

private:
    // The logged echogram PDF of a file pair, as the program reports filing it.
    QString loggedEchogram(int pair) const;

    std::unique_ptr<JunctionBoxPeer> m_peer;
    std::unique_ptr<UnitProgram> m_unit;
    QTemporaryDir m_renders;
};

QString tst_loggedechogrampage::loggedEchogram(int pair) const
{
    const QRegularExpression filed(
        QStringLiteral("File logged! Source path: \\S+ +Destination path: (\\S+/KVD_Echogram_Files/Ch1/"
                       "KVD410_Echogram_n%1_\\S+\\.pdf)")
            .arg(pair, 6, 10, QLatin1Char('0')));
    return filed.match(m_unit->output()).captured(1);
}

void tst_loggedechogrampage::initTestCase()
{
    if (!privateNetwork)
        qInfo().noquote() << "No private network:" << PrivateNetwork::unavailableReason() << "; the shared lo is used";
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    if (toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-v")}).startsWith(QLatin1Char('<')))
        QSKIP("pdftoppm is not installed");
    QVERIFY(m_renders.isValid());
    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    m_peer->setCompleteSetup(CompleteSetup);

    // The program keeps its logs beside itself: a copy of it runs in the
    // temporary folder.
    m_unit = std::make_unique<UnitProgram>();
    QString why;
    QVERIFY2(m_unit->startCopy(QStringLiteral(KVD_CU_PROGRAM), &why), qPrintable(why));
    m_peer->announceStart();
    if (!UnitProgram::waitFor([this] { return m_peer->pairsAnswered > 0; }, 20000))
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
    QVERIFY(m_peer->waitUntilSetupTakenUpSince(0));

    // A flat bottom at 30 m: the seabed from sample 150 on, in print palette
    // entry 128, and DepthBlwTransducer 30.00 in every column. The time stamps
    // are a junction box's 20 columns a second; they are sent faster.
    const int seabed = int(BottomDepth * Samples / BufferRange);
    QByteArray samples(Samples, char(0));
    samples.replace(seabed, Samples - seabed, QByteArray(Samples - seabed, char(128)));
    QDateTime stamp = QDateTime::currentDateTimeUtc();
    const QString depth = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=")
                          + QString::number(BottomDepth, 'f', 2);
    // Two file pairs hold some 2000 columns; lost datagrams only take longer.
    for (int column = 0; column < 6000; ++column) {
        if (column % 20 == 0)
            m_peer->sendSettingsText(depth);
        m_peer->sendImage(samples,
                          JunctionBoxPeer::echogramColumnInformation(stamp, BottomDepth, BufferRange, seabed));
        stamp = stamp.addMSecs(50);
        if (column % 5 == 4)
            QTest::qWait(20);
        if (column % 100 == 99 && !loggedEchogram(2).isEmpty())
            break;
    }
    QVERIFY2(UnitProgram::waitFor([this] { return !loggedEchogram(2).isEmpty(); }, 30000),
             qPrintable(m_unit->output().right(3000)));
}

void tst_loggedechogrampage::cleanupTestCase()
{
    m_unit.reset();
}

void tst_loggedechogrampage::bottomLineEchoAndAxisAgree_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<double>("axisRange");
    QTest::addColumn<double>("tickStep");

    // The first page keeps the scale of the range the program started with
    // (index 6, 200 m); the next starts at the junction box's 100 m.
    QTest::newRow("n000001, 100 m columns on a 200 m strip") << 1 << 200.0 << 10.0;
    QTest::newRow("n000002, range index 4") << 2 << 100.0 << 10.0;
}

void tst_loggedechogrampage::bottomLineEchoAndAxisAgree()
{
    QFETCH(int, pair);
    QFETCH(double, axisRange);
    QFETCH(double, tickStep);

    const QString pdf = loggedEchogram(pair);
    QVERIFY2(fileHead(pdf) == "%PDF", qPrintable(pdf));
    // The program's printer writes at the screen's dots per inch; Qt Test holds
    // this process's printers at 96.
    const int programDpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    const PrintedEchogramPage page = PrintedEchogramPage::render(pdf, m_renders.path(), programDpi);
    QVERIFY2(page.failure().isEmpty(), qPrintable(page.failure()));
    const double stripHeight = page.surface() - page.rangeEnd();
    QVERIFY2(qAbs(stripHeight - 500.0) <= 5.0, qPrintable(QString::number(stripHeight)));
    QCOMPARE(page.ticks().size(), qRound(axisRange / tickStep) + 1);

    // Along the whole block, both strips of the page.
    const double axisMark = page.axisMark(BottomDepth, tickStep);
    const double tolerance = 0.01 * stripHeight;
    const int first = page.firstRow() + 25;
    const int last = page.lastRow() - 25;
    QVERIFY2(last - first > 500, qPrintable(QStringLiteral("block rows %1 to %2").arg(first).arg(last)));
    for (int row = first; row <= last; row += (last - first) / 8) {
        const double line = page.bottomLineAt(row);
        const double edge = page.echoEdgeAt(row);
        const QString seen = QStringLiteral("row %1: line %2, echo edge %3, axis 30 m %4")
                                 .arg(row)
                                 .arg(line)
                                 .arg(edge)
                                 .arg(axisMark);
        QVERIFY2(line >= 0, qPrintable(seen));
        QVERIFY2(qAbs(line - axisMark) <= tolerance, qPrintable(seen));
        QVERIFY2(qAbs(line - edge) <= tolerance, qPrintable(seen));
    }
}

QTEST_MAIN(tst_loggedechogrampage)
#include "tst_loggedechogrampage.moc"
