#include "platform/imaging/image_decoder.h"

#include <png.h>

#include <cstring>

#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/jp2_decoder.h"
#include "platform/imaging/jpeg_decoder.h"
#include "platform/imaging/png_decoder.h"

Surface* LoadImageFromStream(DataStream* stream, bool closeAfter) {
    if (!stream) return nullptr;
    const int32_t start = stream->Tell();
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
        closed = true;
    }
    if (closeAfter && !closed) stream->Close();
    return surface;
}
