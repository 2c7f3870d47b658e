#pragma once

#include <QDir>
#include <QTemporaryDir>

// Makes a fresh temporary directory the working directory for the lifetime of
// the object, and the folder a system built meanwhile logs to (which is
// otherwise the program's own), so settings files and logs of one test never
// meet another's.
class TestWorkDir
{
public:
    TestWorkDir();
    ~TestWorkDir();
    TestWorkDir(const TestWorkDir &) = delete;
    TestWorkDir &operator=(const TestWorkDir &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QString m_previous;
    QString m_previousDevice;
    QTemporaryDir m_dir;
};
