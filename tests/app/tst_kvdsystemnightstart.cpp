#include "app/interfacelist.h"
#include "app/networkselectwidget.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/remotedimmingsetup.h"
#include "screens/basescreen.h"
#include "settings/serializationcontroller.h"
#include "support/junctionboxpeer.h"
#include "support/messagecapture.h"
#include "support/pairedkvdsystem.h"
#include "support/privatenetwork.h"
#include "support/testworkdir.h"
#include "support/textsweep.h"
#include "support/timerdriver.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/customdialog.h"
#include "widgets/systemresetdialog.h"
#include "widgets/themecolorsingleton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

// A loopback of its own: no other unit's junction box on this machine is heard.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

// The night watch's dimming as the unit saved it: the Night preset in force,
// its palette, at 1 %.
const QByteArray NightAtOnePercent = "OperationMode=0,IgnorePercentageInDdc=1,DimmingPreset=N,BrightnessPercentage=1,"
                                     "ColorPalette=N,CurrentBrightnessPercentage=1,DimmingPresetEnum=2,"
                                     "ColorPaletteEnum=2";
// Page A in the Night preset's echo colour, grey, as the preset in force left it.
const QByteArray PageAAtNight = "ShowPage=0,ShowMarks=1,MarkTypeToShow=0,Echogram1=0,Echogram2=1,EchogramSplit=0,"
                                "DigitalFontSize=1,DepthValue=0,PicSpeed=2,EchoColour=3,Information=0,Information1=9,"
                                "Information2=13,Information3=14,Information4=0,Information5=11,BottomBars=0,"
                                "BottomBar1=0,BottomBar2=3,BottomBar3=8";
// The Night preset's own palette unless the operator chose another.
const enum_ColorPalette NightPalette = Pale_Yellow;

double meanGrey(const QImage &picture, const QRect &area)
{
    const QRect within = area & picture.rect();
    qint64 sum = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x)
            sum += qGray(picture.pixel(x, y));
    }
    return within.isEmpty() ? 0.0 : double(sum) / (double(within.width()) * within.height());
}

double meanGrey(const QImage &picture)
{
    return meanGrey(picture, picture.rect());
}

// How far the lightest pixel of the area stands from its darkest: a text
// there reads apart from its ground.
int spread(const QImage &picture, const QRect &area)
{
    int darkest = 255;
    int lightest = 0;
    const QRect within = area & picture.rect();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            darkest = qMin(darkest, qGray(picture.pixel(x, y)));
            lightest = qMax(lightest, qGray(picture.pixel(x, y)));
        }
    }
    return lightest - darkest;
}

// Dimmed to 1 % the palette's colour keeps a seventh of its light, no less.
int readableSpread()
{
    return qMin(qGray(CustomColorDefinitions::getColor(NightPalette).rgb()) / 7, 60);
}

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Every window's picture as it is first shown, before anything else has
// run: what its first frame is drawn from.
class FirstFrames : public QObject
{
public:
    struct Frame
    {
        QString window;
        QImage picture;
        int palette;
    };
    QList<Frame> frames;

    Frame of(const char *className) const
    {
        for (const Frame &frame : frames) {
            if (frame.window == QLatin1String(className))
                return frame;
        }
        return Frame();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && !event->spontaneous()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isWindow() && !m_seen.contains(window)) {
                m_seen << window;
                frames.append({QLatin1String(window->metaObject()->className()),
                               window->grab().toImage().convertToFormat(QImage::Format_RGB32),
                               ThemeColorSingleton::getInstance()->currentColor()});
            }
        }
        return false;
    }

private:
    QList<QObject *> m_seen;
};

} // namespace

// The unit started at night, its settings saying the Night preset at 1 %,
// with no interface named: the interface chooser, its opened list, the
// message shown while the system is built and the main window are each drawn
// in the night palette and dimmed from their first frame, no brighter than
// the night page, and read; so do the system options over the main setup,
// and nothing after a link lost and back is brighter than the page.
class tst_kvdsystemnightstart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyWindowFromItsFirstFrameNoBrighterThanTheNightPage();
    void chooserAndItsMessageReadInTheNightPalette();
    void mainWindowsFirstFrameIsTheNightPage();
    void systemOptionsOverTheMainSetupAtNight();
    void nothingBrighterAfterALinkLostAndBack();
    void versionWarningOverAStandingNoticeBothRead();

private:
    // The junction box played for the unit, paired once; empty where it cannot be.
    QString pairBox();
    BaseScreen *window() const { return m_system->mainWindow(); }
    QImage picture() const { return window()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<TestWorkDir> m_dir;
    FirstFrames m_firstFrames;
    std::unique_ptr<PairedKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    QString m_cannotPair;
    QImage m_list;
    QImage m_loading;
    QRect m_chooserLabel;
    QImage m_page;
};

