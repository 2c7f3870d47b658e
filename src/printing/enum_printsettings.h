#pragma once

// The choices of the junction box's print settings PrintChannel and PrintEchoMarks.
enum enum_PrintChannel { Channel_1 = 0, Channel_2 = 1, Primary_Ch = 2, Both_Ch = 3 };
enum enum_PrintEchoMarks { Echogram = 0, Marks = 1, Both = 2 };
