#include "app/ratelimitedlog.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "support/junctionboxpeer.h"
#include "support/privatenetwork.h"
#include "support/testworkdir.h"
#include "support/unitprogram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <memory>

static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QString SettingsDir = QStringLiteral("Setup_Files/KVD 410/");
const QString RuntimeText = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4");
const QString LostLine = QStringLiteral("Settings acknowledged to SD0105 were lost, sending new PAIR message...");
const QString RefusedSetupLine = QStringLiteral("Complete setup from SD0105 not applied in ");
const qint64 PairAnswerWindowMs = 5000;
// Where the transducers' settings begin in the setup text.
const QString Transducer1 = QStringLiteral("=TransducerSetup1,");
const QString Transducer2 = QStringLiteral("=TransducerSetup2,");

// What a setup holds of one transducer, as the tests compare it.
struct Transducer
{
    QString draft;
    QString range;
    QString power;
    bool operator==(const Transducer &other) const
    {
        return draft == other.draft && range == other.range && power == other.power;
    }
};

QString describe(const QList<Transducer> &transducers)
{
    QStringList parts;
    for (const Transducer &each : transducers)
        parts << QStringLiteral("Draft=%1 Range=%2 PowerPercentage=%3").arg(each.draft, each.range, each.power);
    return parts.join(QStringLiteral("; "));
}

// The two transducers of the junction box's setup in one of its lives: every
// value apart from the other transducer's and from the neighbouring lives',
// and of the same length in every life, so that the texts of two lives cut
// into datagrams alike.
QList<Transducer> transducersOfLife(int life)
{
    return {{QStringLiteral("%1.25").arg(1 + life % 8), QString::number(1 + life % 9), QString::number(20 + life % 50)},
            {QStringLiteral("%1.75").arg(1 + life % 8), QString::number(1 + (life + 4) % 9),
             QString::number(70 + life % 20)}};
}

// The junction box's complete setup: this process's own settings tree with
// the transducers at these values, the first forward and the second aft.
QString completeSetup(const QList<Transducer> &transducers)
{
    ESTransducerSelectSetup *select =
        ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup();
    const QList<EsTransducerSetup *> setups{select->getTransducerSetup1(), select->getTransducerSetup2()};
    for (int i = 0; i < setups.size(); ++i) {
        setups.at(i)->setPosition(i);
        setups.at(i)->setDraft(transducers.at(i).draft.toDouble());
        setups.at(i)->setRange(transducers.at(i).range.toInt());
        setups.at(i)->setPowerPercentage(transducers.at(i).power.toInt());
    }
    return ESDataClass::getInstance()->getESSetup()->serialize();
}

QString tokenValue(const QString &text, const QString &name)
{
    for (const QString &token : text.split(QLatin1Char(','))) {
        if (token.startsWith(name + QLatin1Char('=')))
            return token.mid(name.size() + 1);
    }
    return QString();
}

} // namespace

// The built program against a junction box on lo whose settings datagrams come
// late, out of order, or from a life the unit did not see begin: each setup
// is applied whole and as sent, never a mix of two.
class tst_kvdcusetupresends : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void restartWithDatagramsResentLate_data();
    void restartWithDatagramsResentLate();
    void unseenRestartWithLateDatagrams();
    void strayAcknowledgementsWhileSetupsArePushed();

private:
    // Both transducers as the unit holds them when the measurement arrives:
    // a draft measurement of each makes the unit report the draft it replaces
    // and save that transducer's other settings.
    void measureDrafts();
    QList<Transducer> measured();
    QList<Transducer> held()
    {
        awaitRoomForMeasurementLines();
        measureDrafts();
        return measured();
    }
    // The measurement goes the moment the box's held-back datagrams have gone.
    void measureOnArrival();
    // The unit writes the lines of only a few sources of a kind in a period:
    // a measurement waits until the sources of the one before are quiet. The
    // box talks meanwhile, as it does all the time, so the link holds, unless
    // it is to keep its line counts for the texts to come.
    void awaitRoomForMeasurementLines(bool talking = true);
    QString unitOutput() const { return m_unit->output(); }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    std::unique_ptr<UnitProgram> m_unit;
    int m_life = 0;
    int m_readings = 0;
    bool m_measurePending = false;
    QElapsedTimer m_sinceMeasured;
};

