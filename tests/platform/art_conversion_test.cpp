#include "platform/firstrun/art_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/datastream.h"
#include "platform/data/scramble_key.h"
#include "platform/graphics/surface.h"
#include "platform/host/null/stderr_progress_window.h"
#include "platform/host/progress_window.h"
#include "platform/imaging/image_decoder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tools/makedata/encoders.h"

namespace {

// What the progress window was told, for the checks.
struct WindowLog {
    int opened = 0;
    // Counted only while closeAfterPumps is not negative.
    int pumps = 0;
    int closeAfterPumps = -1;  // the user closes the window at this pump
    // -1 means the range was never set.
    int totalRange = -1;
    std::vector<std::string> texts;
    std::vector<int> totals;
    std::vector<int> fileRanges;
    int lastFile = -1;
};
// Global because the code under test owns the window and may destroy it before the checks run.
WindowLog g_log;

class RecordingWindow : public ProgressWindow {
  public:
    void SetTotalRange(int count) override { g_log.totalRange = count; }
    void SetTotal(int position) override { g_log.totals.push_back(position); }
    void SetText(const std::string& text) override { g_log.texts.push_back(text); }
    void SetFileRange(int count) override { g_log.fileRanges.push_back(count); }
    void SetFile(int position) override { g_log.lastFile = position; }
    bool Pump() override {
        // With closeAfterPumps at 5, calls one to five return true and the sixth returns false. A
        // negative value ends the test early and leaves pumps alone.
        return g_log.closeAfterPumps < 0 || ++g_log.pumps <= g_log.closeAfterPumps;
    }
};

std::unique_ptr<ProgressWindow> OpenRecordingWindow() {
    ++g_log.opened;
    return std::make_unique<RecordingWindow>();
}

// Stand-in decoders: a source holding "OK" and a colour byte decodes to a 3 x 2 picture of
// that colour; anything else fails. They count which decoder each name reached.
int g_jpeg2000Calls = 0, g_signatureCalls = 0;

// A source of fewer than three bytes fails like one with the wrong letters. On success the caller
// gets a newly created surface.
Surface* DecodeTestSource(DataStream* stream) {
    unsigned char bytes[3] = {0, 0, 0};
    if (stream->Read(bytes, 1, 3) != 3 || bytes[0] != 'O' || bytes[1] != 'K') return nullptr;
    Surface* s = CreateSurface(3, 2, 32, 0xff0000, 0xff00, 0xff, 0);
    // Multiplying by 0x010101 repeats the byte in all three colours, so 7 becomes 0x070707 and the
    // order of the channels cannot affect the result.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) PutSurfacePixel(s, bytes[2] * 0x010101u, x, y);
    return s;
}
Surface* TestJpeg2000(DataStream* stream) {
    ++g_jpeg2000Calls;
    return DecodeTestSource(stream);
}
Surface* TestLoadImage(DataStream* stream, bool) {
    ++g_signatureCalls;
    return DecodeTestSource(stream);
}

class ArtConversion : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log = WindowLog();
        g_jpeg2000Calls = g_signatureCalls = 0;
        SetProgressWindowFactory(OpenRecordingWindow);
        // Static, because only its address is handed over and it has to outlive SetUp.
        static const ArtDecoders decoders{TestJpeg2000, TestLoadImage};
        SetArtDecoders(&decoders);
    }
    void TearDown() override {
        SetProgressWindowFactory(nullptr);
        SetArtDecoders(nullptr);
    }
    // Game paths use backslashes: input\qd_creed.jpg becomes input/qd_creed.jpg below the
    // temporary folder.
    std::filesystem::path Disk(const std::string& gamePath) const {
        std::string p = gamePath;
        for (char& c : p)
            if (c == '\\') c = '/';
        return dir_.path() / p;
    }
    void WriteAllSources() {
        for (int i = 0; i < kArtConversionCount; ++i) WriteSource(i, {'O', 'K', 7});
    }
    void WriteSource(int i, std::vector<unsigned char> bytes) {
        // Sources are stored scrambled, as the game's files are.
        WriteScrambledFile(Disk(ArtSourcePath(i)), bytes);
    }
    bool OutputExists(int i) const { return std::filesystem::exists(Disk(ArtOutputPath(i))); }
    bool FlagExists() const { return std::filesystem::exists(dir_.path() / kUnpackFlagFile); }

    // Has to precede cwd_, which is built from it. The conversion uses relative paths and so lands
    // in this folder.
    TempDir dir_;
    ScopedWorkingDirectory cwd_{dir_.path()};
};

