/*
 * Keeps the button texts on the vessel plan and the Position settings in step, in both directions.
 * A click goes through transducerButtonClicked to moveLabel in move mode, which exchanges two
 * texts and writes the settings, or else to selectButton, which only marks a button. A changed
 * setting comes back through showTransducerAt, which replays the move as two clicks. Both paths
 * share m_selectedButton, and a timer drops a label that was picked up but not put down in time.
 */
#include "setup/transducerselectwidget.h"

#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"

#include "ui_transducerselectwidget.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {
// These texts are searched for in the buttons' object names and also written as the displayed
// value of the setting, so they have to fit both.
const QStringList kPositions = {QStringLiteral("Fwd"), QStringLiteral("Aft"), QStringLiteral("Port"),
                                QStringLiteral("Strb")};
const QString kNotConnected = QStringLiteral("Not Connected");

bool belongsTo(const QAbstractButton *button, const QString &position)
{
    return button->objectName().contains(position, Qt::CaseInsensitive);
}
} // namespace

TransducerSelectWidget::TransducerSelectWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::TransducerSelectWidget), m_selectionTimer(new QTimer(this)),
      m_imagesDir(QCoreApplication::applicationDirPath() + QStringLiteral("/images"))
{
    ui->setupUi(this);
    m_selectionTimer->setSingleShot(true);
    // The third button of each position leaves the group as well as the screen; otherwise
    // firstEmptyAt could put a label on a hidden button.
    for (QPushButton *spare : {ui->Fwd_3_btn, ui->Aft_3_btn, ui->Port_3_btn, ui->Strb_3_btn}) {
        spare->hide();
        ui->transducerButtons->removeButton(spare);
    }
    // The group order decides which button is "the first" when a label moves.
    const QList<QPushButton *> order = {ui->Aft_2_btn,  ui->Fwd_2_btn,  ui->Strb_2_btn, ui->Aft_1_btn,
                                        ui->Port_1_btn, ui->Port_2_btn, ui->Fwd_1_btn,  ui->Strb_1_btn};
    for (QPushButton *button : order)
        ui->transducerButtons->removeButton(button);
    // buttons() returns them in the order added, so a label sent to Fwd tries Fwd_2_btn before
    // Fwd_1_btn, while one sent to Port tries Port_1_btn first.
    for (QPushButton *button : order)
        ui->transducerButtons->addButton(button);

    connect(m_selectionTimer, &QTimer::timeout, this, &TransducerSelectWidget::resetSelectedButton);
    connect(ui->transducerButtons, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &TransducerSelectWidget::transducerButtonClicked);

    for (const QString &label : {QStringLiteral("1"), QStringLiteral("2")}) {
        EnumPropertyInfo *info = positionInfo(label);
        if (!info) {
            qWarning() << "TransducerSelectWidget: no Position of transducer" << label;
            continue;
        }
        // The label is captured by value because the loop variable is gone when the signal
        // arrives.
        connect(info, &PropertyInfo::valueChanged, this,
                [this, info, label] { showTransducerAt(info->currentDisplayedValue(), label); });
    }
    auto *vessel = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("VesselImage"), QStringLiteral("OptionsSetup")));
    if (vessel) {
        connect(vessel, &PropertyInfo::valueChanged, this,
                [this, vessel] { showVesselImage(vessel->currentDisplayedValue()); });
        showInstalledVesselImage();
    }
    ui->transducerButtons->setExclusive(!m_moveMode);

    // The form's texts are only a sketch: the settings say where the
    // transducers are.
    for (const QString &label : {QStringLiteral("1"), QStringLiteral("2")}) {
        if (EnumPropertyInfo *info = positionInfo(label))
            showTransducerAt(info->currentDisplayedValue(), label);
    }
    // Placing the labels replays clicks, and the first click of a move starts this timer.
    m_selectionTimer->stop();
}

TransducerSelectWidget::~TransducerSelectWidget()
{
    delete ui;
}

