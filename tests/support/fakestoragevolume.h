#pragma once

#include "logging/diskspacechecker.h"

#include <QMutex>
#include <QStringList>

#include <memory>

// A storage volume with free bytes chosen by the test; remembers which paths
// were asked for. Safe to ask from the checker's thread.
class FakeStorageVolume
{
public:
    explicit FakeStorageVolume(qint64 bytesAvailable = 0, bool ready = true);

    void setBytesAvailable(qint64 bytes);
    void setReady(bool ready);
    void setReadOnly(bool readOnly);
    // Which volume it is, as another one put in its place tells.
    void setId(const QString &id);
    QStringList askedPaths() const;
    StorageVolumeProvider provider() const;

private:
    struct State
    {
        mutable QMutex mutex;
        qint64 bytesAvailable = 0;
        bool ready = true;
        bool readOnly = false;
        QString id;
        QStringList asked;
    };
    std::shared_ptr<State> m_state;
};

// Creates (or extends) a file of the given apparent size without writing its
// bytes, so budgets of megabytes cost no disk.
bool makeSparseFile(const QString &path, qint64 size);
