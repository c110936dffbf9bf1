/*
 * Decodes JPEG-2000 pictures with OpenJPEG into 32-bit surfaces. DecodeJpeg2000 recognises the
 * container from its first bytes, has SizeSegmentUsable check the raw size fields, and only then
 * builds the library's stream and codec. The callbacks translate the library's reads, skips and
 * seeks into DataStream calls, and DecodeEveryTile copies each tile into place. Closing passes
 * from the function itself to the library stream once that stream owns the Jp2Stream. Progress
 * goes through one handler shared by the whole process.
 */
#include "platform/imaging/jp2_decoder.h"

#include <openjpeg.h>

#include <cstring>
#include <limits>
#include <vector>

#include "platform/imaging/decode_support.h"

namespace {

// Kept by value until SetJpeg2000Progress replaces it, so the callbacks must stay valid for later
// decodes too.
Jpeg2000Progress progressHandler;

void ReportRange(int32_t rows) {
    if (progressHandler.setRange) progressHandler.setRange(rows);
}
void ReportPosition(int32_t row) {
    if (progressHandler.setPosition) progressHandler.setPosition(row);
}

// The decoder's view of the DataStream: offsets count from where the picture starts.
struct Jp2Stream {
    DataStream* stream;
    int64_t base;
};

OPJ_SIZE_T Jp2StreamRead(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* jp2 = static_cast<Jp2Stream*>(user);
    // DataStream counts in int32_t, so a larger request is cut down. The library accepts a short
    // read and asks again.
    if (count > OPJ_SIZE_T(std::numeric_limits<int32_t>::max())) {
        count = std::numeric_limits<int32_t>::max();
    }
    int32_t got = jp2->stream->Read(buffer, 1, count);
    // OpenJPEG takes -1 as the end of the data, so both an empty read and a failed one are turned
    // into it.
    return got > 0 ? OPJ_SIZE_T(got) : OPJ_SIZE_T(-1);
}

OPJ_OFF_T Jp2StreamSkip(OPJ_OFF_T count, void* user) {
    auto* jp2 = static_cast<Jp2Stream*>(user);
    const int64_t here = jp2->stream->Tell();
    const int64_t target = here + count;
    // The sum is made in 64 bits and checked before it is narrowed, so a skip can neither wrap
    // round nor move to before the picture.
    if (here < 0 || target < jp2->base || target > std::numeric_limits<int32_t>::max()) return -1;
    if (jp2->stream->Seek(int32_t(target), SEEK_SET) != target) return -1;
    return count;
}

OPJ_BOOL Jp2StreamSeek(OPJ_OFF_T offset, void* user) {
    auto* jp2 = static_cast<Jp2Stream*>(user);
    const int64_t target = jp2->base + offset;
    if (offset < 0 || target > std::numeric_limits<int32_t>::max()) return OPJ_FALSE;
    return jp2->stream->Seek(int32_t(target), SEEK_SET) == target ? OPJ_TRUE : OPJ_FALSE;
}

// Closing the decoder's stream closes the DataStream, as every caller expects.
void Jp2StreamClose(void* user) {
    auto* jp2 = static_cast<Jp2Stream*>(user);
    jp2->stream->Close();
    // Frees the Jp2Stream that DecodeJpeg2000 allocated; the library calls this once, when its
    // stream is destroyed.
    delete jp2;
}

void Jp2Silent(const char*, void*) {}

constexpr unsigned char kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                             0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr unsigned char kCodestreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};

// Only 8-bit unsigned RGB with three equal full-size components is game art.
bool ComponentsUsable(const opj_image_t* image, int64_t width, int64_t height) {
    if (image->numcomps != 3 || !image->comps) return false;
    // Just the colour spaces known not to be RGB are refused. Unknown or unspecified ones pass,
    // and their components are taken as red, green and blue.
    if (image->color_space == OPJ_CLRSPC_GRAY || image->color_space == OPJ_CLRSPC_SYCC ||
        image->color_space == OPJ_CLRSPC_EYCC || image->color_space == OPJ_CLRSPC_CMYK) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        if (c.prec < 1 || c.prec > 8 || c.sgnd != 0) return false;
        if (int64_t(c.w) != width || int64_t(c.h) != height) return false;
    }
    return true;
}

