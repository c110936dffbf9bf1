/*
 * Bounds picture sizes and assembles little-endian integers byte by byte, so the results don't
 * depend on the host's byte order.
 */
#include "platform/imaging/decode_support.h"

#include "platform/graphics/surface.h"

bool DecodedSizeAcceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide &&
           width * height <= kMaxDecodedPixels;
}

uint16_t ReadLe16(DataStream* stream, bool* ok) {
    // The flag is only ever cleared, so one flag set true beforehand can cover a series of reads.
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
