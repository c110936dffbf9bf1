/*
 * Exercises Image's loaders, blank and wrapped surfaces, and the shared image slots. Each test
 * writes small generated pictures into a temporary directory, loads them by relative path and
 * checks single pixels and channel masks. An Image whose picture could not be made is still
 * returned as an object, just without a surface, so failures are checked through GetSurface. An
 * open screen is needed for conversion, which is why some tests close it on purpose.
 */
#include "platform/art/image.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/art/shared_images.h"
#include "tests/platform/surface_fixtures.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using ImagePtr = std::unique_ptr<Image>;

// Member order matters: cwd is built from dir.path(), so dir comes first, and destruction runs
// backwards from the display to the directory.
class ImageTest : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedWorkingDirectory cwd{dir.path()};
    // The headless display's screen gives the conversions their format.
    std::optional<HeadlessDisplay> display{std::in_place};

    // Ends the headless display in the middle of a test. The ASSERT returns only from this helper,
    // so the calling test runs on even if the screen is still there.
    void CloseScreen() {
        display.reset();
        ASSERT_FALSE(GetScreenSurface());
    }

    void Write(const std::string& name, const std::vector<unsigned char>& bytes) {
        WriteScrambledFile(dir / name, bytes);
    }
};

// A BMP whose every pixel has the given blue, green and red bytes.
std::vector<unsigned char> FlatBmp(int w, int h, unsigned char b, unsigned char g,
                                   unsigned char r) {
    FixtureImage image(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // FixtureImage pixels hold red first, while the parameters come in blue, green, red
            // order.
            image.At(x, y)[0] = r;
            image.At(x, y)[1] = g;
            image.At(x, y)[2] = b;
        }
    return EncodeBmp(image, 24);
}

TEST_F(ImageTest, LoadConvertsToScreenOrArgb) {
    FixtureImage rgba = PatternImage(4, 3, 4);
    Write("data/a.png", EncodePng(rgba));
    Write("data/b.bmp", FlatBmp(4, 3, 10, 20, 30));

    // Backslashes, and the doubled slash further down, must both find the file written under a
    // forward-slash name.
    ImagePtr withAlpha(Image::Load("data\\a.png"));
    ASSERT_TRUE(withAlpha->GetSurface());
    const Surface* s = withAlpha->GetSurface();
    EXPECT_EQ(s->format->aMask, 0xff000000u);
    EXPECT_EQ(s->format->rMask, 0xff0000u);
    const unsigned char* p = rgba.At(2, 1);
    // Fixture bytes are red, green, blue, alpha; the surface packs alpha into the top byte, then
    // red, green and blue.
    EXPECT_EQ(Pixel32(s, 2, 1), uint32_t(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2]);

    ImagePtr plain(Image::Load("data//b.bmp"));
    ASSERT_TRUE(plain->GetSurface());
    EXPECT_EQ(plain->GetSurface()->format->aMask, 0u);
    EXPECT_EQ(plain->GetSurface()->format->rMask, 0xff0000u);
    // Red 30, green 20 and blue 10 are 0x1e, 0x14 and 0x0a. The mask drops the top byte, which
    // belongs to no channel here.
    EXPECT_EQ(Pixel32(plain->GetSurface(), 3, 2) & 0xffffff, 0x1e140au);

    const std::vector<unsigned char> png = EncodePng(rgba);
    // A PNG starts with an 8-byte signature and a 25-byte header chunk, so 50 bytes keep both and
    // break off 17 bytes later.
    Write("data/broken.png", std::vector<unsigned char>(png.begin(), png.begin() + 50));
    for (const char* path : {"data\\missing.bmp", "data\\broken.png"}) {
        ImagePtr empty(Image::Load(path));
        ASSERT_TRUE(empty);
        EXPECT_FALSE(empty->GetSurface()) << path;
    }
}

TEST_F(ImageTest, AlphaFilePairing) {
    Write("data/c.bmp", FlatBmp(40, 30, 1, 2, 3));
    Write("data/c_a.bmp", FlatBmp(40, 30, 200, 0, 0));
    // One row taller than c.bmp, for the size mismatch below.
    Write("data/tall_a.bmp", FlatBmp(40, 31, 200, 0, 0));
    FixtureImage grey(40, 30, 1, 77);
    Write("data/grey_a.png", EncodePng(grey));
    FixtureImage rgba = PatternImage(40, 30, 4);
    Write("data/own.png", EncodePng(rgba));

    ImagePtr paired(Image::LoadWithAlpha("data\\c.bmp", "data\\c_a.bmp"));
    ASSERT_TRUE(paired->GetSurface());
    EXPECT_EQ(paired->GetSurface()->format->aMask, 0xff000000u);
    // The alpha comes from the blue byte of the alpha file, 200 = 0xc8, and the colour 3, 2, 1
    // from c.bmp. (39, 29) is the last pixel of 40 x 30.
    EXPECT_EQ(Pixel32(paired->GetSurface(), 39, 29), 0xc8030201u);

    // An 8-bit grey alpha file gives its palette index.
    ImagePtr greyAlpha(Image::LoadWithAlpha("data\\c.bmp", "data\\grey_a.png"));
    ASSERT_TRUE(greyAlpha->GetSurface());
    EXPECT_EQ(Pixel32(greyAlpha->GetSurface(), 5, 5) >> 24, 77u);

    // With no alpha file named, the picture's own alpha channel is kept.
    ImagePtr ownAlpha(Image::LoadWithAlpha("data\\own.png", nullptr));
    ASSERT_TRUE(ownAlpha->GetSurface());
    EXPECT_EQ(Pixel32(ownAlpha->GetSurface(), 7, 9) >> 24, rgba.At(7, 9)[3]);

    // In order: sizes that differ, a missing alpha file, a missing colour file. None may yield a
    // half-made surface.
    for (auto [colour, alpha] :
         {std::pair{"data\\c.bmp", "data\\tall_a.bmp"}, std::pair{"data\\c.bmp", "data\\none.bmp"},
          std::pair{"data\\none.bmp", "data\\c_a.bmp"}}) {
        ImagePtr empty(Image::LoadWithAlpha(colour, alpha));
        EXPECT_FALSE(empty->GetSurface()) << colour << " " << alpha;
    }
}

