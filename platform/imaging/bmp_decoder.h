#pragma once
#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"

// Starts at the stream's current position and leaves the stream open.
Surface* LoadBmp(DataStream* stream);

// Expands RLE8 (isRle8) or RLE4 pixel data into an 8-bit surface, starting at the bottom
// row. Runs and moves that leave the surface are dropped. 0 when the end-of-bitmap code
// was reached, 1 on a read failure or for a surface that is not 8-bit.
int DecodeBmpRle(Surface* surface, DataStream* stream, bool isRle8);
