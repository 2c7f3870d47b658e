/*
 * Switches between the logging navigation page and its sub-pages, and reports the title of the
 * page shown. Entering a sub-page takes over the main window's config button as a way back and
 * marks the inner menu as entered; going back undoes both. The communications page has a second
 * stack of its own, which leaves that state alone.
 */
#include "setup/esloggingsetupscreen.h"
#include "ui_esloggingsetupscreen.h"

#include "screens/basescreen.h"

#include <QAbstractButton>

ESLoggingSetupScreen::ESLoggingSetupScreen(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ESLoggingSetupScreen)
{
    ui->setupUi(this);
    connect(ui->logging_stp_btn_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &ESLoggingSetupScreen::navigationButtonClicked);
    connect(ui->comms_nav_btn_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &ESLoggingSetupScreen::commsNavigationButtonClicked);
    ui->stacked_es_logging_setup->setCurrentIndex(0);
    ui->comms_stacked_widget->setCurrentIndex(0);
    emit signalRightTitleLabelText(ui->stacked_es_logging_setup->currentWidget()->accessibleDescription());
}

ESLoggingSetupScreen::~ESLoggingSetupScreen()
{
    delete ui;
}

void ESLoggingSetupScreen::navigationButtonClicked(QAbstractButton *button)
{
    if (auto *base = qobject_cast<BaseScreen *>(window())) {
        // The unique connection keeps repeated clicks from stacking up, so one press of the config
        // button leads back once.
        connect(base, &BaseScreen::configButtonClicked, this, &ESLoggingSetupScreen::navigateBackToNavigationPage,
                Qt::UniqueConnection);
        base->setInnerMenuEntered(true);
    }
    // The indexes are positions in the form's stack, with 0 the navigation page; reordering its
    // pages breaks this mapping.
    const QString name = button->objectName();
    if (name == QLatin1String("history_setup_btn"))
        ui->stacked_es_logging_setup->setCurrentIndex(1);
    else if (name.contains(QLatin1String("communications_setup_btn")))
        ui->stacked_es_logging_setup->setCurrentIndex(2);
}

void ESLoggingSetupScreen::commsNavigationButtonClicked(QAbstractButton *btn)
{
    const QString name = btn->objectName();
    if (name == QLatin1String("input_nav_btn"))
        ui->comms_stacked_widget->setCurrentIndex(0);
    else if (name == QLatin1String("output_nav_btn"))
        ui->comms_stacked_widget->setCurrentIndex(1);
    else if (name == QLatin1String("error_nav_btn"))
        ui->comms_stacked_widget->setCurrentIndex(2);
}

void ESLoggingSetupScreen::navigateBackToNavigationPage()
{
    if (auto *base = qobject_cast<BaseScreen *>(window())) {
        // Releases the config button, so that later presses no longer reach this page.
        disconnect(base, &BaseScreen::configButtonClicked, this, &ESLoggingSetupScreen::navigateBackToNavigationPage);
        base->setInnerMenuEntered(false);
    }
    ui->stacked_es_logging_setup->setCurrentIndex(0);
}

// Connected by its name in setupUi. The title text is the accessible description given to each
// page in the form.
void ESLoggingSetupScreen::on_stacked_es_logging_setup_currentChanged(int)
{
    emit signalRightTitleLabelText(ui->stacked_es_logging_setup->currentWidget()->accessibleDescription());
}
