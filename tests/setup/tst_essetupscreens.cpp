/*
 * Builds the echo-sounder setup menu in a plain window and checks its pages, its generated port
 * rows and its links to the settings. Each test makes its own MenuFixture, finds widgets by their
 * form names, then changes a setting or clicks a button and reads the result from the widgets or
 * the data objects. The settings and their presentation objects are singletons that outlast a
 * fixture, so tests bring them to a known value before they compare. Button binding is not part of
 * building the menu: tests that need it call bindSetupButtons() themselves, which lets them check
 * the state before and after it.
 */
#include "setup/essetupscreens.h"

#include "instrument/escommunicationinformation.h"
#include "instrument/esalertsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/esothersettings.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setuppropertyinfo.h"
#include "setup/autotvgdialoghandler.h"
#include "setup/esruntimesetupscreen.h"
#include "setup/essetupsetupscreen.h"
#include "setup/optionselector.h"
#include "setup/setupbuttonbinding.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "diagnostics/esdiagnosticssetupscreen.h"
#include "diagnostics/eviromentaltestscreen.h"
#include "history/eshistoryscreen.h"
#include "widgets/communicationinformationtable.h"
#include "widgets/customdialog.h"
#include "widgets/informationwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// The stored side of the alert settings. Together with alertChoice(), the shown side, it lets a
// test check that the text on display and the number kept agree.
ESAlertSetup *alertSetup()
{
    return ESDataClass::getInstance()->getESSetup()->getAlertSetup();
}

EnumPropertyInfo *alertChoice(const QString &property)
{
    return ESDataInfoClass::getInstance()->setupDataInfo()->getEnumPropertyInfo(property,
                                                                                QStringLiteral("AlertSetup"));
}

// The menu as the root builds it, in a window of the main window's size.
struct MenuFixture
{
    // The window is the parent of the menu and so deletes it; the raw pointer needs no clean-up of
    // its own.
    MenuFixture()
        : screens(new EsSetupScreens(&window))
    {
        window.resize(800, 480);
    }

    // Searches all levels below the menu and gives null when neither name nor type fits. Most
    // callers use the result at once, so a renamed widget has to be renamed here too.
    template<typename T = QWidget>
    T *child(const QString &name) const
    {
        return screens->findChild<T *>(name);
    }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    // Other screens on the stack reuse form names such as "label_35": look on the page.
    template<typename T = QWidget>
    T *onPage(const char *page, const QString &name) const
    {
        return child(QLatin1String(page))->findChild<T *>(name);
    }
    QWidget *onAlertPage(const QString &name) const { return onPage("page_es_alert_setup", name); }
    QWidget *onPrintPage(const QString &name) const { return onPage("page_es_print_setup", name); }
    QStackedWidget *stack() const { return screens->getSetupStack(); }
    QStackedWidget *ports() const { return child<QStackedWidget>(QStringLiteral("stackedCommunicationsWidget")); }
    // Reads the first column from top to bottom, so comparing the list checks the order of the
    // rows as well as their names. Each row needs an item in column 0.
    QStringList rowNames(const QString &table) const
    {
        QStringList names;
        QTableWidget *grid = child<InformationWidget>(table)->table();
        for (int row = 0; row < grid->rowCount(); ++row)
            names << grid->item(row, 0)->text();
        return names;
    }
    // Picks the page before the window is shown, so that it is the current one from the start, and
    // waits until the window is on screen before a test clicks. A failing check in here ends just
    // this helper, not the calling test.
    void showPage(const QString &page)
    {
        stack()->setCurrentWidget(child(page));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Has to be declared before the menu pointer: members are built in this order, and the menu's
    // constructor is given the address of a finished window.
    QWidget window;
    EsSetupScreens *screens;
};

} // namespace

// The echo-sounder setup menu of the display build (KVD410 on Windows).
class tst_essetupscreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void formEndsOnThePrintPage();
    void pagesCarryTheirNamesAndTitles_data();
    void pagesCarryTheirNamesAndTitles();
    void portPagesAreBuiltFromThePortSettings_data();
    void portPagesAreBuiltFromThePortSettings();
    void channelButtonStepsPortsAndMonitor();
    void wrongPortPageReportsAndGivesChannelZero();
    void singleChannelProductAdaptsBeforeBinding();
    void informationTablesListTheirSettings();
    void alertTypeNarrowsTheIdentifiers_data();
    void alertTypeNarrowsTheIdentifiers();
    void currentIdentifierMovesToTheHighestAllowed();
    void printerChoosesThePrintRows_data();
    void printerChoosesThePrintRows();
    void gpsRowsFollowTheirSlot_data();
    void gpsRowsFollowTheirSlot();
    void screenTitlesAreRelayed();
    void messageBoxReachesTheTvgPrompt();
    void accessorsHandOutTheFormsWidgets();

