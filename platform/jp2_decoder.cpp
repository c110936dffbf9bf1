/*
 * Decodes a JPEG 2000 picture from a DataStream into a 32-bit surface, using OpenJPEG. The leading
 * bytes choose between the JP2 container and a bare codestream, small callbacks let the library
 * read relative to the picture's start, and size and component layout are checked before the three
 * colour planes are packed into pixels. A non-null stream is closed on success and failure alike.
 * Progress goes to one process-wide handler, which may be left empty.
 */
#include <openjpeg.h>

#include <cstring>
#include <limits>

#include "platform/image_decoder.h"

namespace {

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
    // Read reports its count as int32_t, so a larger request is cut down; the library accepts a
    // short read and asks again for the rest.
    if (count > OPJ_SIZE_T(std::numeric_limits<int32_t>::max())) {
        count = std::numeric_limits<int32_t>::max();
    }
    int32_t got = jp2->stream->Read(buffer, 1, count);
    // OpenJPEG expects -1, cast to its size type, at the end of the data; 0 would not tell it to
    // stop.
    return got > 0 ? OPJ_SIZE_T(got) : OPJ_SIZE_T(-1);
}

OPJ_OFF_T Jp2StreamSkip(OPJ_OFF_T count, void* user) {
    auto* jp2 = static_cast<Jp2Stream*>(user);
    const int64_t here = jp2->stream->Tell();
    const int64_t target = here + count;
    // Tested in 64 bits before the cast for Seek. A skip may not go back past the start of the
    // picture.
    if (here < 0 || target < jp2->base || target > std::numeric_limits<int32_t>::max()) return -1;
    if (jp2->stream->Seek(int32_t(target), SEEK_SET) != target) return -1;
    return count;
}

OPJ_BOOL Jp2StreamSeek(OPJ_OFF_T offset, void* user) {
    auto* jp2 = static_cast<Jp2Stream*>(user);
    // For a picture that starts at byte 1000, offset 20 means byte 1020 of the DataStream.
    const int64_t target = jp2->base + offset;
    if (offset < 0 || target > std::numeric_limits<int32_t>::max()) return OPJ_FALSE;
    return jp2->stream->Seek(int32_t(target), SEEK_SET) == target ? OPJ_TRUE : OPJ_FALSE;
}

// Closing the decoder's stream closes the DataStream, as every caller expects.
void Jp2StreamClose(void* user) {
    auto* jp2 = static_cast<Jp2Stream*>(user);
    jp2->stream->Close();
    delete jp2;
}

// Swallows the library's messages; failures are noticed through return values instead.
void Jp2Silent(const char*, void*) {}

constexpr unsigned char kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                             0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr unsigned char kCodestreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};

// Only 8-bit unsigned RGB with three equal full-size components is game art.
bool ComponentsUsable(const opj_image_t* image, int64_t width, int64_t height) {
    if (image->numcomps != 3 || !image->comps) return false;
    // Only these colour spaces are refused; others, such as unspecified, go on to the component
    // checks.
    if (image->color_space == OPJ_CLRSPC_GRAY || image->color_space == OPJ_CLRSPC_SYCC ||
        image->color_space == OPJ_CLRSPC_EYCC || image->color_space == OPJ_CLRSPC_CMYK) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        if (c.prec < 1 || c.prec > 8 || c.sgnd != 0) return false;
        // A subsampled component is smaller than the image. It is refused because the packing loop
        // uses one index for all three planes.
        if (int64_t(c.w) != width || int64_t(c.h) != height) return false;
    }
    return true;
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
    // Four bytes are enough for the codestream marker. After a short read the rest of head is
    // still zero, so the 12-byte signature, which ends in 0x0A, cannot match. The seek back lets
    // the library read the same bytes again.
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

    // The length runs to the end of the whole stream: a start of 1000 and an end of 5000 give 4000
    // bytes.
    const int32_t end = stream->Seek(0, SEEK_END);
    if (end < start || stream->Seek(start, SEEK_SET) != start) {
        stream->Close();
        return nullptr;
    }

    opj_stream_t* source = opj_stream_create(8192, OPJ_TRUE);
    if (!source) {
        stream->Close();
        return nullptr;
    }
    // Ownership passes here: destroying source now closes the DataStream and frees the Jp2Stream,
    // so the code below must not close it again.
    opj_stream_set_user_data(source, new Jp2Stream{stream, start}, Jp2StreamClose);
    opj_stream_set_user_data_length(source, OPJ_UINT64(end - start));
    opj_stream_set_read_function(source, Jp2StreamRead);
    opj_stream_set_skip_function(source, Jp2StreamSkip);
    opj_stream_set_seek_function(source, Jp2StreamSeek);

    opj_codec_t* codec = opj_create_decompress(format);
    opj_image_t* image = nullptr;
    Surface* surface = nullptr;
    bool decoded = false;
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
            // The edges are unsigned, so they are widened before subtracting; x1 below x0 then
            // gives a negative width rather than a huge one.
            const int64_t width = int64_t(image->x1) - image->x0;
            const int64_t height = int64_t(image->y1) - image->y0;
            // The header is checked before opj_decode does the costly work. The components are
            // checked again afterwards because the packing loop relies on what the image holds
            // then.
            decoded = DecodedSizeAcceptable(width, height) &&
                      ComponentsUsable(image, width, height) && opj_decode(codec, source, image) &&
                      opj_end_decompress(codec, source) && ComponentsUsable(image, width, height);
            for (int i = 0; decoded && i < 3; ++i) decoded = image->comps[i].data != nullptr;
            if (decoded) {
                surface = CreateSurface(int(width), int(height), 32, 0xff0000, 0xff00, 0xff, 0);
            }
        }
    }
    opj_stream_destroy(source);  // closes the DataStream

    if (surface) {
        const int w = surface->w;
        const int h = surface->h;
        const OPJ_INT32* red = image->comps[0].data;
        const OPJ_INT32* green = image->comps[1].data;
        const OPJ_INT32* blue = image->comps[2].data;
        ReportRange(h);
        for (int y = 0; y < h; ++y) {
            // Surface rows are pitch bytes apart, while the planes are packed without gaps: with w
            // = 100, the pixel at x = 3, y = 2 is plane index 203.
            uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
            const size_t base = size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                // Blue goes first because the red mask 0xff0000 makes red the third byte on a
                // little-endian machine.
                row[x * 4 + 0] = uint8_t(blue[base + x]);
                row[x * 4 + 1] = uint8_t(green[base + x]);
                row[x * 4 + 2] = uint8_t(red[base + x]);
                row[x * 4 + 3] = 0;
            }
            ReportPosition(y);
        }
    }
    // Freed only now, since red, green and blue point into the image.
    if (image) opj_image_destroy(image);
    if (codec) opj_destroy_codec(codec);
    return surface;
}
