#include "widgets/customdialogmanager.h"

#include "widgets/customdialog.h"

CustomDialogManager::CustomDialogManager(QObject *parent)
    : QObject(parent)
{
}

void CustomDialogManager::showRequest(CustomDialog *dialog, const CustomDialogRequest &request)
{
    if (!dialog)
        return;
    // Asking first lets a request of ours that is still open run its own Cancel
    // action before the new actions are taken over.
    const bool shown = dialog->ask(
        this, request.text, request.iconId, request.lockMs, [this] { okClicked(); }, [this] { cancelClicked(); });
    if (!shown)
        return;
    m_dialog = dialog;
    m_okAction = request.okAction;
    m_cancelAction = request.cancelAction;
    m_text = request.text;
    m_iconId = request.iconId;
    m_lockMs = request.lockMs;
}

void CustomDialogManager::okClicked()
{
    const std::function<void()> action = m_okAction;
    reset();
    if (action)
        action();
}

void CustomDialogManager::cancelClicked()
{
    const std::function<void()> action = m_cancelAction;
    reset();
    if (action)
        action();
}

void CustomDialogManager::reset()
{
    m_dialog.clear();
    m_okAction = nullptr;
    m_cancelAction = nullptr;
    m_text.clear();
    m_iconId.clear();
    m_lockMs = 0;
}
