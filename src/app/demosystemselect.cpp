/*
 * Turns the choice of a product into a system id and a Qt version and acts on them when the main
 * button is pressed. The product buttons just store their pair through choose(), so the last one
 * pressed counts. The press then starts a shell script with that pair, detached from this process,
 * or calls setReading(true) when no system is chosen.
 */
#include "demosystemselect.h"

#include "ui_demosystemselect.h"

#include "app/commandrunner.h"
#include "app/simulationdatamanager.h"

#include <QCoreApplication>
#include <QDebug>

DemoSystemSelect::DemoSystemSelect(QWidget *parent)
    : QWidget(parent)
    , m_simulationManager(SimulationDataManager::getInstance())
    , ui(new Ui::DemoSystemSelect)
{
    ui->setupUi(this);
    ui->selectedSystem_btn->hide();
    ui->selectedSystem_lbl->hide();
    ui->scrollArea->setFocusPolicy(Qt::NoFocus);
    ui->checkBox->setEnabled(false);
    ui->checkBox->hide();
}

DemoSystemSelect::~DemoSystemSelect()
{
    delete ui;
}

void DemoSystemSelect::pushButton_clicked_slot()
{
    // The way in for callers outside the class, as the slot behind it is private.
    on_pushButton_clicked();
}

void DemoSystemSelect::on_pushButton_clicked()
{
    // Tested first: a ticked box stops reading and returns before a chosen system is looked at.
    if (ui->checkBox->isChecked()) {
        m_simulationManager->setReading(false);
        return;
    }
    if (!m_systemId.isEmpty()) {
        // The shell takes the script as its first argument, so inside the script $1 is this
        // process's id, $2 the Qt version, such as Qt5, and $3 the system id.
        const QStringList arguments{QStringLiteral("/opt/run_demo.sh"),
                                    QString::number(QCoreApplication::applicationPid()), m_qtVersion,
                                    m_systemId};
        if (!CommandRunner::instance()->startDetached(QStringLiteral("/bin/sh"), arguments))
            qDebug() << "Failed to run";
        return;
    }
    m_simulationManager->setReading(true);
}

void DemoSystemSelect::on_checkBox_toggled(bool checked)
{
    qDebug().noquote() << "Save data toggled: " << (checked ? "true" : "false");
}

void DemoSystemSelect::choose(const QString &systemId, const QString &qtVersion)
{
    m_systemId = systemId;
    m_qtVersion = qtVersion;
}

void DemoSystemSelect::on_wx81SelectedButton_clicked()
{
    choose(QStringLiteral("SW_R555"), QStringLiteral("Qt4"));
}

void DemoSystemSelect::on_kvd410SelectedButton_clicked()
{
    choose(QStringLiteral("KVD410_tarn_screen"), QStringLiteral("Qt5"));
}

void DemoSystemSelect::on_kvd420SelectedButton_clicked()
{
    choose(QStringLiteral("KVD420_tarn_screen"), QStringLiteral("Qt5"));
}

void DemoSystemSelect::on_pv5300SelectedButton_clicked()
{
    choose(QStringLiteral("PERAVO5000_tarn_screen"), QStringLiteral("Qt5"));
}

void DemoSystemSelect::on_pd64SelectedButton_clicked()
{
    choose(QStringLiteral("PERAVO6000_tarn_screen"), QStringLiteral("Qt5"));
}

void DemoSystemSelect::on_rqt_wx7_compact_SelectedButton_clicked()
{
    choose(QStringLiteral("RQT_WX7_Compact_tarn_screen"), QStringLiteral("Qt5"));
}

void DemoSystemSelect::on_rqt_wx7_full_SelectedButton_clicked()
{
    choose(QStringLiteral("RQT_WX7_Full_tarn_screen"), QStringLiteral("Qt5"));
}
