/*
 * Serves three requests that arrive as property changes of the options setup: save the setup under
 * a tag, load it back, and list the saved sets. Each handler ignores the idle value, puts its
 * property back to idle and only then does the work, if the device is present. A set is a folder
 * named by its tag below the device's path and the folder suffix. setDevice() fixes these paths,
 * while the storage controller's signal keeps the presence up to date.
 */
#include "settings/setupfilecontroller.h"

#include "app/ratelimitedlog.h"
#include "devices/esstoragedevicecontroller.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "net450/receivedtext.h"
#include "settings/explicitwrite.h"

#include <QRegularExpression>

namespace {
// Stands in both tag properties while nothing is requested. It would also pass isAcceptableTag(),
// so the handlers must test for it first, or idle would be taken for a set named "_".
const QString IdleTag = QStringLiteral("_");
}

SetupFileController::SetupFileController(ESStorageDeviceController *storage, enum_LogToDevice device,
                                         const QString &folder_suffix, QObject *parent)
    : QObject(parent)
    , storageController(storage)
    , folderSuffix(folder_suffix)
{
    // Uses storageController and folderSuffix, so both must be set by now.
    setDevice(device);
    // Each set is a folder, so plain files beside them stay out of the list.
    folderView.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    folderView.setSorting(QDir::Name | QDir::IgnoreCase);
    setupRoot = ESDataClass::getInstance()->getESSetup();
    optionsSetup = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();

    connect(storageController, &ESStorageDeviceController::esDevicePresenceChanged, this,
            &SetupFileController::setDevicePresenceInfo);
    // Each runs after the write that asked for it has returned. A complete
    // setup or a file that still holds a request asks for nothing.
    ExplicitWrite::connectCommand(
        optionsSetup, &ESOptionsSetup::SetupSaveChanged, this, [this](const QString &tag) { saveJbSetups(tag); },
        true);
    ExplicitWrite::connectCommand(
        optionsSetup, &ESOptionsSetup::SetupRestoreChanged, this, [this](const QString &tag) { loadJbSetups(tag); },
        true);
    ExplicitWrite::connectCommand(
        optionsSetup, &ESOptionsSetup::RequestAvailableSetupsListChanged, this,
        [this](int request) { processRequestForAvailableSetups(request); }, true);
}

void SetupFileController::setDevice(enum_LogToDevice device)
{
    this->device = device;
    deviceRoot = storageController->getDevicePath(device);
    devicePresent = storageController->isDevicePresent(device);
    // Joined as plain text, as is the tag later, so the suffix must end in "/". Without it
    // "/m/sets" and "A1" would give "/m/setsA1", which folderOfTag() refuses.
    savedSetsFolder = deviceRoot + folderSuffix;
    folderView.setPath(savedSetsFolder);
}

void SetupFileController::setDevicePresenceInfo(enum_LogToDevice dev, bool is_present)
{
    // The signal names its device; changes of other devices must not alter the flag.
    if (dev == device)
        devicePresent = is_present;
}

bool SetupFileController::isAcceptableTag(const QString &tag)
{
    // Dots, slashes and spaces are not in the class, so ".." cannot pass, nor can an empty tag or
    // one of 21 characters. \z, unlike $, does not let a final newline through.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9\\[\\]^_`]{1,20}\\z"));
    return pattern.match(tag).hasMatch();
}

// Gives the set's folder with a trailing slash, or an empty string for a refused tag, which
// callers must check before using it as a path. The trigger serves only the log.
QString SetupFileController::folderOfTag(const QString &tag, const char *trigger) const
{
    const QString base = QDir::cleanPath(savedSetsFolder);
    const QString folder = QDir::cleanPath(savedSetsFolder + tag);
    // The second test compares cleaned paths: the result must lie below the sets folder, whatever
    // the pattern lets through.
    if (!isAcceptableTag(tag) || !folder.startsWith(base + QLatin1Char('/'))) {
        RateLimitedLog::instance()->report(QStringLiteral("Setup set tag refused"), QLatin1String(trigger),
                                           QStringLiteral("Setup set tag refused: ") + ReceivedText::excerpt(tag));
        return QString();
    }
    return folder + QLatin1Char('/');
}

void SetupFileController::saveJbSetups(QString tag)
{
    if (tag == IdleTag)
        return;
    // Done before the checks, so a refused tag or a missing device also leaves the property idle.
    // The tag is a copy, so the reset does not change it.
    resetSetupSave();
    const QString folder = folderOfTag(tag, "SetupSave");
    if (folder.isEmpty() || !devicePresent)
        return;
    // mkpath also succeeds for an existing folder, so saving under a used tag writes into the same
    // set.
    if (QDir().mkpath(folder))
        setupRoot->writeAllChildrenToFiles(folder);
}

void SetupFileController::loadJbSetups(QString tag)
{
    if (tag == IdleTag)
        return;
    resetSetupRestore();
    const QString folder = folderOfTag(tag, "SetupRestore");
    if (folder.isEmpty() || !devicePresent)
        return;
    // Reading comes first, so that what is sent and stored below are the loaded values.
    setupRoot->readAllChildrenFromFiles(folder, ESDataClass::getInstance()->getSetupExclusionsExceptIO());
    setupRoot->serializeAndSend(QStringList());
    // Kept over a restart like any other changed setting.
    setupRoot->writeAllToFiles();
}

void SetupFileController::processRequestForAvailableSetups(int request)
{
    if (request == 0)
        return;
    RateLimitedLog::instance()->report(QStringLiteral("Setup list request"), QString(),
                                       QStringLiteral("request received"));
    resetRequestAvailableSetupsList();

    // QDir keeps its listing, so without this, sets saved since the last request could be missing.
    folderView.refresh();
    // "?" separates the names and, alone, means that there are none: sets A and B give "A?B",
    // while a missing device, a missing folder or an empty one gives "?". No acceptable tag
    // contains it.
    QString answer = QStringLiteral("?");
    if (devicePresent && folderView.exists()) {
        const QString names = folderView.entryList().join(QLatin1Char('?'));
        if (!names.isEmpty())
            answer = names;
    }
    if (optionsSetup->getAvailableSetupsList() != answer)
        optionsSetup->setAvailableSetupsList(answer);
    // Sent even if the list is unchanged, so each request gets an answer.
    optionsSetup->serializeSingleProperty(QStringLiteral("AvailableSetupsList"));
}

void SetupFileController::resetSetupSave()
{
    if (optionsSetup->getSetupSave() != IdleTag)
        optionsSetup->setSetupSave(IdleTag);
    // Sent even if the property was idle already, so the other side sees the request taken.
    optionsSetup->serializeSingleProperty(QStringLiteral("SetupSave"));
    // Stored as well, so the settings file does not keep a request that has been taken.
    optionsSetup->saveToFile();
}

void SetupFileController::resetSetupRestore()
{
    if (optionsSetup->getSetupRestore() != IdleTag)
        optionsSetup->setSetupRestore(IdleTag);
    optionsSetup->serializeSingleProperty(QStringLiteral("SetupRestore"));
    optionsSetup->saveToFile();
}

void SetupFileController::resetRequestAvailableSetupsList()
{
    // This request is a number, with 0 as its idle value instead of a tag.
    if (optionsSetup->getRequestAvailableSetupsList() != 0)
        optionsSetup->setRequestAvailableSetupsList(0);
    optionsSetup->serializeSingleProperty(QStringLiteral("RequestAvailableSetupsList"));
    optionsSetup->saveToFile();
}