private:
    TestWorkDir m_workDir;
};

void tst_essetupscreens::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // Creates the presentation singleton before any menu is built and stops the run if there is
    // none.
    QVERIFY(ESDataInfoClass::getInstance());
}

void tst_essetupscreens::formEndsOnThePrintPage()
{
    MenuFixture fixture;
    QCOMPARE(fixture.screens->objectName(), QStringLiteral("EsSetupScreens"));
    QCOMPARE(fixture.stack()->objectName(), QStringLiteral("stacked_es_setup"));
    QCOMPARE(fixture.stack()->accessibleName(), QStringLiteral("ES System Setup"));
    QCOMPARE(fixture.stack()->count(), 12);
    // Twelve pages have indexes 0 to 11, so the print page on show is the last one. The channel
    // button and the port stack also have to agree from the start: "CU NMEA 1" with port page 0.
    QCOMPARE(fixture.stack()->currentWidget()->objectName(), QStringLiteral("page_es_print_setup"));
    QCOMPARE(fixture.button(QStringLiteral("ComNumber_btn"))->text(), QStringLiteral("CU NMEA 1"));
    QCOMPARE(fixture.ports()->currentIndex(), 0);
}

// Pins each page to its index, so inserting or moving a page fails here. An empty title is an
// expected value too: pages 5, 6 and 10 carry no accessible name. Names are compared letter for
// letter with the form, including the unusual spellings.
void tst_essetupscreens::pagesCarryTheirNamesAndTitles_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::newRow("0") << 0 << "page_es_runtime_setup" << "ES Runtime Setup" << "es_runtime_setup";
    QTest::newRow("1") << 1 << "page_es_alert_setup" << "ES Alert Setup" << "info_widget_alert";
    QTest::newRow("2") << 2 << "page_es_diagnostics_setup" << "ES Diagnostics Setup" << "es_diagnostics_setup";
    QTest::newRow("3") << 3 << "page_es_es_setup" << "ES Setup" << "es_setup_setup";
    QTest::newRow("4") << 4 << "page_es_comms_setup" << "ES Communications Setup"
                       << "ES_CommunicationInformationWifget";
    QTest::newRow("5") << 5 << "page_es_logging_setup" << "" << "es_logging_setup";
    QTest::newRow("6") << 6 << "page_es_aux_setup" << "" << "AuxStatesIndicationWidget";
    QTest::newRow("7") << 7 << "page_es_history_setup" << "ES History Screen" << "es_history_screen";
    QTest::newRow("8") << 8 << "page_es_th35_setup" << "TH35 Setup" << "info_widget_jb_setup";
    QTest::newRow("9") << 9 << "page_es_windowsscreen_setup" << "Windows Screen Setup" << "info_widget_windowsscreen";
    QTest::newRow("10") << 10 << "page_es_enviromentaltestscreen_setup" << "" << "enviromental_test_widget";
    QTest::newRow("11") << 11 << "page_es_print_setup" << "Print Setup" << "info_widget_print";
}

void tst_essetupscreens::pagesCarryTheirNamesAndTitles()
{
    QFETCH(int, index);
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(QString, content);
    MenuFixture fixture;
    QWidget *widget = fixture.stack()->widget(index);
    QCOMPARE(widget->objectName(), page);
    QCOMPARE(widget->accessibleName(), title);
    QWidget *inside = fixture.child(content);
    QVERIFY(inside);
    // The content has to sit directly on its page; a container put between the two would fail this
    // check.
    QCOMPARE(inside->parentWidget(), widget);
}

