#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/art/sprite_animation.h"
#include "platform/data/datastream.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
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

void Draw(Surface* target, const Image& image, int x, int y) {
    Rect place{int16_t(x), int16_t(y), 0, 0};
    BlitSurface(image.GetSurface(), nullptr, target, &place);
}

std::unique_ptr<Image> FramePiece(const std::string& name) {
    const std::string colour = "data\\frame\\" + name + ".bmp";
    const std::string alpha = "data\\frame\\" + name + "_a.bmp";
    return std::unique_ptr<Image>(Image::LoadWithAlpha(colour, alpha.c_str()));
}

// A dialog frame of `rows` x `columns` without its title, laid out as the dialogs paint it,
// at (0, 0) of a picture first filled with `ground`.
Surface* PaintDialogFrame(int rows, int columns, uint32_t ground) {
    const int w = 64 * columns + 119, h = 55 * rows + 138;
    Surface* s = CreateSurface(w, h, 32, 0xff0000, 0xff00, 0xff, 0);
    FillRect(s, nullptr, ground);
    std::unique_ptr<Image> back(Image::Load("data\\frame\\frame_back.bmp"));
    const Surface* tile = back->GetSurface();
    Rect inside{10, 10, uint16_t(w - 20), uint16_t(h - 27)};
    SetClipRect(s, &inside);
    for (int y = 10; y < h - 17; y += tile->h)
        for (int x = 10; x < w - 10; x += tile->w) Draw(s, *back, x, y);
    SetClipRect(s, nullptr);
    for (int i = 0; i < 4; ++i) {
        const int x = i == 0 || i == 3 ? 0 : w - 61, y = i < 2 ? 0 : h - 62;
        Draw(s, *FramePiece("FrameCorner" + std::to_string(i)), x, y);
    }
    for (int i = 0; i < columns; ++i) {
        Draw(s, *FramePiece("FrameSides0"), 58 + 64 * i, 0);
        Draw(s, *FramePiece("FrameSides2"), 58 + 64 * i, h - 26);
    }
    for (int i = 0; i < rows; ++i) {
        Draw(s, *FramePiece("FrameSides3"), 0, 76 + 55 * i);
        Draw(s, *FramePiece("FrameSides1"), w - 20, 76 + 55 * i);
    }
    return s;
}

std::unique_ptr<BitmapFont, void (*)(BitmapFont*)> LoadFont(const char* path) {
    DataStream stream = OpenDataStream(path, true);
    return {BitmapFont::Load(&stream), [](BitmapFont* f) {
                if (f) f->Free();
            }};
}

// Channel by channel within the slack the lossy encodings leave.
bool Near(uint32_t a, uint32_t b, int slack) {
    for (int c = 0; c < 24; c += 8) {
        if (std::abs(int(a >> c & 0xff) - int(b >> c & 0xff)) > slack) return false;
    }
    return true;
}

// makedata's whole set, built and run through the first-run conversion once for the suite.
class ConvertedDataSet : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        const BuildReport report = BuildDataSet(Built(), dir_->path());
        ASSERT_TRUE(report.errors.empty()) << report.errors[0];
        ScopedWorkingDirectory cwd(dir_->path());
        SetProgressWindowFactory(
            []() -> std::unique_ptr<ProgressWindow> { return std::make_unique<QuietWindow>(); });
        converted_ = UnpackArtIfNeeded();
        SetProgressWindowFactory(nullptr);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(converted_); }

    static const Manifest& Built() {
        static const Manifest manifest = ParseManifest(BuiltInManifestText());
        return manifest;
    }

    static TempDir* dir_;
    static bool converted_;
    ScopedWorkingDirectory cwd_{dir_->path()};
    HeadlessDisplay display_;
};

TempDir* ConvertedDataSet::dir_ = nullptr;
bool ConvertedDataSet::converted_ = false;

