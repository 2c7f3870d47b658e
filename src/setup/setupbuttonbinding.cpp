/*
 * Finds the setting buttons of a form by object name and hands each to the property info that its
 * name parts select.
 */
#include "setup/setupbuttonbinding.h"

#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

int bindSetupButtons(QWidget *root)
{
    if (!root)
        return 0;
    static const QRegularExpression settingButton(QStringLiteral("((es)|(ls))_st_"));
    ESDataInfoClass *infos = ESDataInfoClass::getInstance();
    int bound = 0;
    const QList<QPushButton *> buttons = root->findChildren<QPushButton *>(settingButton);
    for (QPushButton *button : buttons) {
        // "es_st_Depth_TH35" splits into "es", "st", "Depth" and "TH35"; parts 0, 2 and 3 give
        // tree, property and settings object, and further parts are ignored.
        const QStringList parts = button->objectName().split(QLatin1Char('_'));
        // "es_st_Depth" names no settings object; reading past it would run off the name.
        if (parts.size() < 4)
            continue;
        SetupPropertyInfo *info = infos->getSetupPropertyInfo(parts.at(0), parts.at(2), parts.at(3));
        if (!info)
            continue;
        info->setButton(button);
        ++bound;
    }
    return bound;
}
