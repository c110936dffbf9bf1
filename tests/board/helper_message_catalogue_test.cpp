/*
 * Checks the table of the imp's messages and how a row becomes text in the bubble. The first tests
 * work on the table alone: wording, numbers put into lines, unique ids and the height of each
 * line. The later ones draw with the real bubble font on an 800 by 600 surface and measure which
 * pixels changed. Message 23 has two rows, and the shared flag orbCanHelp picks between them when
 * drawing, so tests that draw it set the flag first.
 */
#include "board/imp/helper_message_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/art/image.h"
#include "platform/data/datastream.h"
#include "tests/board/helper_imp_fixture.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"

namespace {

// Gives the finished lines of a message, cut to its lineCount since the formatted text can hold
// more entries. An unknown id gives a marker line, so a comparison fails with a readable text
// instead of using a null pointer.
std::vector<std::string> Lines(int id, bool orb = false, HelperMessageNumbers numbers = {}) {
    const HelperMessage* m = FindHelperMessage(id, orb);
    if (!m) return {"<missing>"};
    const auto text = FormatHelperMessage(*m, numbers);
    return std::vector<std::string>(text.begin(), text.begin() + m->lineCount);
}

// The lines are compared exactly, with their leading and trailing spaces and tabs, because these
// count in the width and so move the text.
TEST(HelperMessageCatalogue, SampleRowsVerbatim) {
    struct Case {
        int id;
        bool buttonRoom;
        std::vector<std::string> lines;
    } cases[] = {
        {0, false, {"Wow! That was fun!", "We make a great team!", "We got all diamonds!"}},
        {5, false, {"Oh My! How unfortunate", "But don't you lose", "hope ! try again!"}},
        {11, false, {"Way to go master!"}},
        {17, false, {"Your magic is growing ", "stronger master!"}},
        {32, false, {"You're chaining so fast! ", "Makes my head spin!"}},
        {40, false, {"An outstanding", "selection of components", "Master!"}},
        {63, false, {"Haven't we met before? "}},
        {73,
         false,
         {"This spell lets you swap", "two items on the board.", "", "Keyboard shortcut: S"}},
        {75, false, {"This is the potion meter.", " Try to rise its level", "as high as you can!"}},
        {85, false, {"To collapse it, I", "simply release the", "mouse button."}},
        {100,
         true,
         {"But there is a trick!", "With each \"Done!\" item the", "level of potion will drop",
          "and rise more rapidly!"}},
        {103,
         true,
         {"Oh! A wooden shield slid ", "onto the board. Once it is ", "there, it cannot be moved ",
          "and will block your way!"}},
        {201,
         false,
         {"Oh no ! No more moves", "and no magic to cast a", "spell !! But don't worry",
          "Master ! Don't lose hope !"}},
        {2666,
         false,
         {"This is great !", "You have uncovered a", "secret feature !", "Way to go Master!"}},
        {6669,
         false,
         {"The Magic Orb", "match it with any", "\tcomponent to collect",
          "all items of same kind"}},
        {6671,
         false,
         {"Ice Tower", "is an obstacle that", "can freeze your board", "in an instant!"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.id), c.lines) << c.id;
        ASSERT_NE(FindHelperMessage(c.id), nullptr);
        EXPECT_EQ(FindHelperMessage(c.id)->buttonRoom, c.buttonRoom) << c.id;
    }
    // The second argument chooses between the two rows of 23: true gives the orb's text, false the
    // one about magic.
    EXPECT_EQ(Lines(23, true),
              (std::vector<std::string>{"There are no more", "moves on the board!",
                                        "But you still have a", "Magic Orb, Master !"}));
    EXPECT_EQ(Lines(23, false)[2], "Use your magic master!");
    // The four numbers are, in order, done, still to go, percent and magic points; each of these
    // messages uses only its own.
    EXPECT_EQ(Lines(24, false, {3, 2, 0, 0})[1], "3 done, 2 to go!");
    EXPECT_EQ(Lines(71, false, {0, 0, 60, 0})[2], "60 percent");
    EXPECT_EQ(Lines(72, false, {0, 0, 0, 41})[2], "41 magic points.");
    // Most of these lie right beside a valid range: 126 after the pages, 199 and 202 around 200
    // and 201, and 6660 and 6672 around the eleven topics.
    for (int none : {126, 150, 199, 202, 666, 6660, 6672, -1}) {
        EXPECT_EQ(FindHelperMessage(none), nullptr) << none;
    }
}

TEST(HelperMessageCatalogue, EveryIdTheGameProducesHasAFittingRow) {
    // 20, 23 and 24 come again in the loop from 3 to 125; checking them twice does no harm.
    std::vector<int> ids = {0, 1, 2, 20, 23, 24, 200, 201, 2666};
    for (int id = 3; id <= 125; ++id) ids.push_back(id);  // results, praise, quips, hover, pages
    for (int id = 6661; id <= 6671; ++id) ids.push_back(id);
    for (int id : ids) {
        const HelperMessage* m = FindHelperMessage(id);
        ASSERT_NE(m, nullptr) << id;
        EXPECT_TRUE(m->lineCount >= 1 && m->lineCount <= 4) << id;
        for (int i = 0; i < m->lineCount; ++i) EXPECT_NE(m->lines[i], nullptr) << id;
        // Pages shown with a button leave it room; the demonstration's pages have none.
        const bool page = id >= 78 && id <= 125;
        // Button room is expected for 78 to 81 and 86 to 125 only: page 100 has it, while page 85
        // and message 201 do not.
        EXPECT_EQ(m->buttonRoom, page && !(id >= 82 && id <= 85)) << id;
    }
    // The topics of the board's cells map onto the last eleven rows.
    std::set<int> seen;
    for (const HelperMessage& m : HelperMessageCatalogue()) {
        // insert reports false for an id already seen, which is allowed for 23 alone.
        EXPECT_TRUE(seen.insert(m.id).second || m.id == 23) << "duplicate " << m.id;
    }
    // The set holds one entry less than the table, so 23 has exactly two rows; a third, or a
    // missing second, fails here.
    EXPECT_EQ(seen.size() + 1, HelperMessageCatalogue().size());  // 23 has two rows
}

TEST(HelperMessageCatalogue, LayoutRowsAndCentring) {
    // Indexed by button room, then by line count less one, then by line; the unused places are 0
    // and never read. Lines are 20 pixels apart. The lift for a button depends on the count: 11
    // pixels for one or two lines, 6 for three and 8 for four.
    const int expected[2][4][4] = {
        {{525}, {515, 535}, {506, 526, 546}, {494, 514, 534, 554}},
        {{514}, {504, 524}, {500, 520, 540}, {486, 506, 526, 546}},
    };
    for (int room = 0; room < 2; ++room) {
        for (int n = 1; n <= 4; ++n) {
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(HelperLineY(n, room == 1, i), expected[room][n - 1][i]);
            }
        }
    }
}

