/*
 * Builds image files in memory from plain 8-bit samples, so that decoder tests know exactly which
 * pixels to expect. PNG, JPEG and JPEG-2000 go through their libraries, while BMP is written byte
 * by byte, which allows unusual headers. Two further functions alter a finished JPEG-2000 file:
 * one cuts tile-parts off its end, the other changes the size it claims. Both find their place by
 * walking the boxes and markers.
 */
#include "tests/support/image_fixtures.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <openjpeg.h>

// Samples are interleaved, one byte per channel. Widening w first makes the whole product size_t.
FixtureImage::FixtureImage(int w, int h, int c, unsigned char fill)
    : width(w), height(h), channels(c), pixels(size_t(w) * h * c, fill) {}

// The same arguments give the same image, and neighbouring pixels and channels differ, so swapped
// channels or shifted rows show. Pixel 3, 2 in channel 0 with seed 0 is 111 + 182 = 293, which
// wraps to 37.
FixtureImage PatternImage(int w, int h, int channels, unsigned seed) {
    FixtureImage image(w, h, channels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                image.At(x, y)[c] = (unsigned char)((x * 37 + y * 91 + c * 53 + seed * 17) & 0xff);
            }
        }
    }
    return image;
}

// ---------------------------------------------------------------- PNG

namespace {

// The pointer given to png_set_write_fn is the output vector, which grows with each piece that
// libpng delivers.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}

}  // namespace

