#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "support/junctionboxpeer.h"
#include "support/testworkdir.h"
#include "support/unitprogram.h"
#include "support/unitreadings.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const QString PairRequest = QStringLiteral("$PVRLPAIR,SD1235,SD0105,P*6F");
const QString SettingsDir = QStringLiteral("Setup_Files/KVD 410/");
const QString TransducerPath =
    QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,");

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return UnitProgram::waitFor(condition, timeoutMs);
}

// The junction box's complete setup: this process's own settings tree with
// both transducers at this range index and transducer 1 at this draft.
QString completeSetup(const QString &draft, int range)
{
    ESTransducerSelectSetup *transducers =
        ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup();
    transducers->getTransducerSetup1()->setDraft(draft.toDouble());
    transducers->getTransducerSetup1()->setRange(range);
    transducers->getTransducerSetup2()->setRange(range);
    transducers->getTransducerSetup1()->setPowerPercentage(60);
    return ESDataClass::getInstance()->getESSetup()->serialize();
}

// Whether a settings file's text holds this token.
bool holdsToken(const QString &text, const QString &token)
{
    return text.split(QLatin1Char(',')).contains(token);
}

} // namespace

// The built program against a junction box on lo: what arrives from it is
// applied whole and exactly, or not at all; settings files at start-up the same.
class tst_kvdcureceivedsettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void settingsFilesAtStartUpKeepTheDefaults();
    void restartWhileSendingTheCompleteSetup();
    void groupIdReusedForAnotherText();
    void valuesTheirTypeCannotHold();

private:
    QString unitOutput() const { return m_unit->output(); }
    // The junction box starts anew (DEVSTART) and answers the unit's pairing
    // with its complete setup; returns the message tags it sent of that setup.
    QStringList startAndPair();
    // Transducer 1's draft as the unit reports it when a draft measurement
    // replaces it, and the unit's file of that transducer's settings then.
    QString draftBeforeMeasurement(QString *file);

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    std::unique_ptr<UnitProgram> m_unit;
    int m_measurements = 0;
};

void tst_kvdcureceivedsettings::initTestCase()
{
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_dir = std::make_unique<TestWorkDir>();
    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    m_peer->setAnswersPair(false);

    m_unit = std::make_unique<UnitProgram>();
    const QString settings = m_unit->folder() + QLatin1Char('/') + SettingsDir;
    QVERIFY(QDir().mkpath(settings));
    const QList<QPair<QString, QByteArray>> files{
        {QStringLiteral("CU_RuntimeScreenSetupA.txt"), "ShowPage=99999,PicSpeed=-1,DepthValue=1"},
        {QStringLiteral("CU_OtherLocalSettings.txt"), "ScopeRangeY=inf"}};
    for (const auto &entry : files) {
        QFile file(settings + entry.first);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(entry.second), qint64(entry.second.size()));
    }
    QString why;
    QVERIFY2(m_unit->startCopy(QStringLiteral(KVD_CU_PROGRAM), &why), qPrintable(why));
    if (!waitFor([this] { return !m_peer->sentencesFromUnit(PairRequest).isEmpty(); }, 20000))
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
}

void tst_kvdcureceivedsettings::cleanupTestCase()
{
    m_unit.reset();
}

QStringList tst_kvdcureceivedsettings::startAndPair()
{
    m_peer->setAnswersPair(true);
    const int answered = m_peer->pairsAnswered;
    // A text restarts the link supervision's count: it asks for no pairing
    // in the next 11 s.
    m_peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4"));
    m_peer->announceStart();
    if (!waitFor([&] { return m_peer->pairsAnswered > answered; }, 15000))
        return {};
    return m_peer->setupsAnswered.at(answered);
}

