#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/art/sprite_animation.h"
#include "platform/data/datastream.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/host/progress_window.h"
#include "tests/support/display_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

namespace {

class QuietWindow : public ProgressWindow {
  public:
    void SetTotalRange(int) override {}
    void SetTotal(int) override {}
    void SetText(const std::string&) override {}
    void SetFileRange(int) override {}
    void SetFile(int) override {}
    bool Pump() override { return true; }
};

// The game path a first-run source becomes: "input\a\b.jp2" -> "data\a\b.bmp".
std::string Converted(const std::string& source) {
    return "data\\" + source.substr(6, source.size() - 6 - 3) + "bmp";
}

uint32_t Pixel(const Surface* s, int x, int y) {
    return *reinterpret_cast<const uint32_t*>(s->pixels + y * s->pitch + x * 4);
}

// makedata's whole set, run through the first-run conversion and then through the game's
// own loaders: every picture at its manifest size, alpha files grey, pairs joined, sheets
// cut into their frames, font strips cut into all their glyphs.
TEST(WholeDataSet, ConvertsAndLoadsThroughTheGamesLoaders) {
    const Manifest manifest = ParseManifest(BuiltInManifestText());
    ASSERT_TRUE(manifest.errors.empty());
    TempDir dir;
    const BuildReport report = BuildDataSet(manifest, dir.path());
    ASSERT_TRUE(report.errors.empty()) << report.errors[0];

    ScopedWorkingDirectory cwd(dir.path());
    SetProgressWindowFactory(
        []() -> std::unique_ptr<ProgressWindow> { return std::make_unique<QuietWindow>(); });
    ASSERT_TRUE(UnpackArtIfNeeded());
    SetProgressWindowFactory(nullptr);
    EXPECT_TRUE(std::filesystem::exists("unpack_res.dat"));

    HeadlessDisplay display;
    std::map<std::string, const ManifestEntry*> byPath;
    for (const ManifestEntry& e : manifest.entries) byPath[e.path] = &e;

    int pictures = 0;
    for (const ManifestEntry& e : manifest.entries) {
        const bool firstRun = e.kind == EntryKind::Source || e.kind == EntryKind::Colour ||
                              e.kind == EntryKind::Alpha;
        if (firstRun || e.kind == EntryKind::Picture || e.kind == EntryKind::Keyed) {
            const std::string path = firstRun ? Converted(e.path) : e.path;
            std::unique_ptr<Image> image(Image::Load(path));
            ASSERT_NE(image->GetSurface(), nullptr) << path;
            const Surface* s = image->GetSurface();
            EXPECT_EQ(s->w, e.width) << path;
            EXPECT_EQ(s->h, e.height) << path;
            ++pictures;
            if (e.kind == EntryKind::Picture) {
                EXPECT_NE(s->format->aMask, 0u) << path << " keeps its alpha";
            } else {
                EXPECT_EQ(s->format->aMask, 0u) << path;
            }
            if (e.kind == EntryKind::Alpha) {
                // grey: the game reads the first byte; all three must agree (JPEG within noise)
                const int slack = Extension(e.path) == ".jpg" ? 6 : 0;
                for (int y = 0; y < s->h; y += 3) {
                    for (int x = 0; x < s->w; x += 3) {
                        const uint32_t p = Pixel(s, x, y);
                        const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                        ASSERT_LE(std::abs(r - b) + std::abs(g - b), slack)
                            << path << " at " << x << "," << y;
                    }
                }
            }
            // A colour picture with an alpha file of the same name joins with it.
            if (e.kind == EntryKind::Colour) {
                const std::string base = e.path.substr(0, e.path.size() - 4);
                for (const char* ext : {".jp2", ".jpg"}) {
                    const auto alpha = byPath.find(base + "_a" + ext);
                    if (alpha == byPath.end()) continue;
                    const std::string alphaPath = Converted(alpha->second->path);
                    std::unique_ptr<Image> joined(Image::LoadWithAlpha(path, alphaPath.c_str()));
                    EXPECT_NE(joined->GetSurface(), nullptr) << path << " with " << alphaPath;
                }
            }
            if (e.frames > 1) {
                const int rows = (e.frames + e.columns - 1) / e.columns;
                SpriteAnimation sheet(e.frames, path, e.width / e.columns, e.height / rows);
                ASSERT_NE(sheet.GetImage(), nullptr) << path;
                EXPECT_EQ(sheet.columns, e.columns) << path;
                ASSERT_NE(sheet.frames, nullptr);
                EXPECT_EQ(static_cast<int>(sheet.frames->size()), e.frames) << path;
            }
        } else if (e.kind == EntryKind::Font) {
            DataStream stream = OpenDataStream(e.path, true);
            BitmapFont* font = BitmapFont::Load(&stream);
            ASSERT_NE(font, nullptr) << e.path;
            EXPECT_GT(font->glyphs[65].w, 0) << e.path;  // A
            EXPECT_GT(font->glyphs[255].w, 0) << e.path << ": all 223 glyphs cut";
            EXPECT_EQ(font->glyphs[32].w, font->glyphs[33].w);  // the space is as wide as !
            font->Free();
        }
    }
    EXPECT_GT(pictures, 700);

    // The pairs the game joins across names, and the places that key on magenta.
    const std::pair<const char*, const char*> pairs[] = {
        {"data\\comp\\water.bmp", "data\\comp\\blood_a.bmp"},
        {"data\\comp\\yellorb.bmp", "data\\comp\\redorb_a.bmp"},
        {"data\\comp\\exotic_beetle.bmp", "data\\comp\\beetle_a.bmp"},
        {"data\\magic_orb\\7.bmp", "data\\magic_orb\\a.bmp"},
        {"data\\frozen_tile\\ft.bmp", "data\\frozen_tile\\a_fin.bmp"},
        {"data//duel//dot_b.bmp", "data//duel//dot_a.bmp"},
        {"data\\navscreen\\but_main_map.bmp", "data\\navscreen\\but_alpha.bmp"},
        {"data\\mouse\\2.bmp", "data\\mouse\\a.bmp"},
        {"data\\frame\\GUI_dot_action.bmp", "data\\frame\\GUI_dot_a.bmp"},
        {"data\\powstar_anim\\magicstar0014.bmp", "data\\powstar_anim\\magicstar014_a.bmp"},
        {"data\\frame\\FrameCorner2.bmp", "data\\frame\\FrameCorner2_a.bmp"},
    };
    for (const auto& [colour, alpha] : pairs) {
        std::unique_ptr<Image> joined(Image::LoadWithAlpha(colour, alpha));
        EXPECT_NE(joined->GetSurface(), nullptr) << colour << " with " << alpha;
    }
    for (const char* keyed : {"data\\vuvazev\\bubbles\\bubble.bmp", "data\\vuvazev\\basic.bmp",
                              "data\\tiles\\tile_template.png", "data\\arrows\\arrow1.png"}) {
        std::unique_ptr<Image> image(Image::Load(keyed));
        ASSERT_NE(image->GetSurface(), nullptr) << keyed;
        EXPECT_EQ(Pixel(image->GetSurface(), 0, 0) & 0xffffff, 0xff00ffu)
            << keyed << ": magenta outside";
    }
    std::unique_ptr<Image> tile(Image::Load("data//tiles//tile_template.png"));
    EXPECT_EQ(Pixel(tile->GetSurface(), 25, 26) & 0xffffff, 0u) << "black inside the diamond";
}

}  // namespace