void tst_kvdsystemnightstart::initTestCase()
{
    m_dir = std::make_unique<TestWorkDir>();
    QVERIFY(QDir().mkpath(QStringLiteral("Setup_Files/KVD 410")));
    for (const auto &saved : {qMakePair(QStringLiteral("CU_DimmingSetup.txt"), NightAtOnePercent),
                              qMakePair(QStringLiteral("CU_RuntimeScreenSetupA.txt"), PageAAtNight)}) {
        QFile file(QStringLiteral("Setup_Files/KVD 410/") + saved.first);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(saved.second), qint64(saved.second.size()));
    }
    if (!NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");

    qApp->installEventFilter(&m_firstFrames);
    MessageCapture quiet;
    m_system = std::make_unique<PairedKvdSystem>();
    NetworkSelectWidget *chooser = m_system->networkChooser();
    auto *label = chooser->findChild<QLabel *>(QStringLiteral("label"));
    // Heard before the system is built on the choice: the message as it stands then.
    connect(chooser, &NetworkSelectWidget::networkName, this, [this, chooser, label] {
        m_loading = chooser->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(label->text(), QStringLiteral("Loading..."));
    });
    QByteArray program("kvd-cu");
    char *argv[] = {program.data(), nullptr};
    m_system->parseCommandLine(1, argv);
    QVERIFY(chooser->isVisible());
    m_chooserLabel = inWindow(label);
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    if (!privateNetwork)
        qWarning().noquote() << "On the machine's own loopback:" << PrivateNetwork::unavailableReason();

    // The operator opens the list, picks the loopback interface in it and confirms.
    auto *list = chooser->findChild<InterfaceList *>(QStringLiteral("comboBox"));
    list->showPopup();
    QVERIFY(list->isOpen());
    // As it is drawn once open, in the place it takes.
    m_list = list->popup()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QModelIndex lo = list->model()->index(list->findData(QStringLiteral("lo")), 0);
    QVERIFY(lo.isValid());
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, Qt::NoModifier, list->view()->visualRect(lo).center());
    QVERIFY(!list->isOpen());
    QCOMPARE(list->currentData().toString(), QStringLiteral("lo"));
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QVERIFY(window());
    QVERIFY(!m_loading.isNull());
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QVERIFY(!chooser->isVisible());

    // The night page once the echograms have been drawn for it: two
    // pictures a while apart alike.
    QImage before = picture();
    QVERIFY(QTest::qWaitFor(
        [&] {
            QTest::qWait(200);
            const QImage now = picture();
            const bool steady = qAbs(meanGrey(now) - meanGrey(before)) < 0.05;
            before = now;
            return steady;
        },
        10000));
    m_page = before;
}

void tst_kvdsystemnightstart::cleanupTestCase()
{
    qApp->removeEventFilter(&m_firstFrames);
    m_peer.reset();
    MessageCapture quiet;
    m_system.reset();
}

QString tst_kvdsystemnightstart::pairBox()
{
    if (!m_peer) {
        m_peer = std::make_unique<JunctionBoxPeer>();
        m_cannotPair = m_system->pairWith(*m_peer);
    }
    return m_cannotPair;
}

// The chooser, its list as it opens, the message while the system is built
// and the main window, each as first shown: in the night palette and no
// brighter than the night page.
void tst_kvdsystemnightstart::everyWindowFromItsFirstFrameNoBrighterThanTheNightPage()
{
    const double page = meanGrey(m_page);
    QList<FirstFrames::Frame> frames = m_firstFrames.frames;
    frames.append({QStringLiteral("the opened list"), m_list, NightPalette});
    frames.append({QStringLiteral("the message while the system is built"), m_loading, NightPalette});
    QStringList shown;
    QStringList glaring;
    for (const FirstFrames::Frame &frame : qAsConst(frames)) {
        shown << frame.window;
        const double mean = meanGrey(frame.picture);
        if (mean > 1.5 * page + 10.0)
            glaring << QStringLiteral("%1: mean grey %2").arg(frame.window).arg(mean);
        QVERIFY2(frame.palette == NightPalette, qPrintable(frame.window));
    }
    for (const char *expected : {"NetworkSelectWidget", "BaseScreen"})
        QVERIFY2(shown.contains(QLatin1String(expected)), expected);
    QVERIFY2(glaring.isEmpty(),
             qPrintable(QStringLiteral("over a night page of %1: ").arg(page) + glaring.join(QStringLiteral("; "))));
}

// The chooser's words and the message read apart from their black, as the
// palette's colour dimmed to 1 % does.
void tst_kvdsystemnightstart::chooserAndItsMessageReadInTheNightPalette()
{
    const QImage chooser = m_firstFrames.of("NetworkSelectWidget").picture;
    QVERIFY(!chooser.isNull());
    QVERIFY(spread(chooser, m_chooserLabel) >= readableSpread());
    QVERIFY(spread(m_loading, m_loading.rect()) >= readableSpread());
}