uint32_t ReadBe(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// Some pictures are refused from their size fields alone, before the library builds its
// tile structures: a lying header would otherwise cost seconds or gigabytes to turn down.
constexpr uint64_t kMaxTiles = 4096;

// Both start and end are absolute stream positions. The stream is left wherever the checks
// stopped, so the caller must seek back before decoding.
bool SizeSegmentUsable(DataStream* stream, int32_t start, int32_t end, bool isFile) {
    int64_t at = start;
    if (isFile) {
        // Walk the top-level boxes to the codestream box.
        for (int box = 0;; ++box) {
            unsigned char header[16];
            // The limit of 64 boxes ends the walk in a file made of countless tiny ones.
            if (box >= 64 || at + 8 > end || stream->Seek(int32_t(at), SEEK_SET) != at ||
                stream->Read(header, 1, 8) != 8) {
                return false;
            }
            uint64_t length = ReadBe(header, 4);
            int64_t dataStart = at + 8;
            // A length of 1 means that a 64-bit length follows the 8-byte header, and 0 means that
            // the box runs to the end of the file.
            if (length == 1) {
                if (stream->Read(header + 8, 1, 8) != 8) return false;
                length = (uint64_t(ReadBe(header + 8, 4)) << 32) | ReadBe(header + 12, 4);
                dataStart += 8;
            } else if (length == 0) {
                length = uint64_t(end - at);
            }
            // The length includes the header, so a smaller value is invalid. Refusing it also
            // guarantees that the walk moves forward.
            if (length < uint64_t(dataStart - at)) return false;
            if (std::memcmp(header + 4, "jp2c", 4) == 0) {
                at = dataStart;
                break;
            }
            // Checked before the addition, so the position never passes the end. A 12-byte box at
            // start, for example, moves it to start + 12.
            if (length > uint64_t(end - at)) return false;
            at += int64_t(length);
        }
    }
    // Two markers of 2 bytes each, a 2-byte length and 2 bytes of capabilities come first, so the
    // size fields begin at byte 8 and the component count is at byte 40.
    unsigned char siz[42];
    if (stream->Seek(int32_t(at), SEEK_SET) != at || stream->Read(siz, 1, sizeof siz) != 42 ||
        std::memcmp(siz, kCodestreamStart, 4) != 0) {
        return false;
    }
    const uint32_t xsiz = ReadBe(siz + 8, 4), ysiz = ReadBe(siz + 12, 4);
    const uint32_t xo = ReadBe(siz + 16, 4), yo = ReadBe(siz + 20, 4);
    const uint32_t xt = ReadBe(siz + 24, 4), yt = ReadBe(siz + 28, 4);
    const uint32_t xto = ReadBe(siz + 32, 4), yto = ReadBe(siz + 36, 4);
    const uint32_t components = ReadBe(siz + 40, 2);
    // The image origin must lie inside the grid and the tile origin not beyond it, which keeps the
    // subtractions below from going negative. The tile sides are divisors and can't be zero.
    if (components != 3 || xo >= xsiz || yo >= ysiz || xt == 0 || yt == 0 || xto > xo || yto > yo) {
        return false;
    }
    if (!DecodedSizeAcceptable(int64_t(xsiz) - xo, int64_t(ysiz) - yo)) return false;
    // Rounds up, since a partial tile at the edge still counts: a width of 1000 with 256-wide
    // tiles gives 1255 / 256 = 4. Each factor is below 2^32, so the 64-bit product can't overflow.
    const uint64_t across = (uint64_t(xsiz) - xto + xt - 1) / xt;
    const uint64_t down = (uint64_t(ysiz) - yto + yt - 1) / yt;
    return across * down <= kMaxTiles;
}

// Decodes the picture tile by tile into the surface. Every tile of the grid must arrive
// exactly once: a codestream may end (with its end marker) before its last tiles, and the
// library would then leave their area black.
bool DecodeEveryTile(opj_codec_t* codec, opj_stream_t* source, const opj_image_t* image,
                     Surface* surface) {
    opj_codestream_info_v2_t* info = opj_get_cstr_info(codec);
    if (!info) return false;
    const uint64_t tiles = uint64_t(info->tw) * info->th;
    opj_destroy_cstr_info(&info);
    if (tiles == 0 || tiles > kMaxTiles) return false;
    std::vector<bool> seen(tiles, false);
    uint64_t done = 0;
    std::vector<OPJ_BYTE> samples;
    for (;;) {
        OPJ_UINT32 index = 0, size = 0, components = 0;
        OPJ_INT32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        OPJ_BOOL more = OPJ_FALSE;
        if (!opj_read_tile_header(codec, source, &index, &size, &x0, &y0, &x1, &y1, &components,
                                  &more)) {
            return false;
        }
        // Running out of tiles is not yet success; the count after the loop decides that.
        if (!more) break;
        // Checked before decoding, because these values form the write address. Tile coordinates
        // are on the reference grid, so the image origin is subtracted to get surface positions.
        if (index >= tiles || seen[index] || components != 3 || x0 < OPJ_INT32(image->x0) ||
            y0 < OPJ_INT32(image->y0) || x1 <= x0 || y1 <= y0 ||
            int64_t(x1) - image->x0 > surface->w || int64_t(y1) - image->y0 > surface->h) {
            return false;
        }
        // 8-bit samples come one byte each, plane after plane.
        const size_t w = size_t(x1 - x0), h = size_t(y1 - y0);
        if (size != 3 * w * h) return false;
        samples.resize(size);
        if (!opj_decode_tile_data(codec, index, samples.data(), size, source)) return false;
        seen[index] = true;
        for (size_t y = 0; y < h; ++y) {
            uint8_t* row = surface->pixels + (size_t(y0 - image->y0) + y) * surface->pitch +
                           size_t(x0 - image->x0) * 4;
            const OPJ_BYTE* red = samples.data() + y * w;
            const OPJ_BYTE* green = red + w * h;
            const OPJ_BYTE* blue = green + w * h;
            for (size_t x = 0; x < w; ++x) {
                // The surface's masks put red in bits 16 to 23, so on a little-endian host blue is
                // the first byte and the unused byte is last.
                row[x * 4 + 0] = blue[x];
                row[x * 4 + 1] = green[x];
                row[x * 4 + 2] = red[x];
                row[x * 4 + 3] = 0;
            }
        }
        ++done;
        // Tiles are converted to rows: with 4 tiles and 600 rows the first reports 149 and the
        // last 599.
        ReportPosition(int32_t(done * uint64_t(surface->h) / tiles) - 1);
    }
    return done == tiles && opj_end_decompress(codec, source);
}

}  // namespace

