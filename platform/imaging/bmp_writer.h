#pragma once
#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"

// Writes the surface as a BMP file: 8-bit palette surfaces as they are, all others as
// 24-bit. Returns 0 when the whole file was written, -1 otherwise. Closes the stream when
// closeAfter is set, whatever happened.
[[nodiscard]] int SaveBmp(Surface* surface, DataStream* stream, bool closeAfter);
