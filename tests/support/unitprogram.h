#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// The built program started as a separate process on lo, offscreen, in a
// temporary folder of its own; its debug output is collected.
class UnitProgram : public QObject
{
    Q_OBJECT

public:
    explicit UnitProgram(QObject *parent = nullptr);
    ~UnitProgram() override;

    // Starts the program and waits until its event loop runs ("Main total: ").
    bool start(const QString &program, QString *why);
    // The same with a copy of the program in the temporary folder: a unit
    // whose storage is the program's own folder logs there too.
    bool startCopy(const QString &program, QString *why);
    QString output() const { return QString::fromLocal8Bit(m_output); }
    // The program's working folder; what is put there before the start it finds.
    QString folder() const { return m_dir.path(); }

    // Waits for a condition while the event loop runs; the program is another
    // process, which a busy machine can hold up for seconds.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
};
