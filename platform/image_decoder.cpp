/*
 * Chooses a decoder from the first ten bytes of a stream, then seeks back so that the decoder
 * starts at the signature. The size test and the little-endian readers are helpers for parsing
 * picture headers.
 */
#include "platform/image_decoder.h"

#include <png.h>

#include <cstring>

// Both sides are bounded before they are multiplied. 4096 x 4097 is 16781312 pixels, just over
// 2^24, and is refused.
bool DecodedSizeAcceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= MaxSurfaceSide && height <= MaxSurfaceSide &&
           width * height <= kMaxDecodedPixels;
}

// The flag is only ever cleared, so a caller can set it true once, read several fields and test it
// at the end.
uint16_t ReadLe16(DataStream* stream, bool* ok) {
    unsigned char bytes[2] = {0, 0};
    if (stream->Read(bytes, 1, 2) != 2) {
        if (ok) *ok = false;
        return 0;
    }
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

uint32_t ReadLe32(DataStream* stream, bool* ok) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (stream->Read(bytes, 1, 4) != 4) {
        if (ok) *ok = false;
        return 0;
    }
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}

Surface* LoadImageFromStream(DataStream* stream, bool closeAfter) {
    if (!stream) return nullptr;
    const int32_t start = stream->Tell();
    // Ten bytes reach the end of the JFIF or Exif tag, which stands at offset 6, after two markers
    // and a length.
    unsigned char head[10];
    std::memset(head, 0, sizeof head);
    // A short file simply leaves the rest of the head zero and fails the longer tests.
    if (start >= 0) stream->Read(head, 1, sizeof head);

    Surface* surface = nullptr;
    bool closed = false;
    if (start < 0) {
        // Nothing can be read from a stream without a file; the JPEG-2000 decoder would
        // only fail on it too.
    } else if (head[0] == 'B' && head[1] == 'M') {
        stream->Seek(start, SEEK_SET);
        surface = LoadBmp(stream);
    } else if (png_sig_cmp(head, 0, 4) == 0) {
        stream->Seek(start, SEEK_SET);
        surface = LoadPng(stream);
    } else if (head[0] == 0xFF && head[1] == 0xD8 &&
               (std::memcmp(head + 6, "JFIF", 4) == 0 || std::memcmp(head + 6, "Exif", 4) == 0)) {
        stream->Seek(start, SEEK_SET);
        surface = LoadJpeg(stream);
    } else {
        stream->Seek(start, SEEK_SET);
        surface = DecodeJpeg2000(stream);
        // Keeps the stream from being closed a second time below.
        closed = true;
    }
    if (closeAfter && !closed) stream->Close();
    return surface;
}