void SetJpeg2000Progress(const Jpeg2000Progress& progress) {
    progressHandler = progress;
}

Surface* DecodeJpeg2000(DataStream* stream) {
    ReportPosition(0);
    if (!stream) return nullptr;
    const int32_t start = stream->Tell();
    unsigned char head[12] = {};
    // Four bytes are enough to recognise a raw codestream. After a short read the rest stays zero
    // and can't match the longer JP2 signature.
    if (start < 0 || stream->Read(head, 1, sizeof head) < 4 ||
        stream->Seek(start, SEEK_SET) != start) {
        stream->Close();
        return nullptr;
    }
    OPJ_CODEC_FORMAT format;
    if (std::memcmp(head, kJp2Signature, sizeof kJp2Signature) == 0) {
        format = OPJ_CODEC_JP2;
    } else if (std::memcmp(head, kCodestreamStart, sizeof kCodestreamStart) == 0) {
        format = OPJ_CODEC_J2K;
    } else {
        stream->Close();
        return nullptr;
    }

    // Seeking to the end yields the file's end position, which bounds the box walk and gives the
    // library its data length.
    const int32_t end = stream->Seek(0, SEEK_END);
    if (end < start || !SizeSegmentUsable(stream, start, end, format == OPJ_CODEC_JP2) ||
        stream->Seek(start, SEEK_SET) != start) {
        stream->Close();
        return nullptr;
    }

    opj_stream_t* source = opj_stream_create(8192, OPJ_TRUE);
    if (!source) {
        stream->Close();
        return nullptr;
    }
    // From here on the library stream owns the Jp2Stream and closes the DataStream, so the exits
    // below must not close it themselves.
    opj_stream_set_user_data(source, new Jp2Stream{stream, start}, Jp2StreamClose);
    opj_stream_set_user_data_length(source, OPJ_UINT64(end - start));
    opj_stream_set_read_function(source, Jp2StreamRead);
    opj_stream_set_skip_function(source, Jp2StreamSkip);
    opj_stream_set_seek_function(source, Jp2StreamSeek);

    opj_codec_t* codec = opj_create_decompress(format);
    opj_image_t* image = nullptr;
    Surface* surface = nullptr;
    bool decoded = false;
    // If the codec can't be created, decoded stays false and the shared cleanup below still runs.
    if (codec) {
        opj_set_info_handler(codec, Jp2Silent, nullptr);
        opj_set_warning_handler(codec, Jp2Silent, nullptr);
        opj_set_error_handler(codec, Jp2Silent, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        // Strict: a codestream that ends early is a failure, not a picture with holes.
        decoded = opj_setup_decoder(codec, &parameters) &&
                  opj_decoder_set_strict_mode(codec, OPJ_TRUE) &&
                  opj_read_header(source, codec, &image);
        if (decoded) {
            const int64_t width = int64_t(image->x1) - image->x0;
            const int64_t height = int64_t(image->y1) - image->y0;
            // Repeats the size test on what the library parsed, before the surface is allocated.
            decoded =
                DecodedSizeAcceptable(width, height) && ComponentsUsable(image, width, height);
            if (decoded) {
                surface = CreateSurface(int(width), int(height), 32, 0xff0000, 0xff00, 0xff, 0);
                ReportRange(int32_t(height));
                decoded = surface && DecodeEveryTile(codec, source, image, surface);
            }
        }
    }
    opj_stream_destroy(source);  // closes the DataStream
    // A failure may come after some tiles were written, so the partial surface is discarded.
    if (!decoded) {
        FreeSurface(surface);
        surface = nullptr;
    }
    if (image) opj_image_destroy(image);
    if (codec) opj_destroy_codec(codec);
    return surface;
}