// With a palette the samples are indices into it; without one the channel count picks the colour
// type.
std::vector<unsigned char> EncodePng(const FixtureImage& image, const PngFixtureOptions& options) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here. The structs are freed and the caller gets an
    // exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("EncodePng failed");
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    const bool palette = !options.palette.empty();
    int colorType = palette               ? PNG_COLOR_TYPE_PALETTE
                    : image.channels == 1 ? PNG_COLOR_TYPE_GRAY
                    : image.channels == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA
                    : image.channels == 3 ? PNG_COLOR_TYPE_RGB
                                          : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(png, info, image.width, image.height, options.bitDepth, colorType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        std::vector<png_color> colors;
        for (const auto& c : options.palette) colors.push_back({c[0], c[1], c[2]});
        png_set_PLTE(png, info, colors.data(), int(colors.size()));
        // The alpha list may be shorter than the palette; PNG takes the remaining entries as
        // opaque.
        if (!options.paletteAlpha.empty()) {
            png_set_tRNS(png, info, options.paletteAlpha.data(), int(options.paletteAlpha.size()),
                         nullptr);
        }
    } else if (options.transparentColor) {
        // One colour is marked as transparent. Its values are not scaled, so they have to be given
        // at the file's bit depth.
        png_color_16 color{};
        const auto& t = *options.transparentColor;
        if (image.channels == 1) {
            color.gray = t[0];
        } else {
            color.red = t[0];
            color.green = t[1];
            color.blue = t[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &color);
    }
    png_write_info(png, info);

    // Rows at the file's bit depth.
    const int samples = image.width * image.channels;
    // Rows below 8 bits are rounded up to whole bytes: 10 samples of 1 bit take (10 + 7) / 8 = 2.
    const size_t rowBytes = options.bitDepth >= 8 ? size_t(samples) * (options.bitDepth / 8)
                                                  : (size_t(samples) * options.bitDepth + 7) / 8;
    // The rows start at zero because small samples are OR-ed in. All of them are kept, as an
    // interlaced image is written in several passes over the rows.
    std::vector<std::vector<unsigned char>> rows(image.height,
                                                 std::vector<unsigned char>(rowBytes));
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* in = image.At(0, y);
        unsigned char* row = rows[y].data();
        for (int i = 0; i < samples; ++i) {
            if (options.bitDepth == 16) {
                // Using the byte twice stretches it to the full 16-bit range: 0xFF becomes 0xFFFF.
                row[2 * i] = row[2 * i + 1] = in[i];
            } else if (options.bitDepth == 8) {
                row[i] = in[i];
            } else {
                // The first sample takes the highest bits. At depth 2, sample 1 has shift 8 - 2 x
                // 2 = 4, so the value 3 adds 0x30. Only the low bits of a sample are kept, with no
                // scaling.
                const int perByte = 8 / options.bitDepth;
                const int shift = 8 - options.bitDepth * (i % perByte + 1);
                row[i / perByte] |=
                    (unsigned char)((in[i] & ((1 << options.bitDepth) - 1)) << shift);
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---------------------------------------------------------------- JPEG

std::vector<unsigned char> EncodeJpeg(const FixtureImage& image, int quality, bool progressive) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler must be set before the create call, which can already report errors. The
    // standard handler ends the process on a fatal error, so no exception comes from here.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory itself and leaves freeing it to
    // the caller.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = image.channels;
    info.in_color_space = image.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so they come after it. They would also
    // overwrite the quality, so that comes later.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // The library counts next_scanline up with each row written.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(image.At(0, int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// ---------------------------------------------------------------- JPEG-2000

namespace {

// A file in memory whose write position can move back, because OpenJPEG returns to fill in lengths
// it did not know before.
struct MemoryOut {
    std::vector<unsigned char> bytes;
    size_t position = 0;
};

OPJ_SIZE_T OpjWrite(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* out = static_cast<MemoryOut*>(user);
    // Grows only past the end, so after a seek back the bytes are overwritten in place.
    if (out->position + count > out->bytes.size()) out->bytes.resize(out->position + count);
    std::memcpy(out->bytes.data() + out->position, buffer, count);
    out->position += count;
    return count;
}
OPJ_OFF_T OpjSkip(OPJ_OFF_T count, void* user) {
    auto* out = static_cast<MemoryOut*>(user);
    out->position += size_t(count);
    // A gap left by skipping is filled with zeros.
    if (out->position > out->bytes.size()) out->bytes.resize(out->position);
    return count;
}
OPJ_BOOL OpjSeek(OPJ_OFF_T offset, void* user) {
    auto* out = static_cast<MemoryOut*>(user);
    out->position = size_t(offset);
    if (out->position > out->bytes.size()) out->bytes.resize(out->position);
    return OPJ_TRUE;
}

}  // namespace

std::vector<unsigned char> EncodeJpeg2000(const FixtureImage& image,
                                          const Jpeg2000FixtureOptions& options) {
    const int n = image.channels;
    std::vector<opj_image_cmptparm_t> params(n);
    for (int c = 0; c < n; ++c) {
        opj_image_cmptparm_t& p = params[c];
        std::memset(&p, 0, sizeof p);
        // Only the first component keeps full size. With subsampling 2 the others round up, so a
        // width of 5 gives (5 + 1) / 2 = 3.
        const int d = c == 0 ? 1 : options.subsampling;
        p.dx = d;
        p.dy = d;
        p.w = (image.width + d - 1) / d;
        p.h = (image.height + d - 1) / d;
        p.prec = options.precision;
        p.sgnd = options.isSigned ? 1 : 0;
    }
    opj_image_t* img =
        opj_image_create(n, params.data(), n >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    if (!img) throw std::runtime_error("opj_image_create failed");
    img->x0 = 0;
    img->y0 = 0;
    img->x1 = image.width;
    img->y1 = image.height;
    for (int c = 0; c < n; ++c) {
        opj_image_comp_t& comp = img->comps[c];
        const int d = c == 0 ? 1 : options.subsampling;
        for (OPJ_UINT32 y = 0; y < comp.h; ++y) {
            for (OPJ_UINT32 x = 0; x < comp.w; ++x) {
                // A subsampled component takes the top-left pixel of each block, without
                // averaging. For width 5 the last one is x = 2 x 2 = 4, still inside the image.
                int v = image.At(int(x) * d, int(y) * d)[c];
                // Samples are moved from 8 bits to the wanted precision: 255 becomes 4080 at 12
                // bits and 15 at 4 bits. Signed samples are then centred on zero, so at 8 bits 0
                // becomes -128.
                if (options.precision > 8) v <<= options.precision - 8;
                if (options.precision < 8) v >>= 8 - options.precision;
                if (options.isSigned) v -= 1 << (options.precision - 1);
                comp.data[y * comp.w + x] = v;
            }
        }
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // A rate of 0 for the single layer, together with the reversible transform, keeps the pixels
    // exact.
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 0;
    // The colour transform mixes the first three components sample by sample, so they must all
    // have the same size.
    parameters.tcp_mct = (n >= 3 && options.subsampling == 1) ? 1 : 0;
    // The smallest side limits the number of resolutions, since each one halves the image. A 100 x
    // 40 image with subsampling 2 has a smallest side of 20 and gets 5, as 16 fits and 32 does
    // not.
    int smallest = std::min(image.width, image.height) / std::max(1, options.subsampling);
    int levels = 1;
    while (levels < 6 && (1 << levels) <= smallest) ++levels;
    parameters.numresolution = levels;
    if (options.tileSize > 0) {
        parameters.tile_size_on = OPJ_TRUE;
        parameters.cp_tdx = options.tileSize;
        parameters.cp_tdy = options.tileSize;
        // Tiles are transformed separately, so the tile size sets a limit too: size 8 allows at
        // most 4 resolutions.
        int tileLevels = 1;
        while (tileLevels < levels && (1 << tileLevels) <= options.tileSize) ++tileLevels;
        parameters.numresolution = tileLevels;
    }

    opj_codec_t* codec = opj_create_compress(options.codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    MemoryOut out;
    // OPJ_FALSE makes this an output stream.
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, OpjWrite);
    opj_stream_set_skip_function(stream, OpjSkip);
    opj_stream_set_seek_function(stream, OpjSeek);
    // The chain stops at the first failing step. Everything is freed before the result is checked,
    // so a failure leaks nothing.
    const bool ok = opj_setup_encoder(codec, &parameters, img) &&
                    opj_start_compress(codec, img, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(img);
    if (!ok) throw std::runtime_error("EncodeJpeg2000 failed");
    return out.bytes;
}

namespace {

// Big-endian, as JPEG-2000 stores its numbers. The caller makes sure that four bytes are there.
uint32_t Be32(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
void PutBe32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (unsigned char)(v >> (24 - 8 * i));
}

// Where the codestream starts (its SOC marker), and where the JP2 box holding it starts
// (npos for a bare codestream).
size_t CodestreamStart(const std::vector<unsigned char>& file, size_t* box) {
    *box = std::string::npos;
    if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0x4F) return 0;
    // A box starts with a 4-byte length and a 4-byte type, and the length includes these 8 bytes.
    for (size_t at = 0; at + 8 <= file.size();) {
        const uint32_t length = Be32(file, at);
        if (std::memcmp(&file[at + 4], "jp2c", 4) == 0) {
            *box = at;
            return at + 8;
        }
        // Lengths 0 and 1 have special meanings, and 0 would also keep the walk on the same spot.
        if (length < 8) break;
        at += length;
    }
    throw std::runtime_error("no codestream");
}

}  // namespace

// Removes the last count tile-parts but keeps what follows them, such as the end marker. At least
// one part has to remain, and count must be 1 or more, because 0 would index past the list.
std::vector<unsigned char> DropLastTileParts(std::vector<unsigned char> file, int count) {
    size_t box = 0;
    const size_t start = CodestreamStart(file, &box);
    // Tile-parts follow each other from the first SOT marker, each Psot bytes long.
    std::vector<size_t> parts;
    // Skips the SOC marker, then one header segment after another. A segment's length leaves out
    // its 2-byte marker, so a length of 41 means a step of 43.
    size_t at = start + 2;
    while (at + 4 <= file.size() && !(file[at] == 0xFF && file[at + 1] == 0x90))
        at += 2 + ((size_t(file[at + 2]) << 8) | file[at + 3]);
    while (at + 10 <= file.size() && file[at] == 0xFF && file[at + 1] == 0x90) {
        parts.push_back(at);
        // Psot lies 6 bytes into the segment, after marker, length and tile index.
        at += Be32(file, at + 6);
    }
    if (int(parts.size()) <= count) throw std::runtime_error("not that many tile-parts");
    const size_t cut = parts[parts.size() - size_t(count)];
    file.erase(file.begin() + std::ptrdiff_t(cut), file.begin() + std::ptrdiff_t(at));
    // The box has to shrink with its content. A length of 0 means up to the end of the file and
    // stays right. The new length reaches to the file's end, so the codestream box must be the
    // last one.
    if (box != std::string::npos && Be32(file, box) != 0)
        PutBe32(file, box, uint32_t(file.size() - box));
    return file;
}

// Only the two numbers in the SIZ segment change; the coded data and any JP2 header box keep the
// real size.
std::vector<unsigned char> WithClaimedSize(std::vector<unsigned char> file, uint32_t width,
                                           uint32_t height) {
    size_t box = 0;
    const size_t siz = CodestreamStart(file, &box) + 2;  // SIZ follows SOC
    // Marker, length and capabilities take 2 bytes each, so the width starts at 6 and the height
    // at 10.
    PutBe32(file, siz + 6, width);
    PutBe32(file, siz + 10, height);
    return file;
}

// ---------------------------------------------------------------- BMP

namespace {

// BMP numbers are little-endian: Put32 writes 0x12345678 as 78 56 34 12.
void Put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back((unsigned char)(v & 0xff));
    out.push_back((unsigned char)((v >> 8) & 0xff));
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
void Patch32(std::vector<unsigned char>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (unsigned char)((v >> (8 * i)) & 0xff);
}

}  // namespace

std::vector<unsigned char> MakeBmp(const BmpFixtureLayout& layout,
                                   const std::vector<unsigned char>& pixelData) {
    std::vector<unsigned char> out = {'B', 'M'};
    Put32(out, 0);  // file size, patched below
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 0);  // data offset, patched below
    Put32(out, layout.headerSize);
    // The 12-byte header has 16-bit sizes and ends after the bit count.
    if (layout.headerSize == 12) {
        Put16(out, uint32_t(layout.width));
        Put16(out, uint32_t(layout.height));
        Put16(out, 1);
        Put16(out, layout.bitCount);
    } else {
        Put32(out, uint32_t(layout.width));
        Put32(out, uint32_t(layout.height));
        Put16(out, 1);
        Put16(out, layout.bitCount);
        Put32(out, layout.compression);
        Put32(out, uint32_t(pixelData.size()));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, layout.coloursUsed);
        Put32(out, 0);
    }
    // With a 40-byte header the masks follow it; in a longer one they are its next fields, and
    // zeros fill the rest. For 108 bytes, three masks bring the file to 66 bytes and padding takes
    // it to 122.
    for (uint32_t mask : layout.masks) Put32(out, mask);
    while (out.size() < 14 + size_t(layout.headerSize)) out.push_back(0);
    out.insert(out.end(), layout.palette.begin(), layout.palette.end());
    const uint32_t offset = layout.dataOffset.value_or(uint32_t(out.size()));
    if (out.size() < offset) out.resize(offset, 0);
    // The pixels start exactly at the offset: a larger one leaves a gap of zeros, a smaller one
    // cuts off bytes already written.
    out.resize(offset);
    out.insert(out.end(), pixelData.begin(), pixelData.end());
    Patch32(out, 2, uint32_t(out.size()));
    Patch32(out, 10, offset);
    return out;
}

// Rows go bottom up, as BMP stores them, each padded to a multiple of 4 bytes. Three pixels of 24
// bits need 9 bytes and take 12. Depth 15 is stored in 16 bits.
std::vector<unsigned char> PackBmpRows(const FixtureImage& image, int bitCount) {
    const size_t rowBits = size_t(image.width) * (bitCount == 15 ? 16 : bitCount);
    const size_t rowBytes = ((rowBits + 7) / 8 + 3) & ~size_t(3);
    std::vector<unsigned char> out;
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<unsigned char> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            switch (bitCount) {
                case 1:
                case 4: {
                    // The leftmost pixel takes the highest bits. At 4 bits, pixel 0 has shift 4
                    // and pixel 1 has shift 0.
                    const int perByte = 8 / bitCount;
                    const int shift = 8 - bitCount * (x % perByte + 1);
                    row[x / perByte] |= (unsigned char)((p[0] & ((1 << bitCount) - 1)) << shift);
                    break;
                }
                case 8:
                    row[x] = p[0];
                    break;
                case 15:
                case 16: {
                    // Both depths use 5 bits per colour with red on top, so pure red is 0x7C00,
                    // stored as 00 7C.
                    const uint32_t v = ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
                    row[2 * x] = (unsigned char)(v & 0xff);
                    row[2 * x + 1] = (unsigned char)(v >> 8);
                    break;
                }
                case 24:
                    // BMP stores blue first, so the order is turned around.
                    row[3 * x] = p[2];
                    row[3 * x + 1] = p[1];
                    row[3 * x + 2] = p[0];
                    break;
                case 32:
                    row[4 * x] = p[2];
                    row[4 * x + 1] = p[1];
                    row[4 * x + 2] = p[0];
                    row[4 * x + 3] = image.channels == 4 ? p[3] : 0;
                    break;
                default:
                    throw std::runtime_error("PackBmpRows: unsupported bit count");
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<unsigned char> EncodeBmp(const FixtureImage& image, int bitCount,
                                     const std::vector<unsigned char>& palette) {
    BmpFixtureLayout layout;
    layout.width = image.width;
    layout.height = image.height;
    layout.bitCount = uint16_t(bitCount);
    if (bitCount <= 8) {
        layout.palette = palette;
        // Without a palette a grey ramp from 0 to 255 is made, in steps of 17 at 4 bits. Each
        // entry has four bytes, the last one unused.
        if (layout.palette.empty()) {
            const int entries = 1 << bitCount;
            for (int i = 0; i < entries; ++i) {
                const unsigned char v = (unsigned char)(i * 255 / (entries - 1));
                layout.palette.insert(layout.palette.end(), {v, v, v, 0});
            }
        }
    }
    return MakeBmp(layout, PackBmpRows(image, bitCount));
}