TEST_F(ArtConversion, PathsFollowTheTable) {
    EXPECT_EQ(kArtConversionNames[0], std::string("qd_creed.jpg"));
    EXPECT_EQ(ArtSourcePath(0), "input\\qd_creed.jpg");
    EXPECT_EQ(ArtOutputPath(0), "data\\qd_creed.bmp");
    int jp2 = 0, jpg = 0;
    // Whatever does not end in .jp2 counts as jpg, so the totals below cover the whole table: 463
    // + 136 = 599 entries.
    for (int i = 0; i < kArtConversionCount; ++i) {
        const std::string n = kArtConversionNames[i];
        (n.substr(n.size() - 4) == ".jp2" ? jp2 : jpg) += 1;
        // A name with a subfolder keeps it below data; only the extension changes.
        if (n == "stat\\record.jp2") {
            EXPECT_EQ(ArtOutputPath(i), "data\\stat\\record.bmp");
        }
    }
    EXPECT_EQ(jp2, 463);
    EXPECT_EQ(jpg, 136);
    // An index outside the table, on either side, gives an empty path.
    EXPECT_EQ(ArtSourcePath(-1), "");
    EXPECT_EQ(ArtOutputPath(kArtConversionCount), "");
    EXPECT_FALSE(UnpackArtFile(kArtConversionCount));
}

TEST_F(ArtConversion, FirstStartConvertsEverythingThenWritesTheFlag) {
    WriteAllSources();
    ASSERT_TRUE(UnpackArtIfNeeded());
    EXPECT_EQ(g_log.opened, 1);
    EXPECT_EQ(g_log.totalRange, kArtConversionCount);
    ASSERT_EQ(g_log.texts.size(), static_cast<size_t>(kArtConversionCount));
    EXPECT_EQ(g_log.texts[5], ArtSourcePath(5));
    EXPECT_EQ(g_log.totals.back(), kArtConversionCount);  // the bar ends full
    for (int i = 0; i < kArtConversionCount; ++i) ASSERT_TRUE(OutputExists(i)) << ArtOutputPath(i);
    // A scrambled 24-bit BMP of the decoded picture.
    std::vector<unsigned char> bmp = ReadFileBytes(Disk(ArtOutputPath(1)));
    // Scrambling a second time brings back the plain BMP.
    ScrambleBytes(bmp.data(), bmp.size(), 0);
    // The headers take 14 + 40 = 54 bytes. A row of three pixels has 9 bytes, padded to 12, and
    // there are two rows.
    ASSERT_GE(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(bmp[18], 3);  // width
    // Offset 28 holds the bits per pixel.
    EXPECT_EQ(bmp[28], 24);
    // The first pixel byte, 7 as in the source's colour byte.
    EXPECT_EQ(bmp[54], 7);
    EXPECT_EQ(ReadFileBytes(dir_.path() / kUnpackFlagFile),
              (std::vector<unsigned char>{'D', 'O', 'N', 'E'}));
    // Names ending in '2' go to the JPEG-2000 decoder, the rest by signature; the name that
    // appears twice is converted once.
    EXPECT_EQ(g_jpeg2000Calls, 462);
    // Together 462 + 135 = 597 calls for 599 entries: each kind falls one short, because an entry
    // whose output is already there is skipped.
    EXPECT_EQ(g_signatureCalls, 135);
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir_.path())) {
        EXPECT_NE(f.path().extension(), ".part") << f.path();
    }
}

// The flag alone decides. There are neither sources nor outputs here, and still no window opens
// and the call succeeds.
TEST_F(ArtConversion, FlagPresentMeansNothingToDo) {
    WriteFileBytes(dir_.path() / kUnpackFlagFile, {'D', 'O', 'N', 'E'});
    EXPECT_TRUE(UnpackArtIfNeeded());
    EXPECT_EQ(g_log.opened, 0);
    EXPECT_FALSE(OutputExists(0));
}

TEST_F(ArtConversion, ExistingOutputsAreSkippedButStillShown) {
    WriteAllSources();
    WriteScrambledFile(Disk(ArtOutputPath(0)), {'B', 'M'});
    WriteScrambledFile(Disk(ArtOutputPath(1)), {'B', 'M'});
    ASSERT_TRUE(UnpackArtIfNeeded());
    // Outputs 0 and 1 are in place beforehand, which saves two of the usual 597 decoder calls.
    EXPECT_EQ(g_jpeg2000Calls + g_signatureCalls, 597 - 2);
    EXPECT_EQ(g_log.texts[0], ArtSourcePath(0));
    // Two bytes prove that the file was not rewritten, since a real result has at least 78.
    EXPECT_EQ(ReadFileBytes(Disk(ArtOutputPath(0))).size(), 2u) << "an existing output is kept";
}

