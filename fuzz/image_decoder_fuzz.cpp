// Any bytes through the signature test and whichever decoder it picks: BMP, PNG, JPEG or
// JPEG-2000. The picture, when one comes out, must be fully readable.
#include <cstddef>
#include <cstdint>

#include "platform/data/datastream.h"
#include "platform/imaging/image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataStream stream = OpenMemoryDataStream(data, size);
    Surface* surface = LoadImageFromStream(&stream, true);
    if (surface) {
        volatile uint32_t sum = 0;
        for (int y = 0; y < surface->h; ++y) {
            const uint8_t* row = surface->pixels + size_t(y) * surface->pitch;
            sum = sum + row[0] + row[surface->pitch - 1];
        }
        FreeSurface(surface);
    }
    return 0;
}