// Label "1" leads to the group TransducerSetup1. The result is null when the setting is missing or
// is no enum property, so callers check it.
EnumPropertyInfo *TransducerSelectWidget::positionInfo(const QString &label) const
{
    return qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("Position"), QStringLiteral("TransducerSetup") + label));
}

void TransducerSelectWidget::setMoveMode(bool moveMode)
{
    m_moveMode = moveMode;
    // An exclusive group refuses to uncheck its checked button, but a move has to end with both
    // buttons unchecked.
    ui->transducerButtons->setExclusive(!moveMode);
}

void TransducerSelectWidget::transducerButtonClicked(QAbstractButton *button)
{
    if (m_moveMode)
        moveLabel(button);
    else
        selectButton(button);
}

// Only a button that carries a label can be selected. A click on an empty place is undone and the
// former selection is checked again.
void TransducerSelectWidget::selectButton(QAbstractButton *button)
{
    if (button->text().isEmpty()) {
        // The exclusive group has already moved the check to the empty button
        // and would refuse to take it back.
        ui->transducerButtons->setExclusive(false);
        button->setChecked(false);
        if (m_selectedButton)
            m_selectedButton->setChecked(true);
        ui->transducerButtons->setExclusive(!m_moveMode);
        return;
    }
    if (m_selectedButton && m_selectedButton != button)
        m_selectedButton->setChecked(false);
    m_selectedButton = button;
    button->setChecked(true);
}

// The first click picks a label up, the second puts it down. With "1" on Fwd_2_btn and "2" on
// Aft_2_btn, clicking both exchanges the texts and writes Aft for "1" and Fwd for "2". If
// Aft_2_btn is empty, only "1" is written.
void TransducerSelectWidget::moveLabel(QAbstractButton *button)
{
    const QString text = button->text();
    if (!m_selectedButton) {
        if (text.isEmpty()) {
            button->setChecked(false);
            return;
        }
        m_selectedButton = button;
        button->setChecked(true);
        emit selectedConnector(text);
        m_selectionTimer->start(m_selectionMs);
        return;
    }

    // The selection is cleared and the texts are exchanged before any setting is written. If the
    // write raises valueChanged, showTransducerAt then finds the label already in place and no
    // move pending, so it does not start another one.
    QAbstractButton *selected = m_selectedButton;
    const QString label = selected->text();
    m_selectedButton = nullptr;
    m_selectionTimer->stop();
    selected->setChecked(false);
    button->setChecked(false);
    // A second click on the same button cancels the move, and nothing is written.
    if (text == label)
        return;

    button->setText(label);
    selected->setText(text);
    reapplyStyle();
    // Both labels are written after an exchange too, so the plan never shows
    // a placement that is not in force.
    writePosition(label, button);
    if (!text.isEmpty())
        writePosition(text, selected);
}

void TransducerSelectWidget::writePosition(const QString &label, QAbstractButton *button)
{
    EnumPropertyInfo *info = positionInfo(label);
    if (!info)
        return;
    // It needs a name to live until the loop has written; an unnamed temporary would be destroyed
    // before the first write.
    const PropertyInfo::OperatorWrite touch;
    for (const QString &position : kPositions) {
        if (belongsTo(button, position))
            info->setCurrentDisplayedValue(position);
    }
}

