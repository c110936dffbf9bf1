/*
 * Decodes BMP pictures into surfaces: first the headers, then the colour masks or colour table,
 * then the pixels. LoadBmp checks the header fields before it creates the surface, and from then
 * on every failure frees the surface before returning null. Offsets in the file count from where
 * the stream stood at the call, so a picture may lie inside a larger stream. Rows come bottom
 * first, so decoding starts at the last row of the surface and works upwards.
 */
#include "platform/imaging/bmp_decoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/imaging/decode_support.h"

namespace {

uint8_t* RowOf(Surface* surface, int y) {
    return surface->pixels + size_t(y) * surface->pitch;
}

// Where the RLE expander writes next; pixels outside the surface are dropped.
struct RleCursor {
    Surface* surface;
    // x stays in 0..w and y in -1..h-1. At x == w or y == -1 the cursor rests outside the picture
    // and Put writes nothing.
    int x = 0;
    int y = 0;

    // A run that passes the right edge does not continue on the next row; x waits at w until an
    // end-of-line code resets it.
    void Put(uint8_t value) {
        if (x >= 0 && x < surface->w && y >= 0 && y < surface->h) RowOf(surface, y)[x] = value;
        if (x < surface->w) ++x;
    }
    // dy counts rows upwards in the picture, hence the subtraction. With w = 10 and x = 8, a dx of
    // 5 stops at 10.
    void Move(int dx, int dy) {
        x = std::min(x + dx, surface->w);
        y = std::max(y - dy, -1);
    }
};

bool ReadByte(DataStream* stream, uint8_t* value) {
    return stream->Read(value, 1, 1) == 1;
}

}  // namespace

// Reads pairs of bytes: a non-zero count repeats the byte after it, while a zero count makes that
// byte a code. Each round consumes at least two bytes, so the loop ends with 1 when the data runs
// out before the end-of-bitmap code. Pixels written by then stay in the surface, which LoadBmp
// frees in that case.
int DecodeBmpRle(Surface* surface, DataStream* stream, bool isRle8) {
    if (!surface || !surface->format || surface->format->bytesPerPixel != 1 || !surface->pixels) {
        return 1;
    }
    RleCursor cursor{surface, 0, surface->h - 1};
    for (;;) {
        uint8_t count;
        if (!ReadByte(stream, &count)) return 1;
        if (count > 0) {
            uint8_t value;
            if (!ReadByte(stream, &value)) return 1;
            for (int i = 0; i < count; ++i) {
                // An RLE4 byte holds two pixels that alternate, high half first: count 5 with 0x4A
                // gives 4, 10, 4, 10, 4.
                cursor.Put(isRle8 ? value : (i & 1) ? value & 0x0f : value >> 4);
            }
            continue;
        }
        uint8_t escape;
        if (!ReadByte(stream, &escape)) return 1;
        if (escape == 0) {
            cursor.x = 0;
            cursor.Move(0, 1);
        } else if (escape == 1) {
            return 0;
        } else if (escape == 2) {
            // Moves right and up; the pixels skipped over are not written.
            uint8_t dx, dy;
            if (!ReadByte(stream, &dx) || !ReadByte(stream, &dy)) return 1;
            cursor.Move(dx, dy);
        } else {
            // Codes from 3 up announce that many literal pixels. Five RLE4 pixels take 3 bytes, an
            // odd number, so a pad byte follows to keep the data on 16-bit boundaries. The code is
            // at most 255, so the array is large enough even for RLE8.
            const int bytes = isRle8 ? escape : (escape + 1) / 2;
            uint8_t run[255];
            if (stream->Read(run, 1, bytes) != bytes) return 1;
            for (int i = 0; i < escape; ++i) {
                cursor.Put(isRle8 ? run[i] : (i & 1) ? run[i / 2] & 0x0f : run[i / 2] >> 4);
            }
            if (bytes & 1) {
                uint8_t pad;
                if (!ReadByte(stream, &pad)) return 1;
            }
        }
    }
}

