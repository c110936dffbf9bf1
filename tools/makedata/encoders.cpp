/*
 * Turns pixels and samples into complete image and sound files in memory. FlattenToRgb first
 * removes the alpha channel for the formats that take packed RGB; the RGBA PNG path skips it. PNG
 * and JPEG 2000 output arrives through callbacks that write into a vector, JPEG comes in a buffer
 * allocated by libjpeg, BMP is put together by hand and Ogg pages are appended as they fill up.
 * libpng and libjpeg report errors by longjmp, which each encoder catches with its own setjmp,
 * while OpenJPEG and vorbisenc use return values.
 */
#include "tools/makedata/encoders.h"

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <vorbis/vorbisenc.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

// Returns rows packed without padding, 3 bytes a pixel, as the RGB encoders below expect. The
// ground counts only for OverGround.
std::vector<uint8_t> FlattenToRgb(const Picture& picture, Flatten how, const uint8_t ground[3]) {
    static const uint8_t kBlack[3] = {0, 0, 0};
    if (!ground) ground = kBlack;
    std::vector<uint8_t> rgb(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.At(x, y);
            uint8_t* q = &rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            switch (how) {
                case Flatten::KeyMagenta:
                    // A colour key has no partial transparency, so alpha is cut at one half: 127
                    // becomes the key, 128 keeps its full colour.
                    if (p[3] < 128) {
                        q[0] = 255, q[1] = 0, q[2] = 255;
                    } else {
                        q[0] = p[0], q[1] = p[1], q[2] = p[2];
                    }
                    break;
                case Flatten::OverGround:
                    // Adding 127 rounds to the nearest value. Colour 200 at alpha 128 over ground
                    // 100 gives (25600 + 12700 + 127) / 255 = 150.
                    for (int c = 0; c < 3; ++c)
                        q[c] = static_cast<uint8_t>((p[c] * p[3] + ground[c] * (255 - p[3]) + 127) /
                                                    255);
                    break;
                case Flatten::KeepColour:
                    // The alpha is ignored, so colour hidden under transparent pixels comes
                    // through.
                    q[0] = p[0], q[1] = p[1], q[2] = p[2];
                    break;
                case Flatten::AlphaAsGrey:
                    q[0] = q[1] = q[2] = p[3];
                    break;
            }
        }
    }
    return rgb;
}

namespace {

// Called by libpng with each piece of output; the io pointer is the vector given to
// png_set_write_fn.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// The output lies in memory, so there is nothing to flush.
void PngFlush(png_structp) {}

// Shared by both PNG encoders. The pixels must be 8-bit rows without padding, and channels 4 means
// RGBA, anything else RGB.
std::vector<uint8_t> EncodePng(const uint8_t* pixels, int width, int height, int channels,
                               std::string* error) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = "libpng could not start";
        return {};
    }
    // libpng jumps back here on an error in any call below. The write struct is released and the
    // partial output is not returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = "libpng failed";
        return {};
    }
    // Must come before png_write_info, which already sends bytes.
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, width, height, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png,
                      const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * channels));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::vector<uint8_t> EncodePngRgba(const Picture& picture, std::string* error) {
    return EncodePng(picture.rgba.data(), picture.width, picture.height, 4, error);
}

std::vector<uint8_t> EncodePngRgb(const std::vector<uint8_t>& rgb, int width, int height,
                                  std::string* error) {
    return EncodePng(rgb.data(), width, height, 3, error);
}

namespace {

// The manager must stay the first member: libjpeg hands back a pointer to it, and JpegFail casts
// that to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf back;
};

// Replaces libjpeg's default handler, which ends the process. It must not return, hence the jump.
void JpegFail(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1);
}
// Keeps libjpeg's messages off stderr.
void JpegQuiet(j_common_ptr) {}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb, int width, int height,
                                std::string* error) {
    jpeg_compress_struct info;
    JpegError err;
    // The error manager must be in place before jpeg_create_compress, which can already report
    // errors.
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = JpegFail;
    err.manager.output_message = JpegQuiet;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.back)) {
        jpeg_destroy_compress(&info);
        free(buffer);
        if (error) *error = "libjpeg failed";
        return {};
    }
    jpeg_create_compress(&info);
    // With a null buffer and size 0, libjpeg allocates the memory itself and grows it as needed;
    // freeing it is left to the caller.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so that must be set first. Quality and sampling
    // come after it, or they would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // Full-resolution chroma keeps thin coloured outlines and small captions crisp.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(&rgb[static_cast<size_t>(info.next_scanline) * width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress, so the copy has to wait for it.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