// The three ports differ in what they offer: NMEA 1 has the baud rate and six more buttons, NMEA 2
// has the baud rate alone, and UDP has the same six without a baud rate.
void tst_essetupscreens::portPagesAreBuiltFromThePortSettings_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("NMEA 1") << 0
                            << QStringList{"es_st_Baud_NmeaPort1Setup_btn",  "es_st_DPT_NmeaPort1Setup_btn",
                                           "es_st_PVRLDPT_NmeaPort1Setup_btn", "es_st_DBS_NmeaPort1Setup_btn",
                                           "es_st_DBK_NmeaPort1Setup_btn",  "es_st_DBT_NmeaPort1Setup_btn",
                                           "es_st_Alarm_NmeaPort1Setup_btn"};
    QTest::newRow("NMEA 2") << 1 << QStringList{"es_st_Baud_NmeaPort2Setup_btn"};
    QTest::newRow("UDP") << 2
                         << QStringList{"es_st_DPT_UdpPortSetup_btn", "es_st_PVRLDPT_UdpPortSetup_btn",
                                        "es_st_DBS_UdpPortSetup_btn", "es_st_DBK_UdpPortSetup_btn",
                                        "es_st_DBT_UdpPortSetup_btn", "es_st_Alarm_UdpPortSetup_btn"};
}

void tst_essetupscreens::portPagesAreBuiltFromThePortSettings()
{
    QFETCH(int, page);
    QFETCH(QStringList, buttons);
    MenuFixture fixture;
    QCOMPARE(fixture.ports()->count(), 3);
    QStringList names;
    // Children are listed in the order the page holds them, so the comparison fails on a missing
    // or extra row and also on one out of order.
    for (QPushButton *button : fixture.ports()->widget(page)->findChildren<QPushButton *>())
        names << button->objectName();
    QCOMPARE(names, buttons);

    // The root's binding reaches the generated rows like the form's own.
    bindSetupButtons(fixture.screens);
    // The lookup keys are cut from the button's name at the underscores, counted from 0:
    // "es_st_Baud_NmeaPort1Setup_btn" gives "Baud" as field 2 and "NmeaPort1Setup" as field 3.
    // Names of generated rows have to keep this pattern.
    SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), buttons.first().section(QLatin1Char('_'), 2, 2),
        buttons.first().section(QLatin1Char('_'), 3, 3));
    QVERIFY(info);
    QCOMPARE(info->button(), fixture.button(buttons.first()));
}

void tst_essetupscreens::channelButtonStepsPortsAndMonitor()
{
    ESCommunicationInformation *monitor = ESDataClass::getInstance()->communicationInformation;
    MenuFixture fixture;
    fixture.showPage(QStringLiteral("page_es_comms_setup"));
    // The page is already on show here, so the monitor has to be switched on and set to channel 0
    // before any click.
    QCOMPARE(monitor->getCommsInfoOn(), 1);
    QCOMPARE(monitor->getChannelNumber(), 0);

    QPushButton *channel = fixture.button(QStringLiteral("ComNumber_btn"));
    // Each step holds the port page, the button text and the monitor's channel. Page and channel
    // are not the same number: UDP is page 2 but channel 3. The third click goes round to the
    // first port.
    const QList<std::tuple<int, QString, int>> steps{
        {1, QStringLiteral("CU NMEA 2"), 1}, {2, QStringLiteral("UDP"), 3}, {0, QStringLiteral("CU NMEA 1"), 0}};
    for (const auto &[page, text, number] : steps) {
        QTest::mouseClick(channel, Qt::LeftButton);
        QCOMPARE(fixture.ports()->currentIndex(), page);
        QCOMPARE(channel->text(), text);
        QCOMPARE(monitor->getChannelNumber(), number);
    }
}

void tst_essetupscreens::wrongPortPageReportsAndGivesChannelZero()
{
    // Has to exist before the calls, or the message would be missed.
    MessageCapture log;
    // The argument is a port page. Page 2 is the last valid one and gives channel 3; page 3 does
    // not exist, so it gives 0 and a message. The count of 1 also shows that the valid call stayed
    // silent.
    QCOMPARE(EsSetupScreens::getNextComNumber(2), 3);
    QCOMPARE(EsSetupScreens::getNextComNumber(3), 0);
    QCOMPARE(log.count(QStringLiteral("Wrong port number: EsSetupScreens::getNextComNumber() !")), 1);
}

