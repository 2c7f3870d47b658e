/*
 * Brings page C up in the real main window, lets an overlay come up over it and checks by geometry
 * that the five depth figures stay whole and uncovered. One window, made in initTestCase, serves
 * every row, so cleanup has to take down whatever a row brought up. A row first goes through
 * showPageC for split, digit size, unit and depth, then triggers its overlay and compares
 * rectangles in window coordinates. In the first test the overlay is itself a data column: a
 * function that triggers it and returns the widget to measure. The second test puts up the notice
 * and the lost-link label together, in either order.
 */
#include "alerts/alarmwidget.h"
#include "alerts/alertstate.h"
#include "app/systeminformation.h"
#include "devices/dimmingcontroller.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/serializablealertinfo.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "screens/basescreen.h"
#include "screens/runtimewidgetes.h"
#include "settings/unconfirmedchanges.h"
#include "support/barecentralsystem.h"
#include "support/depthfigures.h"
#include "support/shownmainwindow.h"
#include "support/shownpage.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "support/textsweep.h"
#include "widgets/customdialog.h"
#include "widgets/themecolorsingleton.h"

#include <QLabel>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Opening = std::function<QWidget *(BaseScreen *)>;

// The cast gives null for a property of another kind, and showPageC uses the result directly, so
// the three names must lead to an enum property.
EnumPropertyInfo *enumInfo(const char *tree, const char *property, const QString &object)
{
    return qobject_cast<EnumPropertyInfo *>(
        ESDataInfoClass::getInstance()->getSetupPropertyInfo(QLatin1String(tree), QLatin1String(property), object));
}

ES_Alerts *alerts()
{
    return ESDataClass::getInstance()->esAlerts;
}

// The junction box reports its alerts; an alert after none opens the list.
void report(int state)
{
    // Starting from all normal makes an active state a change from none, and is all that a report
    // of Normal needs.
    alerts()->setAllAlertsNormal();
    if (state != AlertState::Normal) {
        // Text, priority, category and state are filled in before the signal goes out, so a
        // listener that reads the alert then finds it complete.
        SerializableAlertInfo *alert = alerts()->getAlert(0);
        alert->setAlertText(QStringLiteral("Shallow Water-Depth Below Keel <"));
        alert->setAlertPriority(0);
        alert->setAlertCategory(1);
        alert->setAlertState(state);
    }
    emit alerts()->dataReceivedFromCommunication();
}

// Widgets with different parents can only be compared in one common system, here that of their
// top-level window. The result is plain geometry and says nothing of visibility.
QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

// A data column needs its type known to Qt's meta-type system; addColumn<Opening> does not compile
// without this.
Q_DECLARE_METATYPE(Opening)

// The two-transducer page C of a product with two echograms, side by side
// and stacked: whatever comes up by itself over it leaves both depth figures,
// the lines naming their transducers and the unit whole, at every digit size
// and depth unit.
class tst_depthandalertsinsight_kvd420 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void bothFiguresStayWhole_data();
    void bothFiguresStayWhole();
    void noticeAndNoCommunicationLeaveTheFiguresWhole_data();
    void noticeAndNoCommunicationLeaveTheFiguresWhole();

private:
    void showPageC(const QString &split, int fontSize, int unit, double metres);

    TestWorkDir m_workDir;
    // Declared before the window, which is given a pointer to it: members are destroyed in reverse
    // order, so the central system goes first, then the window, then this.
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_window;
    std::unique_ptr<BareCentralSystem> m_system;
};

// The identity is set before the window and the central system are made, so both are built with it
// in place.
void tst_depthandalertsinsight_kvd420::initTestCase()
{
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("WINDOWS"), QStringLiteral("KVD420"))));
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
    m_window = showMainWindow(&m_dimming);
    QVERIFY(m_window);
    m_system = std::make_unique<BareCentralSystem>();
    // With the clock stopped, its ticks change nothing while a row measures.
    m_window->clockTimer()->stop();
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

// Runs after every row, also one that a failed check left early, and so undoes each kind of
// overlay without asking which one the row had opened.
void tst_depthandalertsinsight_kvd420::cleanup()
{
    // The notice read with its Ok: one only hidden comes back by itself a
    // second later, and on a busy machine that falls in a later test, over
    // the room the alert list opens into.
    CustomDialog *box = m_window->getCustomDialog();
    if (box->isVisible())
        QMetaObject::invokeMethod(box, "on_cancel_btn_clicked");
    box->hide();
    m_window->setNoCommunication(false);
    m_window->hideWarningMessage();
    report(AlertState::Normal);
}