namespace {

// A growing file in memory with a write position. OpenJPEG goes back to fill in box lengths, so
// appending alone would not do.
struct Jp2Sink {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

OPJ_SIZE_T Jp2Write(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* sink = static_cast<Jp2Sink*>(user);
    // Grows only when the write passes the end. With 100 bytes held and the position at 40,
    // writing 8 replaces bytes 40 to 47 and the size stays 100.
    if (sink->position + count > sink->bytes.size()) sink->bytes.resize(sink->position + count);
    std::memcpy(sink->bytes.data() + sink->position, buffer, count);
    sink->position += count;
    return count;
}
OPJ_OFF_T Jp2Skip(OPJ_OFF_T count, void* user) {
    auto* sink = static_cast<Jp2Sink*>(user);
    // A step back past the start is refused with -1, the stream's failure value. Steps past the
    // end fill the gap with zeros.
    if (count < 0 && static_cast<size_t>(-count) > sink->position) return -1;
    sink->position += count;
    if (sink->position > sink->bytes.size()) sink->bytes.resize(sink->position);
    return count;
}
OPJ_BOOL Jp2Seek(OPJ_OFF_T position, void* user) {
    auto* sink = static_cast<Jp2Sink*>(user);
    if (position < 0) return OPJ_FALSE;
    sink->position = static_cast<size_t>(position);
    if (sink->position > sink->bytes.size()) sink->bytes.resize(sink->position);
    return OPJ_TRUE;
}

}  // namespace

// The settings below combine to a lossless file: a colour key that shifted by even one step would
// no longer match.
std::vector<uint8_t> EncodeJp2(const std::vector<uint8_t>& rgb, int width, int height,
                               std::string* error) {
    opj_image_cmptparm_t parts[3];
    std::memset(parts, 0, sizeof parts);
    for (auto& part : parts) {
        part.dx = part.dy = 1;
        part.w = width;
        part.h = height;
        part.prec = 8;
        part.sgnd = 0;
    }
    opj_image_t* image = opj_image_create(3, parts, OPJ_CLRSPC_SRGB);
    if (!image) {
        if (error) *error = "OpenJPEG could not make the image";
        return {};
    }
    image->x0 = image->y0 = 0;
    // x1 and y1 are the far edges on the reference grid; with the origin at 0 and steps of 1 they
    // equal the size.
    image->x1 = width;
    image->y1 = height;
    const size_t count = static_cast<size_t>(width) * height;
    // OpenJPEG wants one plane per component, so the interleaved bytes are spread over three
    // arrays.
    for (size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) image->comps[c].data[i] = rgb[i * 3 + c];
    }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0;  // lossless
    parameters.cp_disto_alloc = 1;
    // 0 selects the reversible integer wavelet; the irreversible one would lose exact values.
    parameters.irreversible = 0;
    parameters.tcp_mct = 1;
    // Small pictures cannot hold the default six wavelet levels.
    int levels = 1;
    while (levels < 6 && (width >> levels) >= 4 && (height >> levels) >= 4) ++levels;
    // Each further level needs both sides, halved once more, to be at least 4. A 20 by 20 picture
    // gets 3, because 20 >> 3 is 2; from 128 on the shorter side the limit of 6 is reached.
    parameters.numresolution = levels;

    Jp2Sink sink;
    std::vector<uint8_t> out;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    // OPJ_FALSE makes this an output stream.
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
    bool ok = codec && stream && opj_setup_encoder(codec, &parameters, image);
    if (ok) {
        // The null is the free function: sink is a local, so the stream must not release it.
        opj_stream_set_user_data(stream, &sink, nullptr);
        opj_stream_set_write_function(stream, Jp2Write);
        opj_stream_set_skip_function(stream, Jp2Skip);
        opj_stream_set_seek_function(stream, Jp2Seek);
        ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
             opj_end_compress(codec, stream);
    }
    // Reached on success and failure alike, so each object made is released once.
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok) {
        if (error) *error = "OpenJPEG failed";
        return {};
    }
    return sink.bytes;
}

std::vector<uint8_t> EncodeBmp(const std::vector<uint8_t>& rgb, int width, int height) {
    // Rounds the row up to a multiple of 4: width 5 needs 15 bytes and takes 16, width 4 stays at
    // 12.
    const uint32_t pitch = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageSize = pitch * height;
    // 54 is the 14-byte file header plus the 40-byte info header. The zero fill also supplies the
    // row padding and the header fields not set below, such as compression 0 for plain pixels.
    std::vector<uint8_t> out(54 + imageSize, 0);
    // Writes byte by byte, so the file is little-endian whatever the host's order.
    auto put16 = [&](size_t at, uint32_t v) { out[at] = v & 0xff, out[at + 1] = (v >> 8) & 0xff; };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xffff), put16(at + 2, v >> 16); };
    out[0] = 'B', out[1] = 'M';
    put32(2, 54 + imageSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    // A positive height declares the rows as bottom-up, matching the flipped row index below.
    put32(22, height);
    put16(26, 1);
    put16(28, 24);
    put32(34, imageSize);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &out[54 + static_cast<size_t>(height - 1 - y) * pitch];
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // BMP stores blue first.
            row[x * 3] = p[2], row[x * 3 + 1] = p[1], row[x * 3 + 2] = p[0];
        }
    }
    return out;
}

// Samples pass through analysis blocks, packets and pages in turn. Each library stage keeps some
// data back, so the loop drains every stage as far as it will go before it feeds more.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, std::string* error) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, 22050, 0.4f) != 0) {
        vorbis_info_clear(&info);
        if (error) *error = "vorbisenc refused the settings";
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x51756c6c);  // fixed serial: same input, same bytes

    std::vector<uint8_t> out;
    // Copies the page at once, because its memory belongs to the stream and is reused.
    auto emit = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    // The three Vorbis headers must come first and in this order, or a decoder cannot start.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // The flush forces the headers out even on part-filled pages, so that audio begins on a page
    // of its own as the Vorbis mapping demands.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) emit(page);

    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // 10000 samples go in as 4096, 4096, 1808 and then 0. Empty input goes straight to 0.
        const size_t chunk = std::min<size_t>(4096, samples.size() - done);
        if (chunk == 0) {
            // Writing 0 samples declares the end, which lets the encoder release its last blocks
            // and mark the final packet.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            // Maps the 16-bit range to floats from -1.0 to just under 1.0.
            for (size_t i = 0; i < chunk; ++i) buffer[0][i] = samples[done + i] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is passed here, because the bitrate manager collects the block and hands
            // out the packets.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    emit(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // The end has been declared, so this pass is the last even if no page with the end flag
        // came out; the flush below picks up what remains.
        if (chunk == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) emit(page);
    // Released in reverse order of setup; info goes last because the analysis state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
