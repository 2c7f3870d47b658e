#include "echogram/echocolourpalettes.h"

EchoColourPalettes::EchoColourPalettes() = default;
