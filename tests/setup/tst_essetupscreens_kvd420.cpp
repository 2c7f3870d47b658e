/*
 * Checks the echo-sounder setup pages when the system information reports the KVD420 product on
 * Windows. The identity is put in place once, before the first EsSetupScreens is built, and each
 * later test builds its own set of screens on the stack, so no widget state passes from one test
 * to the next. Widgets are fetched by page and object name and compared with the property
 * information singleton or with fixed geometry.
 */
#include "setup/essetupscreens.h"

#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setuppropertyinfo.h"
#include "setup/setupbuttonbinding.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "widgets/informationwidget.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The echo-sounder setup menu of a two-channel control unit: nothing is
// hidden or renamed, and the junction box's logging space is listed.
class tst_essetupscreens_kvd420 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void junctionBoxButtonsAreBound();
    void allRowsStay();
    void informationTablesOfTheProduct();

private:
    // Finds the page first and then searches only beneath it, so an equal object name on another
    // page cannot be picked up. The page must exist, because the second search runs directly on
    // the first one's result.
    template<typename T = QWidget>
    T *onPage(EsSetupScreens &screens, const char *page, const char *name) const
    {
        return screens.findChild<QWidget *>(QLatin1String(page))->findChild<T *>(QLatin1String(name));
    }

    TestWorkDir m_workDir;
};

void tst_essetupscreens_kvd420::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // The identity has to stand before a screen is built; the two checks after it prove that the
    // shared SystemInformation instance has taken it.
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("WINDOWS"), QStringLiteral("KVD420"))));
    QVERIFY(SystemInformation::getInstance()->productIsKvd420);
    QVERIFY(SystemInformation::getInstance()->platformIsWindows);
}

void tst_essetupscreens_kvd420::junctionBoxButtonsAreBound()
{
    EsSetupScreens screens;
    bindSetupButtons(&screens);
    const QList<std::pair<const char *, const char *>> bound{{"es_st_IP_TH35Setup_btn_s", "IP"},
                                                             {"es_st_LocalSFI_TH35Setup_btn_s", "LocalSFI"},
                                                             {"es_st_Group_TH35Setup_btn", "Group"},
                                                             {"es_st_SystemName_TH35Setup_btn_s", "SystemName"}};
    for (const auto &[button, property] : bound) {
        // The binding is checked by pointer: the button held by the property's info must be the
        // very widget found on the page.
        SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(
            QStringLiteral("es"), QLatin1String(property), QStringLiteral("TH35Setup"));
        QVERIFY(info);
        QCOMPARE(info->button(), onPage<QPushButton>(screens, "page_es_th35_setup", button));
    }
    // Without the renaming the Windows-screen buttons stay outside the binding.
    QPushButton *local = onPage<QPushButton>(screens, "page_es_windowsscreen_setup", "WindowsLocalSfi_alternative_btn");
    QVERIFY(local);
    QCOMPARE(local->text(), QStringLiteral("0.5 m"));
}

void tst_essetupscreens_kvd420::allRowsStay()
{
    EsSetupScreens screens;
    // The screens are not shown here, so isVisible() would be false even for rows that stay;
    // isHidden() tells whether a row was itself hidden.
    for (const char *name : {"label_65", "label_67", "es_st_AlertPowerFailureAcID_AlertSetup_btn_5",
                             "es_st_AlertPowerReductionAcID_AlertSetup_btn_5"})
        QVERIFY2(!onPage(screens, "page_es_alert_setup", name)->isHidden(), name);
    QCOMPARE(onPage(screens, "page_es_alert_setup", "label_64")->pos(), QPoint(0, 1061));
    // The content ends 64 pixels below the top of label_64: 1061 + 64 = 1125.
    QCOMPARE(onPage(screens, "page_es_alert_setup", "scrollAreaWidgetContents_8")->height(), 1125);
    for (const char *name : {"label_35", "es_st_PrintChannel_TH35Setup_btn", "label_GPS1", "label_GPS2",
                             "es_st_PrintGPS1_TH35Setup_btn", "es_st_PrintGPS2_TH35Setup_btn"})
        QVERIFY2(!onPage(screens, "page_es_print_setup", name)->isHidden(), name);
}

void tst_essetupscreens_kvd420::informationTablesOfTheProduct()
{
    EsSetupScreens screens;
    QTableWidget *junctionBox = onPage<InformationWidget>(screens, "page_es_th35_setup", "info_widget_jb_setup")->table();
    QCOMPARE(junctionBox->rowCount(), 13);
    // Rows count from 0, so item 12 is the last of the 13. Its name is compared with the
    // property's displayed name rather than a fixed text.
    QCOMPARE(junctionBox->item(12, 0)->text(),
             ESDataInfoClass::getInstance()
                 ->setupDataInfo()
                 ->getPropertyInfo(QStringLiteral("SdLoggingSpace"), QStringLiteral("TH35Setup"))
                 ->displayedName());
    QCOMPARE(onPage<InformationWidget>(screens, "page_es_windowsscreen_setup", "info_widget_windowsscreen")
                 ->table()
                 ->rowCount(),
             0);
}

QTEST_MAIN(tst_essetupscreens_kvd420)
#include "tst_essetupscreens_kvd420.moc"
