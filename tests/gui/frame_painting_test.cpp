/*
 * Paints frames and button strips from single-coloured pieces onto a plain 800 by 600 surface and
 * reads the pixels back to see which piece landed where. SetUp puts the coloured pieces into the
 * shared FrameArt slots and TearDown restores the real ones, so every drawing call of a test has
 * to come between the two. Frames are checked against the layout from ComputeDialogLayout, whole,
 * back only and border only, also where they run off the screen.
 */
#include "gui/frame_painting.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/art/bitmap_font.h"
#include "platform/graphics/surface.h"
#include "tests/gui/gui_fixture.h"

namespace {

// Its three channels differ from each other and it is none of the piece colours, so an unpainted
// pixel can be told from a painted one. Comparisons mask off the top byte, as At does.
constexpr uint32_t kGround = 0xff123456;

// Every piece of the frame and the button strip in a solid colour of its own, at the sizes
// of the stand-in art, so each pixel tells which piece painted it.
class FramePainting : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Indices run clockwise, corners from the top left and sides from the top. The corner
        // heights 76 and 62 add up to the 138 that a frame has besides its 55 pixels per row.
        const int cornerH[4] = {76, 76, 62, 62};
        const int sideW[4] = {64, 20, 64, 26}, sideH[4] = {48, 55, 26, 55};
        for (int i = 0; i < 4; ++i) {
            Swap(&FrameArt::corners[i], Solid(61, cornerH[i], kCorner[i]));
            Swap(&FrameArt::sides[i], Solid(sideW[i], sideH[i], kSide[i]));
        }
        Swap(&FrameArt::buttonLeft, Solid(29, 40, kLeft));
        Swap(&FrameArt::buttonTile, Solid(39, 40, kTile));
        Swap(&FrameArt::buttonRight, Solid(28, 40, kRight));
        target = CreateSurface(800, 600, 32, 0xff0000, 0xff00, 0xff, 0);
        FillRect(target, nullptr, kGround);
    }
    void TearDown() override {
        FreeSurface(target);
        // Puts each saved image back and deletes the coloured one that was in its slot. This comes
        // before GuiTest::TearDown, so the application goes away with its own art in place.
        for (auto& [slot, saved] : saved_) delete std::exchange(*slot, saved);
        GuiTest::TearDown();
    }

    static Image* Solid(int w, int h, uint32_t rgb) {
        Image* image = Image::CreateBlank(w, h, true);
        // The top byte makes the piece opaque, so its colour arrives on the target unmixed.
        FillRect(image->GetSurface(), nullptr, 0xff000000 | rgb);
        return image;
    }
    // Takes over the replacement. Swap a slot only once per test: after a second time the loop in
    // TearDown would delete the original image and leave a replacement in the slot.
    void Swap(Image** slot, Image* replacement) {
        saved_.emplace_back(slot, *slot);
        *slot = replacement;
    }
    uint32_t At(int x, int y) const { return GetSurfacePixel(target, x, y) & 0xffffff; }
    bool IsPiece(uint32_t c) const {
        for (int i = 0; i < 4; ++i) {
            if (c == kCorner[i] || c == kSide[i]) return true;
        }
        return false;
    }

    static constexpr uint32_t kCorner[4] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00};
    static constexpr uint32_t kSide[4] = {0xff00ff, 0x00ffff, 0x800000, 0x008000};
    static constexpr uint32_t kLeft = 0x101010, kTile = 0x202020, kRight = 0x303030;
    Surface* target = nullptr;

  private:
    std::vector<std::pair<Image**, Image*>> saved_;
};

