#pragma once
#include <cstdint>

#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"

// Accepts JP2 files and raw codestreams of 8-bit RGB only, and always closes the stream (as
// the first-run conversion expects).
Surface* DecodeJpeg2000(DataStream* stream);

// The first-run conversion shows a file bar while a JPEG-2000 picture decodes. It installs
// these; the decoder sets the range to the picture's height and the position to each row.
// Null callbacks (the default) report nothing.
struct Jpeg2000Progress {
    void (*setRange)(int32_t rows) = nullptr;
    void (*setPosition)(int32_t row) = nullptr;
};
void SetJpeg2000Progress(const Jpeg2000Progress& progress);