QString tst_kvdcureceivedsettings::draftBeforeMeasurement(QString *file)
{
    const QString measured = QStringLiteral("%1.25").arg(++m_measurements);
    const QRegularExpression sent(QStringLiteral("Draft=%1(?![0-9])").arg(QRegularExpression::escape(measured)));
    const int sentBefore = m_peer->settingsTextsFromUnit().filter(sent).size();
    m_peer->sendSentences({JunctionBoxPeer::sentence(QStringLiteral("IIXDR,D,") + measured
                                                     + QStringLiteral(",M,DRAFT_FWD"))});
    const QRegularExpression report(QStringLiteral("HandlerXdr: TransducerSetup1 Draft (\\S+) -> ") + measured);
    QString before;
    waitFor([&] {
        const QRegularExpressionMatch match = report.match(unitOutput());
        before = match.captured(1);
        return match.hasMatch();
    }, 15000);
    // The unit stores the measured draft with the rest of the transducer's settings.
    const QString path = m_unit->folder() + QLatin1Char('/') + SettingsDir + QStringLiteral("JB_TransducerSetup1.txt");
    waitFor([&] {
        QFile saved(path);
        *file = saved.open(QIODevice::ReadOnly) ? QString::fromLatin1(saved.readAll()) : QString();
        return holdsToken(*file, QStringLiteral("Draft=") + measured);
    }, 15000);
    // The measured draft is the unit's change, sent to the box, which takes
    // it up before it sends anything more: on a busy machine the box's next
    // texts could otherwise cross the change, and the unit rightly refuses
    // their older drafts.
    if (!waitFor([&] { return m_peer->settingsTextsFromUnit().filter(sent).size() > sentBefore; }, 15000))
        qWarning() << "The unit never sent the measured draft" << measured;
    return before;
}

void tst_kvdcureceivedsettings::settingsFilesAtStartUpKeepTheDefaults()
{
    const QString files = SettingsDir + QStringLiteral("CU_");
    for (const QString &line :
         {QStringLiteral("Value not accepted: RuntimeScreenSetupA.ShowPage=99999 in %1RuntimeScreenSetupA.txt (no "
                         "entry 99999 in its list of 2); it stays 0"),
          QStringLiteral("Value not accepted: RuntimeScreenSetupA.PicSpeed=-1 in %1RuntimeScreenSetupA.txt (no entry "
                         "-1 in its list of 7); it stays 2"),
          QStringLiteral("Value not accepted: OtherLocalSettings.ScopeRangeY=inf in %1OtherLocalSettings.txt (not a "
                         "finite number); it stays 20")})
        QVERIFY2(unitOutput().count(line.arg(files)) == 1, qPrintable(line.arg(files)));
}

// The junction box dies before the last datagram of its complete setup; its
// next life numbers from 1 again and sends another setup under the same tags.
void tst_kvdcureceivedsettings::restartWhileSendingTheCompleteSetup()
{
    m_peer->restart();
    m_peer->setCompleteSetup(completeSetup(QStringLiteral("5.00"), 1), 1);
    const QStringList first = startAndPair();
    QVERIFY(first.size() > 1);

    const int connections = UnitReadings::newConnectionAnswers(*m_peer);
    m_peer->restart();
    m_peer->setCompleteSetup(completeSetup(QStringLiteral("2.00"), 4));
    const QStringList second = startAndPair();
    QCOMPARE(second.size(), first.size() + 1);
    QCOMPARE(second.mid(0, first.size()), first);
    const auto unacknowledged = [&] {
        QStringList open = second;
        for (const QString &tag : m_peer->acknowledgedByUnit())
            open.removeAll(tag);
        return open;
    };
    QVERIFY2(waitFor([&] { return unacknowledged().isEmpty(); }, 15000), qPrintable(unacknowledged().join(' ')));
    QVERIFY2(waitFor([&] { return UnitReadings::newConnectionAnswers(*m_peer) > connections; }, 15000),
             qPrintable(unitOutput().right(3000)));

    // The second setup whole, none of the first.
    QCOMPARE(UnitReadings::shownRange(*m_peer, *m_unit), 4);
    QString file;
    QCOMPARE(draftBeforeMeasurement(&file), QStringLiteral("2"));
    QVERIFY2(holdsToken(file, QStringLiteral("Range=4")), qPrintable(file));
}

// A sender that comes round to a group id again while the unit still holds
// an unfinished text under it: the new text is applied whole.
void tst_kvdcureceivedsettings::groupIdReusedForAnotherText()
{
    const int before = m_peer->settingsTagsSent.size();
    m_peer->sendSettingsText(completeSetup(QStringLiteral("4.00"), 3), 1);
    const QString unfinished = m_peer->settingsTagsSent.value(before);
    const int sent = m_peer->settingsTagsSent.size() - before;
    QVERIFY(!unfinished.isEmpty());
    // The box numbers its groups 1 to 99: it comes round within seconds.
    const int unfinishedGroup = unfinished.section(QLatin1Char('-'), 2, 2).toInt();
    while (m_peer->nextGroupId() != unfinishedGroup)
        m_peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4"));
    // The unit acknowledged part of the unfinished text and asks for the box's
    // setup again once it drops it; the box's setup is now the new text.
    const QString text = completeSetup(QStringLiteral("2.50"), 6);
    m_peer->setCompleteSetup(text);
    m_peer->sendSettingsText(text);
    const QStringList tags = m_peer->settingsTagsSent.mid(before + sent);
    QCOMPARE(tags.size(), sent + 1);
    QCOMPARE(tags.first().section(QLatin1Char('-'), 1, 2), unfinished.section(QLatin1Char('-'), 1, 2));
    QVERIFY(tags.first() != unfinished);

    QCOMPARE(UnitReadings::shownRange(*m_peer, *m_unit), 6);
    QString file;
    QCOMPARE(draftBeforeMeasurement(&file), QStringLiteral("2.5"));
    QVERIFY2(holdsToken(file, QStringLiteral("Range=6")), qPrintable(file));
}