void tst_depthandalertsinsight_kvd420::bothFiguresStayWhole_data()
{
    QTest::addColumn<QString>("split");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("metres");
    QTest::addColumn<Opening>("open");

    // The name becomes the last part of the row's tag; the function triggers the overlay in the
    // way the application would and hands back the widget whose rectangle is checked.
    const QList<QPair<const char *, Opening>> openings = {
        {"alert list", [](BaseScreen *w) -> QWidget * {
             report(AlertState::ActiveUnacknowledged);
             return w->getAlarmWidget();
         }},
        {"not made", [](BaseScreen *w) -> QWidget * {
             emit UnconfirmedChanges::instance()->notConfirmed(QStringLiteral("Range Fwd 150 m"));
             // The panel inside the dialog is returned, not the dialog. The test recognises the
             // notice by this object name and then checks its icon too.
             return w->getCustomDialog()->findChild<QWidget *>(QStringLiteral("dialog_widget"));
         }},
        {"no communication", [](BaseScreen *w) -> QWidget * {
             w->setNoCommunication(true);
             return w->findChild<QWidget *>(QStringLiteral("no_comm_label"));
         }},
        {"software versions differ", [](BaseScreen *w) -> QWidget * {
             w->showWarningMessage(QStringLiteral("Incompatible software versions! \nCU: 1.1.0  &  JB: 1.2.0 "
                                                  "\nPlease change CU to 1.2.0 \nor JB to 1.1.0"));
             return w->findChild<QWidget *>(QStringLiteral("warning_message_label"));
         }},
    };
    const char *sizes[] = {"Small", "Large", "Very Large", "Extra Large"};
    const char *units[] = {"m", "ft", "fm"};
    // One depth in metres for each unit, by the same index, chosen to give four digits: 1234 m,
    // 480.06 / 0.3048 = 1575 ft and 1828.8 / 1.8288 = 1000 fm.
    const double depths[] = {1234.0, 480.06, 1828.8};
    // Two splits, four sizes, three units and four openings make 96 rows, tagged like "Vertical,
    // Small, m, alert list".
    for (const char *split : {"Vertical", "Horizontal"}) {
        for (int size = 0; size < 4; ++size) {
            for (int unit = 0; unit < 3; ++unit) {
                for (const auto &opening : openings) {
                    QTest::addRow("%s, %s, %s, %s", split, sizes[size], units[unit], opening.first)
                        << split << size << unit << depths[unit] << opening.second;
                }
            }
        }
    }
}

void tst_depthandalertsinsight_kvd420::bothFiguresStayWhole()
{
    QFETCH(QString, split);
    QFETCH(int, fontSize);
    QFETCH(int, unit);
    QFETCH(double, metres);
    QFETCH(Opening, open);

    showPageC(split, fontSize, unit, metres);
    // Listed before the overlay opens, so a figure that the overlay makes disappear is still among
    // those compared below.
    const QList<QWidget *> figures = DepthFigures::shown(m_window.get());
    // Two depths, each with its line, and the unit.
    QCOMPARE(figures.size(), 5);

    QWidget *opened = open(m_window.get());
    QVERIFY(opened->isVisible());
    const QString state = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "figures hidden, listed above");
    QVERIFY2(TextSweep::noneCut(DepthFigures::partlyCovered(m_window.get(), opened, state)), "listed above");
    // Whole rectangles are compared, so an overlap of empty margins already fails.
    for (QWidget *figure : figures)
        QVERIFY2(!inWindow(opened).intersects(inWindow(figure)), qPrintable(figure->objectName()));
    QVERIFY(m_window->rect().contains(inWindow(opened)));
    // Only the "alert list" row returns an AlarmWidget; for the others the cast is null and the
    // check is skipped.
    if (auto *list = qobject_cast<AlarmWidget *>(opened))
        QVERIFY(list->isListOpen());
    // The notice's icon on its corner keeps clear too.
    if (opened->objectName() == QLatin1String("dialog_widget")) {
        QWidget *icon = m_window->getCustomDialog()->findChild<QWidget *>(QStringLiteral("icon_label"));
        for (QWidget *figure : figures)
            QVERIFY2(!inWindow(icon).intersects(inWindow(figure)), qPrintable(figure->objectName()));
        QVERIFY2(TextSweep::noneCut(TextSweep::cuts(m_window->getCustomDialog(), state)), "the notice cut");
    }
}