void tst_essetupscreens::singleChannelProductAdaptsBeforeBinding()
{
    MenuFixture fixture;
    QStringList junctionBox;
    // The exact list shows that the four unused buttons are all this box has left, and this before
    // any binding has run.
    for (QPushButton *button : fixture.child(QStringLiteral("grpBox_es_th35_setup"))->findChildren<QPushButton *>())
        junctionBox << button->objectName();
    QCOMPARE(junctionBox, (QStringList{"Unused_btn_jb_setup_0", "Unused_btn_jb_setup_1", "Unused_btn_jb_setup_2",
                                       "Unused_btn_jb_setup_3"}));

    // The names come from two pages, so each is looked for on the alert page first and then on the
    // print page. It has to exist on one of them, because the result is used without a check.
    for (const char *hidden : {"es_st_AlertPowerFailureAcID_AlertSetup_btn_5",
                               "es_st_AlertPowerReductionAcID_AlertSetup_btn_5", "label_65", "label_67",
                               "es_st_PrintChannel_TH35Setup_btn", "label_35", "es_st_PrintGPS1_TH35Setup_btn",
                               "es_st_PrintGPS2_TH35Setup_btn", "label_GPS1", "label_GPS2"})
        QVERIFY2((fixture.onAlertPage(QLatin1String(hidden)) ? fixture.onAlertPage(QLatin1String(hidden))
                                                             : fixture.onPrintPage(QLatin1String(hidden)))
                     ->isHidden(),
                 hidden);
    // The last alert row moves up to y 933 for its label and y 945 for its button, and the box
    // ends at 997.
    QCOMPARE(fixture.onAlertPage(QStringLiteral("label_64"))->pos(), QPoint(0, 933));
    QCOMPARE(fixture.onAlertPage(QStringLiteral("es_st_AlertUnsynchronizedClockID_AlertSetup_btn_4"))->pos(),
             QPoint(165, 945));
    QCOMPARE(fixture.onAlertPage(QStringLiteral("grpBox_es_alert_setup"))->height(), 997);
    // The scroll area's contents have the same height as the box, 997, so scrolling stops where
    // the box ends.
    QCOMPARE(fixture.onAlertPage(QStringLiteral("scrollAreaWidgetContents_8"))->size(), QSize(271, 997));

    // Both buttons have to be there before the binding, which can only connect buttons it finds.
    QVERIFY(fixture.button(QStringLiteral("ls_st_LocalSFI_DisplaySetup_btn")));
    QVERIFY(fixture.button(QStringLiteral("ls_st_PairedSFI_DisplaySetup_btn")));

    bindSetupButtons(fixture.screens);
    // Read after the binding, to show that the button texts are right once it has run.
    QCOMPARE(fixture.button(QStringLiteral("Unused_btn_jb_setup_0"))->text(), QStringLiteral("-/-"));
    QCOMPARE(fixture.button(QStringLiteral("Unused_btn_jb_setup_2"))->text(), QStringLiteral("NAVD"));
    // The three keys are fields 0, 2 and 3 of the button's name, "ls", "LocalSFI" and
    // "DisplaySetup", and lead back to the very button looked up above.
    SetupPropertyInfo *localSfi = ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("ls"), QStringLiteral("LocalSFI"), QStringLiteral("DisplaySetup"));
    QVERIFY(localSfi);
    QCOMPARE(localSfi->button(), fixture.button(QStringLiteral("ls_st_LocalSFI_DisplaySetup_btn")));
    // The button has to show the property's own text, so the binding filled it in as well as
    // connecting it.
    QCOMPARE(localSfi->button()->text(), localSfi->text());
}

void tst_essetupscreens::informationTablesListTheirSettings()
{
    MenuFixture fixture;
    SetupDataInfo *tree = ESDataInfoClass::getInstance()->setupDataInfo();
    QStringList alertNames;
    // Expected names are read from the property tree, so a change of wording does not break the
    // test. The order does count: these five settings come first, then the identifiers in the
    // order of alertIdPropertyNames().
    for (const char *name : {"AlarmShallow", "AlertDeep", "AlertGroup", "AlertType", "EscalationTime"})
        alertNames << tree->getPropertyInfo(QLatin1String(name), QStringLiteral("AlertSetup"))->displayedName();
    for (const QString &name : EsSetupScreens::alertIdPropertyNames())
        alertNames << tree->getPropertyInfo(name, QStringLiteral("AlertSetup"))->displayedName();
    QCOMPARE(fixture.rowNames(QStringLiteral("info_widget_alert")), alertNames);

    QCOMPARE(fixture.rowNames(QStringLiteral("info_widget_jb_setup")).size(), 10);
    // The last row belongs to another group, OptionsSetup, so the table is not filled from one
    // group alone.
    QCOMPARE(fixture.rowNames(QStringLiteral("info_widget_jb_setup")).last(),
             tree->getPropertyInfo(QStringLiteral("TransceiverSerialNumber"), QStringLiteral("OptionsSetup"))
                 ->displayedName());
    QCOMPARE(fixture.rowNames(QStringLiteral("info_widget_windowsscreen")).size(), 2);
    // The print table exists but has no rows; rowNames() would fail on a missing widget before it
    // could return an empty list.
    QCOMPARE(fixture.rowNames(QStringLiteral("info_widget_print")).size(), 0);
}

