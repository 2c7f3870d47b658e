#include "diagnostics/eviromentaltestscreen.h"

#include "ui_eviromentaltestscreen.h"

#include "app/systeminformation.h"

EviromentalTestScreen::EviromentalTestScreen(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::EviromentalTestScreen)
{
    ui->setupUi(this);
    // On the KVD410 only the first port's mirror is switched here; the other
    // two keep showing their values.
    if (SystemInformation::getInstance()->productIsKvd410) {
        ui->es_st_Nmea2MirrorToOutput_TestScreenSetup_btn->setEnabled(false);
        ui->es_st_Nmea3MirrorToOutput_TestScreenSetup_btn->setEnabled(false);
    }
}

EviromentalTestScreen::~EviromentalTestScreen()
{
    delete ui;
}
