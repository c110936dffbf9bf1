// A whole bonus round scripted on the headless display with the manual clock: the states
// and their times, the Start button, steering, clicks and Escape in play, the pictures at
// the ends of the main states, the sounds of each state, and the same log for the same
// seed and clock. Every frame the window must show exactly the screen surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "board/hud/hud_drawing.h"
#include "board/play_screen.h"
#include "gui/dialog.h"
#include "platform/host/virtual_key.h"
#include "tests/modes/maze_fixture.h"

namespace {

uint32_t Crc32(const std::vector<uint32_t>& pixels) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xffffffffu;
    for (uint32_t p : pixels)
        for (int b = 0; b < 3; ++b) crc = table[(crc ^ (p >> (8 * b))) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// The area's pixels as the surface holds them (32-bit, the top byte included).
std::vector<uint32_t> Pixels(const Surface* s, int x0 = 0, int y0 = 0, int w = 800, int h = 600) {
    std::vector<uint32_t> out(size_t(w * h));
    for (int y = y0; y < y0 + h; ++y)
        std::memcpy(&out[size_t((y - y0) * w)], s->pixels + y * s->pitch + x0 * 4, size_t(w) * 4);
    return out;
}

class MazeScript : public MazeTest {
  protected:
    void CloseDialog() {
        for (int k = 0; k < 120 && maze && maze->modalDialog; ++k) {
            auto* d = dynamic_cast<Dialog*>(maze->modalDialog);
            if (d && d->state == DialogOpen) d->StartFade(0.25f, false);
            Frame();
        }
    }
    uint32_t Ms() { return GetTicks(); }

    // One round of maze 1 ending in a promotion; the log of what happened and when.
    std::vector<std::string> RunScript(bool check) {
        std::vector<std::string> log;
        levelStartScore = CurrentProfile()->score = 2495;
        sounds.clear();
        Open(1);
        const uint32_t start = Ms();
        int shownState = maze->roundState, cell = -1, taken = 1;
        std::vector<uint32_t> previous = Pixels(GetScreenSurface());
        bool shotKept = false;
        afterFrame = [&] {
            if (!maze) return;
            // While a question is open the dialog owns the screen.
            if (check && !maze->modalDialog) {
                Rect where{};
                const int differing = DifferingPixels(&where);
                if (differing && !shotKept) {
                    ADD_FAILURE() << differing << " pixels of the window differ in state "
                                  << maze->roundState << " within " << where.x << "," << where.y
                                  << " " << where.w << "x" << where.h << " dialog "
                                  << (maze->modalDialog != nullptr) << " imp " << maze->imp->x
                                  << "," << maze->imp->y << " mouse " << mouseX << "," << mouseY;
                    SaveShot("maze-window-" + std::to_string(maze->roundState), GetScreenSurface());
                    shotKept = true;
                }
            }
            if (maze->roundState != shownState) {
                if (check && (shownState == 5 || shownState == 12 || shownState == 23 ||
                              shownState == 31))
                    crcs[shownState] = Crc32(previous), ends[shownState] = previous;
                if (check && shownState == 23) KeepLeftovers();
                shownState = maze->roundState;
                log.push_back("state " + std::to_string(shownState) + " at " +
                              std::to_string(Ms() - start));
            }
            if (maze->imp && 10 * maze->imp->row + maze->imp->col != cell) {
                cell = 10 * maze->imp->row + maze->imp->col;
                log.push_back("imp " + std::to_string(cell));
            }
            if (maze->diamondsCollected != taken) {
                taken = maze->diamondsCollected;
                log.push_back("taken " + std::to_string(taken - 1) + " score " +
                              std::to_string(maze->Counter()->values[0]));
            }
            for (int k = 0; k < 2; ++k)
                log.push_back("ghost " + std::to_string(k) + " " + std::to_string(maze->ghosts[k]->x) +
                              " " + std::to_string(maze->ghosts[k]->y));
            if (check) previous = Pixels(GetScreenSurface());
        };

        EXPECT_TRUE(RunTo(MazeWaitStart));
        // Pressed on Start, let go elsewhere: the round starts all the same.
        MoveTo(396, 486);
        Frame();
        Press();
        Frame();
        EXPECT_EQ(maze->startButtonState & 1, 1);
        MoveTo(600, 250);
        Frame();
        Release();
        Frame();
        EXPECT_EQ(maze->roundState, MazeTileWipe);
        EXPECT_EQ(maze->startBackground, nullptr);

        EXPECT_TRUE(RunTo(MazePlay, 1.0f / 60, 30));
        EXPECT_EQ(app->cursor, maze->directionCursors[0].get());
        EXPECT_EQ(cursorReplaced, 1);
        // The imp stands while the ghosts walk: the back image keeps no trace of them.
        PointerOnImp();
        Frame();
        const std::vector<uint32_t> back = Pixels(SurfaceOf(maze->backImage), 0, 0, 720, 600);
        for (int k = 0; k < 120; ++k) Frame();
        EXPECT_TRUE(maze->ghosts[1]->x != maze->ghosts[1]->CellX(1, 8) ||
                    maze->ghosts[1]->y != maze->ghosts[1]->CellY(1, 8));
        EXPECT_TRUE(Pixels(SurfaceOf(maze->backImage), 0, 0, 720, 600) == back)
            << "a ghost was left in the back image";

        // A click on the bottom cells, where Start was, starts nothing again.
        ClickAt(396, 486);
        EXPECT_EQ(maze->roundState, MazePlay);
        EXPECT_EQ(maze->wipeStep, 111);
        // Up-left of the imp, less the cursor's hot spot: two steps up column 8.
        MoveTo(maze->imp->x + 20 - 60 - 16, maze->imp->y + 25 - 60 - 16);
        for (int k = 0; k < 60; ++k) Frame();
        EXPECT_EQ(maze->diamondsCollected - 1, 2);
        EXPECT_EQ(maze->imp->row, 6);

        // Escape: the arrow comes back for the question; after it the direction cursor.
        Key(VkEscape);
        Frame();
        EXPECT_NE(maze->modalDialog, nullptr);
        EXPECT_EQ(app->cursor, maze->savedCursor);
        CloseDialog();
        EXPECT_EQ(maze->roundState, MazePlay);
        Frame();
        EXPECT_TRUE(app->cursor == maze->directionCursors[0].get());

        // The sand runs out.
        maze->Glass()->level = 0.999f;
        EXPECT_TRUE(RunTo(MazeEndFlash, 1.0f / 15, 5));
        Frame();
        EXPECT_EQ(app->cursor, maze->savedCursor);
        EXPECT_EQ(cursorReplaced, 0);
        EXPECT_TRUE(RunTo(MazePromote, 1.0f / 15, 60));
        for (int k = 0; k < 40; ++k) Frame();
        ClickAt(396, 486);
        EXPECT_TRUE(RunTo(MazeFanfareDone, 0.3f, 30));
        for (int k = 0; k < 10; ++k) Frame();
        ClickAt(396, 486);
        for (int k = 0; k < 3 && maze; ++k) Frame();
        EXPECT_EQ(maze, nullptr);
        afterFrame = nullptr;
        log.insert(log.end(), sounds.begin(), sounds.end());
        delete app->currentScreen;
        app->currentScreen = nullptr;
        return log;
    }

    // Keeps the picture of a failed check in the build's test-output folder.
    void KeepPicture(const std::string& name, const std::vector<uint32_t>& pixels) {
        Surface* s = CreateSurface(800, 600, 32, 0xff0000, 0xff00, 0xff, 0);
        if (!s) return;
        for (int y = 0; y < 600; ++y)
            std::memcpy(s->pixels + y * s->pitch, &pixels[size_t(y * 800)], 800 * 4);
        SaveShot(name, s);
        FreeSurface(s);
    }

    // After the wipe back to the picture, the board's cells under the left panel's corner
    // show the picture; left of the bubble, the helper shows its sheet over what lay there.
    void KeepLeftovers() {
        Surface* back = SurfaceOf(maze->backImage);
        Surface* picture = SharedImages::gameScreen ? SharedImages::gameScreen->GetSurface() : nullptr;
        if (!back || !picture) return;
        panelCorner = Pixels(back, 140, 240, 64, 68);
        pictureCorner = Pixels(picture, 140, 240, 64, 68);
        HelperFigure& figure = maze->Helper()->figure;
        Surface* copy = SurfaceOf(figure.backgroundCopy.get());
        Surface* sheet = SurfaceOf(figure.bodySheet.get());
        if (!copy || !sheet) return;
        Surface* expected = CreateSurface(copy->w, copy->h, 32, 0xff0000, 0xff00, 0xff, 0);
        BlitSurface(copy, nullptr, expected, nullptr);
        Rect at = MakeRect(HelperFigure::kBoxX - HelperFigure::kCoverX,
                           HelperFigure::kBoxY - HelperFigure::kCoverY, 0, 0);
        BlitSurface(sheet, nullptr, expected, &at);
        // Rows the slide up has already laid, left of the bubble.
        const int top = figure.revealLine + 9, h = 592 - top;
        if (h > 0) {
            beside = Pixels(back, 8, top, 28, h);
            besideWanted = Pixels(expected, 0, top - HelperFigure::kCoverY, 28, h);
        }
        FreeSurface(expected);
        // Above the glow line the figure is not there yet: no part of it shows before the
        // wipe reaches it (left of the keyed top-right corner of the slide's picture).
        const int hAbove = figure.revealLine - HelperFigure::kBoxY;
        if (hAbove > 0) {
            above = Pixels(back, 8, HelperFigure::kBoxY, 120, hAbove);
            aboveWanted = Pixels(copy, 0, HelperFigure::kBoxY - HelperFigure::kCoverY, 120, hAbove);
        }
    }

    std::map<int, uint32_t> crcs;
    std::map<int, std::vector<uint32_t>> ends;
    std::vector<uint32_t> panelCorner, pictureCorner, beside, besideWanted, above, aboveWanted;
};

TEST_F(MazeScript, AWholeRoundShowsWhatItDrawsAndReplays) {
    const std::vector<std::string> first = RunScript(true);
    const std::vector<std::string> sounded = sounds;

    // The states in their order, and when they came.
    std::vector<int> states;
    std::map<int, int> at;
    for (const std::string& line : first)
        if (line.rfind("state ", 0) == 0) {
            const int s = std::stoi(line.substr(6));
            states.push_back(s);
            at[s] = std::stoi(line.substr(line.find(" at ") + 4));
        }
    const std::vector<int> order = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                    16, 17, 18, 19, 20, 21, 35, 22, 23, 26, 33, 27, 28, 29, 30,
                                    31, 32};
    EXPECT_EQ(states, order);
    EXPECT_NEAR(at[1], 1000, 40);             // the intro's second
    EXPECT_NEAR(at[3] - at[2], 111 * 16, 60);  // a wipe step a frame
    EXPECT_NEAR(at[6] - at[3], 300, 60);
    EXPECT_NEAR(at[7] - at[6], 600, 40);
    EXPECT_NEAR(at[10] - at[9], 700, 40);

    // Sounds by state; the score tick never in the time bonus row, nor for a clear bonus
    // of 0, and at most one each 0.08 s.
    auto count = [&](const std::string& s) {
        return std::count(sounded.begin(), sounded.end(), s);
    };
    EXPECT_EQ(sounded.front(), "666 longfade");
    EXPECT_EQ(count("2 tile"), 7);
    EXPECT_EQ(count("2 diamapp"), 1);
    EXPECT_EQ(count("6 longfade"), 1);
    EXPECT_EQ(count("8 puff"), 1);
    EXPECT_EQ(count("10 flash"), 1);
    EXPECT_EQ(count("12 diamond"), 2);
    EXPECT_EQ(count("12 flash"), 1);
    EXPECT_EQ(count("15 longfade"), 1);
    EXPECT_EQ(count("20 score"), 0);
    EXPECT_EQ(count("21 score"), 0);
    EXPECT_GE(count("18 score"), 1);
    EXPECT_LE(count("18 score"), 3);  // 0, 1 and 2 shown
    EXPECT_GE(count("19 score"), 5);
    EXPECT_LE(count("19 score"), 13);
    for (int s : {17, 18, 19, 20, 21, 22, 23}) EXPECT_EQ(count(std::to_string(s) + " shortfade"), 1) << s;
    EXPECT_EQ(count("35 shortfade"), 1);

    // The pictures at the ends of the intro's diamonds, the play, the rank and the fanfare.
    const std::map<int, uint32_t> want = {
        {5, 0xcf02b66fu}, {12, 0x379ad72cu}, {23, 0xa937264du}, {31, 0xf28ba915u}};
    for (auto [state, crc] : want) {
        EXPECT_EQ(crcs[state], crc) << "state " << state << " shows " << std::hex << crcs[state];
        if (crcs[state] != crc && ends.count(state))
            KeepPicture("maze-end-of-" + std::to_string(state), ends[state]);
    }

    // No leftovers of the board's edge tiles, their glints or the quest picture.
    ASSERT_FALSE(panelCorner.empty());
    EXPECT_TRUE(panelCorner == pictureCorner) << "the board's wipe left tile edges on the panel";
    ASSERT_FALSE(beside.empty());
    int differing = 0;
    for (size_t k = 0; k < beside.size(); ++k)
        if ((beside[k] & 0xffffff) != (besideWanted[k] & 0xffffff) && differing++ == 0)
            ADD_FAILURE() << "beside the helper at " << 8 + int(k) % 28 << ", " << int(k) / 28
                          << " from the top: " << std::hex << beside[k] << " not "
                          << besideWanted[k];
    EXPECT_EQ(differing, 0) << "the helper's slide up left the quest picture beside it";
    ASSERT_FALSE(above.empty());
    differing = 0;
    for (size_t k = 0; k < above.size(); ++k)
        differing += (above[k] & 0xffffff) != (aboveWanted[k] & 0xffffff);
    EXPECT_EQ(differing, 0) << "parts of the helper showed above its slide's glow line";

    // The same seed and the same clock give the same round.
    const std::vector<std::string> second = RunScript(false);
    EXPECT_EQ(first, second);
}

// The imp's slide out covers only its own box: right of it, over the board's left cells
// and above the speech bubble's place, the back image keeps what the maze drew there.
TEST_F(MazeScript, TheHelpersSlideOutLeavesTheBoardBesideItAlone) {
    Open(1);
    ASSERT_TRUE(RunTo(MazeWaitStart));
    ClickAt(396, 486);
    ASSERT_TRUE(RunTo(MazeGhostsPuff));
    constexpr int kX = 177, kY = 286, kW = 41, kH = 438 - 286;
    std::vector<uint32_t> before;
    for (int k = 0; k < 600 && maze && maze->roundState == MazeGhostsPuff; ++k) {
        before = Pixels(SurfaceOf(maze->backImage), kX, kY, kW, kH);
        Frame();
    }
    ASSERT_TRUE(RunTo(MazeReady));
    const std::vector<uint32_t> after = Pixels(SurfaceOf(maze->backImage), kX, kY, kW, kH);
    int differing = 0;
    for (size_t k = 0; k < after.size(); ++k) {
        if ((after[k] & 0xffffff) == (before[k] & 0xffffff)) continue;
        if (differing++ == 0)
            ADD_FAILURE() << "the back image changed at " << kX + int(k) % kW << ", "
                          << kY + int(k) / kW;
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(MazeScript, LeavingInPlayGivesTheCursorBackForTheNextScreensEscape) {
    Open(1);
    ToPlay(false);
    SpriteAnimation* arrow = maze->savedCursor;
    ASSERT_NE(arrow, nullptr);
    Key(VkEscape);
    Frame();
    ASSERT_NE(maze->modalDialog, nullptr);
    // The question's YES leaves the round.
    maze->leaving = 1;
    CloseDialog();
    for (int k = 0; k < 3 && maze; ++k) Frame();
    ASSERT_EQ(maze, nullptr);
    EXPECT_EQ(factoryCalls.back(), "map");
    EXPECT_EQ(cursorReplaced, 0);
    EXPECT_EQ(replacedCursor, nullptr);
    // The arrow is back (the way to the map swaps it with the wand).
    EXPECT_TRUE(app->cursor == arrow || app->wandCursor == arrow);
    EXPECT_NE(app->cursor, nullptr);

    // The next play screen's Escape finds nothing to put back.
    delete app->currentScreen;
    auto* next = new PlayScreen(app.get());
    app->currentScreen = next;
    SpriteAnimation* before = app->cursor;
    Key(VkEscape);
    Frame();
    EXPECT_EQ(app->cursor, before);
    EXPECT_NE(app->cursor, nullptr);
}

TEST_F(MazeScript, DeletedInPlayTheRoundPutsTheCursorBack) {
    Open(1);
    ToPlay(false);
    SpriteAnimation* arrow = maze->savedCursor;
    ASSERT_EQ(app->cursor, maze->directionCursors[0].get());
    delete app->currentScreen;
    app->currentScreen = nullptr;
    maze = nullptr;
    EXPECT_EQ(app->cursor, arrow);
    EXPECT_EQ(cursorReplaced, 0);
    EXPECT_EQ(replacedCursor, nullptr);
}

// Without the maze's own art the round still plays to its end and draws none of it.
class BareMaze : public MazeTest {
  protected:
    std::filesystem::path DataFolder() override {
        return StandInSubsetFolder("maze-bare", {"\\frame\\", "\\fonts\\", "gamescreen", "cursor_anim",
                                                 "\\tiles\\tile_templ", "sandglass"});
    }
};

TEST_F(BareMaze, MissingArtDrawsNothingAndTheRoundStillEnds) {
    Open(1);
    ToPlay(false);
    Surface* picture = SharedImages::gameScreen ? SharedImages::gameScreen->GetSurface() : nullptr;
    ASSERT_NE(picture, nullptr);
    // The middle of the board shows the game screen's picture untouched: no tiles, no
    // diamonds, no pieces.
    for (int k = 0; k < 30; ++k) Frame();
    EXPECT_TRUE(Pixels(GetScreenSurface(), 330, 200, 140, 140) == Pixels(picture, 330, 200, 140, 140));
    maze->Glass()->level = 0.999f;
    EXPECT_TRUE(RunTo(MazeContinue, 1.0f / 15, 60));
    for (int k = 0; k < 40; ++k) Frame();
    ClickAt(396, 486);
    for (int k = 0; k < 3 && maze; ++k) Frame();
    EXPECT_EQ(maze, nullptr);
}

}  // namespace
