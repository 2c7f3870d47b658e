/*
 * Starts the program, handing run the start time, the arguments and a factory for the KvdSystem.
 */
#include "app/kvdsystem.h"
#include "app/programentry.h"

#include <QApplication>
#include <QTime>

#include <memory>

int main(int argc, char *argv[])
{
    // Taken before QApplication is built, so that its construction counts too.
    const qint64 start = ProgramEntry::msecsSinceMidnight(QTime::currentTime());
    QApplication application(argc, argv);
    return ProgramEntry::run(start, argc, argv, [] { return std::make_unique<KvdSystem>(); });
}