// The same property offers other identifiers under each type: AlertDeepID has 456 and 457 under
// ALR but 3032 and 3033 under ALF. AlertShallowID offers no OFF under either type, so that alert
// cannot be switched off here.
void tst_essetupscreens::alertTypeNarrowsTheIdentifiers_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("ALR deep") << "ALR" << "AlertDeepID" << QStringList{"OFF", "W(456)", "C(457)"};
    QTest::newRow("ALF deep") << "ALF" << "AlertDeepID" << QStringList{"OFF", "W(3032)", "C(3033)"};
    QTest::newRow("ALF shallow, no OFF")
        << "ALF" << "AlertShallowID" << QStringList{"A(CATA,3031)", "A(CATB,3031)"};
    QTest::newRow("ALR shallow, no OFF") << "ALR" << "AlertShallowID" << QStringList{"A(CATA,230)", "A(CATB,230)"};
    QTest::newRow("ALF clock") << "ALF" << "AlertUnsynchronizedClockID" << QStringList{"OFF", "C(3119)"};
    QTest::newRow("ALF power failure AC")
        << "ALF" << "AlertPowerFailureAcID" << QStringList{"OFF", "W(3022)", "W(460)"};
    QTest::newRow("ALR power reduction AC")
        << "ALR" << "AlertPowerReductionAcID" << QStringList{"OFF", "W(3022)", "W(460)"};
}

void tst_essetupscreens::alertTypeNarrowsTheIdentifiers()
{
    QFETCH(QString, type);
    QFETCH(QString, property);
    QFETCH(QStringList, choices);
    // Not used by name below, but it keeps a menu alive while the alert type changes.
    MenuFixture fixture;
    EnumPropertyInfo *alertType = alertChoice(QStringLiteral("AlertType"));
    // A change is needed for the narrowing to run.
    alertType->setCurrentDisplayedValue(type == QLatin1String("ALF") ? QStringLiteral("ALR") : QStringLiteral("ALF"));
    alertType->setCurrentDisplayedValue(type);
    // Makes sure the type was accepted; otherwise the choices compared next could belong to the
    // other type.
    QCOMPARE(alertType->currentDisplayedValue(), type);
    QCOMPARE(alertChoice(property)->displayedValues(), choices);
}

void tst_essetupscreens::currentIdentifierMovesToTheHighestAllowed()
{
    MenuFixture fixture;
    EnumPropertyInfo *alertType = alertChoice(QStringLiteral("AlertType"));
    EnumPropertyInfo *deep = alertChoice(QStringLiteral("AlertDeepID"));
    EnumPropertyInfo *lostBottom = alertChoice(QStringLiteral("AlertLostBottomID"));
    // Sets a known start under ALR: one identifier that ALF does not offer, W(456), and one that
    // both types offer, OFF.
    alertType->setCurrentDisplayedValue(QStringLiteral("ALR"));
    deep->setCurrentDisplayedValue(QStringLiteral("W(456)"));
    lostBottom->setCurrentDisplayedValue(QStringLiteral("OFF"));

    alertType->setCurrentDisplayedValue(QStringLiteral("ALF"));
    // W(456) is not among ALF's choices OFF, W(3032) and C(3033), so the setting moves to the last
    // of them.
    QCOMPARE(deep->currentDisplayedValue(), QStringLiteral("C(3033)"));
    // The stored number is 3, although C(3033) is at position 2, counted from 0, in the narrowed
    // list. The stored value is therefore not a position in the list on show.
    QCOMPARE(alertSetup()->getAlertDeepID(), 3);
    // OFF is allowed under both types and has to stay; just a choice that is no longer offered may
    // be replaced.
    QCOMPARE(lostBottom->currentDisplayedValue(), QStringLiteral("OFF"));

    alertType->setCurrentDisplayedValue(QStringLiteral("ALR"));
    // Going back gives C(457), not the W(456) chosen at first: the earlier choice is not
    // remembered, and the same rule of the highest allowed applies again.
    QCOMPARE(deep->currentDisplayedValue(), QStringLiteral("C(457)"));
}

