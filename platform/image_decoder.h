#pragma once
#include <cstdint>

#include "platform/datastream.h"
#include "platform/surface.h"

// Decoding of the game's art files into surfaces of the file's own depth. The format is
// chosen by the first bytes, never by the name. Every decoder returns a new surface or null;
// a damaged or truncated file never gives a half-decoded picture (a JPEG that simply ends
// early is the one exception: the missing rest decodes as the library fills it).

// Pictures larger than this, or with a side above MaxSurfaceSide, are refused before any
// pixel memory is taken. The game's largest art is the 800 x 600 screen; the bound keeps a
// lying header from asking for gigabytes.
constexpr int64_t kMaxDecodedPixels = int64_t(1) << 24;
bool DecodedSizeAcceptable(int64_t width, int64_t height);

// Picks the decoder from the signature at the stream's current position: "BM" for BMP, the
// PNG signature, a JPEG with a JFIF or Exif first segment; anything else goes to the
// JPEG-2000 decoder, which accepts only JP2 files and raw codestreams. With closeAfter the
// stream is closed whatever the outcome. A null stream gives null.
Surface* LoadImageFromStream(DataStream* stream, bool closeAfter);

// Each starts at the stream's current position and leaves the stream open, except
// DecodeJpeg2000, which always closes it (as the first-run conversion expects).
Surface* LoadBmp(DataStream* stream);
Surface* LoadPng(DataStream* stream);
Surface* LoadJpeg(DataStream* stream);
Surface* DecodeJpeg2000(DataStream* stream);

// Expands RLE8 (isRle8) or RLE4 pixel data into an 8-bit surface, starting at the bottom
// row. Runs and moves that leave the surface are dropped. 0 when the end-of-bitmap code
// was reached, 1 on a read failure or for a surface that is not 8-bit.
int DecodeBmpRle(Surface* surface, DataStream* stream, bool isRle8);

// Little-endian header fields; a short read gives 0 and sets *ok false when ok is given.
uint16_t ReadLe16(DataStream* stream, bool* ok = nullptr);
uint32_t ReadLe32(DataStream* stream, bool* ok = nullptr);

// The JPEG library here works in memory only and makes no temporary files, so this clean-up
// after each first-run picture has nothing to remove.
void RemoveJpegTempFiles();

// The first-run conversion shows a file bar while a JPEG-2000 picture decodes. It installs
// these; the decoder sets the range to the picture's height and the position to each row.
// Null callbacks (the default) report nothing.
struct Jpeg2000Progress {
    void (*setRange)(int32_t rows) = nullptr;
    void (*setPosition)(int32_t row) = nullptr;
};
void SetJpeg2000Progress(const Jpeg2000Progress& progress);
