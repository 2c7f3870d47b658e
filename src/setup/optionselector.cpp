/*
 * Fills the shared chooser with a list of names, shows it and passes a picked name on as
 * optionSelectedSig. A dialog has to be set before openDialog, which connects the chooser's
 * valueChanged; the chooser's closed signal undoes that connection, so picks made for another user
 * of it are not reported here.
 */
#include "setup/optionselector.h"

#include "screens/basescreen.h"
#include "widgets/setuplongpressscreen.h"

OptionSelector::OptionSelector(QObject *parent) : QObject(parent)
{
}

void OptionSelector::setDialog(QWidget *dialog)
{
    // Drops each connection from the previous dialog to this object, so a replaced chooser can no
    // longer report here.
    if (m_dialog)
        disconnect(m_dialog, nullptr, this, nullptr);
    m_dialog = dialog;
    if (dialog)
        connect(dialog, SIGNAL(closed()), this, SLOT(destroyConnectionsToDialog()), Qt::UniqueConnection);
}

void OptionSelector::setDialog(QWidget *dialog, const QString &title)
{
    setDialog(dialog);
    setTitle(title);
}

void OptionSelector::openDialog(QStringList options)
{
    auto *chooser = qobject_cast<SetupLongPressScreen *>(m_dialog.data());
    if (!chooser)
        return;
    // Unique connections keep one report per pick even when the list is opened twice without a
    // close between.
    createConnectionsToDialog();
    chooser->setOptions(options, QString());
    chooser->setTitle(m_title);
    chooser->setAutoButtonVisible(false);
    chooser->show();
    chooser->raise();
    if (auto *window = qobject_cast<BaseScreen *>(chooser->window()))
        window->raiseBrightnessWidget();
}

void OptionSelector::createConnectionsToDialog()
{
    if (m_dialog)
        connect(m_dialog, SIGNAL(valueChanged(QString)), this, SLOT(optionSelected(QString)), Qt::UniqueConnection);
}

void OptionSelector::destroyConnectionsToDialog()
{
    if (m_dialog)
        disconnect(m_dialog, SIGNAL(valueChanged(QString)), this, SLOT(optionSelected(QString)));
}

void OptionSelector::optionSelected(QString option)
{
    emit optionSelectedSig(option);
}
