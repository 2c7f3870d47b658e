#pragma once

#include "echogram/multiplees_transducersbuffer.h"
#include "instrument/esdataclass.h"
#include "presentation/esdatainfoclass.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

enum class DataInfo { Built, NotBuilt };

// Once per benchmark program: a widget application offscreen, a working
// directory of its own, no debug text, and an echo store that takes columns
// only from the benchmark, on the benchmark's clock.
inline void ensureEchoStoreApplication(const char *name, DataInfo dataInfo, std::function<qint64()> clock)
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    static int argc = 1;
    static QByteArray programName(name);
    static char *argv[] = {programName.data(), nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    static QTemporaryDir workDir;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QDir::setCurrent(workDir.path());
    if (dataInfo == DataInfo::Built)
        ESDataInfoClass::getInstance();
    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    const QList<QTimer *> timers = store->findChildren<QTimer *>();
    for (QTimer *timer : timers)
        timer->stop();
    store->setElapsedClock(std::move(clock));
}