// Printer 5 is the line printer. 4, the number just below it, is tested as well as 0, so a limit
// set one too low would be noticed.
void tst_essetupscreens::printerChoosesThePrintRows_data()
{
    QTest::addColumn<int>("printer");
    QTest::addColumn<bool>("line");
    QTest::newRow("line printer 5") << 5 << true;
    QTest::newRow("printer 0") << 0 << false;
    QTest::newRow("printer 4") << 4 << false;
}

void tst_essetupscreens::printerChoosesThePrintRows()
{
    QFETCH(int, printer);
    QFETCH(bool, line);
    MenuFixture fixture;
    // Changed after the menu was built, so the rows have to follow the setting while the menu
    // exists.
    ESDataClass::getInstance()->getESSetup()->getTH35Setup()->setPrinter(printer);
    QCOMPARE(fixture.onPrintPage(QStringLiteral("label_35"))->isHidden(), line);
    QCOMPARE(fixture.onPrintPage(QStringLiteral("label_36"))->isHidden(), line);
    // The depth row is the opposite of the others: printer 5 shows it and hides the marks and
    // channel rows, while printers 0 and 4 do the reverse.
    QCOMPARE(fixture.onPrintPage(QStringLiteral("label_Depth"))->isHidden(), !line);
    QPushButton *marks = fixture.onPage<QPushButton>("page_es_print_setup", QStringLiteral("es_st_PrintEchoMarks_TH35Setup_btn"));
    QPushButton *channel = fixture.onPage<QPushButton>("page_es_print_setup", QStringLiteral("es_st_PrintChannel_TH35Setup_btn"));
    QPushButton *depth = fixture.onPage<QPushButton>("page_es_print_setup", QStringLiteral("es_st_PrintDepth_TH35Setup_btn"));
    // Hidden and enabled are separate states in Qt, so each button is checked for both: a row put
    // away also has to be disabled.
    QCOMPARE(marks->isHidden(), line);
    QCOMPARE(marks->isEnabled(), !line);
    QCOMPARE(channel->isHidden(), line);
    QCOMPARE(channel->isEnabled(), !line);
    QCOMPARE(depth->isHidden(), !line);
    QCOMPARE(depth->isEnabled(), line);
}

void tst_essetupscreens::gpsRowsFollowTheirSlot_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    // Visible and enabled do not go together for each value: 0 gives neither, 1 gives both, and 2
    // hides the buttons but leaves them enabled.
    QTest::newRow("0") << 0 << false << false;
    QTest::newRow("1") << 1 << true << true;
    QTest::newRow("2") << 2 << false << true;
}

void tst_essetupscreens::gpsRowsFollowTheirSlot()
{
    QFETCH(int, value);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    MenuFixture fixture;
    // Calls the slot directly, so the result does not depend on any setting or signal that may
    // lead to it.
    fixture.screens->setVisible_GpsPrintButtons(value);
    for (const char *name : {"es_st_PrintGPS1_TH35Setup_btn", "es_st_PrintGPS2_TH35Setup_btn"}) {
        QCOMPARE(fixture.onPage<QPushButton>("page_es_print_setup", QLatin1String(name))->isHidden(), !visible);
        QCOMPARE(fixture.onPage<QPushButton>("page_es_print_setup", QLatin1String(name))->isEnabled(), enabled);
    }
    // The labels follow the visible state alone; their enabled state is not compared.
    QCOMPARE(fixture.onPrintPage(QStringLiteral("label_GPS1"))->isHidden(), !visible);
    QCOMPARE(fixture.onPrintPage(QStringLiteral("label_GPS2"))->isHidden(), !visible);
}

