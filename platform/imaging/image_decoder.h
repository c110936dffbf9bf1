#pragma once
#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"

// Decoding of the game's art files into surfaces of the file's own depth. The format is
// chosen by the first bytes, never by the name. Every decoder returns a new surface or null;
// a damaged or truncated file never gives a half-decoded picture (a JPEG that simply ends
// early is the one exception: the missing rest decodes as the library fills it).

// Picks the decoder from the signature at the stream's current position: "BM" for BMP, the
// PNG signature, a JPEG with a JFIF or Exif first segment; anything else goes to the
// JPEG-2000 decoder, which accepts only JP2 files and raw codestreams. With closeAfter the
// stream is closed whatever the outcome. A null stream gives null.
Surface* LoadImageFromStream(DataStream* stream, bool closeAfter);
