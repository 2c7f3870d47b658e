#pragma once

#include <QMetaType>

// Printer choice of the junction-box print settings; this system's list holds
// only the software printer, the receipt printer is choice 5 of a longer list.
enum enum_Printer : int { Printer_SW = 0, Printer_EpsonLine = 5 };

// Printing switch of the junction-box print settings.
enum enum_PrintingOnOff : int { PrintingOnOff_ON = 0, PrintingOnOff_off = 1 };

Q_DECLARE_METATYPE(enum_Printer)
Q_DECLARE_METATYPE(enum_PrintingOnOff)