// The main window's first frame is the night page itself: its palette, its
// dimming and the echogram's ground in the Night preset's echo colour.
void tst_kvdsystemnightstart::mainWindowsFirstFrameIsTheNightPage()
{
    const QImage first = m_firstFrames.of("BaseScreen").picture;
    QCOMPARE(first.size(), m_page.size());
    int differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x)
            differing += qAbs(qGray(first.pixel(x, y)) - qGray(m_page.pixel(x, y))) > 4 ? 1 : 0;
    }
    // The clock's figures may have moved on meanwhile.
    QVERIFY2(differing < first.width() * first.height() / 100,
             qPrintable(QStringLiteral("%1 pixels unlike the night page").arg(differing)));
}

// Over the main setup at night the system options are no brighter than the
// page beneath and their texts read.
void tst_kvdsystemnightstart::systemOptionsOverTheMainSetupAtNight()
{
    window()->configButtonShortPress();
    window()->findChild<QPushButton *>(QStringLiteral("es_es_setup_btn"))->click();
    const QImage setup = picture();
    QMetaObject::invokeMethod(window()->findChild<QWidget *>(QStringLiteral("es_setup_setup")), "on_reset_btn_clicked");
    auto *options = window()->findChild<SystemResetDialog *>();
    QVERIFY(options && options->isVisible());
    const QImage shown = picture();

    const QRect area = inWindow(options);
    QVERIFY2(meanGrey(shown, area) <= 1.5 * meanGrey(setup, area) + 10.0,
             qPrintable(QStringLiteral("mean grey %1 over %2").arg(meanGrey(shown, area)).arg(meanGrey(setup, area))));
    int faces = 0;
    for (QWidget *part : options->findChildren<QWidget *>()) {
        auto *label = qobject_cast<QLabel *>(part);
        if (!part->isVisible() || !(qobject_cast<QPushButton *>(part) || (label && !label->text().isEmpty())))
            continue;
        ++faces;
        QVERIFY2(spread(shown, inWindow(part).adjusted(3, 3, -3, -3)) >= readableSpread(),
                 qPrintable(part->objectName()));
    }
    QVERIFY(faces > 0);
    delete options;
    QMetaObject::invokeMethod(window(), "goToRuntimeScreen");
}

// The link to the junction box lost and back at night: nothing on the page
// then is brighter than the night page was.
void tst_kvdsystemnightstart::nothingBrighterAfterALinkLostAndBack()
{
    const QString cannot = pairBox();
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    JunctionBoxPeer &peer = *m_peer;
    SerializationController *link = SerializationController::getInstance();
    QVERIFY(link->isCommsToTH35Ok());
    const double page = meanGrey(picture());

    peer.setCut(true);
    for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
        QVERIFY(TimerDriver::fire(link->getLinkTimer()));
    QVERIFY(!link->isCommsToTH35Ok());
    QVERIFY(window()->findChild<QLabel *>(QStringLiteral("no_comm_label"))->isVisible());
    const double lost = meanGrey(picture());
    QVERIFY(m_system->bringBack(peer));
    const double back = meanGrey(picture());
    QVERIFY2(lost <= 1.5 * page + 2.0 && back <= 1.5 * page + 2.0,
             qPrintable(QStringLiteral("lost %1, back %2, over a page of %3").arg(lost).arg(back).arg(page)));
}

// The notice a visit to the transducer setup leaves stands when the junction
// box gives a software version of another main version: the warning is
// drawn clear of the notice or waits for it, and both read whole.
void tst_kvdsystemnightstart::versionWarningOverAStandingNoticeBothRead()
{
    const QString cannot = pairBox();
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    QVERIFY(SerializationController::getInstance()->isCommsToTH35Ok());
    CustomDialog *box = window()->getCustomDialog();
    QVERIFY(box->ask(this,
                     QStringLiteral("Two transducers of the same frequency are positioned close to each other, might "
                                    "interfere.\n If this is the case, activate the function 'Pinging Multiplexed' in "
                                    "ES setup -> Main Setup. "),
                     QStringLiteral("i"), QString(), QStringLiteral("OK"), 0, {}));
    auto *warning = window()->findChild<QLabel *>(QStringLiteral("warning_message_label"));
    QVERIFY(warning->isHidden());

    m_peer->changeSetting(QStringLiteral("ESSetup,TH35Setup,SoftwareVersion"), QStringLiteral("SW-R557_1.2.0.0"));
    QTRY_VERIFY(warning->text().startsWith(QStringLiteral("Incompatible software versions!")));
    auto *notice = box->findChild<QWidget *>(QStringLiteral("dialog_widget"));
    QVERIFY(notice->isVisible());
    QVERIFY(TextSweep::noneCut(TextSweep::cuts(notice, QStringLiteral("the notice, warned"))));
    if (warning->isVisible()) {
        QVERIFY(!inWindow(warning).intersects(inWindow(notice)));
        QCOMPARE(TextSweep::labelCut(warning), QString());
    }

    QMetaObject::invokeMethod(box, "on_cancel_btn_clicked");
    QVERIFY(warning->isVisible());
    QCOMPARE(TextSweep::labelCut(warning), QString());
    QVERIFY(TextSweep::noneCut(TextSweep::cuts(warning, QStringLiteral("the warning, read"))));
}

QTEST_MAIN(tst_kvdsystemnightstart)
#include "tst_kvdsystemnightstart.moc"