// Single-property texts that the settings cannot hold: each leaves the value
// in force and is said, the first of a setting in full and the rest counted.
void tst_kvdcureceivedsettings::valuesTheirTypeCannotHold()
{
    m_peer->sendSettingsText(TransducerPath + QStringLiteral("Range=2"));
    m_peer->sendSettingsText(TransducerPath + QStringLiteral("Draft=3.50"));
    m_peer->sendSettingsText(TransducerPath + QStringLiteral("PowerPercentage=60"));
    QCOMPARE(UnitReadings::shownRange(*m_peer, *m_unit), 2);

    const QStringList ranges{"4294967297", "4294967298", "-4294967292", "99999999999", "-1", "28"};
    const QStringList drafts{"nan", "inf", "-inf", "1e309"};
    for (const QString &range : ranges)
        m_peer->sendSettingsText(TransducerPath + QStringLiteral("Range=") + range);
    m_peer->sendSettingsText(TransducerPath + QStringLiteral("PowerPercentage=4294967396"));
    for (const QString &draft : drafts)
        m_peer->sendSettingsText(TransducerPath + QStringLiteral("Draft=") + draft);

    const QString line = QStringLiteral("Value not accepted: TransducerSetup1.%1=%2 from SD0105 (%3); it stays %4");
    const auto summary = [](int count, const QString &setting, const QString &latest) {
        const QString start =
            QStringLiteral("%1 more of \"Value not accepted\" from SD0105 TransducerSetup1.%2 in the last ")
                .arg(count)
                .arg(setting);
        return QRegularExpression(QRegularExpression::escape(start) + QStringLiteral("\\d+")
                                  + QRegularExpression::escape(QStringLiteral(" s, the latest: ") + latest));
    };
    const QList<QRegularExpression> expected{
        QRegularExpression(QRegularExpression::escape(line.arg("Range", "4294967297", "beyond the range of int", "2"))),
        QRegularExpression(
            QRegularExpression::escape(line.arg("PowerPercentage", "4294967396", "beyond the range of int", "60"))),
        QRegularExpression(QRegularExpression::escape(line.arg("Draft", "nan", "not a finite number", "3.5"))),
        summary(5, QStringLiteral("Range"), line.arg("Range", "28", "no entry 28 in its list of 28", "2")),
        summary(3, QStringLiteral("Draft"), line.arg("Draft", "1e309", "not a finite number", "3.5"))};
    const auto missing = [&] {
        QStringList open;
        for (const QRegularExpression &each : expected) {
            if (unitOutput().count(each) != 1)
                open << each.pattern();
        }
        return open;
    };
    // The summaries come from the unit's own timer, a period after the first line.
    // The box's runtime text once a second keeps the link; a silent box
    // would be asked to pair again and answer with its complete setup.
    QTimer runtimeTexts;
    connect(&runtimeTexts, &QTimer::timeout, this, [this] {
        m_peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthKeel=12.30"));
    });
    runtimeTexts.start(1000);
    QVERIFY2(waitFor([&] { return missing().isEmpty(); }, 40000), qPrintable(missing().join('\n')));
    const QRegularExpression fullLine(QStringLiteral("^Value not accepted: TransducerSetup1"),
                                      QRegularExpression::MultilineOption);
    QCOMPARE(unitOutput().count(fullLine), 3);

    QCOMPARE(UnitReadings::shownRange(*m_peer, *m_unit), 2);
    QString file;
    QCOMPARE(draftBeforeMeasurement(&file), QStringLiteral("3.5"));
    QVERIFY2(holdsToken(file, QStringLiteral("Range=2")) && holdsToken(file, QStringLiteral("PowerPercentage=60")),
             qPrintable(file));

    m_peer->sendSettingsText(TransducerPath + QStringLiteral("Range=5"));
    QCOMPARE(UnitReadings::shownRange(*m_peer, *m_unit), 5);
}

QTEST_MAIN(tst_kvdcureceivedsettings)
#include "tst_kvdcureceivedsettings.moc"
