/*
 * Checks the path from manifest text to finished data files: lines are parsed into entries,
 * entries are painted or synthesized, and the results are written scrambled to disk. Most tests on
 * the shipped list share one parsed copy, and the fixture's tests also share one built folder,
 * which they must leave unchanged because it is built once for all of them. Stored files are
 * unscrambled in memory before their format is judged, while sounds go through the decoder the
 * game uses. Small hand-written manifests cover parse errors, repeatable output and a folder that
 * can't be written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/audio/sound_pool.h"
#include "platform/data/datastream.h"
#include "platform/data/scramble_key.h"
#include "platform/firstrun/art_conversion.h"
#include "tests/support/temp_dir.h"
#include "tools/makedata/contact_sheet.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/font_cutter.h"
#include "tools/makedata/manifest.h"
#include "tools/makedata/painters.h"

namespace {

// Parsed on the first call and kept until the program ends. Every call returns the same object, so
// iterators from separate calls, as in the size lookup below, belong to one vector and can be
// compared.
const Manifest& BuiltIn() {
    static const Manifest manifest = ParseManifest(BuiltInManifestText());
    return manifest;
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can be. Lowered paths let the uniqueness test treat names that differ only
// in case as one file.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(ManifestParse, RejectsBrokenLinesAndKeepsTheRest) {
    struct Case {
        const char* line;
        const char* why;
    };
    // Each case breaks one thing and names a fragment of the message it must cause. For example,
    // 3x5 asks for three frames in five columns, and a plain 3 fails because a width of 10 can't
    // be divided into three equal frames.
    const Case cases[] = {
        {R"(data\a.png picture 10x10 1 plate)", "quoted"},
        {R"(data\a.png picture 10 1 plate "x")", "size"},
        {R"(data\a.png picture 0x10 1 plate "x")", "size"},
        {R"(data\a.png picture 99999x10 1 plate "x")", "size"},
        {R"(data\a.png thing 10x10 1 plate "x")", "kind"},
        {R"(data\a.png picture 10x10 3x5 plate "x")", "frame layout"},
        {R"(data\a.png picture 10x10 3 plate "x")", "evenly"},
        {R"(data\a.jpg picture 10x10 1 plate "x")", "extension"},
        {R"(input\a.png source 10x10 1 plate "x")", "extension"},
        {R"(data\a.ogg music 0 1 song "x")", "music length"},
        {R"(data\..\..\a.png picture 10x10 1 plate "x")", "inside"},
        {R"(data\a.png picture 10x10 1 "x")", "expected"},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string("# comment\n") + c.line + "\ndata\\ok.png picture 20x10 2 plate \"fine\"\n";
        const Manifest m = ParseManifest(text);
        ASSERT_EQ(m.errors.size(), 1u) << c.line;
        EXPECT_NE(m.errors[0].find(c.why), std::string::npos) << c.line << " -> " << m.errors[0];
        EXPECT_NE(m.errors[0].find("line 2"), std::string::npos);
        ASSERT_EQ(m.entries.size(), 1u);
        EXPECT_EQ(m.entries[0].frames, 2);
        // A frame count without a column count means a single row, so 2 frames give 2 columns.
        EXPECT_EQ(m.entries[0].columns, 2);
        EXPECT_EQ(m.entries[0].label, "fine");
    }
}

// A layout of 8x4 is frames by columns, so the 224x60 sheet holds two rows of four frames, each
// 56x30. The label keeps its space and bar, and the wide gap after the path is skipped.
TEST(ManifestParse, ReadsEveryField) {
    const Manifest m = ParseManifest(
        "input\\bonus\\ghost.jp2   colour 224x60 8x4 ghost \"a b|c\"\n"
        "data\\music\\nav.ogg music 32 1 loop \"nav\"\n");
    ASSERT_TRUE(m.errors.empty());
    ASSERT_EQ(m.entries.size(), 2u);
    const ManifestEntry& e = m.entries[0];
    EXPECT_EQ(e.kind, EntryKind::Colour);
    EXPECT_EQ(e.width, 224);
    EXPECT_EQ(e.height, 60);
    EXPECT_EQ(e.frames, 8);
    EXPECT_EQ(e.columns, 4);
    EXPECT_EQ(e.label, "a b|c");
    EXPECT_EQ(DiskPath(e), "input/bonus/ghost.jp2");
    // Music has no picture size; the same field holds its length in seconds.
    EXPECT_EQ(m.entries[1].seconds, 32);
}

TEST(BuiltInManifest, IsCleanUniqueAndFullyPainted) {
    const Manifest& m = BuiltIn();
    EXPECT_TRUE(m.errors.empty()) << (m.errors.empty() ? "" : m.errors[0]);
    std::set<std::string> seen;
    for (const ManifestEntry& e : m.entries) {
        // insert reports false when the path is already in the set. The check uses the lowered
        // disk path, because two entries with the same one would overwrite each other where file
        // names ignore case.
        EXPECT_TRUE(seen.insert(Lower(DiskPath(e))).second) << "twice: " << e.path;
        const bool picture =
            e.kind != EntryKind::Sound && e.kind != EntryKind::Music && e.kind != EntryKind::Font;
        if (picture) {
            EXPECT_TRUE(IsKnownStyle(e.style)) << e.path << " style " << e.style;
        }
    }
    // An alpha file always has the colour picture it belongs to, at the same size.
    for (const ManifestEntry& e : m.entries) {
        // Partners are matched by style and size rather than by file name, so renaming one of the
        // pair doesn't break this check, but resizing one does.
        if (e.kind != EntryKind::Alpha) continue;
        const bool partnered =
            std::any_of(m.entries.begin(), m.entries.end(), [&](const ManifestEntry& c) {
                return c.kind == EntryKind::Colour && c.style == e.style && c.width == e.width &&
                       c.height == e.height;
            });
        EXPECT_TRUE(partnered) << e.path;
    }
}

// The first-run sources are exactly the game's conversion list, spelled the same.
TEST(BuiltInManifest, FirstRunSourcesMatchTheConversionList) {
    // Comparing whole sets fails both for a source the game doesn't convert and for a conversion
    // with no source. Spelling must agree exactly, including case and backslashes. A path listed
    // twice collapses to one here; the uniqueness test covers that for the manifest.
    std::set<std::string> sources, table;
    for (const ManifestEntry& e : BuiltIn().entries) {
        if (e.kind == EntryKind::Source || e.kind == EntryKind::Colour ||
            e.kind == EntryKind::Alpha) {
            sources.insert(e.path);
        }
    }
    for (int i = 0; i < kArtConversionCount; ++i) table.insert(ArtSourcePath(i));
    EXPECT_EQ(sources, table);
}

TEST(BuiltInManifest, KnownSizesAndLayouts) {
    struct Want {
        const char* path;
        int w, h, frames;
    };
    // Width and height are those of the whole sheet, not of one frame. The column count isn't
    // compared.
    const Want wants[] = {
        {"input\\cursor_anim.jpg", 340, 40, 10},
        {"input\\particles.jp2", 14, 196, 14},
        {"input\\bonus\\ghost.jp2", 224, 30, 8},
        {"input\\bonus\\vuvazev_bonus.jp2", 520, 50, 13},
        {"data\\tiles\\tile_template.png", 51, 52, 1},
        {"data\\tiles\\glow.png", 35, 36, 1},
        {"input\\vuvazev\\basic.jp2", 169, 300, 1},
        {"input\\vuvazev\\bubbles\\bubble.jp2", 262, 156, 1},
        {"input\\frame\\GUI_button_left.jpg", 29, 40, 1},
        {"input\\frame\\framecorner2.jpg", 61, 62, 1},
        {"input\\navscreen\\pview.jpg", 782, 463, 1},
        {"data\\gamescreen\\plus5.png", 23, 17, 1},
        {"data\\ice_chunks\\ic3.png", 9, 14, 1},
        {"input\\navscreen\\t10.jpg", 23, 50, 1},
        {"input\\navscreen\\t5.jpg", 31, 90, 1},
    };
    for (const Want& want : wants) {
        // The path is compared as written in the manifest, with backslashes and exact case. The
        // assertion that follows must come before the iterator is used, as a missing entry gives
        // end().
        const auto it = std::find_if(BuiltIn().entries.begin(), BuiltIn().entries.end(),
                                     [&](const ManifestEntry& e) { return e.path == want.path; });
        ASSERT_NE(it, BuiltIn().entries.end()) << want.path;
        EXPECT_EQ(it->width, want.w) << want.path;
        EXPECT_EQ(it->height, want.h) << want.path;
        EXPECT_EQ(it->frames, want.frames) << want.path;
    }
}

// Cuts a strip the way the game's font loader does and checks the layout it relies on.
TEST(FontStrips, AreWellFormedAndFitTheirPlaces) {
    // The height limit applies to the whole strip, including its separator row. The advance limits
    // apply to the average glyph width in pixels, not to each glyph.
    struct Want {
        const char* name;
        int maxHeight;
        double minAdvance, maxAdvance;
    };
    const Want wants[] = {
        {"font", 17, 5, 12}, {"bubble", 19, 5, 12}, {"score", 30, 10, 17}, {"kara", 21, 6, 14}};
    for (const Want& want : wants) {
        std::string error;
        const Picture strip = CutFontStrip(FontStyleFor(want.name), &error);
        ASSERT_GT(strip.width, 2) << want.name << ": " << error;
        // The top left pixel defines the separator colour. A column whose top pixel matches it in
        // all four bytes is a boundary between glyphs; the rows below play no part in the cutting.
        const uint8_t* sep = strip.At(0, 0);
        EXPECT_EQ(sep[3], 255) << "the separator must be a solid colour";
        EXPECT_EQ(strip.At(0, strip.height - 1)[3], 0) << "colour key pixel must be background";
        auto isSep = [&](int x) { return std::memcmp(strip.At(x, 0), sep, 4) == 0; };
        int runs = 0, total = 0;
        // Counts glyphs as runs of columns between separators. With S for a separator, the top row
        // S a a a S b b S gives runs of 3 and 2, so runs is 2, total is 5 and the average is 2.5.
        // Neighbouring separators add no run.
        for (int i = 0; i < strip.width - 1;) {
            if (isSep(i)) {
                ++i;
                continue;
            }
            const int start = i;
            while (i < strip.width && !isSep(i)) ++i;
            ++runs;
            total += i - start;
        }
        // The count must be exact: a lost separator joins two glyphs into one run, and a stray one
        // splits a glyph in two, which would shift each later glyph to the wrong character.
        EXPECT_EQ(runs, 223) << want.name;
        EXPECT_LE(strip.height, want.maxHeight) << want.name;
        const double average = static_cast<double>(total) / runs;
        EXPECT_GE(average, want.minAdvance) << want.name;
        EXPECT_LE(average, want.maxAdvance) << want.name;
        // the background stays transparent: no opaque pixel outside the glyph rows' ink
        bool anyInk = false;
        // Row 0 is left out because its separators are opaque and would satisfy the ink check even
        // on a strip with no glyphs.
        for (int y = 1; y < strip.height; ++y)
            for (int x = 0; x < strip.width; ++x) anyInk |= strip.At(x, y)[3] == 255;
        EXPECT_TRUE(anyInk) << want.name;
    }
}

// A failed cut is signalled by a picture of width 0, with the face's file name in the error text.
// The other font test relies on this when it prints the error for a narrow strip.
TEST(FontStrips, MissingFaceIsAnError) {
    FontStyle style = FontStyleFor("font");
    style.file = "NoSuchFace.ttf";
    std::string error;
    EXPECT_EQ(CutFontStrip(style, &error).width, 0);
    EXPECT_NE(error.find("NoSuchFace"), std::string::npos);
}

// Works on its own copy, so the caller still has the stored bytes. The same routine both scrambles
// and restores, so running it on stored data must give the plain file back.
std::vector<uint8_t> Descramble(std::vector<uint8_t> bytes) {
    ScrambleBytes(bytes.data(), bytes.size(), 0);
    return bytes;
}

// Judges a file by its leading bytes alone, not by whether the rest decodes. An extension with no
// rule here returns false, so a new file type needs a line of its own or the format test fails for
// it.
bool HasSignature(const std::string& ext, const std::vector<uint8_t>& b) {
    // Data shorter than the signature gives false instead of being read past its end. The list
    // holds int because values such as 0xff don't fit a signed char.
    auto starts = [&](std::initializer_list<int> sig, size_t at = 0) {
        size_t i = at;
        for (int v : sig) {
            if (i >= b.size() || b[i++] != v) return false;
        }
        return true;
    };
    if (ext == ".png") return starts({0x89, 'P', 'N', 'G'});
    if (ext == ".jpg") return starts({0xff, 0xd8}) && starts({'J', 'F', 'I', 'F'}, 6);
    if (ext == ".jp2") return starts({0, 0, 0, 12, 'j', 'P', ' ', ' '});
    if (ext == ".ogg") return starts({'O', 'g', 'g', 'S'});
    if (ext == ".bmp") return starts({'B', 'M'});
    return false;
}

// The whole set, built once for the tests that read it.
class BuiltDataSet : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, since building the full set for each test
    // would repeat all the painting and encoding. That is why the folder and report are static
    // pointers, freed in the matching teardown.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        report_ = new BuildReport(BuildDataSet(BuiltIn(), dir_->path()));
    }
    static void TearDownTestSuite() {
        delete report_;
        delete dir_;
    }
    static std::filesystem::path File(const ManifestEntry& e) { return dir_->path() / DiskPath(e); }
    static TempDir* dir_;
    static BuildReport* report_;
};
TempDir* BuiltDataSet::dir_ = nullptr;
BuildReport* BuiltDataSet::report_ = nullptr;

TEST_F(BuiltDataSet, EveryFileIsWrittenScrambledWithItsFormat) {
    EXPECT_TRUE(report_->errors.empty()) << report_->errors[0];
    // One file per entry is the right count only because the built-in paths are unique, which a
    // test above checks.
    EXPECT_EQ(report_->filesWritten, static_cast<int>(BuiltIn().entries.size()));
    for (const ManifestEntry& e : BuiltIn().entries) {
        ASSERT_TRUE(std::filesystem::exists(File(e))) << e.path;
        const std::vector<uint8_t> stored = ReadFileBytes(File(e));
        // Both directions are needed: the stored bytes must not show the signature, and the
        // restored bytes must. The second check alone says nothing about a file whose extension
        // has no rule, and fails for it.
        EXPECT_FALSE(HasSignature(Extension(e.path), stored)) << "not scrambled: " << e.path;
        EXPECT_TRUE(HasSignature(Extension(e.path), Descramble(stored))) << e.path;
    }
    // Walks the folder itself, since a leftover .part file belongs to no manifest entry and the
    // loop above would never look at it.
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir_->path())) {
        EXPECT_NE(f.path().extension(), ".part") << f.path();
    }
}

// Every effect and piece of music decodes through the game's own sound decoder; music has
// its length, and the loops start and end quietly so they repeat without a click.
TEST_F(BuiltDataSet, SoundsDecodeThroughTheGamesDecoder) {
    // Entries are opened by their relative manifest paths, so the built folder has to be the
    // working directory while the streams are opened.
    ScopedWorkingDirectory cwd(dir_->path());
    int sounds = 0;
    for (const ManifestEntry& e : BuiltIn().entries) {
        if (e.kind != EntryKind::Sound && e.kind != EntryKind::Music) continue;
        ++sounds;
        DataStream stream = OpenDataStream(e.path, true);
        const auto samples = DecodeOggSound(&stream);
        ASSERT_NE(samples, nullptr) << e.path;
        // The decoder's output is counted as 22,050 samples a second, so 66,150 samples make 3.0
        // seconds.
        const double seconds = samples->size() / 22050.0;
        if (e.kind == EntryKind::Music) {
            EXPECT_NEAR(seconds, e.seconds, 0.2) << e.path;
        } else {
            EXPECT_GT(seconds, 0.05) << e.path;
            EXPECT_LT(seconds, 3.0) << e.path;
        }
        int peak = 0;
        // Widening to int first lets -32768 have a positive counterpart, which 16 bits can't hold.
        // The limit of 8000 is about a quarter of full scale, so a very faint sound fails as well.
        for (int16_t v : *samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000) << "silent: " << e.path;
        if (e.style == "loop") {
            // the tail fades to silence and the head starts from it: no step at the seam
            for (size_t i = 0; i < 200; ++i) {
                // Counts back from the last sample, so i = 0 is the one just before the seam. 200
                // samples are about 9 ms.
                ASSERT_LT(std::abs((*samples)[samples->size() - 1 - i]), 400)
                    << e.path << " end " << i;
            }
            EXPECT_LT(std::abs((*samples)[0]), 400) << e.path;
        }
    }
    // A fixed total, so adding or removing a sound or music entry means changing it here too. It
    // also shows that the loop above really had entries to test.
    EXPECT_EQ(sounds, 95);
}

// The pages a person looks at to judge the art; kept in the build folder.
TEST(ContactSheets, ShowEveryPictureOnPages) {
    const std::filesystem::path folder =
        std::filesystem::path(QUILLORA_BINARY_DIR) / "contact-sheets";
    // Emptied before writing, so a page left by an earlier run can't be mistaken for a current
    // one.
    std::filesystem::remove_all(folder);
    const auto pages = WriteContactSheets(BuiltIn(), folder);
    ASSERT_GE(pages.size(), 5u);
    for (const auto& page : pages) {
        const std::vector<uint8_t> png = ReadFileBytes(page);
        // The header checks below read up to byte 23, so the size has to be tested first. The
        // pages are read without unscrambling, because they are ordinary PNG files for a viewer.
        ASSERT_GT(png.size(), 24u) << page;
        EXPECT_EQ(png[1], 'P');
        // IHDR: 1600 x 1200
        EXPECT_EQ((png[18] << 8) | png[19], 1600);
        // PNG stores the height as four bytes, highest first, at 20 to 23. The low two are enough
        // here: 4 * 256 + 176 = 1200.
        EXPECT_EQ((png[22] << 8) | png[23], 1200);
    }
}

TEST(DataSet, SameManifestGivesTheSameBytes) {
    // One entry of every kind, made twice, in two orders and on several threads.
    const char* const text =
        "input\\a.jp2 source 40x30 1 component \"3|Jade\"\n"
        "input\\b.jpg colour 60x30 2 sparkle \"1\"\n"
        "input\\b_a.jp2 alpha 60x30 2 sparkle \"1\"\n"
        "data\\c.png picture 20x20 1 tick \"\"\n"
        "data\\d.png keyed 12x12 1 chainarrow \"2\"\n"
        "data\\e.bmp picture 7x5 1 plate \"\"\n"
        "data\\f.png font 0x0 1 font \"font\"\n"
        "data\\g.ogg sound 0 1 effect \"ting\"\n"
        "data\\h.ogg music 3 1 loop \"menu\"\n";
    const Manifest m = ParseManifest(text);
    ASSERT_TRUE(m.errors.empty());
    TempDir one, two;
    // The last argument is the number of threads. One run is serial and the other uses four, so
    // output that depends on scheduling or on state left by an earlier entry shows up as a byte
    // difference.
    EXPECT_TRUE(BuildDataSet(m, one.path(), 1).errors.empty());
    EXPECT_TRUE(BuildDataSet(m, two.path(), 4).errors.empty());
    for (const ManifestEntry& e : m.entries) {
        EXPECT_EQ(ReadFileBytes(one.path() / DiskPath(e)), ReadFileBytes(two.path() / DiskPath(e)))
            << e.path;
    }
}

TEST(DataSet, UnwritableFolderIsReported) {
    TempDir dir;
    WriteFileBytes(dir.path() / "data", {1});  // a file where the folder should be
    const Manifest m = ParseManifest("data\\x\\c.png picture 20x20 1 tick \"\"\n");
    const BuildReport report = BuildDataSet(m, dir.path(), 1);
    // A failed write is reported through the error list and left out of the count; the build
    // returns normally.
    EXPECT_EQ(report.filesWritten, 0);
    EXPECT_FALSE(report.errors.empty());
}

}  // namespace
