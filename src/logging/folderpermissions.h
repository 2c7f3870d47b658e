#pragma once

#include <QString>

// Folders made for logs and archives are opened to the group (rwxrwxr-x), so
// the service tools of the unit can clean them.
namespace FolderPermissions {

// Returns false, with a debug line naming the folder, when the permissions
// cannot be set.
bool applyLoggingFolderPermissions(const QString &folder);

} // namespace FolderPermissions
