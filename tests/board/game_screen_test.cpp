// Screen scripts of the game screen's board: chains drawn with real motion and button
// messages (corner steps, cutting back, where the release happens, the freezing pass), and
// the orb sweep and the freezing pass drawn through to the settled window.
#include <set>

#include "board/hud/hud_drawing.h"
#include "platform/graphics/surface.h"
#include "tests/board/play_fixture.h"

namespace {

bool Has(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

int Count(const std::vector<std::string>& log, const std::string& prefix) {
    return int(std::count_if(log.begin(), log.end(),
                             [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

// The cells of the chain from its start.
std::vector<CellIndex> ChainCells(const BoardRules& board) {
    std::vector<CellIndex> cells;
    int i = board.chain.startI, j = board.chain.startJ;
    for (int guard = 0; guard < 100 && OnBoard(i, j); ++guard) {
        cells.push_back({i, j});
        const BoardCell& c = board.cells[i][j];
        i = c.nextI;
        j = c.nextJ;
    }
    return cells;
}

}  // namespace

class GameScreenScript : public PlayScreenTest {
  protected:
    // A board in play whose cells (3..5, 4) are three items of kind 4, fenced by others.
    ScriptedGameScreen* RowOfThree() {
        ScriptedGameScreen* g = MakeGame();
        FillPlain(g);
        for (int i = 3; i < 6; ++i) g->board.cells[i][4].colour = 4;
        g->board.cells[6][4].colour = 1;
        BuildAndResume(g);
        Frames(3);
        return g;
    }
    void ClickCell(int i, int j) {
        const ScreenPoint p = CellCentre(i, j);
        MoveTo(p.x, p.y);
        Frame();
        Press();
        Release();
        Frame();
    }
};

// A diagonal move from the chain's end goes through the corner cell with the old cell's i
// when that one takes it, else through the one with the old cell's j.
TEST_F(GameScreenScript, ADiagonalMoveStepsThroughACorner) {
    struct Case {
        const char* name;
        CellIndex corner;
    } cases[] = {{"same i first", {3, 5}}, {"then same j", {4, 4}}};
    for (const Case& k : cases) {
        log.clear();
        ScriptedGameScreen* g = MakeGame();
        FillPlain(g);
        g->board.playState = PlayWaiting;
        g->board.cells[3][4].colour = 4;
        g->board.cells[4][5].colour = 4;
        g->board.cells[k.corner.i][k.corner.j].colour = 4;
        Drag({{3, 4}, {4, 5}}, 1.0f / 60, false);
        EXPECT_EQ(ChainCells(g->board), (std::vector<CellIndex>{{3, 4}, k.corner, {4, 5}}))
            << k.name;
        Release();
        Frame();
        EXPECT_TRUE(Has(log, "collapse 3 scoring 3")) << k.name;
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

// Moving back onto a chain cell cuts the chain after it; the cut cells are drawn as plain
// cells again, and a release on the shortened chain's end does not collect two items.
TEST_F(GameScreenScript, MovingBackOntoTheChainCutsItBack) {
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    for (int i = 2; i < 6; ++i) g->board.cells[i][4].colour = 4;
    g->board.cells[6][4].colour = 1;
    BuildAndResume(g);
    Drag({{2, 4}, {3, 4}, {4, 4}, {5, 4}, {3, 4}}, 1.0f / 60);
    EXPECT_EQ(ChainCells(g->board), (std::vector<CellIndex>{{2, 4}, {3, 4}}));
    EXPECT_EQ(g->board.chain.length, 2);
    EXPECT_EQ(g->board.chain.colour, 4);
    for (int i = 4; i < 6; ++i) {
        const BoardCell& c = g->board.cells[i][4];
        EXPECT_EQ(c.flags & (CellInChain | CellAnimated), 0) << i;
        EXPECT_EQ(c.nextI, -1) << i;
    }
    EXPECT_EQ(Count(log, "collapse"), 0);
    EXPECT_EQ(g->board.playState, PlayWaiting);
    // Drop the chain; then the window shows the board as a full redraw draws it.
    Press(3);
    Frame();
    Settle(g, 1.0f / 60);
    ExpectShownIsAFullRedraw(g);
    KeepShotOnFailure("cut_back");
}

// The chain's sparkles, borders and arrows are put back from the back image and presented
// every frame: around the chain the window shows what the screen surface holds, and once
// the chain is dropped the window is a full redraw again. The border pieces are filled
// whole, so that their boxes' corners, past the cells' bands, light up too.
TEST_F(GameScreenScript, TheChainsBordersStayInsideTheRedrawnArea) {
    ScriptedGameScreen* g = RowOfThree();
    for (const auto& border : g->borders) {
        ASSERT_NE(SurfaceOf(border.get()), nullptr);
        FillRect(SurfaceOf(border.get()), nullptr, 0x202020);
    }
    Drag({{3, 4}, {4, 4}, {5, 4}}, 1.0f / 60, false);
    ASSERT_EQ(g->board.chain.length, 3);
    ASSERT_TRUE(g->board.IsChainValid());
    const Surface* screen = GetScreenSurface();
    const ScreenPoint first = TileOrigin(3, 4), last = TileOrigin(5, 4);
    for (int frame = 0; frame < 40; ++frame) {
        Frame();
        int diffs = 0;
        for (int y = first.y - 20; y < last.y + 75; ++y) {
            for (int x = first.x - 20; x < last.x + 75; ++x) {
                if ((host().Shown(x, y) & 0xffffff) == (GetSurfacePixel(screen, x, y) & 0xffffff))
                    continue;
                if (diffs++ == 0) ADD_FAILURE() << "frame " << frame << " at " << x << ", " << y;
            }
        }
        ASSERT_EQ(diffs, 0) << "frame " << frame;
    }
    Press(3);
    Frame();
    Settle(g, 1.0f / 60);
    ExpectShownIsAFullRedraw(g);
    KeepShotOnFailure("chain_borders");
}

// A drag is collected on release wherever the pointer went after the chain's last cell: a
// motion off the board or onto a cell the chain refuses leaves that cell the last one. A
// chain built by clicks stays until its end is clicked again.
TEST_F(GameScreenScript, ReleaseCollectsADragButNotAChainOfClicks) {
    struct Case {
        const char* name;
        int x, y;
    } cases[] = {{"off the board", 20, 300}, {"over an unlike item", 0, 0}};
    for (const Case& k : cases) {
        log.clear();
        ScriptedGameScreen* g = RowOfThree();
        Drag({{3, 4}, {4, 4}, {5, 4}}, 1.0f / 60, false);
        ASSERT_EQ(g->board.chain.length, 3) << k.name;
        ScreenPoint away = k.x ? ScreenPoint{k.x, k.y} : CellCentre(6, 4);
        MoveTo(away.x, away.y);
        Frame();
        EXPECT_EQ(g->board.chain.length, 3) << k.name;
        Release();
        Frame();
        EXPECT_TRUE(Has(log, "collapse 3 scoring 3")) << k.name << ::testing::PrintToString(log);
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }

    log.clear();
    ScriptedGameScreen* g = RowOfThree();
    for (int i = 3; i < 6; ++i) ClickCell(i, 4);
    EXPECT_EQ(g->board.chain.length, 3);
    EXPECT_EQ(Count(log, "collapse"), 0);
    ClickCell(5, 4);
    EXPECT_TRUE(Has(log, "collapse 3 scoring 3")) << ::testing::PrintToString(log);
}

// A hint wave glows over the only group of three, additively, doubled when strong and not
// at all when the highlight setting is off; once it has passed, the window is the model.
TEST_F(GameScreenScript, AHintWaveGlowsOverTheGroupAndLeavesNoTrace) {
    struct Case {
        uint8_t setting;
        bool glows;
    } cases[] = {{1, true}, {2, true}, {0, false}};
    int brightest[3] = {};
    for (const Case& k : cases) {
        chainHighlightSetting = k.setting;
        ScriptedGameScreen* g = RowOfThree();
        Surface* back = g->backImage->GetSurface();
        g->board.hintTimer = 4.0f;
        int frames = 0, glowing = 0, lightest = 0;
        while (frames < 3000 && g->board.hintWave < 0) Frame(), ++frames;
        ASSERT_GE(g->board.hintWave, 0) << "no hint within " << frames << " frames";
        while (frames < 3000 && g->board.hintWave >= 0) {
            Frame();
            ++frames;
            // What the glow adds over the middle cell's tile this frame.
            const ScreenPoint o = TileOrigin(4, 4);
            int added = 0;
            for (int y = o.y; y < o.y + 52; ++y) {
                for (int x = o.x; x < o.x + 51; ++x) {
                    const uint32_t shown = host().Shown(x, y), under = GetSurfacePixel(back, x, y);
                    for (int shift : {0, 8, 16})
                        added += int((shown >> shift) & 0xff) - int((under >> shift) & 0xff);
                }
            }
            glowing += added != 0;
            lightest = std::max(lightest, added);
        }
        EXPECT_EQ(glowing > 0, k.glows) << int(k.setting);
        brightest[k.setting] = lightest;
        Frames(3);
        ExpectShownIsAFullRedraw(g);
        KeepShotOnFailure("hint_" + std::to_string(k.setting));
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
    EXPECT_GT(brightest[2], brightest[1]);
}

// Right after a commit the thaw frame is -1 and late in a pass the freezing frame passes
// the strip's end: both cells then show the strip's last frame, as a frozen item does.
TEST_F(GameScreenScript, IceFramesPastTheStripsEndShowTheLastFrame) {
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    g->LoadFeatureImages(FeatureFrozenTiles);
    auto picture = [&](int i, int j) {
        const ScreenPoint p = TileOrigin(i, j);
        std::vector<uint32_t> out;
        for (int y = 0; y < 52; ++y)
            for (int x = 0; x < 51; ++x)
                out.push_back(GetSurfacePixel(g->backImage->GetSurface(), p.x + x, p.y + y));
        return out;
    };
    for (uint8_t kind : {CellThawingItem, CellFreezingItem}) {
        g->board.cells[4][4].kind = CellFrozenItem;
        g->RedrawCell(4, 4, true);
        const std::vector<uint32_t> frozen = picture(4, 4);
        g->board.cells[4][4].kind = CellItem;
        g->RedrawCell(4, 4, true);
        ASSERT_NE(picture(4, 4), frozen);
        g->board.thawFrame = -1;
        g->board.timer = 1.4f;
        g->board.cells[4][4].kind = kind;
        g->RedrawCell(4, 4, true);
        EXPECT_EQ(picture(4, 4), frozen) << int(kind);
    }
}

// Paused for a helper hint, the board points an arrow of particles at the story's point,
// at most every 1.5 s; with the spotlight on, every cell but the one under that point is
// shaded.
TEST_F(GameScreenScript, TheHelperPausePointsAtTheStorysCellAndSpotlightsIt) {
    ScriptedGameScreen* g = RowOfThree();
    const ScreenPoint target = CellCentre(4, 4);
    g->hintTargetX = target.x;
    g->hintTargetY = target.y;
    g->board.playState = PlayHelperPause;
    int arrows = 0;
    for (int frame = 0; frame < 240; ++frame) {  // 4 s
        const int before = app->particleCount;
        Frame();
        arrows += app->particleCount >= before + 29;
    }
    EXPECT_EQ(arrows, 2);

    Surface* back = g->backImage->GetSurface();
    const ScreenPoint other = CellCentre(6, 6);
    const uint32_t litBefore = GetSurfacePixel(back, target.x, target.y);
    const uint32_t otherBefore = GetSurfacePixel(back, other.x, other.y);
    g->spotlight = 1;
    g->InvalidateBoard();
    EXPECT_EQ(GetSurfacePixel(back, target.x, target.y), litBefore);
    const uint32_t shaded = GetSurfacePixel(back, other.x, other.y);
    for (int shift : {0, 8, 16})
        EXPECT_LT((shaded >> shift) & 0xff, std::max((otherBefore >> shift) & 0xff, 1u)) << shift;
    // Play resumes with the spotlight off.
    g->ResumePlay();
    EXPECT_EQ(GetSurfacePixel(back, other.x, other.y), otherBefore);
}

// Frame times at which the animations are played through.
class SettleScript : public GameScreenScript, public ::testing::WithParamInterface<float> {
  protected:
    // Frames until the play state is no longer `state`, noting every state seen.
    void RunWhile(GameScreen* g, int state, float dt, std::set<int>* seen) {
        for (int k = 0; k < 600 && g->board.playState == state; ++k) {
            Frame(dt);
            seen->insert(g->board.playState);
        }
    }
};

// An orb and one item sweep that item's colour off the board: the cells puff, flash while
// they refill, a shield next to a swept cell breaks, and the settled window is the model.
TEST_P(SettleScript, AnOrbPairSweepsItsColourAndTheWindowMatchesAFullRedraw) {
    const float dt = GetParam();
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    g->LoadFeatureImages(FeatureMagicOrb | FeatureWoodenShields);
    g->board.cells[3][4].kind = CellMagicOrb;
    g->board.cells[4][4].colour = 4;
    // (2, 1) holds kind 4; the wooden shield next to it hides a kind 3.
    g->board.cells[1][1] = BoardCell{CellShield, CellManaTile, -1, -1, 3, 0, 0};
    int swept = 0;
    for (auto& column : g->board.cells)
        for (BoardCell& c : column) swept += c.kind == CellItem && c.colour == 4;
    BuildAndResume(g);
    Frames(3, dt);
    Drag({{3, 4}, {4, 4}}, dt, false);
    ASSERT_EQ(g->board.chain.length, 2);
    Release();
    Frame(dt);
    EXPECT_TRUE(Has(log, "collapse 0 scoring 5")) << ::testing::PrintToString(log);
    ASSERT_EQ(g->board.playState, PlayOrbPuff);
    const ScreenPoint sweptAt = TileOrigin(2, 1);
    std::set<int> seen{PlayOrbPuff};
    RunWhile(g, PlayOrbPuff, dt, &seen);
    EXPECT_TRUE(seen.count(PlayOrbRefill));
    // The flash areas are put back from the back image and presented every refill frame.
    bool flashPresented = false;
    while (g->board.playState == PlayOrbRefill) {
        host().presented.clear();
        Frame(dt);
        for (const HostRect& r : host().presented)
            flashPresented |= r.x <= sweptAt.x - 14 && r.y <= sweptAt.y - 14 &&
                              r.x + r.w >= sweptAt.x + 66 && r.y + r.h >= sweptAt.y + 66;
    }
    EXPECT_TRUE(flashPresented);
    Settle(g, dt);
    ASSERT_EQ(g->board.playState, PlayWaiting);
    EXPECT_TRUE(Has(log, "settled"));
    EXPECT_TRUE(Has(log, "move"));
    EXPECT_EQ(g->GetGoalScroll()->GetHave(4), swept - 1);
    EXPECT_EQ(g->board.cells[1][1].kind, CellItem);
    for (auto& column : g->board.cells)
        for (BoardCell& c : column) EXPECT_NE(c.kind, CellEmpty);
    ExpectShownIsAFullRedraw(g);
    KeepShotOnFailure("orb_sweep_" + std::to_string(int(dt * 1000)));
}

// Two ice towers fire along their row and freeze the items between them. A chain drawn
// during the pass is kept but a release does not collect it; once the pass is over the
// towers hold items, the items between are frozen, and the settled window is the model.
TEST_P(SettleScript, AChainDrawnWhileItemsFreezeIsNotCollectedOnRelease) {
    const float dt = GetParam();
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    g->LoadFeatureImages(FeatureFrozenTiles | FeatureIceTowers);
    for (int i = 3; i < 6; ++i) g->board.cells[i][2].colour = 4;
    g->board.cells[6][2].colour = 1;
    g->board.cells[1][7].kind = CellIceTower;
    g->board.cells[6][7].kind = CellIceTower;
    BuildAndResume(g);
    Frames(3, dt);
    g->board.RunFrostPass();
    ASSERT_EQ(g->board.playState, PlayFreezing);
    Frame(dt);
    // The drag takes no time: the pass waits for it.
    Drag({{3, 2}, {4, 2}, {5, 2}}, 0);
    EXPECT_EQ(g->board.playState, PlayFreezing);
    EXPECT_EQ(g->board.chain.length, 3);
    EXPECT_EQ(Count(log, "collapse"), 0);
    // Once stocked, a fired tower is drawn as the item it holds: the middle of its tile shows
    // what it shows when the pass has made it that item (the neighbours' items reach over
    // the edges).
    std::set<int> seen;
    for (int k = 0; k < 600 && g->board.playState == PlayFreezing && !g->board.towersStocked; ++k)
        Frame(dt);
    const ScreenPoint tower = TileOrigin(1, 7);
    std::unique_ptr<Image> stocked(Image::CreateBlank(51, 52, false));
    Rect area = MakeRect(tower.x, tower.y, 51, 52);
    BlitSurface(g->backImage->GetSurface(), &area, stocked->GetSurface(), nullptr);
    RunWhile(g, PlayFreezing, dt, &seen);
    EXPECT_EQ(g->board.playState, PlayWaiting);
    int towerDiffs = 0;
    for (int y = 14; y < 38; ++y)
        for (int x = 13; x < 38; ++x)
            towerDiffs +=
                (GetSurfacePixel(stocked->GetSurface(), x, y) & 0xffffff) !=
                (GetSurfacePixel(g->backImage->GetSurface(), tower.x + x, tower.y + y) & 0xffffff);
    EXPECT_EQ(towerDiffs, 0);
    EXPECT_TRUE(Has(log, "move"));
    EXPECT_EQ(g->board.chain.length, 3);
    EXPECT_EQ(Count(log, "collapse"), 0);
    for (int i : {1, 6}) EXPECT_EQ(g->board.cells[i][7].kind, CellItem) << i;
    for (int i = 2; i < 6; ++i) EXPECT_EQ(g->board.cells[i][7].kind, CellFrozenItem) << i;
    Press(3);
    Frame(dt);
    Settle(g, dt);
    ExpectShownIsAFullRedraw(g);
    KeepShotOnFailure("freezing_" + std::to_string(int(dt * 1000)));
}
// A chain with a purge breaks every shield and thaws every frozen item on the board; the
// thaw starts from the last frozen frame, the break runs its frames, and the settled window
// is the model.
TEST_P(SettleScript, APurgeBreaksShieldsAndThawsIceAndTheWindowMatchesAFullRedraw) {
    const float dt = GetParam();
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    g->LoadFeatureImages(FeaturePurgePower | FeatureFrozenTiles | FeatureWoodenShields |
                         FeatureMetalShields);
    for (int i = 3; i < 6; ++i) g->board.cells[i][4].colour = 4;
    g->board.cells[6][4].colour = 1;
    g->board.cells[4][4].sub = PowerPurge;
    g->board.cells[4][4].powerMoves = 3;
    g->board.cells[1][8].kind = CellFrozenItem;
    g->board.cells[7][1].kind = CellFrozenItem;
    g->board.cells[8][8] = BoardCell{CellShield, CellManaTile, -1, -1, 2, 1, 0};
    g->board.cells[0][0] = BoardCell{CellShield, CellManaTile, -1, -1, 2, 0, 0};
    BuildAndResume(g);
    Frames(3, dt);
    Drag({{3, 4}, {4, 4}, {5, 4}}, dt);
    // Three cells, two thawed items and two shields at 5 each.
    EXPECT_TRUE(Has(log, "collapse 3 scoring 23")) << ::testing::PrintToString(log);
    Settle(g, dt);
    ASSERT_EQ(g->board.playState, PlayWaiting);
    EXPECT_EQ(g->board.cells[1][8].kind, CellItem);
    EXPECT_EQ(g->board.cells[7][1].kind, CellItem);
    EXPECT_EQ(g->board.cells[8][8].kind, CellShield);
    EXPECT_EQ(g->board.cells[8][8].sub, 0);
    EXPECT_EQ(g->board.cells[0][0].kind, CellItem);
    ExpectShownIsAFullRedraw(g);
    KeepShotOnFailure("purge_" + std::to_string(int(dt * 1000)));
}

// Swap picked with the mouse and then Reshuffle: both animations end with the window
// showing the board as a full redraw draws it.
TEST_P(SettleScript, SpellAnimationsLeaveTheWindowAsAFullRedraw) {
    const float dt = GetParam();
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    BuildAndResume(g);
    static_cast<MagicStaff*>(g->hud[HudMagicStaff])->values[0] = 500;
    Frames(3, dt);
    const uint8_t a = g->board.cells[4][4].colour, b = g->board.cells[5][4].colour;
    g->CastSpell(SpellSwap);
    ASSERT_EQ(g->board.playState, PlaySwapPicking);
    for (CellIndex c : {CellIndex{4, 4}, CellIndex{5, 4}}) {
        const ScreenPoint p = CellCentre(c.i, c.j);
        MoveTo(p.x, p.y);
        Frame(dt);
        Press();
        Release();
        Frame(dt);
    }
    std::set<int> seen{g->board.playState};
    RunWhile(g, PlaySwapAnimation, dt, &seen);
    EXPECT_TRUE(seen.count(PlaySwapAnimation));
    ASSERT_EQ(g->board.playState, PlayWaiting);
    EXPECT_EQ(g->board.cells[4][4].colour, b);
    EXPECT_EQ(g->board.cells[5][4].colour, a);
    Settle(g, dt);
    ExpectShownIsAFullRedraw(g);
    KeepShotOnFailure("swap_" + std::to_string(int(dt * 1000)));

    g->CastSpell(SpellReshuffle);
    ASSERT_EQ(g->board.playState, PlayReshuffle);
    RunWhile(g, PlayReshuffle, dt, &seen);
    ASSERT_EQ(g->board.playState, PlayWaiting);
    g->board.hintTimer = -1e6f;
    Settle(g, dt);
    EXPECT_EQ(Count(log, "move kept"), 2);
    ExpectShownIsAFullRedraw(g);
    KeepShotOnFailure("reshuffle_" + std::to_string(int(dt * 1000)));
}
INSTANTIATE_TEST_SUITE_P(FrameTimes, SettleScript, ::testing::Values(1.0f / 60, 1.0f / 15, 0.3f));
