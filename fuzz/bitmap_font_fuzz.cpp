// Any bytes as a font strip: load, cut, tint, measure and draw every character code.
#include <cstddef>
#include <cstdint>

#include "platform/art/bitmap_font.h"
#include "platform/data/datastream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataStream stream = OpenMemoryDataStream(data, size);
    BitmapFont* font = BitmapFont::Load(&stream);
    if (!font) return 0;
    char text[256];
    for (int i = 0; i < 255; ++i) text[i] = char(i + 1);
    text[255] = 0;
    Surface* target = CreateSurface(64, 32, 32, 0xff0000, 0xff00, 0xff, 0);
    if (target) {
        font->DrawText(text, target, -5, -3);
        font->DrawTextCondensed(text, target, 10, 20);
        font->DrawCentered(target, 4, text);
        // Tinting walks every pixel; real strips are small, so huge ones are only loaded.
        const bool small = int64_t(font->surface->w) * font->surface->h <= (1 << 20);
        BitmapFont* tinted = small ? font->CreateTinted(255, 102, 51) : nullptr;
        if (tinted) {
            tinted->DrawText(text, target, 0, 0);
            tinted->Free();
        }
        FreeSurface(target);
    }
    volatile int width = font->TextWidth(text) + font->CondensedTextWidth(text);
    (void)width;
    font->Free();
    return 0;
}