// Then through the game's own loaders: every picture at its manifest size, alpha files
// grey, pairs joined, sheets cut into their frames, font strips cut into all their glyphs.
TEST_F(ConvertedDataSet, LoadsThroughTheGamesLoaders) {
    const Manifest& manifest = Built();
    ASSERT_TRUE(manifest.errors.empty());
    EXPECT_TRUE(std::filesystem::exists("unpack_res.dat"));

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

// The art as the screens draw it: the hovered cell's highlight is added without a key,
// a dialog frame must hide the screen below it, and a button's gloss stays on the button.
TEST_F(ConvertedDataSet, StandInArtShowsWhatTheScreensExpect) {
    std::unique_ptr<Image> glow(Image::Load("data//tiles//tile_sel.bmp"));
    std::unique_ptr<Image> shape(Image::Load("data//tiles//tile_template.png"));
    std::unique_ptr<Image> cell(Image::Load("data//tiles//empty.bmp"));
    Surface* g = glow->GetSurface();
    ASSERT_NE(g, nullptr);
    int brightest = 0, litOutside = 0;
    for (int y = 0; y < g->h; ++y) {
        for (int x = 0; x < g->w; ++x) {
            const uint32_t p = Pixel(g, x, y) & 0xffffff;
            if ((Pixel(shape->GetSurface(), x, y) & 0xffffff) == 0xff00ffu && p != 0) ++litOutside;
            for (int c = 0; c < 24; c += 8) brightest = std::max(brightest, int(p >> c & 0xff));
        }
    }
    EXPECT_EQ(litOutside, 0) << "tile_sel adds light outside the cell";
    EXPECT_GT(brightest, 24) << "tile_sel shows no highlight";
    EXPECT_LT(brightest, 100) << "tile_sel washes the cell out";
    std::unique_ptr<Image> hovered(Image::Load("data//tiles//empty.bmp"));
    BlitAdditive(hovered->GetSurface(), g, 0, 0);
    const uint32_t before = Pixel(cell->GetSurface(), 25, 26),
                   after = Pixel(hovered->GetSurface(), 25, 26);
    EXPECT_NE(after, before);
    for (int c = 0; c < 24; c += 8) EXPECT_LT(after >> c & 0xff, 255u) << "channel " << c;

    // Over a black and over a white screen, every pixel of the frame's box comes out the same.
    for (const auto& [rows, columns] : {std::pair{1, 1}, std::pair{3, 4}}) {
        Surface* overBlack = PaintDialogFrame(rows, columns, 0x000000);
        Surface* overWhite = PaintDialogFrame(rows, columns, 0xffffff);
        int seeThrough = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < overBlack->h; ++y) {
            for (int x = 0; x < overBlack->w; ++x) {
                if (Pixel(overBlack, x, y) == Pixel(overWhite, x, y)) continue;
                if (seeThrough++ == 0) firstX = x, firstY = y;
            }
        }
        EXPECT_EQ(seeThrough, 0) << rows << " x " << columns << " frame shows the screen at "
                                 << firstX << "," << firstY;
        FreeSurface(overBlack);
        FreeSurface(overWhite);
    }

    // The gloss stripe ends where the rounded cap does.
    for (const char* name : {"GUI_button_left", "GUI_button_right"}) {
        std::unique_ptr<Image> cap(FramePiece(name));
        const Surface* c = cap->GetSurface();
        ASSERT_NE(c, nullptr) << name;
        for (int x = 0; x < c->w; ++x) {
            if (Pixel(c, x, 7) >> 24 || Pixel(c, x, 11) >> 24) continue;
            for (int y = 8; y <= 10; ++y)
                EXPECT_EQ(Pixel(c, x, y) >> 24, 0u) << name << " at " << x << "," << y;
        }
    }
}