void tst_kvdcusetupresends::initTestCase()
{
    if (!privateNetwork)
        qInfo().noquote() << "No private network:" << PrivateNetwork::unavailableReason() << "; the shared lo is used";
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_dir = std::make_unique<TestWorkDir>();
    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    m_peer->setCompleteSetup(completeSetup(transducersOfLife(m_life)));

    m_unit = std::make_unique<UnitProgram>();
    QString why;
    QVERIFY2(m_unit->startCopy(QStringLiteral(KVD_CU_PROGRAM), &why), qPrintable(why));
    if (!UnitProgram::waitFor([this] { return m_peer->pairsAnswered > 0; }, 20000))
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
    // The unit may pair before it listens, and then again.
    QVERIFY(m_peer->waitUntilSetupTakenUpSince(0));
    m_peer->forgetSetupsNotTakenUp();
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QCOMPARE(held(), transducersOfLife(m_life));
}

void tst_kvdcusetupresends::cleanupTestCase()
{
    m_unit.reset();
}

void tst_kvdcusetupresends::awaitRoomForMeasurementLines(bool talking)
{
    const qint64 quietMs = RateLimitedLog::defaultSummaryPeriodMs + 1000;
    while (m_sinceMeasured.isValid() && m_sinceMeasured.elapsed() < quietMs) {
        if (talking)
            m_peer->sendSettingsText(RuntimeText);
        QTest::qWait(int(qMin<qint64>(1000, quietMs - m_sinceMeasured.elapsed())));
    }
}

void tst_kvdcusetupresends::measureDrafts()
{
    m_sinceMeasured.start();
    ++m_readings;
    const QString xdr = QStringLiteral("IIXDR,D,%1.25,M,DRAFT_FWD_%2,D,%1.75,M,DRAFT_AFT_%2");
    m_peer->sendSentences({JunctionBoxPeer::sentence(xdr.arg(10 + m_readings % 30).arg(m_readings))});
}

void tst_kvdcusetupresends::measureOnArrival()
{
    m_measurePending = true;
    auto *once = new QMetaObject::Connection;
    *once = connect(m_peer.get(), &JunctionBoxPeer::heldBackSent, this, [this, once] {
        disconnect(*once);
        delete once;
        m_measurePending = false;
        measureDrafts();
    });
}

QList<Transducer> tst_kvdcusetupresends::measured()
{
    const QStringList names{QStringLiteral("DRAFT_FWD_%1").arg(m_readings),
                            QStringLiteral("DRAFT_AFT_%1").arg(m_readings)};
    const QStringList values{QStringLiteral("%1.25").arg(10 + m_readings % 30),
                             QStringLiteral("%1.75").arg(10 + m_readings % 30)};
    QList<Transducer> transducers;
    if (m_measurePending) {
        qWarning() << "No datagram was held back";
        return transducers;
    }
    for (int i = 0; i < 2; ++i) {
        // Each measurement is a source of its own, and the one before has been
        // quiet for a period, so its line is written in full.
        const QRegularExpression report(
            QStringLiteral("HandlerXdr: TransducerSetup%1 Draft (\\S+) -> %2 m from .*\\(%3\\)")
                .arg(i + 1)
                .arg(QRegularExpression::escape(values.at(i)), names.at(i)));
        Transducer transducer;
        UnitProgram::waitFor([&] {
            transducer.draft = report.match(unitOutput()).captured(1);
            return !transducer.draft.isEmpty();
        }, 15000);
        const QString path = m_unit->folder() + QLatin1Char('/') + SettingsDir
            + QStringLiteral("JB_TransducerSetup%1.txt").arg(i + 1);
        QString file;
        UnitProgram::waitFor([&] {
            QFile saved(path);
            file = saved.open(QIODevice::ReadOnly) ? QString::fromLatin1(saved.readAll()) : QString();
            return tokenValue(file, QStringLiteral("Draft")) == values.at(i);
        }, 15000);
        transducer.range = tokenValue(file, QStringLiteral("Range"));
        transducer.power = tokenValue(file, QStringLiteral("PowerPercentage"));
        transducers << transducer;
    }
    // The measured drafts are the unit's change, sent to the box. A box that
    // pushes a setup before it has taken that change up holds the change, and
    // the unit rightly refuses the setup's older drafts: the box here takes
    // the change up before it sends anything more.
    for (const QString &value : values) {
        const QRegularExpression sent(QStringLiteral("Draft=%1(?![0-9])").arg(QRegularExpression::escape(value)));
        if (!UnitProgram::waitFor([&] { return !m_peer->settingsTextsFromUnit().filter(sent).isEmpty(); }, 15000)) {
            qWarning() << "The unit never sent the measured draft" << value;
            return {};
        }
    }
    return transducers;
}

