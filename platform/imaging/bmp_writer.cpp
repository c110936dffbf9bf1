/*
 * Saves a surface as an uncompressed, bottom-up BMP. SaveBmp checks its arguments, and SaveSurface
 * sends the pixels on as they are or blits them into a temporary 24-bit copy first. WriteImage
 * then emits header, palette and rows. The file size and pixel offset go out as zero and are
 * filled in afterwards by seeking back, so the stream has to support seeking as well as writing.
 */
#include "platform/imaging/bmp_writer.h"

#include <cstring>
#include <vector>

#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

bool WriteAll(DataStream* stream, const void* bytes, size_t n) {
    // Zero bytes count as written without a call, which covers rows that need no padding.
    return n == 0 || stream->Write(bytes, 1, n) == int32_t(n);
}

bool WriteAt(DataStream* stream, int32_t at, uint32_t value, int32_t returnTo) {
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                        uint8_t(value >> 24)};
    return stream->Seek(at, SEEK_SET) == at && WriteAll(stream, bytes, 4) &&
           stream->Seek(returnTo, SEEK_SET) == returnTo;
}

// With these masks a little-endian host holds each pixel as blue, green, red, the order BMP
// stores, so rows can be written without conversion.
bool IsPlain24(const PixelFormat* f) {
    return f->bitsPerPixel == 24 && f->rMask == 0xff0000 && f->gMask == 0xff00 && f->bMask == 0xff;
}

bool WriteImage(const Surface* image, DataStream* stream) {
    if (!stream->seek || !stream->write) return false;
    const PixelFormat* f = image->format;
    const int32_t start = stream->Tell();
    if (start < 0) return false;

    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    Put32(header, 0);  // file size, patched below
    Put16(header, 0);
    Put16(header, 0);
    Put32(header, 0);  // pixel-data offset, patched below
    Put32(header, 40);
    Put32(header, uint32_t(image->w));
    Put32(header, uint32_t(image->h));
    Put16(header, 1);
    Put16(header, f->bitsPerPixel);
    Put32(header, 0);
    Put32(header, uint32_t(image->pitch) * uint32_t(image->h));
    Put32(header, 0);
    Put32(header, 0);
    Put32(header, f->palette ? uint32_t(f->palette->count) : 0);
    Put32(header, 0);
    if (f->palette) {
        for (int i = 0; i < f->palette->count; ++i) {
            const PaletteColor& c = f->palette->colors[i];
            header.insert(header.end(), {c.b, c.g, c.r, c.spare});
        }
    }
    if (!WriteAll(stream, header.data(), header.size())) return false;

    // Offsets are relative to start, so a BMP can begin in the middle of a stream. With 256
    // palette entries this is 14 + 40 + 1024 = 1078.
    int32_t offset = stream->Tell() - start;
    if (offset <= 0 || !WriteAt(stream, start + 10, uint32_t(offset), start + offset)) {
        return false;
    }
    const size_t rowBytes = size_t(image->w) * f->bytesPerPixel;
    // BMP rows are multiples of 4 bytes. A 24-bit row 5 pixels wide has 15 bytes and gets 1 more;
    // the outer remainder turns 4 into 0 for rows that already fit.
    const size_t padding = (4 - rowBytes % 4) % 4;
    const uint8_t zeros[4] = {0, 0, 0, 0};
    for (int y = image->h - 1; y >= 0; --y) {
        const uint8_t* row = image->pixels + size_t(y) * image->pitch;
        if (!WriteAll(stream, row, rowBytes) || !WriteAll(stream, zeros, padding)) return false;
    }
    int32_t size = stream->Tell() - start;
    return size > 0 && WriteAt(stream, start + 2, uint32_t(size), start + size);
}

bool SaveSurface(Surface* surface, DataStream* stream) {
    const PixelFormat* f = surface->format;
    // A palette surface of another depth is refused, not converted.
    if (f->palette) {
        return f->bitsPerPixel == 8 && WriteImage(surface, stream);
    }
    if (IsPlain24(f)) return WriteImage(surface, stream);
    Surface* copy = CreateSurface(surface->w, surface->h, 24, 0xff0000, 0xff00, 0xff, 0);
    if (!copy) return false;
    Rect at{0, 0, 0, 0};
    bool ok = BlitSurface(surface, nullptr, copy, &at) == 0 && WriteImage(copy, stream);
    FreeSurface(copy);
    return ok;
}

}  // namespace

int SaveBmp(Surface* surface, DataStream* stream, bool closeAfter) {
    bool ok = surface && surface->format && stream && SaveSurface(surface, stream);
    if (closeAfter && stream && stream->close) {
        // A failed close turns a finished write into a failure.
        if (stream->Close() != 0) ok = false;
    }
    return ok ? 0 : -1;
}