TEST_F(FramePainting, PiecesMeetAlongEveryEdgeAndNothingOutsideChanges) {
    const char* wideTitle = "A title much wider than a frame of three columns";
    struct Case {
        const char* name;
        int columns, rows, x, y;
        const char* title;
    } cases[] = {
        {"smallest", 3, 1, 200, 150, "Delete Profile"},
        {"widened by its title", 3, 1, 100, 100, wideTitle},
        {"largest centred", 8, 7, -1, -1, "Rules"},
        {"down to row 598", 4, 7, -10, 35, nullptr},
        {"partly off the screen", 5, 3, 600, 400, "Leave Game"},
        {"off the top left", 5, 3, -120, -90, "Leave Game"},
    };
    for (const Case& c : cases) {
        for (int type : {FrameWhole, FrameBackOnly, FrameBorderOnly}) {
            SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(type));
            FillRect(target, nullptr, kGround);
            DrawFrame(target, c.columns, c.rows, c.x, c.y, app->font, c.title, -1, type);
            // Rows come first here, while DrawFrame takes columns first. A long title can raise
            // l.columns above c.columns, so the checks below use the layout's numbers.
            const DialogLayout l =
                ComputeDialogLayout(c.rows, c.columns, c.x, c.y, app->font, c.title);
            const int X = l.left + 26, Y = l.top + 41, W = l.width, H = l.height;
            auto onScreen = [](int x, int y) { return x >= 0 && y >= 0 && x < 800 && y < 600; };
            // Wrong pixels are counted, since an expectation for each could report up to 480,000
            // failures per picture.
            int outside = 0, gaps = 0, backOut = 0, backMissing = 0, misplaced = 0;
            for (int y = 0; y < 600; ++y) {
                for (int x = 0; x < 800; ++x) {
                    const uint32_t p = At(x, y);
                    // The back lies 10 pixels inside the frame at the left, right and top, and 17
                    // at the bottom. For three columns and one row at 200, 150 the box starts at
                    // 226, 191 and measures 311 by 193, so the back covers 236 to 526 across and
                    // 201 to 366 down.
                    const bool inBox = x >= X && x < X + W && y >= Y && y < Y + H;
                    const bool inBack =
                        x >= X + 10 && x < X + W - 10 && y >= Y + 10 && y < Y + H - 17;
                    if (!inBox) {
                        outside += p != (kGround & 0xffffff);
                        continue;
                    }
                    const bool piece = IsPiece(p);
                    if (type == FrameBackOnly) {
                        backOut += !inBack && p != (kGround & 0xffffff);
                        backMissing += inBack && p == (kGround & 0xffffff);
                        misplaced += piece;
                    }
                    if (type == FrameBorderOnly && !piece && p != (kGround & 0xffffff)) {
                        // only the title may be drawn besides the pieces
                        misplaced += !(y >= Y + 9 && y < Y + 9 + app->font->height);
                    }
                }
            }
            EXPECT_EQ(outside, 0);
            EXPECT_EQ(backOut, 0);
            EXPECT_EQ(backMissing, 0);
            EXPECT_EQ(misplaced, 0);
            // A back alone has no pieces, so the edge and spot checks do not apply.
            if (type == FrameBackOnly) continue;
            // The outermost rows and columns are pieces from end to end.
            for (int x = X; x < X + W; ++x) {
                for (int y : {Y, Y + H - 1}) gaps += onScreen(x, y) && !IsPiece(At(x, y));
            }
            for (int y = Y; y < Y + H; ++y) {
                for (int x : {X, X + W - 1}) gaps += onScreen(x, y) && !IsPiece(At(x, y));
            }
            EXPECT_EQ(gaps, 0);
            // The last two spots are the final pixels of the last top and left tiles. With three
            // columns the top one is X + 58 + 128 + 63 = X + 249, and the right corner starts at X
            // + 311 - 61 = X + 250, so no gap is left.
            struct Spot {
                int x, y;
                uint32_t colour;
            } spots[] = {
                {X + 20, Y + 60, kCorner[0]},
                {X + W - 10, Y + 60, kCorner[1]},
                {X + W - 40, Y + H - 30, kCorner[2]},
                {X + 10, Y + H - 30, kCorner[3]},
                {X + 58 + 30, Y + 45, kSide[0]},
                {X + W - 5, Y + 76 + 30, kSide[1]},
                {X + 58 + 30, Y + H - 5, kSide[2]},
                {X + 20, Y + 76 + 30, kSide[3]},
                {X + 58 + 64 * (l.columns - 1) + 63, Y + 47, kSide[0]},
                {X + 5, Y + 76 + 55 * l.rows - 1, kSide[3]},
            };
            for (const Spot& s : spots) {
                if (onScreen(s.x, s.y)) {
                    EXPECT_EQ(At(s.x, s.y), s.colour) << "at " << s.x << ", " << s.y;
                }
            }
        }
    }
}

