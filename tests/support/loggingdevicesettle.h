#pragma once

class ESLoggingDeviceController;

// Lets the queued work of the controller and of its disk-space checker thread
// run out, so that its answers have arrived.
void settleLoggingDevice(ESLoggingDeviceController *controller);
