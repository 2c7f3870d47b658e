/*
 * Installs a Qt message handler that appends to one mutex-guarded list shared by the whole
 * process, and puts the earlier handler back on destruction.
 */
#include "support/messagecapture.h"

#include <QMutex>

namespace {
QMutex g_mutex;
QStringList g_messages;
}

MessageCapture::MessageCapture()
{
    // Emptied before the handler goes in, so nothing an earlier capture gathered is counted here.
    clear();
    m_previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
}

void MessageCapture::handler(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    QMutexLocker lock(&g_mutex);
    g_messages.append(msg);
}

QStringList MessageCapture::messages() const
{
    QMutexLocker lock(&g_mutex);
    return g_messages;
}

int MessageCapture::count(const QString &fragment) const
{
    QMutexLocker lock(&g_mutex);
    int n = 0;
    for (const QString &m : qAsConst(g_messages))
        n += m.contains(fragment) ? 1 : 0;
    return n;
}

void MessageCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    g_messages.clear();
}
