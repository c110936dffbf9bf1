#include "board/item_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/art/image.h"
#include "platform/graphics/surface.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

void WriteText(const std::filesystem::path& file, const std::string& text) {
    WriteFileBytes(file, std::vector<unsigned char>(text.begin(), text.end()));
}

Surface* Argb(int w, int h, uint32_t fill) {
    Surface* s = CreateSurface(w, h, 32, 0xff0000, 0xff00, 0xff, 0xff000000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) PutSurfacePixel(s, fill, x, y);
    return s;
}

struct Pixel {
    int a, r, g, b;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

Pixel At(const Surface* s, int x, int y) {
    const uint32_t p = GetSurfacePixel(s, x, y);
    return {int(p >> 24), int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)};
}

TEST(ItemKindSideFiles, OffsetsAndColours) {
    TempDir dir;
    struct Case {
        std::string off;
        int offX, offY;
    } offsets[] = {
        {"3\n-2\n", 13, 8},                         // 3 px right, 2 up
        {"3", 13, 10},                              // a missing line keeps the default
        {"abc\n7\n", 10, 17},                       // so does a line without a number
        {"  +4 px\n", 14, 10},                      // the leading number counts
        {"900\n-900\n", 51, -51},                   // kept within a tile
        {std::string(300, '9') + "\n5\n", 51, 15},  // an endless line ends after 100 characters
    };
    for (const Case& c : offsets) {
        WriteText(dir / "kind.off", c.off);
        int8_t x = 10, y = 10;
        ReadItemOffsetFile((dir / "kind.off").string(), x, y);
        EXPECT_EQ(x, c.offX) << c.off;
        EXPECT_EQ(y, c.offY) << c.off;
    }
    struct ColourCase {
        std::string col;
        uint8_t r, g, b;
    } colours[] = {
        {"255\n0\n0\n", 255, 0, 0},
        {"300\n-5\n\n", 255, 0, 255},
        {"12", 12, 255, 255},
    };
    for (const ColourCase& c : colours) {
        WriteText(dir / "kind.col", c.col);
        uint8_t rgb[3] = {255, 255, 255};
        ReadItemColourFile((dir / "kind.col").string(), rgb);
        EXPECT_EQ(rgb[0], c.r) << c.col;
        EXPECT_EQ(rgb[1], c.g) << c.col;
        EXPECT_EQ(rgb[2], c.b) << c.col;
    }
    uint8_t rgb[3] = {255, 255, 255};
    int8_t x = 1, y = 2;
    ReadItemColourFile((dir / "missing.col").string(), rgb);
    ReadItemOffsetFile((dir / "missing.off").string(), x, y);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3 * 255);
    EXPECT_EQ(x + y, 3);
}

TEST(ItemKinds, AddItemKindCentresThePictureAndReadsTheSideFiles) {
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    std::filesystem::create_directories(dir / "data/comp");
    WriteScrambledFile(dir / "data/comp/eye.bmp", EncodeBmp(FixtureImage(20, 10, 3, 90), 24));
    WriteScrambledFile(dir / "data/comp/eye_a.bmp", EncodeBmp(FixtureImage(20, 10, 3, 255), 24));
    WriteText(dir / "data/comp/eye.off", "3\n-2\n");
    WriteText(dir / "data/comp/eye.col", "255\n0\n0\n");
    // A kind taking its alpha picture and offsets from another base.
    WriteScrambledFile(dir / "data/comp/water.bmp", EncodeBmp(FixtureImage(20, 10, 3, 90), 24));
    WriteText(dir / "data/comp/water.off", "9\n9\n");

    ItemKinds kinds;
    EXPECT_EQ(kinds.AddItemKind("data\\comp\\eye", nullptr), 0);
    EXPECT_EQ(kinds.AddItemKind("data\\comp\\water", "data\\comp\\eye"), 1);
    const ItemKind& eye = kinds.itemKinds[0];
    ASSERT_NE(eye.image->GetSurface(), nullptr);
    EXPECT_EQ(eye.offX, (51 - 20) / 2 + 3);
    EXPECT_EQ(eye.offY, (52 - 10) / 2 - 2);
    EXPECT_EQ(eye.rgb[0], 255);
    EXPECT_EQ(eye.rgb[1], 0);
    const ItemKind& water = kinds.itemKinds[1];
    EXPECT_EQ(water.offX, 15 + 3);  // eye.off, not water.off
    EXPECT_EQ(water.rgb[1], 255);   // water.col is missing: white

    // Six kinds at most; a missing picture still makes a kind that draws nothing.
    for (int k = 2; k < 6; ++k) EXPECT_EQ(kinds.AddItemKind("data\\comp\\none", nullptr), k);
    EXPECT_EQ(kinds.itemKinds[2].image->GetSurface(), nullptr);
    EXPECT_EQ(kinds.itemKinds[2].offX, 25);
    EXPECT_EQ(kinds.AddItemKind("data\\comp\\eye", nullptr), -1);
    EXPECT_EQ(kinds.AddItemKind("data\\comp\\eye", nullptr), -1);
    EXPECT_EQ(kinds.kindCount, 6);
    kinds.BuildItemGlowImages(nullptr, nullptr);
    EXPECT_EQ(kinds.itemKinds[0].plainImage.get(), kinds.itemKinds[0].clippedImage);
    EXPECT_EQ(kinds.itemKinds[2].image->GetSurface(), nullptr);  // no picture, no halo
}