// Move mode is switched on for the replay, so that the clicks reach moveLabel, and is restored at
// the end. If "1" stands on Fwd_2_btn and the setting changes to Aft, the first click picks it up
// there and the second puts it on the first empty Aft button.
void TransducerSelectWidget::showTransducerAt(const QString &position, const QString &label)
{
    const bool wasMoveMode = m_moveMode;
    if (!wasMoveMode)
        setMoveMode(true);

    // Underscores count as spaces here, so "Not_Connected" is recognised too.
    if (QString(position).replace(QLatin1Char('_'), QLatin1Char(' ')).contains(kNotConnected)) {
        clearLabel(label);
    } else {
        bool clicked = false;
        bool found = false;
        for (QAbstractButton *button : ui->transducerButtons->buttons()) {
            if (button->text() != label)
                continue;
            if (belongsTo(button, position)) {
                found = true;
                continue;
            }
            transducerButtonClicked(button);
            clicked = true;
            break;
        }
        if (clicked || found || m_selectedButton) {
            // If the label already stands at its position and nothing is selected, this click
            // meets an empty button in moveLabel and merely unchecks it.
            if (QAbstractButton *target = firstEmptyAt(position))
                transducerButtonClicked(target);
        } else {
            // The label is nowhere on the plan, so there is nothing to pick up and its text is
            // written directly.
            placeLabel(position, label);
        }
    }

    if (!wasMoveMode)
        setMoveMode(false);
}

QAbstractButton *TransducerSelectWidget::firstEmptyAt(const QString &position) const
{
    for (QAbstractButton *button : ui->transducerButtons->buttons()) {
        if (button->text().isEmpty() && belongsTo(button, position))
            return button;
    }
    return nullptr;
}

void TransducerSelectWidget::clearLabel(const QString &label)
{
    for (QAbstractButton *button : ui->transducerButtons->buttons()) {
        if (button->text() == label) {
            button->setText(QString());
            button->setChecked(false);
        }
    }
    reapplyStyle();
}

void TransducerSelectWidget::placeLabel(const QString &position, const QString &label)
{
    QAbstractButton *target = firstEmptyAt(position);
    if (!target)
        return;
    target->setText(label);
    target->setChecked(false);
    reapplyStyle();
}

void TransducerSelectWidget::resetSelectedButton()
{
    // Outside move mode a hidden widget keeps its selection.
    if (!m_moveMode && !isVisible())
        return;
    if (m_selectedButton)
        m_selectedButton->setChecked(false);
    reapplyStyle();
    m_selectedButton = nullptr;
}

void TransducerSelectWidget::on_close_btn_clicked()
{
    close();
    if (m_selectedButton) {
        // The position is the part of the object name before the first underscore: "Fwd_2_btn"
        // gives "Fwd".
        const QString name = m_selectedButton->objectName();
        emit selectedTransducer(m_selectedButton->text(), name.left(name.indexOf(QLatin1Char('_'))));
    }
}

void TransducerSelectWidget::showEvent(QShowEvent *event)
{
    if (m_moveMode)
        ui->close_btn->hide();
    QWidget::showEvent(event);
}

void TransducerSelectWidget::reapplyStyle()
{
    // Text-dependent rules of the children are only evaluated on a new sheet.
    const QString sheet = styleSheet();
    setStyleSheet(QString());
    setStyleSheet(sheet);
    // This reaches all child buttons, including those outside the group. Callers change the texts
    // first, since the style rules are matched against them here.
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        button->style()->unpolish(button);
        button->style()->polish(button);
        button->update();
    }
}

void TransducerSelectWidget::setImagesDir(const QString &dir)
{
    m_imagesDir = dir;
    showInstalledVesselImage();
}

void TransducerSelectWidget::showInstalledVesselImage()
{
    // Without the installed picture the form's own plan stays.
    auto *vessel = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("VesselImage"), QStringLiteral("OptionsSetup")));
    // A pixmap from a missing file is null and would blank the label, hence the check.
    if (vessel && QFile::exists(vesselImagePath(vessel->currentDisplayedValue())))
        showVesselImage(vessel->currentDisplayedValue());
}

QString TransducerSelectWidget::vesselImagePath(const QString &vessel) const
{
    return QDir::toNativeSeparators(m_imagesDir + QStringLiteral("/vessel_") + vessel
                                    + QStringLiteral("_plan_transducersetup.png"));
}

void TransducerSelectWidget::showVesselImage(const QString &vessel)
{
    ui->boat_image_label->setPixmap(QPixmap(vesselImagePath(vessel)));
}