// A failure does not stop the run: entry 4 comes after the corrupt entry 3 and is still converted.
// Only the flag is held back, which is what makes the next start try again.
TEST_F(ArtConversion, BrokenOrMissingSourceWithholdsTheFlagUntilFixed) {
    WriteAllSources();
    WriteSource(3, {'X', 'X', 'X'});                   // corrupt
    std::filesystem::remove(Disk(ArtSourcePath(10)));  // missing
    EXPECT_FALSE(UnpackArtIfNeeded());
    EXPECT_FALSE(FlagExists());
    EXPECT_FALSE(OutputExists(3));
    EXPECT_FALSE(OutputExists(10));
    EXPECT_TRUE(OutputExists(4));
    // the next start tries again and, with the sources mended, converts only those two
    WriteSource(3, {'O', 'K', 1});
    WriteSource(10, {'O', 'K', 1});
    // Cleared so that the second run is counted alone; the other outputs exist by then and need no
    // decoder.
    g_jpeg2000Calls = g_signatureCalls = 0;
    EXPECT_TRUE(UnpackArtIfNeeded());
    EXPECT_EQ(g_jpeg2000Calls + g_signatureCalls, 2);
    EXPECT_TRUE(FlagExists());
}

// Five pumps succeed, so entries 0 to 4 are shown and converted. The sixth reports the window
// closed, before entry 5 is announced.
TEST_F(ArtConversion, ClosingTheWindowStopsAndWithholdsTheFlag) {
    WriteAllSources();
    g_log.closeAfterPumps = 5;
    EXPECT_FALSE(UnpackArtIfNeeded());
    EXPECT_EQ(g_log.texts.size(), 5u);
    EXPECT_TRUE(OutputExists(4));
    EXPECT_FALSE(OutputExists(5));
    EXPECT_FALSE(FlagExists());
}

TEST_F(ArtConversion, FailedWriteIsAFailureAndLeavesNoFile) {
    WriteAllSources();
    // a file where the output's folder should be
    WriteFileBytes(dir_.path() / "data" / "stat", {1});
    int statIndex = -1;
    // rfind with position 0 matches only at the start of the name. The loop ends at the first hit.
    for (int i = 0; i < kArtConversionCount && statIndex < 0; ++i)
        if (std::string(kArtConversionNames[i]).rfind("stat\\", 0) == 0) statIndex = i;
    // Without a valid index, the false expected next would prove nothing about writing.
    ASSERT_GE(statIndex, 0);
    EXPECT_FALSE(UnpackArtFile(statIndex));
    // This output lies directly in data, so the blocked subfolder does not touch it.
    EXPECT_TRUE(UnpackArtFile(0));
    // an output whose folder is missing gets its folder
    std::filesystem::remove_all(dir_.path() / "data" / "comp");
    int compIndex = -1;
    for (int i = 0; i < kArtConversionCount && compIndex < 0; ++i)
        if (std::string(kArtConversionNames[i]).rfind("comp\\", 0) == 0) compIndex = i;
    EXPECT_TRUE(UnpackArtFile(compIndex));
    EXPECT_TRUE(OutputExists(compIndex));
}

// Only the final name counts as converted. The stale .part file neither blocks the conversion nor
// survives it.
TEST_F(ArtConversion, LeftoverPartialFileDoesNotCountAsConverted) {
    WriteAllSources();
    WriteFileBytes(Disk(ArtOutputPath(2) + ".part"), {'B'});
    EXPECT_TRUE(UnpackArtFile(2));
    EXPECT_TRUE(OutputExists(2));
    EXPECT_FALSE(std::filesystem::exists(Disk(ArtOutputPath(2) + ".part")));
}

TEST_F(ArtConversion, ClearThenStartConvertsAgain) {
    WriteAllSources();
    ASSERT_TRUE(UnpackArtIfNeeded());
    EXPECT_TRUE(ClearUnpackedArt());  // the twice-listed name is deleted once, no error
    EXPECT_FALSE(FlagExists());
    for (int i = 0; i < kArtConversionCount; ++i) ASSERT_FALSE(OutputExists(i));
    EXPECT_TRUE(ClearUnpackedArt()) << "nothing left to delete is no error";
    g_jpeg2000Calls = g_signatureCalls = 0;
    EXPECT_TRUE(UnpackArtIfNeeded());
    // The full number again: no output was left that could have been skipped.
    EXPECT_EQ(g_jpeg2000Calls + g_signatureCalls, 597);
}