// The score font's texts on the screens that draw them: each fits the panel it is drawn and
// faded in, the tally's labels end before their numbers (laid out at 15 pixels a digit)
// begin, and the font stays the size of a score.
TEST_F(ConvertedDataSet, ScoreFontTextsFitTheirPanels) {
    auto score = LoadFont("data\\fonts\\score_font.png");
    auto font = LoadFont("data\\fonts\\font.png");
    ASSERT_NE(score, nullptr);
    ASSERT_NE(font, nullptr);
    struct Fit {
        const char* text;
        int width;  // of the panel, the text centred in it
    };
    const Fit fits[] = {
        {"The Duel is Complete !", 300},
        {"The Level is Complete !", 300},
        {"The Duel Begins!", 400},
        {"White player has the first move", 400},
        {"Great Wyrms!", 400},
        {"You didn't collect all the", 400},
        {"necessary components for the spell!", 400},
        {"You should try again!", 400},
        {"Your Reshuffle spell gained power!", 370},
        {"Your Swap spell gained power!", 370},
        {"You discover a new component!", 370},
        {"The Pixies present you with a", 370},
        {"Magic Orb to aid your quest!", 370},
        {"+ 60 magic points!", 370},
        {"Try to collect all diamonds in the", 396},
        {"Vuvazev The Helper Imp", 396},
    };
    for (const Fit& fit : fits) {
        EXPECT_LE(score->TextWidth(fit.text), fit.width) << fit.text;
    }
    EXPECT_LE(score->height, 30) << "the title panels are 30 rows";

    // Label at x 220, then the numbers right-aligned to x 488 (duel) or 580 (level end),
    // starting 15 pixels a digit to the left of it.
    struct Row {
        const char* label;
        int right, digits;
    };
    const Row rows[] = {
        {"Basic Score:", 488, 4},       {"Done's x50:", 488, 3},     {"Gathered magic x2:", 488, 3},
        {"Total:", 488, 4},             {"Longest Cluster:", 580, 2}, {"Best Cluster Score:", 580, 4},
        {"Gathered Magic:", 580, 3},    {"Level Score:", 580, 5},
    };
    for (const Row& row : rows) {
        EXPECT_LE(220 + score->TextWidth(row.label) + 8, row.right - 15 * row.digits) << row.label;
        const std::string number(row.digits, '8');
        EXPECT_LE(score->TextWidth(number.c_str()), 15 * row.digits) << "digits wider than 15";
    }
    // Legible as a score: digits near their 15-pixel cells, letters of a real size.
    EXPECT_GE(score->TextWidth("0123456789"), 120);
    EXPECT_GE(score->height, 18);
    EXPECT_GE(score->TextWidth("Basic Score:"), 80);

    // The verdict under the tally, in the application font, within (250, 384) 300 x 20.
    for (const char* verdict : {"White wins the duel!", "Black wins the duel!", "The game is a tie!"})
        EXPECT_LE(font->TextWidth(verdict), 300) << verdict;
    EXPECT_LE(font->height, 20);

    // The tally's column heads at y 225 end above its first numbers at y 244.
    for (const char* head : {"data//duel//white", "data//duel//black"}) {
        const std::string colour = std::string(head) + ".bmp", alpha = std::string(head) + "_a.bmp";
        std::unique_ptr<Image> image(Image::LoadWithAlpha(colour, alpha.c_str()));
        const Surface* s = image->GetSurface();
        ASSERT_NE(s, nullptr) << head;
        int lastRow = -1;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (Pixel(s, x, y) >> 24) lastRow = y;
        EXPECT_LT(225 + lastRow, 244) << head;
    }
}

