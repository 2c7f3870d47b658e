#pragma once

#include <QMetaType>

// The removable devices that the storage detection watches.
enum class StorageDevice { USB = 0, SD = 1 };

Q_DECLARE_METATYPE(StorageDevice)
