/*
 * Runs an action and returns the C string it throws, decoded as Latin-1; exceptions of other types
 * pass through.
 */
#include "support/throwntext.h"

QString thrownText(const std::function<void()> &action)
{
    try {
        action();
    } catch (const char *text) {
        return QString::fromLatin1(text);
    }
    return QString();
}