// Loads the font from the data folder and gives each test a surface as large as the screen, since
// the messages are drawn at screen coordinates.
class HelperBubbleText : public ::testing::Test {
  protected:
    void SetUp() override {
        cwd_ = std::make_unique<ScopedWorkingDirectory>(HelperImpDataFolder());
        DataStream stream = OpenDataStream("data\\fonts\\bubble_font.png", true);
        font_ = BitmapFont::Load(&stream);
        ASSERT_NE(font_, nullptr);
        target_ = CreateSurface(800, 600, 32, 0xff0000, 0xff00, 0xff, 0);
        Clear(0x123456);
    }
    void TearDown() override {
        FreeSurface(target_);
        // When the font fails to load, SetUp stops at its assertion, but TearDown still runs with
        // a null font_.
        if (font_) font_->Free();
        // The flag is global, so it is put back for the tests that run after this one.
        orbCanHelp = 0;
    }
    // Text can only land in the screen's lower-left part; only that part is cleared and read.
    static constexpr int kLeft = 0, kTop = 380, kRight = 420;
    void Clear(uint32_t colour) {
        for (int y = kTop; y < 600; ++y)
            for (int x = kLeft; x < kRight; ++x) PutSurfacePixel(target_, colour, x, y);
    }
    // The box of the pixels that differ from the fill.
    Rect InkBox(uint32_t fill) const {
        // The box starts inside out, so the first inked pixel sets all four sides. With no ink at
        // all x1 and y1 stay -1 and the size comes out as 0.
        int x0 = 800, y0 = 600, x1 = -1, y1 = -1;
        for (int y = kTop; y < 600; ++y) {
            for (int x = kLeft; x < kRight; ++x) {
                // Compares the three colour bytes only and leaves the top byte out.
                if ((GetSurfacePixel(target_, x, y) & 0xffffff) == fill) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
        // Both ends belong to the box, hence the + 1: ink from 100 to 109 is 10 wide.
        return {int16_t(x0), int16_t(y0), uint16_t(x1 < 0 ? 0 : x1 - x0 + 1),
                uint16_t(y1 < 0 ? 0 : y1 - y0 + 1)};
    }

    HeadlessDisplay display_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    BitmapFont* font_ = nullptr;
    Surface* target_ = nullptr;
};

// Draws every row with the longest numbers and checks that the ink keeps off the bubble's edge.
// The bubble covers x 37 to 298 and y 438 to 593; where a button needs room, the text must end by
// y 569.
TEST_F(HelperBubbleText, EveryMessageAtItsWidestStaysInsideTheBubble) {
    const uint32_t fill = 0x123456;
    const HelperMessageNumbers widest = {6, 6, 100, 99999};
    EXPECT_EQ(Lines(24, false, widest)[1], "6 done, 6 to go!");
    int widestLine = 0;
    for (const HelperMessage& m : HelperMessageCatalogue()) {
        Clear(fill);
        // Has to be set for each row, because drawing goes by id and the flag decides which row of
        // 23 is drawn.
        orbCanHelp = m.fill == HelperMessageFill::kOrbVariant;
        ASSERT_TRUE(DrawHelperMessage(font_, target_, m.id, widest)) << m.id;
        const auto text = FormatHelperMessage(m, widest);
        for (int i = 0; i < m.lineCount; ++i) {
            widestLine = std::max(widestLine, font_->CondensedTextWidth(text[i].c_str()));
        }
        const Rect box = InkBox(fill);
        ASSERT_GT(box.w, 0) << m.id;
        EXPECT_GE(box.x, 45) << m.id;
        EXPECT_LE(box.x + box.w - 1, 291) << m.id;
        EXPECT_GE(box.y, 441) << m.id;
        EXPECT_LE(box.y + box.h - 1, m.buttonRoom ? 569 : 591) << m.id;
    }
    // Lines are centred on x 165, so one of 157 pixels starts at 165 - 78 = 87 and ends at 243.
    EXPECT_LE(widestLine, 157);
}

// Drawing the orb's text uses up the flag, so the same id drawn again gives the other text. Code
// that needs the orb's text twice has to set the flag again.
TEST_F(HelperBubbleText, OrbVariantOnceThenTheSpellVariant) {
    const uint32_t fill = 0x123456;
    orbCanHelp = 1;
    Clear(fill);
    ASSERT_TRUE(DrawHelperMessage(font_, target_, 23, {}));
    EXPECT_EQ(orbCanHelp, 0);
    auto snapshot = [&] {
        std::vector<uint32_t> pixels;
        for (int y = kTop; y < 600; ++y)
            for (int x = kLeft; x < kRight; ++x) pixels.push_back(GetSurfacePixel(target_, x, y));
        return pixels;
    };
    const std::vector<uint32_t> first = snapshot();
    Clear(fill);
    ASSERT_TRUE(DrawHelperMessage(font_, target_, 23, {}));
    const std::vector<uint32_t> second = snapshot();
    EXPECT_NE(first, second);
    // An id without a row draws nothing and reports false.
    EXPECT_FALSE(DrawHelperMessage(font_, target_, 126, {}));
    EXPECT_FALSE(DrawHelperMessage(font_, target_, 666, {}));
}

// The width of a trailing space counts when a line is centred. With a text of 100 pixels and a
// space of 4, the line would start at 165 - 52 = 113 instead of 165 - 50 = 115.
TEST_F(HelperBubbleText, TrailingSpaceMovesTheLineLeftByHalfItsWidth) {
    const int space = font_->CondensedTextWidth(" ");
    ASSERT_GT(space, 0);
    const int with = HelperLineX(*font_, "Haven't we met before? ");
    const int without = HelperLineX(*font_, "Haven't we met before?");
    const int width = font_->CondensedTextWidth("Haven't we met before?");
    EXPECT_EQ(without, 165 - width / 2);
    EXPECT_EQ(with, 165 - (width + space) / 2);
    EXPECT_LT(with, without);
    // The empty third line of the swap help keeps its row: the fourth sits at the bottom.
    const uint32_t fill = 0x123456;
    Clear(fill);
    ASSERT_TRUE(DrawHelperMessage(font_, target_, 73, {}));
    bool inkInThirdRow = false, inkInFourthRow = false;
    for (int x = 40; x < 300; ++x) {
        // Four lines without a button sit at 494, 514, 534 and 554, so the empty third line would
        // be at 534 and the last is at 554.
        for (int y = 534; y < 534 + font_->height - 2; ++y)
            inkInThirdRow |= (GetSurfacePixel(target_, x, y) & 0xffffff) != fill;
        for (int y = 556; y < 554 + font_->height; ++y)
            inkInFourthRow |= (GetSurfacePixel(target_, x, y) & 0xffffff) != fill;
    }
    EXPECT_FALSE(inkInThirdRow);
    EXPECT_TRUE(inkInFourthRow);
}

// Every message in its bubble over the figure's corner, tiled into one page kept as
// test-output/board/helper_messages.png for a look.
TEST_F(HelperBubbleText, ContactPageOfEveryMessage) {
    Image* bubble = Image::LoadKeyed("data\\vuvazev\\bubbles\\bubble.bmp", 0xff00ff);
    ASSERT_NE(bubble->GetSurface(), nullptr);
    const auto catalogue = HelperMessageCatalogue();
    const int columns = 8, cellW = 262, cellH = 156;
    // Rounds up so that a part-filled last row gets its space: 100 messages would need (100 + 7) /
    // 8 = 13 rows.
    const int rows = int(catalogue.size() + columns - 1) / columns;
    FixtureImage page(columns * cellW, rows * cellH, 3, 0x40);
    const HelperMessageNumbers numbers = {3, 2, 60, 1234};
    for (size_t k = 0; k < catalogue.size(); ++k) {
        const HelperMessage& m = catalogue[k];
        Clear(0x5a3a7a);
        // Puts the bubble at its place on the screen, before the text, so that text drawn at
        // screen coordinates falls inside it.
        Rect at = {37, 438, 0, 0};
        BlitSurface(bubble->GetSurface(), nullptr, target_, &at);
        // Set from the row itself, so both texts of 23 get a tile of their own.
        orbCanHelp = m.fill == HelperMessageFill::kOrbVariant;
        DrawHelperMessage(font_, target_, m.id, numbers);
        // Tiles run from left to right and then down: message 10 goes to column 2 of row 1, at
        // (524, 156).
        const int ox = int(k % columns) * cellW, oy = int(k / columns) * cellH;
        for (int y = 0; y < cellH; ++y) {
            for (int x = 0; x < cellW; ++x) {
                const uint32_t p = GetSurfacePixel(target_, 37 + x, 438 + y);
                unsigned char* o = page.At(ox + x, oy + y);
                // The surface keeps red in the highest of its three colour bytes, while the page
                // wants red, green and blue in that order.
                o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p);
            }
        }
    }
    delete bubble;
    const auto folder = std::filesystem::path(QUILLORA_BINARY_DIR) / "test-output" / "board";
    std::filesystem::create_directories(folder);
    WriteFileBytes(folder / "helper_messages.png", EncodePng(page));
}

}  // namespace
