#pragma once
#include <cstdint>

#include "platform/data/datastream.h"

// What every decoder shares: the size cap applied before any pixel memory is taken, and the
// little-endian header readers.

// Pictures larger than this, or with a side above kMaxSurfaceSide, are refused before any
// pixel memory is taken. The game's largest art is the 800 x 600 screen; the bound keeps a
// lying header from asking for gigabytes.
constexpr int64_t kMaxDecodedPixels = int64_t(1) << 24;
bool DecodedSizeAcceptable(int64_t width, int64_t height);

// Little-endian header fields; a short read gives 0 and sets *ok false when ok is given.
uint16_t ReadLe16(DataStream* stream, bool* ok = nullptr);
uint32_t ReadLe32(DataStream* stream, bool* ok = nullptr);