Surface* LoadBmp(DataStream* stream) {
    const int32_t start = stream->Tell();
    if (start < 0) return nullptr;
    char magic[2];
    if (stream->Read(magic, 1, 2) != 2 || magic[0] != 'B' || magic[1] != 'M') return nullptr;

    bool ok = true;
    ReadLe32(stream, &ok);  // file size, not trusted
    ReadLe16(stream, &ok);
    ReadLe16(stream, &ok);
    const uint32_t dataOffset = ReadLe32(stream, &ok);
    const uint32_t headerSize = ReadLe32(stream, &ok);

    // The info header sizes the format knows; anything else is a damaged header, whose
    // colour table and pixels would be read from the wrong place.
    const bool coreHeader = headerSize == 12;
    const bool os2Short = headerSize == 16;
    if (!ok || (!coreHeader && !os2Short && headerSize != 40 && headerSize != 52 &&
                headerSize != 56 && headerSize != 64 && headerSize != 108 && headerSize != 124)) {
        return nullptr;
    }
    // 14 is the size of the file header, so the pixels must not begin inside the headers. The
    // colour table code relies on this, as it keeps the room for the table from being negative.
    if (uint64_t(dataOffset) < 14 + uint64_t(headerSize)) return nullptr;

    int64_t width, height;
    uint16_t bitCount;
    uint32_t compression = 0, coloursUsed = 0;
    if (coreHeader) {
        width = ReadLe16(stream, &ok);
        height = ReadLe16(stream, &ok);
        ReadLe16(stream, &ok);  // layers
        bitCount = ReadLe16(stream, &ok);
    } else {
        // Signed here, unlike the 16-bit fields of the core header, so a top-down picture shows up
        // with a negative height.
        width = int32_t(ReadLe32(stream, &ok));
        height = int32_t(ReadLe32(stream, &ok));
        ReadLe16(stream, &ok);  // layers
        bitCount = ReadLe16(stream, &ok);
        if (!os2Short) {
            compression = ReadLe32(stream, &ok);
            for (int i = 0; i < 3; ++i) ReadLe32(stream, &ok);  // image size, resolution
            coloursUsed = ReadLe32(stream, &ok);
            ReadLe32(stream, &ok);  // important colours
        }
    }
    if (!ok) return nullptr;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 15 && bitCount != 16 &&
        bitCount != 24 && bitCount != 32) {
        return nullptr;
    }
    // Top-down (negative height) and empty pictures are not game art.
    if (!DecodedSizeAcceptable(width, height)) return nullptr;

    // 1-bit and 4-bit pixels are widened to one byte each, so these pictures also end up in an
    // 8-bit surface.
    const bool expand = bitCount == 1 || bitCount == 4;
    const int surfaceBits = expand ? 8 : bitCount;
    const bool rle = compression == 1 || compression == 2;
    if (rle && surfaceBits != 8) return nullptr;

    uint32_t rMask = 0, gMask = 0, bMask = 0;
    if (bitCount == 15 || bitCount == 16 || bitCount == 32) {
        // Masks are read when compression is set or when there is a gap between header and pixels.
        // A 16-bit file with compression 0, a 40-byte header and pixels at 54 gets the 5-5-5 masks
        // below; with pixels at 66, the 12 bytes between are read as three masks.
        if (compression != 0 || uint64_t(dataOffset) != uint64_t(headerSize) + 14) {
            rMask = ReadLe32(stream, &ok);
            gMask = ReadLe32(stream, &ok);
            bMask = ReadLe32(stream, &ok);
            if (!ok || (rMask | gMask | bMask) == 0 ||
                !ChannelMasksValid(bitCount, rMask, gMask, bMask, 0))
                return nullptr;
        } else if (bitCount == 32) {
            rMask = 0xff0000, gMask = 0xff00, bMask = 0xff;
        } else {
            rMask = 0x7c00, gMask = 0x3e0, bMask = 0x1f;
        }
    } else if (bitCount == 24) {
        rMask = 0xff0000, gMask = 0xff00, bMask = 0xff;
    }

    Surface* surface = CreateSurface(int(width), int(height), surfaceBits, rMask, gMask, bMask, 0);
    if (!surface) return nullptr;

    Palette* palette = surface->format->palette;
    if (palette) {
        // The colour table follows the info header, whatever its size: as many entries as
        // the file says it uses (all 2^bits when it says 0, never more), and no further than
        // where the pixels begin. A table that cannot be read whole refuses the file.
        const uint32_t most = 1u << bitCount;
        const int entrySize = coreHeader ? 3 : 4;
        const int64_t tableStart = int64_t(start) + 14 + headerSize;
        // For a 4-bit picture with a 40-byte header and pixels at 94, there is room for (94 - 54)
        // / 4 = 10 entries, so 10 are read although 16 are possible.
        const int64_t room = (int64_t(start) + dataOffset - tableStart) / entrySize;
        const int64_t entries =
            std::min<int64_t>(coloursUsed == 0 ? most : std::min(coloursUsed, most), room);
        std::vector<uint8_t> table(size_t(std::max<int64_t>(entries, 0)) * entrySize);
        // An empty table also refuses the file, as when the pixels begin directly after the
        // header.
        if (entries <= 0 || tableStart > std::numeric_limits<int32_t>::max() ||
            stream->Seek(int32_t(tableStart), SEEK_SET) != tableStart ||
            stream->Read(table.data(), 1, int32_t(table.size())) != int32_t(table.size())) {
            FreeSurface(surface);
            return nullptr;
        }
        // Entries are stored blue first. Palette slots beyond the file's table keep what
        // CreateSurface gave them.
        for (int i = 0; i < entries && i < palette->count; ++i) {
            const uint8_t* entry = &table[size_t(i) * entrySize];
            palette->colors[i].b = entry[0];
            palette->colors[i].g = entry[1];
            palette->colors[i].r = entry[2];
            palette->colors[i].spare = coreHeader ? 0 : entry[3];
        }
    }

    const int64_t pixelStart = int64_t(start) + dataOffset;
    // Seek is given a 32-bit offset, so a larger position is refused before the cast could change
    // it.
    if (pixelStart > std::numeric_limits<int32_t>::max() ||
        stream->Seek(int32_t(pixelStart), SEEK_SET) != pixelStart) {
        FreeSurface(surface);
        return nullptr;
    }

    if (rle) {
        // Compression 1 is RLE8 and 2 is RLE4.
        if (DecodeBmpRle(surface, stream, compression == 1) != 0) {
            FreeSurface(surface);
            return nullptr;
        }
        return surface;
    }

    const int w = surface->w;
    if (expand) {
        // Rows in the file are padded to four bytes: ten 1-bit pixels take 2 bytes and five 4-bit
        // pixels take 3, and both are padded to 4. Only the packed bytes must be present. The
        // result of the skip over the padding is not looked at, so a file that ends right after
        // its last pixels still loads.
        const size_t packed = bitCount == 1 ? (size_t(w) + 7) / 8 : (size_t(w) + 1) / 2;
        const size_t padded = (packed + 3) & ~size_t(3);
        std::vector<uint8_t> row(padded);
        const int perByte = 8 / bitCount;
        for (int y = surface->h - 1; y >= 0; --y) {
            if (stream->Read(row.data(), 1, packed) != int32_t(packed)) {
                FreeSurface(surface);
                return nullptr;
            }
            stream->Seek(int32_t(padded - packed), SEEK_CUR);
            uint8_t* out = RowOf(surface, y);
            for (int x = 0; x < w; ++x) {
                uint8_t byte = row[size_t(x / perByte)];
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 gives a shift of 4
                // and x = 3 gives 0; at 1 bit, x = 0 gives 7.
                const int shift = 8 - bitCount * (x % perByte + 1);
                out[x] = uint8_t((byte >> shift) & ((1 << bitCount) - 1));
            }
        }
        return surface;
    }

    // Rows go straight into the surface with their padding, which depends on pitch being equal to
    // the file's row length rounded up to four bytes. Five 24-bit pixels take 15 bytes in a row of
    // 16.
    for (int y = surface->h - 1; y >= 0; --y) {
        if (stream->Read(RowOf(surface, y), 1, surface->pitch) != int32_t(surface->pitch)) {
            FreeSurface(surface);
            return nullptr;
        }
    }
    return surface;
}