// With one source missing, reinstalling has to fail before it removes anything, so flag and old
// outputs stay. Once the source is back, 597 decoder calls show that the old outputs were cleared
// first, as existing ones would have been skipped.
TEST_F(ArtConversion, InstallReconvertsButDeletesNothingWithoutItsSources) {
    WriteAllSources();
    ASSERT_TRUE(UnpackArtIfNeeded());
    std::filesystem::remove(Disk(ArtSourcePath(20)));
    EXPECT_FALSE(ReinstallArt());
    EXPECT_TRUE(FlagExists());
    EXPECT_TRUE(OutputExists(20));
    EXPECT_TRUE(OutputExists(0));

    WriteSource(20, {'O', 'K', 9});
    g_jpeg2000Calls = g_signatureCalls = 0;
    EXPECT_TRUE(ReinstallArt());
    EXPECT_EQ(g_jpeg2000Calls + g_signatureCalls, 597);
    EXPECT_TRUE(FlagExists());
}

// No window is opened in this test, so pumping reports false and the setters have nothing to
// reach.
TEST_F(ArtConversion, ProgressCallsWithoutAWindowDoNothing) {
    EXPECT_FALSE(PumpDialogMessages());
    SetProgressText("x");
    SetFileProgressRange(10);
    SetFileProgress(5);
    EXPECT_TRUE(g_log.texts.empty());
}

// The same conversion with the game's own decoders, on real files.
class ArtConversionWithGameDecoders : public ArtConversion {
  protected:
    void SetUp() override {
        ArtConversion::SetUp();
        SetArtDecoders(nullptr);
    }
    // Gives the first match, or -1 for a name that is not in the table.
    static int IndexOf(const char* name) {
        for (int i = 0; i < kArtConversionCount; ++i)
            if (std::string(kArtConversionNames[i]) == name) return i;
        return -1;
    }
    // 6 x 4 pixels: red, green and blue columns over a grey ground.
    static std::vector<uint8_t> Rgb() {
        std::vector<uint8_t> rgb(6 * 4 * 3, 128);
        for (int y = 0; y < 4; ++y) {
            // Pixel (x, y) starts at byte (y * 6 + x) * 3, so column 1 of row 2 starts at 39.
            // Column 1 gets red 250 and column 3 green 250.
            rgb[(y * 6 + 1) * 3 + 0] = 250, rgb[(y * 6 + 1) * 3 + 1] = 0,
                                  rgb[(y * 6 + 1) * 3 + 2] = 0;
            rgb[(y * 6 + 3) * 3 + 0] = 0, rgb[(y * 6 + 3) * 3 + 1] = 250,
                                  rgb[(y * 6 + 3) * 3 + 2] = 0;
        }
        return rgb;
    }
    // The converted BMP, decoded again; its pixel (x, y) as 0xRRGGBB.
    uint32_t OutputPixel(int index, int x, int y, int* w = nullptr) {
        DataStream in = OpenDataStream(ArtOutputPath(index), true);
        Surface* s = LoadImageFromStream(&in, true);
        // Cannot be mistaken for a colour, since a real result never uses the top byte. The width
        // is left unset in this case.
        if (!s) return 0xdeadbeef;
        if (w) *w = s->w;
        // Rows are stepped by pitch and not by width, as they may be padded.
        const uint8_t* p = s->pixels + y * s->pitch + x * s->format->bytesPerPixel;
        const uint32_t v = (p[2] << 16) | (p[1] << 8) | p[0];  // 24-bit BMP rows are B, G, R
        // Freed only after the pixel is copied out, because p points into the surface.
        FreeSurface(s);
        return v;
    }
};

