/*
 * Places a logging setup screen in a real BaseScreen and works it by mouse clicks, checking which
 * page shows, which tab is checked and which titles are announced. Pages sit in two nested stacks:
 * the outer one chooses between navigation, history and communications, the inner one between the
 * communications sub-pages. The way back is the window's own config button, so the screen cannot
 * be tested without the window. Each case gets a new pair of them from init().
 */
#include "setup/esloggingsetupscreen.h"

#include "devices/dimmingcontroller.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "screens/basescreen.h"
#include "support/testworkdir.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

// The logging page inside the real main window, whose config button leads back.
class tst_esloggingsetupscreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnTheNavigationPage();
    void navigationOpensPagesAndConfigLeadsBack_data();
    void navigationOpensPagesAndConfigLeadsBack();
    void communicationsTabsChooseSubPages_data();
    void communicationsTabsChooseSubPages();
    void subPageStaysBetweenVisits();

private:
    // Searches below the logging screen, not the whole window, so a widget of the same name
    // elsewhere in the window is not picked up.
    QPushButton *button(const char *name) const
    {
        return m_screen->findChild<QPushButton *>(QLatin1String(name));
    }
    QStackedWidget *pages() const
    {
        return m_screen->findChild<QStackedWidget *>(QStringLiteral("stacked_es_logging_setup"));
    }
    QStackedWidget *commsPages() const
    {
        return m_screen->findChild<QStackedWidget *>(QStringLiteral("comms_stacked_widget"));
    }
    // The config button belongs to the window, hence the search from m_window.
    void pressConfig() { QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("config_button")), Qt::LeftButton); }

    TestWorkDir m_workDir;
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_window;
    // Owned by the window as its Qt child, so it must not be deleted separately.
    ESLoggingSetupScreen *m_screen = nullptr;
};

void tst_esloggingsetupscreen::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
}

// Builds a new window for each case and data row, so that every one starts on the navigation page
// with the input tab checked.
void tst_esloggingsetupscreen::init()
{
    m_window = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &m_dimming);
    m_window->initializeScreens();
    // Created before show(), because a child added to a window already visible stays hidden until
    // it is shown itself.
    m_screen = new ESLoggingSetupScreen(m_window.get());
    m_screen->setGeometry(0, 34, 800, 447);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Puts the screen above its siblings, the window's own screens.
    m_screen->raise();
}

void tst_esloggingsetupscreen::cleanup()
{
    // Deletes the logging screen along with its parent; init() then assigns a new one.
    m_window.reset();
}

void tst_esloggingsetupscreen::startsOnTheNavigationPage()
{
    QCOMPARE(m_screen->objectName(), QStringLiteral("ESLoggingSetupScreen"));
    QCOMPARE(pages()->currentWidget()->objectName(), QStringLiteral("page_navigate"));
    // The page's description is the same text that is announced as the title on returning to it.
    QCOMPARE(pages()->currentWidget()->accessibleDescription(), QStringLiteral("Logging Setup"));
    QCOMPARE(commsPages()->currentWidget()->objectName(), QStringLiteral("page_input"));
    QVERIFY(button("input_nav_btn")->isChecked());
    // The navigation button opens a page and keeps no state, unlike the tabs, which stay checked.
    QVERIFY(!button("history_setup_btn")->isCheckable());
}

void tst_esloggingsetupscreen::navigationOpensPagesAndConfigLeadsBack_data()
{
    QTest::addColumn<QString>("navigation");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("HISTORY") << "history_setup_btn" << "page_history" << "History Logging";
    QTest::newRow("COMMUNICATIONS") << "communications_setup_btn" << "page_communications"
                                    << "Communications Logging";
}

void tst_esloggingsetupscreen::navigationOpensPagesAndConfigLeadsBack()
{
    QFETCH(QString, navigation);
    QFETCH(QString, page);
    QFETCH(QString, title);
    QSignalSpy titles(m_screen, &ESLoggingSetupScreen::signalRightTitleLabelText);
    // The temporary byte array lives until the end of the full statement, so the pointer stays
    // valid while button() searches.
    QTest::mouseClick(button(navigation.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(pages()->currentWidget()->objectName(), page);
    QCOMPARE(titles.count(), 1);
    // takeFirst() also empties the spy, so the count of 1 after the config button means one new
    // title and not a total.
    QCOMPARE(titles.takeFirst().at(0).toString(), title);

    pressConfig();
    QCOMPARE(pages()->currentWidget()->objectName(), QStringLiteral("page_navigate"));
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.takeFirst().at(0).toString(), QStringLiteral("Logging Setup"));

    // Back on the navigation page the config button no longer reaches this screen.
    QSignalSpy back(m_window.get(), &BaseScreen::configButtonClicked);
    pressConfig();
    QCOMPARE(back.count(), 0);
    QCOMPARE(titles.count(), 0);
}

void tst_esloggingsetupscreen::communicationsTabsChooseSubPages_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("firstButton");
    QTest::newRow("Output") << "output_nav_btn" << "page_output" << "es_st_Nmea1_OutputLoggingSetup_btn";
    QTest::newRow("Input Error") << "error_nav_btn" << "page_error" << "es_st_Nmea1_ErrorLoggingSetup_btn";
    // Input is already the chosen tab at the start, so this row checks that pressing it again
    // leaves it chosen.
    QTest::newRow("Input") << "input_nav_btn" << "page_input" << "es_st_Nmea1_InputLoggingSetup_btn";
}

void tst_esloggingsetupscreen::communicationsTabsChooseSubPages()
{
    QFETCH(QString, tab);
    QFETCH(QString, page);
    QFETCH(QString, firstButton);
    QTest::mouseClick(button("communications_setup_btn"), Qt::LeftButton);
    QTest::mouseClick(button(tab.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(commsPages()->currentWidget()->objectName(), page);
    QVERIFY(button(tab.toLatin1().constData())->isChecked());
    QCOMPARE(button(firstButton.toLatin1().constData())->window(), m_window.get());
    // Shows that the button lies in the sub-page now chosen, as a search by name would also find
    // it in a hidden one.
    QVERIFY(commsPages()->currentWidget()->isAncestorOf(button(firstButton.toLatin1().constData())));
    // The device button must be visible whichever tab is chosen.
    QVERIFY(button("es_st_LogToDevice_CommonLoggingSetup_btn")->isVisible());
}

void tst_esloggingsetupscreen::subPageStaysBetweenVisits()
{
    QTest::mouseClick(button("communications_setup_btn"), Qt::LeftButton);
    // Error is not the starting tab, so a return to the default sub-page between the visits would
    // be noticed.
    QTest::mouseClick(button("error_nav_btn"), Qt::LeftButton);
    pressConfig();
    QTest::mouseClick(button("communications_setup_btn"), Qt::LeftButton);
    QCOMPARE(commsPages()->currentWidget()->objectName(), QStringLiteral("page_error"));
    QVERIFY(button("error_nav_btn")->isChecked());
}

QTEST_MAIN(tst_esloggingsetupscreen)
#include "tst_esloggingsetupscreen.moc"