TEST(ItemKinds, HaloAndClipping) {
    // A 4 x 4 picture: opaque green, one half-transparent blue pixel, centred at (23, 24).
    Surface* picture = Argb(4, 4, 0xff00ff00);
    PutSurfacePixel(picture, 0x800000ff, 1, 0);
    // The template is black but at the tile spot of the picture's pixel (3, 3).
    Surface* tileTemplate = Argb(51, 52, 0xff000000);
    PutSurfacePixel(tileTemplate, 0xffffffff, 23 + 3, 24 + 3);
    // The halo's red channel is its strength: 140 gives alpha 100; the corner is 0.
    Surface* glow = Argb(35, 36, 0xff8c0000);
    PutSurfacePixel(glow, 0xff000000, 0, 0);

    ItemKinds kinds;
    kinds.kindCount = 2;
    ItemKind& kind = kinds.itemKinds[0];
    kind.image.reset(Image::Wrap(picture));
    kind.offX = 23;
    kind.offY = 24;
    kind.rgb[0] = 255;
    kind.rgb[1] = 0;
    kind.rgb[2] = 0;
    // A picture larger than the halo keeps its size.
    ItemKind& big = kinds.itemKinds[1];
    big.image.reset(Image::Wrap(Argb(40, 40, 0xff102030)));
    big.offX = 5;
    big.offY = 6;
    kinds.BuildItemGlowImages(tileTemplate, glow);

    const Surface* haloed = kind.image->GetSurface();
    ASSERT_EQ(haloed->w, 35);
    ASSERT_EQ(haloed->h, 36);
    EXPECT_EQ(kind.offX, 8);
    EXPECT_EQ(kind.offY, 8);
    EXPECT_EQ(kind.plainOffX, 23);
    EXPECT_EQ(kind.plainOffY, 24);
    EXPECT_EQ(kind.plainImage->GetSurface(), picture);
    EXPECT_EQ(kind.clippedImage, kind.plainImage.get());
    struct Case {
        int x, y;
        Pixel p;
    } cases[] = {
        {0, 0, {0, 255, 0, 0}},        // glow's corner: no halo
        {1, 0, {100, 255, 0, 0}},      // halo only
        {15, 16, {255, 0, 255, 0}},    // opaque picture pixel (0, 0)
        {16, 16, {228, 127, 0, 128}},  // the half-transparent one over the halo
        {18, 19, {100, 255, 0, 0}},    // clipped by the template: halo shows through
        {34, 35, {100, 255, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(At(haloed, c.x, c.y), c.p) << c.x << "," << c.y;
    EXPECT_EQ(At(picture, 3, 3), (Pixel{0, 0, 0, 0}));

    const Surface* bigHaloed = big.image->GetSurface();
    EXPECT_EQ(bigHaloed->w, 40);
    EXPECT_EQ(bigHaloed->h, 40);
    EXPECT_EQ(big.offX, 5);
    EXPECT_EQ(big.offY, 6);
    EXPECT_EQ(At(big.plainImage->GetSurface(), 0, 0), (Pixel{255, 0x10, 0x20, 0x30}));
    EXPECT_EQ(At(big.plainImage->GetSurface(), 26 - 5, 27 - 6), (Pixel{0, 0, 0, 0}));
    FreeSurface(tileTemplate);
    FreeSurface(glow);
}

}  // namespace