// Unit and size go in as indexes that follow the order of the tests' own arrays: unit 1 is ft,
// size 3 is "Extra Large". The settings and the depth are in place before the page is opened.
void tst_depthandalertsinsight_kvd420::showPageC(const QString &split, int fontSize, int unit, double metres)
{
    enumInfo("ls", "EchogramSplit", QStringLiteral("RuntimeScreenSetupC"))->setCurrentValue(split);
    enumInfo("es", "ScalesDepth", QStringLiteral("OptionsSetup"))->setCurrentIndex(unit);
    enumInfo("ls", "DigitalFontSize", QStringLiteral("RuntimeScreenSetupC"))->setCurrentIndex(fontSize);
    DepthFigures::showDepth(metres);
    QMetaObject::invokeMethod(m_window.get(), "goToRuntimeScreen");
    auto *page = m_window->findChild<RuntimeWidgetES *>(QStringLiteral("es_runtime_3"));
    QVERIFY(showPageOf(page));
    // Pending layout requests are delivered first and the remaining events after them, so that
    // callers read positions that have settled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

void tst_depthandalertsinsight_kvd420::noticeAndNoCommunicationLeaveTheFiguresWhole_data()
{
    QTest::addColumn<QString>("split");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("changes");
    QTest::addColumn<bool>("noticeFirst");
    const char *sizes[] = {"Small", "Large", "Very Large", "Extra Large"};
    for (const char *split : {"Vertical", "Horizontal"}) {
        for (int size = 0; size < 4; ++size) {
            // One change is named in full; five take the notice past two, where its text ends in a
            // count with " more".
            for (int changes : {1, 5}) {
                for (bool noticeFirst : {true, false}) {
                    QTest::addRow("%s, %s, %d not made, %s", split, sizes[size], changes,
                                  noticeFirst ? "then the link lost" : "with the link lost")
                        << split << size << changes << noticeFirst;
                }
            }
        }
    }
}

// A notice naming changes not made and 'NO COMMUNICATION' both up over page
// C: however long the notice, neither hides a depth figure, its line or the
// unit, nor lies over the other.
void tst_depthandalertsinsight_kvd420::noticeAndNoCommunicationLeaveTheFiguresWhole()
{
    QFETCH(QString, split);
    QFETCH(int, fontSize);
    QFETCH(int, changes);
    QFETCH(bool, noticeFirst);

    showPageC(split, fontSize, 1, 480.06);
    QCOMPARE(DepthFigures::shown(m_window.get()).size(), 5);
    auto *lost = m_window->findChild<QWidget *>(QStringLiteral("no_comm_label"));
    m_window->setNoCommunication(true);
    // Taken with no notice up, as the place the label must return to at the end. The link is then
    // restored, so the row's own order starts with neither overlay shown.
    const QPoint lostAlone = lost->pos();
    m_window->setNoCommunication(false);
    // Each refusal carries a text of its own: five changes give 150, 200, 250, 300 and 350 m.
    const auto refuse = [changes] {
        for (int i = 0; i < changes; ++i)
            emit UnconfirmedChanges::instance()->notConfirmed(QStringLiteral("Range Fwd %1 m").arg(150 + 50 * i));
    };
    if (noticeFirst)
        refuse();
    m_window->setNoCommunication(true);
    if (!noticeFirst)
        refuse();
    CustomDialog *box = m_window->getCustomDialog();
    QVERIFY(box->isVisible());
    QVERIFY(lost->isVisible());
    QCOMPARE(box->findChild<QLabel *>(QStringLiteral("label"))->text().contains(QLatin1String(" more")), changes > 2);

    const QString state = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "figures hidden, listed above");
    // The lost-link label joins the figures in the inner loop, so one comparison covers both
    // rules: no part of the notice over a figure, none over the label.
    for (QWidget *part : box->panelParts()) {
        for (QWidget *figure : DepthFigures::shown(m_window.get()) + QList<QWidget *>{lost})
            QVERIFY2(!inWindow(part).intersects(inWindow(figure)),
                     qPrintable(part->objectName() + QLatin1String(" over ") + figure->objectName()));
    }
    QVERIFY(m_window->rect().contains(inWindow(box->panelParts().first())));
    QVERIFY2(TextSweep::noneCut(TextSweep::cuts(box, state)), "the notice cut, listed above");

    // Read: 'NO COMMUNICATION' stands where it stands alone.
    QMetaObject::invokeMethod(box, "on_cancel_btn_clicked");
    QVERIFY(!box->isVisible());
    QCOMPARE(lost->pos(), lostAlone);
}

QTEST_MAIN(tst_depthandalertsinsight_kvd420)
#include "tst_depthandalertsinsight_kvd420.moc"