// The box restarts as it should (DEVSTART, the unit's PAIR, its SFIACK) and
// answers with its new setup, of which some datagrams are lost once and
// resent a second later, after the others.
void tst_kvdcusetupresends::restartWithDatagramsResentLate_data()
{
    QTest::addColumn<QList<int>>("late");
    QTest::addColumn<QString>("lateCarrying");
    QTest::newRow("datagram 1 resent last") << QList<int>{1} << QString();
    QTest::newRow("the datagram that begins transducer 2 resent last") << QList<int>() << Transducer2;
    QTest::newRow("datagrams arriving 3, 1, 2") << QList<int>{1, 2} << QString();
}

void tst_kvdcusetupresends::restartWithDatagramsResentLate()
{
    QFETCH(QList<int>, late);
    QFETCH(QString, lateCarrying);
    const QList<Transducer> expected = transducersOfLife(++m_life);
    const QString text = completeSetup(expected);
    QVERIFY(lateCarrying.isEmpty() || text.contains(lateCarrying));
    awaitRoomForMeasurementLines();
    m_peer->restart();
    m_peer->setCompleteSetup(text);
    if (lateCarrying.isEmpty())
        m_peer->holdBack(late);
    else
        m_peer->holdBackCarrying(lateCarrying);
    measureOnArrival();
    const int answered = m_peer->pairsAnswered;
    const int sent = m_peer->settingsTagsSent.size();
    m_peer->announceStart();
    QVERIFY(UnitProgram::waitFor([&] { return m_peer->pairsAnswered > answered; }, 15000));
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QVERIFY2(m_peer->settingsTagsSent.size() - sent >= 3, "the setup takes at least three datagrams");

    // Measured right behind the late datagrams: the setup was whole on their arrival.
    const QList<Transducer> transducers = measured();
    QVERIFY2(transducers == expected, qPrintable(describe(transducers) + QStringLiteral(" instead of ")
                                                 + describe(expected)));
}

// The box dies while it pushes a setup: only the datagrams with the first
// transducer's settings arrive. Its new life's start announcement is lost,
// and it pushes its new setup under the same message tags, those datagrams
// late. The tags cannot tell the two lives' datagrams apart, so the others
// complete the dead life's text; the unit asks for the box's setup again
// instead of keeping the mix.
void tst_kvdcusetupresends::unseenRestartWithLateDatagrams()
{
    const QList<Transducer> dead = transducersOfLife(++m_life);
    const QList<Transducer> expected = transducersOfLife(++m_life);
    const QString deadText = completeSetup(dead);
    const QString text = completeSetup(expected);
    QCOMPARE(deadText.size(), text.size());
    QVERIFY(text.contains(Transducer1) && text.contains(Transducer2));
    // The part of each text that carries transducer 1, in the same sentences of both.
    const auto firstTransducer = [](const QString &setup) {
        const int from = setup.indexOf(Transducer1);
        return setup.mid(from, setup.indexOf(Transducer2) - from);
    };
    QCOMPARE(deadText.indexOf(firstTransducer(deadText)), text.indexOf(firstTransducer(text)));
    m_peer->setCompleteSetup(text);

    m_peer->restart();
    m_peer->sendOnlyCarrying(firstTransducer(deadText));
    const int before = m_peer->settingsTagsSent.size();
    m_peer->sendSettingsText(deadText);
    const QStringList deadTags = m_peer->settingsTagsSent.mid(before);
    QVERIFY(!deadTags.isEmpty());
    QVERIFY(m_peer->waitUntilAllAcknowledged());

    // A junction box talks all the time: after the mixed text, which applies
    // as a complete setup, its texts would keep the link for good.
    QTimer runtimeTexts;
    connect(&runtimeTexts, &QTimer::timeout, this, [this] { m_peer->sendSettingsText(RuntimeText); });
    runtimeTexts.start(1000);

    m_peer->restart();
    m_peer->holdBackCarrying(firstTransducer(text));
    const int answered = m_peer->pairsAnswered;
    const int newLife = m_peer->settingsTagsSent.size();
    m_peer->sendSettingsText(text);
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    for (const QString &tag : deadTags)
        QCOMPARE(m_peer->settingsTagsSent.mid(newLife).count(tag), 1);

    QVERIFY2(UnitProgram::waitFor([&] { return m_peer->pairsAnswered > answered; }, 15000),
             qPrintable(unitOutput().right(3000)));
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    // The mix is refused where the unit's own changes, acknowledged since,
    // stand; or else the new life's late datagrams show it.
    QVERIFY2(unitOutput().contains(LostLine) || unitOutput().contains(RefusedSetupLine),
             qPrintable(unitOutput().right(3000)));
    const QList<Transducer> transducers = held();
    QVERIFY2(transducers == expected, qPrintable(describe(transducers) + QStringLiteral(" instead of ")
                                                 + describe(expected)));
}

