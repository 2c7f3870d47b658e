#pragma once

// The echo colour palettes of the screens and of print.
class EchoColourPalettes
{
public:
    EchoColourPalettes();
};
