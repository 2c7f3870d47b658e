/*
 * Saves the current and the storage controllers' application directory, points both at a temporary
 * folder, and puts them back on destruction.
 */
#include "support/testworkdir.h"

#include "devices/esstoragedevicecontroller.h"

TestWorkDir::TestWorkDir()
    : m_previous(QDir::currentPath())
    , m_previousDevice(ESStorageDeviceController::applicationDirectoryOfNewControllers())
{
    if (!m_dir.isValid())
        return;
    QDir::setCurrent(m_dir.path());
    ESStorageDeviceController::setApplicationDirectoryOfNewControllers(m_dir.path());
}

TestWorkDir::~TestWorkDir()
{
    // Leaves the folder before m_dir, destroyed after this body, removes it.
    QDir::setCurrent(m_previous);
    ESStorageDeviceController::setApplicationDirectoryOfNewControllers(m_previousDevice);
}
