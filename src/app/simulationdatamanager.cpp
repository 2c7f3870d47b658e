/*
 * Drives a set of recorded streams from one timer: each timeout makes every live stream either
 * read or flush, depending on the mode the manager passes to all of them. addFile registers a
 * stream and ties its end-of-file signal back to setReading, which is how playback loops. The
 * names run parallel to the guarded pointers, so a stream deleted elsewhere leaves a null entry
 * that the loops pass over.
 */
#include "simulationdatamanager.h"

#include "simulationdatafile.h"

SimulationDataManager *SimulationDataManager::getInstance()
{
    static SimulationDataManager *const manager = new SimulationDataManager;
    return manager;
}

SimulationDataManager::SimulationDataManager(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(defaultTickMs);
    connect(&m_timer, &QTimer::timeout, this, &SimulationDataManager::readWriteTimerTimeout);
    m_timer.start();
}

SimulationDataManager::~SimulationDataManager()
{
    m_timer.stop();
    for (const QPointer<SimulationDataFile> &file : qAsConst(m_files))
        delete file.data();
}

void SimulationDataManager::readWriteTimerTimeout()
{
    if (!m_active) {
        m_timer.stop();
        return;
    }
    // Loops over a copy, so a stream registered while data is being played cannot upset the
    // iteration.
    const QList<QPointer<SimulationDataFile>> files = m_files;
    for (const QPointer<SimulationDataFile> &file : files) {
        if (!file)
            continue;
        if (m_reading)
            file->readData();
        else
            file->flush();
    }
}

void SimulationDataManager::setReading(bool reading)
{
    for (const QPointer<SimulationDataFile> &file : qAsConst(m_files)) {
        if (file)
            file->setReading(reading);
    }
    m_reading = reading;
}

void SimulationDataManager::setActive(bool active)
{
    for (const QPointer<SimulationDataFile> &file : qAsConst(m_files)) {
        if (file)
            file->setActive(active);
    }
    m_active = active;
}

SimulationDataFile *SimulationDataManager::addFile(const QString &name, bool binary, bool textList, int tag,
                                                   QObject *parent)
{
    auto *file = new SimulationDataFile(name, binary, textList, tag, parent);
    m_files.append(file);
    m_fileNames.append(name);
    connect(file, &SimulationDataFile::endOfFileReached, this, [this]() {
        if (m_reading)
            setReading(true);
    }, Qt::DirectConnection);
    // Puts the manager and all its streams into playback, so recording has to be chosen after the
    // last registration.
    setReading(true);
    return file;
}

SimulationDataFile *SimulationDataManager::getFile(const QString &name) const
{
    const int index = m_fileNames.indexOf(name);
    return index < 0 ? nullptr : m_files.at(index).data();
}
