#include "setup/cur550setup.h"

#include "ui_cur550setup.h"

CuR550Setup::CuR550Setup(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CuR550Setup)
{
    ui->setupUi(this);
}

CuR550Setup::~CuR550Setup()
{
    delete ui;
}

QStackedWidget *CuR550Setup::getStackedWidget() const
{
    return ui->stackedWidget;
}