TEST_F(FramePainting, TheLowestFrameReachesRow598) {
    // The box starts at row 35 + 41 = 76 and is 55 * 7 + 138 = 523 high, so its last row is 598.
    DrawFrame(target, 4, 7, -10, 35, app->font, nullptr, -1, FrameWhole);
    EXPECT_EQ(At(100, 598), kSide[2]);
    EXPECT_EQ(At(100, 599), kGround & 0xffffff);
}

TEST_F(FramePainting, TheTitleStandsCentredOverTheColumns) {
    DrawFrame(target, 3, 1, 100, 100, app->font, "Delete Profile", -1, FrameBorderOnly);
    const int X = 126, Y = 141;
    // The title is centred over the three columns, which count from X + 62: a text 100 pixels wide
    // would start at 126 + 62 + 46 = 234.
    const int titleX = X + 62 + (64 * 3 - app->font->TextWidth("Delete Profile")) / 2;
    // Stays at 9999 if no title pixel is found, which fails the upper bound below.
    int firstColumn = 9999;
    for (int x = X + 30; x < X + 300; ++x) {
        for (int y = Y + 9; y < Y + 9 + app->font->height; ++y) {
            if (!IsPiece(At(x, y)) && At(x, y) != (kGround & 0xffffff)) {
                firstColumn = std::min(firstColumn, x);
            }
        }
    }
    EXPECT_GE(firstColumn, titleX);
    EXPECT_LE(firstColumn, titleX + 3);
}

TEST_F(FramePainting, ButtonStripsAreLeftTilesRight) {
    for (int tiles : {0, 1, 5}) {
        SCOPED_TRACE(tiles);
        FillRect(target, nullptr, kGround);
        DrawButtonStrip(target, 10, 20, tiles, nullptr, app->font, nullptr);
        // Left and right pieces are 29 + 28 = 57 wide and each tile adds 39. Five tiles make 252,
        // so the strip covers 10 to 261, and with no tiles the right piece follows the left one at
        // 39.
        const int width = 57 + 39 * tiles;
        EXPECT_EQ(At(10, 20), kLeft);
        EXPECT_EQ(At(38, 59), kLeft);
        for (int i = 0; i < tiles; ++i) EXPECT_EQ(At(39 + 39 * i, 30), kTile);
        EXPECT_EQ(At(10 + width - 28, 30), kRight);
        EXPECT_EQ(At(10 + width - 1, 59), kRight);
        EXPECT_EQ(At(10 + width, 30), kGround & 0xffffff);
        EXPECT_EQ(At(10, 60), kGround & 0xffffff);

        FillRect(target, nullptr, kGround);
        DrawButtonStripBlended(target, 10, 20, tiles, "OK", app->font);
        // The ground has unequal channels, so equal ones show that the strip reached its last
        // pixel and came out grey.
        const uint32_t grey = At(10 + width - 1, 59);
        EXPECT_EQ(grey & 0xff, (grey >> 8) & 0xff);
        EXPECT_EQ(grey & 0xff, grey >> 16);
        EXPECT_EQ(At(10 + width, 30), kGround & 0xffffff);
    }
}

}  // namespace
