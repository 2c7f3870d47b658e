/*
 * Asks the operator whether to change TVG to the recommended value, with the AutoTvgDialog setting
 * as the switch. openDialog sets it to 1 and the setting's change signal brings up the question;
 * setDialogClosed sets it back to 0, and that change withdraws whatever is still on show. The
 * question is triggered when AutoFunctions becomes 0, or when a new connection's complete setup
 * arrives with it at 0. While the message box is taken, a single-shot timer keeps trying.
 * setEsSetup has to provide the setup before any of this has an effect.
 */
#include "setup/autotvgdialoghandler.h"

#include "instrument/esoptionssetup.h"
#include "instrument/esothersettings.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "settings/serializationcontroller.h"
#include "settings/unconfirmedchanges.h"
#include "widgets/customdialog.h"

#include <QDebug>

namespace {
const char kAutoTvgDialog[] = "AutoTvgDialog";
} // namespace

AutoTvgDialogHandler::AutoTvgDialogHandler(QObject *parent) : QObject(parent)
{
    // Soon after the entry ends, as the operator's own switch to Auto closes its chooser.
    m_retry.setInterval(250);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        // The question may have been settled during the wait, so the setting is read again before
        // asking.
        if (m_root && m_root->getOtherSettings()->getAutoTvgDialog() == 1)
            showAutoTvgDialog();
    });
    connect(SerializationController::getInstance(), &SerializationController::finishedDeserializingCompleteSetup,
            this, [this](bool newConnection) {
                if (newConnection && m_root && m_root->getSetupSetup()->getOptionsSetup()->getAutoFunctions() == 0)
                    openDialog();
            });
}

void AutoTvgDialogHandler::setEsSetup(ESSetup *root)
{
    m_root = root;
    // A null setup is stored as well; the steps that need one then return without doing anything.
    if (!root)
        return;
    connect(root->getSetupSetup()->getOptionsSetup(), &ESOptionsSetup::AutoFunctionsChanged, this, [this](int value) {
        // While a new connection's complete setup is awaited, its arrival asks.
        if (value == 0 && !SerializationController::getInstance()->isNewConnection())
            openDialog();
    });
    // Any value but 1 takes the question down, whoever changed the setting.
    connect(root->getOtherSettings(), &ESOtherSettings::AutoTvgDialogChanged, this, [this](int value) {
        if (value == 1)
            showAutoTvgDialog();
        else
            destroyConnectionsToAutoFunctionsDialog();
    });
}

void AutoTvgDialogHandler::openDialog()
{
    if (!m_root)
        return;
    ESOtherSettings *other = m_root->getOtherSettings();
    // Serializing names only the property, so the new value has to be set beforehand.
    other->setAutoTvgDialog(1);
    other->serializeSingleProperty(QLatin1String(kAutoTvgDialog));
}

void AutoTvgDialogHandler::showAutoTvgDialog()
{
    if (!m_root)
        return;
    ESTransducerSelectSetup *transducers = m_root->getSetupSetup()->getTransducerSelectSetup();
    // With both transducers at the recommended value there is nothing to ask, and the setting goes
    // back to 0. If just one differs, the question is still asked.
    if (transducers->getTransducerSetup1()->getTvgPercentage() == m_recommendedTvg
        && transducers->getTransducerSetup2()->getTvgPercentage() == m_recommendedTvg) {
        setDialogClosed();
        return;
    }
    // Opened again while asking: the question on show stands.
    if (m_questionOpen)
        return;
    if (!m_customDialog) {
        qWarning() << "AutoTvgDialogHandler: no message box, TVG question not asked";
        return;
    }
    // The next taps are the entry's or the other question's; a wait it may replace.
    if (!m_customDialog->isFreeFor(this, true)) {
        // Each failed try starts the single-shot timer anew, so the tries go on until the box is
        // free or the setting leaves 1.
        m_retry.start();
        return;
    }
    m_retry.stop();
    // Stays false if the box didn't take the question, so a later call may ask again. Both answers
    // clear it before acting.
    m_questionOpen = m_customDialog->ask(
        this,
        QStringLiteral("Recommended TVG value for Auto mode is 65%. Do you want to change TVG to 65%?"),
        QStringLiteral("q"), 0,
        [this] {
            m_questionOpen = false;
            changeTvgToAutoValue();
        },
        [this] {
            m_questionOpen = false;
            setDialogClosed();
        });
}

void AutoTvgDialogHandler::changeTvgToAutoValue()
{
    if (!m_root)
        return;
    ESTransducerSelectSetup *transducers = m_root->getSetupSetup()->getTransducerSelectSetup();
    const QString description = QStringLiteral("TVG %1 %").arg(m_recommendedTvg);
    // The check on the first transducer decides for both: either both are changed or neither is.
    if (!UnconfirmedChanges::instance()->refuses(transducers->getTransducerSetup1(), description)) {
        // Lives until the end of this block, so that it spans the writes to both transducers.
        const UnconfirmedChanges::OperatorChange change(description);
        for (EsTransducerSetup *transducer :
             {transducers->getTransducerSetup1(), transducers->getTransducerSetup2()}) {
            transducer->setTvgPercentage(m_recommendedTvg);
            transducer->serializeSingleProperty(QStringLiteral("TvgPercentage"));
        }
    }
    // Reached after a refusal too: the answer has been given, so the question ends and the setting
    // returns to 0 either way.
    destroyConnectionsToAutoFunctionsDialog();
    setDialogClosed();
}

void AutoTvgDialogHandler::destroyConnectionsToAutoFunctionsDialog()
{
    // Only our own question leaves the box; another part's stays.
    if (m_customDialog)
        m_customDialog->withdraw(this);
    // A question still waiting for the box is dropped together with one on show.
    m_retry.stop();
    m_questionOpen = false;
}

// Sets the switch back to 0 and serializes it, as openDialog does with 1.
void AutoTvgDialogHandler::setDialogClosed()
{
    if (!m_root)
        return;
    ESOtherSettings *other = m_root->getOtherSettings();
    other->setAutoTvgDialog(0);
    other->serializeSingleProperty(QLatin1String(kAutoTvgDialog));
}