// Pictures the game draws opaque (no alpha file, no colour key): each carries what lies
// under it (the game screen, the logo screen's ground, the button face) wherever its own art
// ends, so no box of another colour shows around it; none keeps magenta anywhere.
TEST_F(ConvertedDataSet, OpaqueArtShowsWhatLiesUnderIt) {
    std::unique_ptr<Image> screen(Image::Load("data//gamescreen.bmp"));
    const Surface* under = screen->GetSurface();
    ASSERT_NE(under, nullptr);
    // The logo screen's ground: white to the upper right of 2x - 500 = y, black elsewhere.
    Surface* logoGround = CreateSurface(800, 600, 32, 0xff0000, 0xff00, 0xff, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            *reinterpret_cast<uint32_t*>(logoGround->pixels + y * logoGround->pitch + x * 4) =
                2 * x - 500 > y ? 0xffffffu : 0;
    std::unique_ptr<Image> button(
        Image::LoadWithAlpha("data\\navscreen\\but_main_map.bmp", "data\\navscreen\\but_alpha.bmp"));
    ASSERT_NE(button->GetSurface(), nullptr);
    struct Place {
        std::string path;
        int x, y;                              // where the game draws it
        std::vector<std::pair<int, int>> at;  // points of the picture outside its art
        const Surface* ground = nullptr;       // what lies under it, the game screen if null
    };
    std::vector<Place> places;
    places.push_back({"data\\qd_logo.bmp", 155, 385, {{0, 0}, {489, 0}, {0, 99}, {489, 99}}, logoGround});
    places.push_back({"data\\qp_logo.bmp", 487, 128, {{0, 0}, {249, 0}, {0, 149}, {249, 149}}, logoGround});
    places.push_back({"data\\qd_name.bmp", 60, 489, {{0, 0}, {679, 39}}, logoGround});
    places.push_back({"data\\qd_creed.bmp", 57, 529, {{0, 0}, {689, 35}}, logoGround});
    places.push_back({"data\\duel\\play.bmp", 36, 7, {{0, 0}, {69, 25}}, button->GetSurface()});
    places.push_back({"data\\duel\\rules.bmp", 35, 8, {{0, 0}, {69, 25}}, button->GetSurface()});
    for (const char* stamp : {"stat_well_done", "stat_failed", "stat_new_reward", "stat_bonus_round"})
        places.push_back({std::string("data//stat//") + stamp + ".bmp", 303, 87,
                          {{0, 0}, {199, 0}, {0, 112}, {199, 112}, {100, 2}, {1, 56}}});
    // The promotion fanfare's mirror and trumpets.
    places.push_back({"data\\stat\\mirror.bmp", 299, 88, {{0, 0}, {199, 0}, {0, 259}, {199, 259}}});
    for (const char* left : {"trump_left", "trump_left_blow"})
        places.push_back({std::string("data\\stat\\") + left + ".bmp", 159, 205,
                          {{0, 0}, {169, 0}, {0, 119}, {169, 119}}});
    for (const char* right : {"trump_right", "trump_right_blow"})
        places.push_back({std::string("data\\stat\\") + right + ".bmp", 473, 204,
                          {{0, 0}, {169, 0}, {0, 119}, {169, 119}}});
    for (const char* glass : {"sandglass", "sandglass_full"})
        places.push_back({std::string("data\\bonus\\") + glass + ".bmp", 725, 78,
                          {{1, 5}, {61, 5}, {2, 250}, {61, 250}, {2, 490}, {61, 490}}});
    for (int i = 0; i < 24; ++i)
        places.push_back({"data//sbook//" + std::to_string(i) + ".bmp", 468, 388,
                          {{2, 2}, {60, 2}, {2, 60}, {2, 200}}});
    places.push_back({"data//sbook//sbook_closed.bmp", 532, 423, {{1, 1}, {137, 1}, {1, 167}}});
    places.push_back({"data//sbook//sbook_open.bmp", 476, 444, {{1, 1}, {1, 147}}});

    for (const Place& place : places) {
        std::unique_ptr<Image> image(Image::Load(place.path));
        const Surface* s = image->GetSurface();
        ASSERT_NE(s, nullptr) << place.path;
        EXPECT_EQ(s->format->aMask, 0u) << place.path;
        const Surface* ground = place.ground ? place.ground : under;
        for (const auto& [x, y] : place.at) {
            const uint32_t want = Pixel(ground, place.x + x, place.y + y);
            EXPECT_TRUE(Near(Pixel(s, x, y), want, 14)) << place.path << " at " << x << "," << y
                                                        << ": " << std::hex << Pixel(s, x, y)
                                                        << " over " << want;
        }
        int magenta = 0;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                const uint32_t p = Pixel(s, x, y);
                const int r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
                if (r > 150 && b > 150 && g < std::min(r, b) / 2) ++magenta;
            }
        }
        EXPECT_EQ(magenta, 0) << place.path << " shows magenta";
    }

    FreeSurface(logoGround);

    // The record badge joins its alpha file: clear round it, solid in its middle.
    std::unique_ptr<Image> record(
        Image::LoadWithAlpha("data//stat//record.bmp", "data//stat//record_a.bmp"));
    const Surface* r = record->GetSurface();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Pixel(r, 0, r->h - 1) >> 24, 0u);
    EXPECT_EQ(Pixel(r, r->w - 1, r->h - 1) >> 24, 0u);
    EXPECT_EQ(Pixel(r, r->w / 2, r->w / 2) >> 24, 255u);
}

}  // namespace