// An SFIACK every second that answers no PAIR of the unit, while the box
// pushes setups whose datagram 1 comes a second late: the acknowledgements
// change nothing, and each setup is applied.
void tst_kvdcusetupresends::strayAcknowledgementsWhileSetupsArePushed()
{
    // The box before restarted unseen: its new life's numbers meet those the
    // unit still remembers of the old one for a while. A box restarts in
    // plain view here, so that the unit starts this box's order afresh.
    awaitRoomForMeasurementLines();
    m_peer->restart();
    m_peer->setCompleteSetup(completeSetup(transducersOfLife(++m_life)));
    const int answered = m_peer->pairsAnswered;
    m_peer->announceStart();
    QVERIFY(UnitProgram::waitFor([&] { return m_peer->pairsAnswered > answered; }, 15000));
    QVERIFY(m_peer->waitUntilSetupTakenUpSince(answered));
    QVERIFY(m_peer->waitUntilAllAcknowledged());

    // Three measurements of each transducer follow in a few seconds. The
    // unit may pair while the box is silent meanwhile.
    awaitRoomForMeasurementLines(false);
    // An SFIACK within a few seconds of the unit's last PAIR answers it.
    QList<qint64> pairs;
    QVERIFY(UnitProgram::waitFor(
        [&] {
            pairs = m_peer->arrivalsOf(QStringLiteral("$PVRLPAIR,"));
            return !pairs.isEmpty() && m_peer->elapsedMs() - pairs.last() > PairAnswerWindowMs + 1000;
        },
        PairAnswerWindowMs + 20000));

    const qint64 outputBefore = m_unit->outputSize();
    QElapsedTimer duration;
    duration.start();
    QTimer stray;
    connect(&stray, &QTimer::timeout, this, [this] { m_peer->acknowledgePair(); });
    stray.start(1000);
    for (int setup = 0; setup < 3; ++setup) {
        const QList<Transducer> expected = transducersOfLife(++m_life);
        m_peer->holdBack({1});
        measureOnArrival();
        m_peer->sendSettingsText(completeSetup(expected));
        // One lands between the datagrams of every setup.
        m_peer->acknowledgePair();
        QVERIFY(m_peer->waitUntilAllAcknowledged());
        const QList<Transducer> transducers = measured();
        QVERIFY2(transducers == expected, qPrintable(describe(transducers) + QStringLiteral(" instead of ")
                                                     + describe(expected)));
    }
    stray.stop();
    QCOMPARE(m_peer->arrivalsOf(QStringLiteral("$PVRLPAIR,")).size(), pairs.size());
    // Limited: a line in full at most once a summary period.
    const QRegularExpression strayLine(
        QStringLiteral("^SFIACK for PAIR P from SD0105 answers no PAIR sent in the last"),
        QRegularExpression::MultilineOption);
    const int lines = m_unit->outputSince(outputBefore).count(strayLine);
    QVERIFY2(lines >= 1 && lines <= 1 + duration.elapsed() / 10000, qPrintable(QString::number(lines)));
}

QTEST_MAIN(tst_kvdcusetupresends)
#include "tst_kvdcusetupresends.moc"