TEST_F(ImageTest, KeyedImageSkipsItsKey) {
    FixtureImage image(2, 1, 3);
    image.At(0, 0)[0] = 255, image.At(0, 0)[2] = 255;  // magenta
    image.At(1, 0)[1] = 200;
    Write("data/k.bmp", EncodeBmp(image, 24));
    ImagePtr keyed(Image::LoadKeyed("data\\k.bmp", 0xff00ff));
    ASSERT_TRUE(keyed->GetSurface());
    SurfacePtr target = MakeScreenLike(2, 1);
    // The background differs from both the key and the image, so a skipped pixel can be told from
    // a copied one.
    Fill32(target.get(), 0x123456);
    ASSERT_EQ(BlitSurface(keyed->GetSurface(), nullptr, target.get(), nullptr), 0);
    EXPECT_EQ(Pixel32(target.get(), 0, 0) & 0xffffff, 0x123456u);
    EXPECT_EQ(Pixel32(target.get(), 1, 0) & 0xffffff, 0x00c800u);
}

TEST_F(ImageTest, BlankWrapAndFree) {
    ImagePtr argb(Image::CreateBlank(10, 10, true));
    ASSERT_TRUE(argb->GetSurface());
    EXPECT_EQ(argb->GetSurface()->format->aMask, 0xff000000u);
    EXPECT_TRUE(argb->GetSurface()->flags & kSurfaceAlpha);
    EXPECT_EQ(Pixel32(argb->GetSurface(), 9, 9), 0u);

    // Without alpha the blank takes the screen's format, so it has no alpha mask and no alpha
    // flag.
    ImagePtr screenLike(Image::CreateBlank(8, 6, false));
    ASSERT_TRUE(screenLike->GetSurface());
    EXPECT_EQ(screenLike->GetSurface()->format->bitsPerPixel, 32);
    EXPECT_EQ(screenLike->GetSurface()->format->aMask, 0u);
    EXPECT_FALSE(screenLike->GetSurface()->flags & kSurfaceAlpha);

    CloseScreen();
    ImagePtr noScreen(Image::CreateBlank(8, 6, false));
    EXPECT_FALSE(noScreen->GetSurface());

    // release() gives up ownership, so the Image must free the surface from here on.
    ImagePtr wrapped(Image::Wrap(MakeArgb(3, 3).release()));
    EXPECT_EQ(wrapped->GetSurface()->w, 3);
    wrapped->FreeSurface();
    EXPECT_FALSE(wrapped->GetSurface());
    wrapped->FreeSurface();  // nothing left to free twice
}

TEST_F(ImageTest, SharedImagesLoadEverySlotAndFreeToNull) {
    Write("data/gamescreen.bmp", FlatBmp(8, 6, 1, 1, 1));
    Write("data/sbook/23.bmp", FlatBmp(2, 2, 1, 1, 1));
    Write("data/stat/record.bmp", FlatBmp(5, 5, 9, 9, 9));
    Write("data/stat/record_a.bmp", FlatBmp(5, 5, 128, 0, 0));
    Write("data/vuvazev/hello_hand.bmp", FlatBmp(3, 3, 1, 1, 1));
    Write("data/bonus/sandglass.bmp", FlatBmp(3, 3, 1, 1, 1));

    LoadSharedImages();
    using namespace SharedImages;
    // The slots are raw global pointers, checked before use because the lines below dereference
    // them. hello_hand.bmp is the picture that lands in impFrames[16].
    ASSERT_TRUE(gameScreen && spellBookFrames[23] && statRecord && impFrames[16] && sandGlass);
    EXPECT_TRUE(gameScreen->GetSurface());
    EXPECT_TRUE(spellBookFrames[23]->GetSurface());
    EXPECT_EQ(impFrames[16]->GetSurface()->w, 3);
    EXPECT_TRUE(sandGlass->GetSurface());
    // record_a.bmp has blue 128, which becomes the alpha of the statRecord picture.
    EXPECT_EQ(Pixel32(statRecord->GetSurface(), 4, 4) >> 24, 128u);
    // Files that are not there leave empty holders, not missing slots.
    ASSERT_TRUE(spellBookFrames[0] && impFrames[0] && sandGlassFull && statFailed);
    EXPECT_FALSE(spellBookFrames[0]->GetSurface());
    EXPECT_FALSE(sandGlassFull->GetSurface());

    FreeSharedImages();
    EXPECT_FALSE(gameScreen || statRecord || sandGlass || sandGlassFull);
    for (Image* frame : spellBookFrames) EXPECT_FALSE(frame);
    for (Image* frame : impFrames) EXPECT_FALSE(frame);

    // Without a screen nothing can be converted: every holder stays empty.
    CloseScreen();
    // The files are still on disk, so only the closed screen can leave these holders empty.
    // Loading again also shows that freed slots can be refilled.
    LoadSharedImages();
    EXPECT_FALSE(gameScreen->GetSurface());
    EXPECT_FALSE(impFrames[16]->GetSurface());
    FreeSharedImages();
}

}  // namespace
