#pragma once

class QObject;

// How many connections join signal of sender to slot of receiver (SIGNAL()
// and SLOT() strings). disconnect only answers whether one existed, so each is
// counted by taking it away and then put back.
int connectionCount(QObject *sender, const char *signal, QObject *receiver, const char *slot);
