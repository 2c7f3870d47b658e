#include "app/systemtyperestart.h"

#include "settings/settingsfilewriter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

RestartHooks &hooks()
{
    static RestartHooks current;
    return current;
}

// Ends the process as closing the main window does: the event loop returns
// the code, and the system's own shutdown ends every thread before the
// program returns. Leaving with std::exit would run the static destructors
// while those threads still run.
void endProcess(int code)
{
    if (QCoreApplication::instance()) {
        QCoreApplication::exit(code);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString &currentNetworkInterfaceName()
{
    static QString name;
    return name;
}

QStringList restartArguments(const QString &interfaceName)
{
    return {QStringLiteral("spec-net-interface"), interfaceName, QStringLiteral("load-msg"),
            QStringLiteral("Restarting application with new system type...")};
}

bool restartApplication(const QString &interfaceName)
{
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList arguments = restartArguments(interfaceName);
    qDebug().noquote() << QStringLiteral("Restart command: ") + quoted(program) + QLatin1Char(' ') + arguments.at(0)
                              + QLatin1Char(' ') + quoted(arguments.at(1)) + QLatin1Char(' ') + arguments.at(2)
                              + QLatin1Char(' ') + quoted(arguments.at(3));
    // The new copy reads the settings files as it starts.
    SettingsFileWriter::instance()->flushAll();
    // An argument list, so that no interface name can change what is run.
    const bool started = hooks().startDetached ? hooks().startDetached(program, arguments)
                                               : QProcess::startDetached(program, arguments);
    if (!started) {
        qDebug().noquote() << QStringLiteral("Restart failed: ") + program
                                  + QStringLiteral(" could not be started; the application keeps running");
        return false;
    }
    if (hooks().exit)
        hooks().exit(0);
    else
        endProcess(0);
    return true;
}

void setRestartHooks(const RestartHooks &newHooks)
{
    hooks() = newHooks;
}

int readSelectedSystemType()
{
    QFile file(QStringLiteral("Setup_Files/") + QStringLiteral("RQT_WX7_COMPACT_SYS_TYPE/")
               + QStringLiteral("CU_DisplaySysTypeSetup") + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 2;
    QTextStream stream(&file);
    QString word;
    stream >> word;
    if (word.contains(QLatin1String("RqtWx7SelectedSystemType=1"), Qt::CaseInsensitive))
        return 1;
    if (word.contains(QLatin1String("RqtWx7SelectedSystemType=3"), Qt::CaseInsensitive))
        return 3;
    return 2;
}