void tst_essetupscreens::screenTitlesAreRelayed()
{
    MenuFixture fixture;
    // Attached before the page is shown, so the count of 1 below proves that the click sent a
    // title and that showing the page did not.
    QSignalSpy titles(fixture.screens, &EsSetupScreens::signalRightTitleLabelText);
    fixture.showPage(QStringLiteral("page_es_logging_setup"));
    QTest::mouseClick(fixture.button(QStringLiteral("communications_setup_btn")), Qt::LeftButton);
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.first().at(0).toString(), QStringLiteral("Communications Logging"));

    auto *mainSetup = fixture.child<ESSetupSetupScreen>(QStringLiteral("es_setup_setup"));
    // A second spy on the inner page records what it sends itself. Comparing the last title of
    // both shows that the menu passes it on unchanged, without the text being written here.
    QSignalSpy mainTitles(mainSetup, &ESSetupSetupScreen::signalRightTitleLabelText);
    mainSetup->findChild<QStackedWidget *>(QStringLiteral("stacked_es_st_setup"))->setCurrentIndex(1);
    // Has to come before last() is read, which must not be called on an empty list.
    QVERIFY(mainTitles.count() > 0);
    QCOMPARE(titles.last().at(0).toString(), mainTitles.last().at(0).toString());
}

void tst_essetupscreens::messageBoxReachesTheTvgPrompt()
{
    MenuFixture fixture;
    auto *box = new CustomDialog(&fixture.window);
    // Hidden explicitly, so that a later change of isHidden() can only come from the box being
    // shown. The fixture's window is not shown in this test, and isHidden() does not depend on
    // that.
    box->hide();
    AutoTvgDialogHandler *prompt = fixture.screens->getAutoTvgDialogHandler();
    QVERIFY(prompt);
    QCOMPARE(prompt->parent(), fixture.screens);
    fixture.screens->setCustomDialog(box);
    QCOMPARE(fixture.screens->customDialog(), box);

    // The prompt asks in the box it was handed.
    ESSetup *root = ESDataClass::getInstance()->getESSetup();
    // 50 differs from the recommended 65, which gives the prompt a reason to ask. The box is still
    // hidden after this, so setting the value alone does not open it.
    root->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1()->setTvgPercentage(50);
    QVERIFY(box->isHidden());
    root->getOtherSettings()->setAutoTvgDialog(1);
    QVERIFY(!box->isHidden());
    QCOMPARE(box->findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("Recommended TVG value for Auto mode is 65%. Do you want to change TVG to 65%?"));
    // Puts the flag back to 0, as the settings object outlasts this fixture.
    root->getOtherSettings()->setAutoTvgDialog(0);

    // The main setup page's one-shot initialisation runs once.
    QWidget *mainSetup = fixture.child(QStringLiteral("es_setup_setup"));
    QVERIFY(!fixture.screens->isInitialized());
    QCOMPARE(mainSetup->findChildren<OptionSelector *>().size(), 0);
    // Called twice on purpose: the page goes from no option selector to one, and a second run that
    // built again would leave two.
    fixture.screens->initialize();
    fixture.screens->initialize();
    QVERIFY(fixture.screens->isInitialized());
    QCOMPARE(mainSetup->findChildren<OptionSelector *>().size(), 1);
}

void tst_essetupscreens::accessorsHandOutTheFormsWidgets()
{
    MenuFixture fixture;
    // The accessors return the screens' own classes, so both sides are brought to QWidget
    // pointers, the one type QCOMPARE needs for its two arguments.
    QCOMPARE(static_cast<QWidget *>(fixture.screens->getHistoryScreen()),
             fixture.child(QStringLiteral("es_history_screen")));
    QCOMPARE(static_cast<QWidget *>(fixture.screens->getCommunicationInformationTable()),
             fixture.child(QStringLiteral("ES_CommunicationInformationWifget")));
    QCOMPARE(fixture.screens->getCommunicationInformationTable()->geometry(), QRect(20, 5, 400, 380));
    auto *diagnostics = fixture.child<ESDiagnosticsSetupScreen>(QStringLiteral("es_diagnostics_setup"));
    QVERIFY(diagnostics);
    // Checked for null first, because two null pointers would pass the comparison that follows.
    QVERIFY(fixture.screens->getEchoScopeWidget());
    QCOMPARE(fixture.screens->getEchoScopeWidget(), diagnostics->getEchoScopeWidget());
    // Searching by class as well as by name makes sure that the form holds the real screen and not
    // a plain widget with its name.
    QVERIFY(fixture.child<EviromentalTestScreen>(QStringLiteral("enviromental_test_widget")));
    QVERIFY(fixture.child<ESRuntimeSetupScreen>(QStringLiteral("es_runtime_setup")));
}

QTEST_MAIN(tst_essetupscreens)
#include "tst_essetupscreens.moc"
