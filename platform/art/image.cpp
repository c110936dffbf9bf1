/*
 * Turns image files into surfaces in display format and ties their lifetime to a holder. The
 * loaders share one pattern: make an empty holder, decode, convert into a new surface, free the
 * decoded one, and return the holder whether or not a step failed. Callers therefore test the
 * surface, not the holder.
 */
#include "platform/art/image.h"

#include <string>

#include "platform/data/datastream.h"
#include "platform/display/display.h"
#include "platform/display/display_format.h"
#include "platform/imaging/image_decoder.h"

namespace {

Surface* DecodeFile(std::string_view path) {
    DataStream stream = OpenDataStream(path, true);
    return LoadImageFromStream(&stream, true);
}

}  // namespace

Image::~Image() {
    FreeSurface();
}

// The pointer is cleared so that a later call, or the destructor, does not free the surface twice.
// The :: prefix reaches the global function, which this member's name hides.
void Image::FreeSurface() {
    if (surface) ::FreeSurface(surface);
    surface = nullptr;
}

void DeleteImage(Image* image) {
    delete image;
}

Image* Image::Wrap(Surface* surface) {
    Image* image = new Image;
    image->surface = surface;
    return image;
}

Image* Image::Load(std::string_view path) {
    Image* image = new Image;
    Surface* decoded = DecodeFile(path);
    if (!decoded) return image;
    // The conversion makes a second surface, so the decoded one is freed afterwards. If the
    // conversion gives null, the holder simply stays empty.
    image->surface =
        decoded->format->aMask != 0 ? ToDisplayFormatAlpha(decoded) : ToDisplayFormat(decoded);
    ::FreeSurface(decoded);
    return image;
}

Image* Image::LoadWithAlpha(std::string_view colourPath, const char* alphaPath) {
    if (!alphaPath) return Load(colourPath);
    Image* image = new Image;
    Surface* colour = DecodeFile(colourPath);
    if (!colour) return image;
    Surface* alpha = DecodeFile(alphaPath);
    if (!alpha) {
        ::FreeSurface(colour);
        return image;
    }
    // The copy below walks the colour image's rows and columns, so a smaller alpha image would be
    // read past its end.
    if (colour->w != alpha->w || colour->h != alpha->h) {
        ::FreeSurface(colour);
        ::FreeSurface(alpha);
        return image;
    }
    Surface* converted = ToDisplayFormatAlpha(colour);
    ::FreeSurface(colour);
    if (converted) {
        const int alphaBytes = alpha->format->bytesPerPixel;
        for (int y = 0; y < converted->h; ++y) {
            uint8_t* out = static_cast<uint8_t*>(converted->pixels) + size_t(y) * converted->pitch;
            const uint8_t* in =
                static_cast<const uint8_t*>(alpha->pixels) + size_t(y) * alpha->pitch;
            // Byte 3 of a 32-bit pixel holds its alpha. With a 24-bit alpha file, x = 5 reads byte
            // 15 of the row and writes byte 23. Rows are found by pitch because they may be
            // padded.
            for (int x = 0; x < converted->w; ++x) out[x * 4 + 3] = in[x * alphaBytes];
        }
    }
    ::FreeSurface(alpha);
    image->surface = converted;
    return image;
}

Image* Image::LoadKeyed(std::string_view path, uint32_t key) {
    Image* image = new Image;
    Surface* decoded = DecodeFile(path);
    if (!decoded) return image;
    image->surface = ToDisplayFormat(decoded);
    ::FreeSurface(decoded);
    // The key is a screen-format value, so it can be set only after the conversion.
    if (image->surface) SetColorKey(image->surface, true, key);
    return image;
}

Image* Image::CreateBlank(int w, int h, bool withAlpha) {
    Image* image = new Image;
    if (withAlpha) {
        image->surface = CreateSurface(w, h, 32, 0xff0000, 0xff00, 0xff, 0xff000000);
        return image;
    }
    // The screen supplies the depth and masks; the alpha mask is 0, so this kind has no per-pixel
    // alpha.
    Surface* screen = GetScreenSurface();
    if (!screen || !screen->format) return image;
    const PixelFormat* format = screen->format;
    image->surface =
        CreateSurface(w, h, format->bitsPerPixel, format->rMask, format->gMask, format->bMask, 0);
    return image;
}