TEST_F(ArtConversionWithGameDecoders, ConvertsJpegJpeg2000AndPngCalledJpg) {
    const int jpg = IndexOf("qd_creed.jpg"), jp2 = IndexOf("qd_logo.jp2"),
              pngAsJpg = IndexOf("cursor_anim.jpg");
    ASSERT_GE(jpg, 0);
    ASSERT_GE(jp2, 0);
    ASSERT_GE(pngAsJpg, 0);
    std::string error;
    WriteSource(jpg, EncodeJpeg(Rgb(), 6, 4, &error));
    WriteSource(jp2, EncodeJp2(Rgb(), 6, 4, &error));
    WriteSource(pngAsJpg, EncodePngRgb(Rgb(), 6, 4, &error));
    ASSERT_TRUE(error.empty()) << error;
    WriteFileBytes(dir_.path() / "data" / "x", {});  // the data folder exists

    // Entries without a source here answer true, so that they do not count as failures.
    const ProgressRun run = RunProgressDialog(kArtConversionCount, [](int i) {
        const std::string n = kArtConversionNames[i];
        return n == "qd_creed.jpg" || n == "qd_logo.jp2" || n == "cursor_anim.jpg"
                   ? UnpackArtFile(i)
                   : true;
    });
    EXPECT_EQ(run.failures, 0);
    int w = 0;
    // 250 is 0xfa, and column 1 is the red one.
    EXPECT_EQ(OutputPixel(jp2, 1, 2, &w), 0xfa0000u) << "lossless: exact colours";
    EXPECT_EQ(w, 6);
    EXPECT_EQ(OutputPixel(jp2, 3, 0), 0x00fa00u);
    EXPECT_EQ(OutputPixel(pngAsJpg, 3, 3), 0x00fa00u) << "a .jpg holding PNG data is read as PNG";
    // JPEG is lossy, so red and green are only held to a range.
    const uint32_t red = OutputPixel(jpg, 1, 1);
    EXPECT_GT(red >> 16, 200u);
    EXPECT_LT((red >> 8) & 0xff, 60u);
    // The JPEG-2000 decoder drove the file bar over the picture's rows.
    EXPECT_NE(std::find(g_log.fileRanges.begin(), g_log.fileRanges.end(), 4),
              g_log.fileRanges.end());
}

TEST_F(ArtConversionWithGameDecoders, BrokenSourcesLeaveNoOutput) {
    std::string error;
    const int jp2 = IndexOf("qd_logo.jp2"), jpg = IndexOf("qd_creed.jpg"),
              jp2b = IndexOf("qd_name.jp2");
    WriteSource(jp2, EncodeJpeg(Rgb(), 6, 4, &error));  // JPEG data named .jp2
    std::vector<uint8_t> cut = EncodeJp2(Rgb(), 6, 4, &error);
    // Keeps the first third, so the file still begins like a proper one.
    cut.resize(cut.size() / 3);
    WriteSource(jp2b, cut);                      // truncated
    WriteSource(jpg, {0xff, 0xd8, 0xff, 0xe0});  // a JPEG header and nothing else
    EXPECT_FALSE(UnpackArtFile(jp2)) << "a .jp2 source is always decoded as JPEG-2000";
    EXPECT_FALSE(UnpackArtFile(jp2b));
    EXPECT_FALSE(UnpackArtFile(jpg));
    EXPECT_FALSE(OutputExists(jp2));
    EXPECT_FALSE(OutputExists(jp2b));
    EXPECT_FALSE(OutputExists(jpg));
}

TEST(StderrProgressWindow, PrintsOneLinePerFile) {
    char* text = nullptr;
    size_t size = 0;
    // The buffer address and size can be relied on only after the stream is flushed or closed, so
    // they are read after fclose. The buffer then belongs to the test, which frees it.
    FILE* out = open_memstream(&text, &size);
    {
        // Lives in its own block so that it is gone before the stream it writes to is closed.
        StderrProgressWindow window(out);
        window.SetTotalRange(2);
        window.SetTotal(0);
        window.SetText("input\\a.jp2");
        window.SetTotal(1);
        window.SetText("input\\b.jpg");
        EXPECT_TRUE(window.Pump());
    }
    std::fclose(out);
    // The number printed is the position plus one: SetTotal(0) followed by a text gives [1/2].
    EXPECT_EQ(std::string(text, size),
              std::string(kProgressCaption) + "\n[1/2] input\\a.jp2\n[2/2] input\\b.jpg\n");
    free(text);
}

// Without a display SDL would open an invisible window on its offscreen driver and draw
// every move into it; the progress goes to standard error instead.
TEST(ProgressWindowWithoutADisplay, IsTheStandardErrorProgress) {
    // With no factory set, OpenProgressWindow makes its own choice, which is what is tested here.
    SetProgressWindowFactory(nullptr);
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
    };
    // Empty variables have to count like unset ones, and naming the offscreen driver must not
    // bring up an SDL window either.
    for (const Case& c : {Case{nullptr, nullptr, nullptr}, Case{"", "", nullptr},
                          Case{nullptr, nullptr, "offscreen"}}) {
        ScopedEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
        c.display ? display.Set(c.display) : display.Unset();
        c.wayland ? wayland.Set(c.wayland) : wayland.Unset();
        c.driver ? driver.Set(c.driver) : driver.Unset();
        std::unique_ptr<ProgressWindow> window = OpenProgressWindow();
        // The cast gives null for any other kind of window, and for no window at all.
        EXPECT_NE(dynamic_cast<StderrProgressWindow*>(window.get()), nullptr)
            << "DISPLAY " << (c.display ? "empty" : "unset") << ", driver "
            << (c.driver ? c.driver : "unset");
    }
}

}  // namespace
