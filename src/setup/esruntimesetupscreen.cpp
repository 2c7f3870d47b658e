/*
 * Shows the settings of the runtime pages beside a live preview, which is the main window's own
 * runtime screens widget on loan. Showing the page moves that widget into a holder here and hiding
 * it hands the widget back, so the two events have to stay in balance. The page chosen in the
 * settings stack also selects the preview's page and decides which page's echo colour feeds the
 * colour bar. With productIsKvd410 only page A is used and the page buttons are hidden.
 */
#include "setup/esruntimesetupscreen.h"
#include "ui_esruntimesetupscreen.h"

#include "app/systeminformation.h"
#include "echogram/echocolourpalettes.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"

#include <QDebug>

namespace {

ESRuntimeScreenSetup *pageSetup(const QString &page)
{
    return ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetup(page);
}

} // namespace

ESRuntimeSetupScreen::ESRuntimeSetupScreen(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ESRuntimeSetupScreen)
{
    ui->setupUi(this);

    if (SystemInformation::getInstance()->productIsKvd410) {
        // One channel per runtime page: page A is the only page and always shown.
        ui->page_a_btn->hide();
        ui->page_b_btn->hide();
        ui->page_c_btn->hide();
        for (QWidget *widget : {static_cast<QWidget *>(ui->label_weak), static_cast<QWidget *>(ui->label_strength),
                                static_cast<QWidget *>(ui->label_strong),
                                static_cast<QWidget *>(ui->echogram_color_bar)})
            widget->move(widget->x(), widget->y() + 30);
        // Slides the group up so that its first row falls outside the scroll contents, then
        // shortens the contents by as much. With a row of 40 the group sits at y = -40 and the
        // contents lose 40, leaving no gap at the bottom.
        const int rowHeight = ui->label_37->height();
        ui->grpBox_RuntimeScreenSetupA->move(ui->grpBox_RuntimeScreenSetupA->x(), -rowHeight);
        QWidget *contents = ui->scrollAreaWidgetContents_A;
        contents->resize(contents->width(), contents->height() - rowHeight);
        contents->setBaseSize(contents->width(), contents->height());
    } else {
        connect(ui->es_rt_st_btn_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
                &ESRuntimeSetupScreen::navigationButtonClicked);
        EsTransducerSetup *transducer1 =
            ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
        connect(transducer1, &EsTransducerSetup::ApprovedPrimaryChanged, this,
                &ESRuntimeSetupScreen::channel_1_PrimaryChanged);
    }
    ui->ls_st_BottomBar1_RuntimeScreenSetupA_btn->setEnabled(false);
}

ESRuntimeSetupScreen::~ESRuntimeSetupScreen()
{
    delete ui;
}

void ESRuntimeSetupScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    auto *base = qobject_cast<BaseScreen *>(window());
    if (!base || !base->getRuntimeScreens()) {
        qDebug() << "ESRuntimeSetupScreen: not inside the main window, no preview";
        return;
    }
    runtimeScreens = base->getRuntimeScreens();
    if (SystemInformation::getInstance()->productIsKvd410) {
        ui->stacked_es_rt_setup->setCurrentIndex(0);
    } else {
        // The channel indexes the three page buttons below, so it is forced into 0 to 2: -1
        // becomes 0 and 5 becomes 2.
        const int channel = qBound(0, runtimeScreens->getCurrentChannel(), 2);
        ui->stacked_es_rt_setup->setCurrentIndex(channel);
        QPushButton *pageButtons[] = {ui->page_a_btn, ui->page_b_btn, ui->page_c_btn};
        pageButtons[channel]->setChecked(true);
    }
    // Must be read before changeParent, which replaces the parent. It is null if the parent is not
    // a stacked widget, and hideEvent then does not move the preview back.
    previewHomeStack = qobject_cast<QStackedWidget *>(runtimeScreens->parentWidget());
    runtimeScreens->changeParent(ui->es_rt_holder);
    // The preview is only to be looked at; hideEvent lets the widget take mouse input again.
    runtimeScreens->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    runtimeScreens->getSystemsStack()->setCurrentIndex(0);
    runtimeScreens->show();
    connectEchoColourOfCurrentPage();
    updateEchogramColorBar(-1);
}

