// The first-run conversion with the game's own decoders: JPEG and JPEG-2000 sources come
// out as BMP files with the same pixels, and the JPEG-2000 decoder drives the file bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/firstrun/art_conversion.h"
#include "platform/host/progress_window.h"
#include "platform/imaging/image_decoder.h"
#include "tests/platform/surface_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// Both lists sit at namespace scope because the window is created inside a factory lambda that
// captures nothing and is then owned by the dialog code, so the test keeps no pointer to it.
std::vector<int> fileRanges, filePositions;

class FileBarWindow : public ProgressWindow {
  public:
    void SetTotalRange(int) override {}
    void SetTotal(int) override {}
    void SetText(const std::string&) override {}
    void SetFileRange(int count) override { fileRanges.push_back(count); }
    void SetFile(int position) override { filePositions.push_back(position); }
    bool Pump() override { return true; }
};

// The last character stands for the source format: the test encodes JPEG-2000 for '2' and JPEG for
// 'g'. A result of -1 must be ruled out before it is used as an index.
int FirstIndexEndingWith(char last) {
    for (int i = 0; i < kArtConversionCount; ++i) {
        if (std::string(kArtConversionNames[i]).back() == last) return i;
    }
    return -1;
}

// Read by the captureless job lambda below, which ignores its own step number, so the single step
// of the run converts this picture and not picture 0.
int convertIndex = -1;

TEST(ArtDecoding, ConvertsRealSourcesThroughTheGameDecoders) {
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    SetArtDecoders(nullptr);
    SetProgressWindowFactory(
        []() -> std::unique_ptr<ProgressWindow> { return std::make_unique<FileBarWindow>(); });
    for (char last : {'2', 'g'}) {
        SCOPED_TRACE(last);
        // JPEG keeps a flat colour nearly exact; JPEG-2000 here is lossless.
        FixtureImage image = PatternImage(12, 9, 3);
        if (last == 'g') {
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 12; ++x)
                    image.At(x, y)[0] = 200, image.At(x, y)[1] = 120, image.At(x, y)[2] = 40;
        }
        convertIndex = FirstIndexEndingWith(last);
        ASSERT_GE(convertIndex, 0);
        const std::string name = kArtConversionNames[convertIndex];
        WriteScrambledFile(dir / ("input/" + name),
                           last == '2' ? EncodeJpeg2000(image) : EncodeJpeg(image, 100));
        // The '2' pass runs first and fills both lists; without clearing, the JPEG pass would
        // still find its entries and fail the check that the range list is empty.
        fileRanges.clear();
        filePositions.clear();
        const ProgressRun run =
            RunProgressDialog(1, [](int) { return UnpackArtFile(convertIndex); });
        EXPECT_EQ(run.failures, 0);

        DataStream out = OpenDataStream(ArtOutputPath(convertIndex), true);
        SurfacePtr s(LoadImageFromStream(&out, true));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->format->bitsPerPixel, 24);
        uint8_t r, g, b, a;
        GetRgba(s->format, GetSurfacePixel(s.get(), 5, 4), &r, &g, &b, &a);
        // In the flat JPEG picture red is 200 and blue 40, so swapped channels would miss the
        // tolerance of 3 by far.
        EXPECT_NEAR(r, image.At(5, 4)[0], last == '2' ? 0 : 3);
        EXPECT_NEAR(b, image.At(5, 4)[2], last == '2' ? 0 : 3);
        if (last == '2') {
            // The picture is 9 rows high, so the bar gets the range 9 once and runs from 0 to 8.
            EXPECT_EQ(fileRanges, std::vector<int>{9});
            ASSERT_FALSE(filePositions.empty());
            EXPECT_EQ(filePositions.front(), 0);
            EXPECT_EQ(filePositions.back(), 8);
        } else {
            EXPECT_TRUE(fileRanges.empty());
        }
    }
    // The factory is global, so it is reset to keep later tests from getting this window.
    SetProgressWindowFactory(nullptr);
}

}  // namespace
