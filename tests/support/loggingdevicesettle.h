#pragma once

class ESLoggingDeviceController;

// Lets the queued work of the controller and of its disk-space checker thread
// run out, so that its answers have arrived.
void settleLoggingDevice(ESLoggingDeviceController *controller);

class ESFileLogging;

// The same for the whole file logging, its raw data writer's thread too.
void settleFileLogging(ESFileLogging *logging);