void ESRuntimeSetupScreen::hideEvent(QHideEvent *event)
{
    // Runs even when no preview was borrowed. The next showEvent connects the current page again.
    disconnectEchoColours();
    if (runtimeScreens && previewHomeStack) {
        // Undoes showEvent: the widget returns to its stack, takes mouse input again and starts
        // from its first pages.
        runtimeScreens->changeParent(previewHomeStack);
        previewHomeStack->addWidget(runtimeScreens);
        runtimeScreens->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        runtimeScreens->getSystemsStack()->setCurrentIndex(0);
        runtimeScreens->getRuntimePagesStack()->setCurrentIndex(0);
    }
    QWidget::hideEvent(event);
}

void ESRuntimeSetupScreen::navigationButtonClicked(QAbstractButton *button)
{
    const QString name = button->objectName();
    // A button whose name fits none of the three leaves -1, and both stacks stay where they are.
    int page = -1;
    if (name.contains(QLatin1String("page_a")))
        page = 0;
    else if (name.contains(QLatin1String("page_b")))
        page = 1;
    else if (name.contains(QLatin1String("page_c")))
        page = 2;
    if (page >= 0) {
        ui->stacked_es_rt_setup->setCurrentIndex(page);
        if (runtimeScreens)
            runtimeScreens->getRuntimePagesStack()->setCurrentIndex(page);
    }
    connectEchoColourOfCurrentPage();
    updateEchogramColorBar(-1);
}

// Keeps the colour bar tied to the page shown alone: the current page is connected and the other
// two are disconnected. It reads the stack's index, so it has to run after the stack has been
// switched.
void ESRuntimeSetupScreen::connectEchoColourOfCurrentPage()
{
    const QStringList pages{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const int current = ui->stacked_es_rt_setup->currentIndex();
    for (int i = 0; i < pages.size(); ++i) {
        ESRuntimeScreenSetup *setup = pageSetup(pages.at(i));
        if (!setup)
            continue;
        if (i == current) {
            // Runs on each show and each button click; the unique connection prevents repeated
            // updates for one change. The overload is spelled out because updateEchogramColorBar
            // exists with and without an argument.
            connect(setup, &ESRuntimeScreenSetup::EchoColourChanged, this,
                    QOverload<int>::of(&ESRuntimeSetupScreen::updateEchogramColorBar), Qt::UniqueConnection);
        } else {
            disconnect(setup, &ESRuntimeScreenSetup::EchoColourChanged, this,
                       QOverload<int>::of(&ESRuntimeSetupScreen::updateEchogramColorBar));
        }
    }
}

void ESRuntimeSetupScreen::disconnectEchoColours()
{
    for (const char *page : {"A", "B", "C"}) {
        if (ESRuntimeScreenSetup *setup = pageSetup(QLatin1String(page)))
            disconnect(setup, &ESRuntimeScreenSetup::EchoColourChanged, this,
                       QOverload<int>::of(&ESRuntimeSetupScreen::updateEchogramColorBar));
    }
}

void ESRuntimeSetupScreen::updateEchogramColorBar(int color_index)
{
    // The value -1 asks for the colour stored for the page shown, whereas the signal passes the
    // new colour itself. If that page has no setup, colour table 0 is used.
    if (color_index == -1) {
        const int current = ui->stacked_es_rt_setup->currentIndex();
        const QString page = current == 0 ? QStringLiteral("A") : current == 1 ? QStringLiteral("B") : QStringLiteral("C");
        ESRuntimeScreenSetup *setup = pageSetup(page);
        color_index = setup ? setup->getEchoColour() : 0;
    }
    ui->echogram_color_bar->setColorsVector(ESDataClass::getInstance()->getEchoPalettes()->getColorTable(color_index));
}

void ESRuntimeSetupScreen::updateEchogramColorBar()
{
    updateEchogramColorBar(-1);
}

void ESRuntimeSetupScreen::channel_1_PrimaryChanged(int v)
{
    // The page of the approved primary transducer is always shown.
    ESRuntimeScreenSetup *shown = pageSetup(v != 0 ? QStringLiteral("B") : QStringLiteral("A"));
    shown->setShowPage(0);
    // The button of the page just forced is locked and the other one released: with v = 1 page B's
    // is disabled and page A's enabled, and with v = 0 the reverse.
    ui->ls_st_ShowPage_RuntimeScreenSetupB_btn->setEnabled(v == 0);
    ui->ls_st_ShowPage_RuntimeScreenSetupA_btn->setEnabled(v != 0);
}
