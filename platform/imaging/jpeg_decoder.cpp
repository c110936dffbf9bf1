/*
 * Decodes a JPEG with libjpeg into a 24-bit surface, pulling the data from a DataStream through a
 * custom source manager. LoadJpeg sets up the error manager and the jump point first, then the
 * source, and reads the header before it allocates pixels. Library errors and LoadJpeg's own
 * refusals after setup both long jump to one cleanup block, which frees the library state, the
 * surface and the heap record.
 */
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/imaging/decode_support.h"
#include "platform/imaging/jpeg_decoder.h"

namespace {

constexpr size_t kJpegReadSize = 4096;

struct JpegStreamSource {
    // Must stay the first member: the library holds a pointer to it, and the callbacks cast that
    // pointer back to the whole struct. The same goes for base in JpegErrorManager.
    jpeg_source_mgr base;
    DataStream* stream;
    JOCTET buffer[kJpegReadSize];
};

struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// Everything the long jump must find intact lives on the heap, so nothing that changes
// after the jump point sits in a local of LoadJpeg.
struct JpegDecode {
    jpeg_decompress_struct info;
    JpegErrorManager error;
    Surface* surface;
};

// The library's default handler would exit the process, and this callback must not return.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void JpegSilentMessage(j_common_ptr) {}

void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}

boolean JpegFillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegStreamSource*>(info->src);
    int32_t got = source->stream->Read(source->buffer, 1, kJpegReadSize);
    if (got <= 0) {
        // The data ended early: hand the library an end-of-image marker so it finishes.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = size_t(got);
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = info->src;
    // Skips across refills: with 1000 bytes buffered and 5000 to skip, 4000 remain, and a full
    // refill of 4096 leaves 96 unread. At the end of the data each refill still supplies 2 bytes,
    // so the loop ends.
    while (size_t(count) > source->bytes_in_buffer) {
        count -= long(source->bytes_in_buffer);
        JpegFillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void InitJpegStreamSource(j_decompress_ptr info, DataStream* stream) {
    if (!info->src) {
        // Memory from the permanent pool lives until jpeg_destroy_decompress, so it is not freed
        // separately.
        info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegStreamSource)));
    }
    auto* source = reinterpret_cast<JpegStreamSource*>(info->src);
    source->base.init_source = JpegInitSource;
    source->base.fill_input_buffer = JpegFillInputBuffer;
    source->base.skip_input_data = JpegSkipInputData;
    source->base.resync_to_restart = jpeg_resync_to_restart;
    source->base.term_source = JpegTermSource;
    source->base.next_input_byte = nullptr;
    // An empty buffer makes the library call the fill function on its first read.
    source->base.bytes_in_buffer = 0;
    source->stream = stream;
}

}  // namespace

Surface* LoadJpeg(DataStream* stream) {
    // Zeroed memory lets the cleanup run even if creating the decompressor fails: the surface and
    // the library's memory manager are then still null.
    JpegDecode* const decode = static_cast<JpegDecode*>(std::calloc(1, sizeof(JpegDecode)));
    if (!decode) return nullptr;
    decode->info.err = jpeg_std_error(&decode->error.base);
    decode->error.base.error_exit = JpegErrorExit;
    decode->error.base.output_message = JpegSilentMessage;
    if (setjmp(decode->error.jump)) {
        jpeg_destroy_decompress(&decode->info);
        FreeSurface(decode->surface);
        std::free(decode);
        return nullptr;
    }

    jpeg_create_decompress(&decode->info);
    jpeg_decompress_struct* info = &decode->info;
    InitJpegStreamSource(info, stream);
    jpeg_read_header(info, TRUE);
    info->out_color_space = JCS_RGB;
    info->quantize_colors = FALSE;
    // Gives the output size without starting the decode, so the cap applies before pixel memory is
    // taken.
    jpeg_calc_output_dimensions(info);
    if (info->output_components != 3 ||
        !DecodedSizeAcceptable(info->output_width, info->output_height)) {
        longjmp(decode->error.jump, 1);
    }

    // These masks match the red, green, blue byte order of JCS_RGB on a little-endian host, so
    // scanlines are decoded straight into the surface.
    decode->surface = CreateSurface(int(info->output_width), int(info->output_height), 24, 0xff,
                                    0xff00, 0xff0000, 0);
    if (!decode->surface) longjmp(decode->error.jump, 1);

    jpeg_start_decompress(info);
    uint8_t* const pixels = static_cast<uint8_t*>(decode->surface->pixels);
    const size_t pitch = decode->surface->pitch;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = pixels + size_t(info->output_scanline) * pitch;
        if (jpeg_read_scanlines(info, &row, 1) != 1) longjmp(decode->error.jump, 1);
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    Surface* surface = decode->surface;
    std::free(decode);
    return surface;
}
