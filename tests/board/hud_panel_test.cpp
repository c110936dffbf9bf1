// The whole HUD panel on the real application over the stand-in data set: sounds on the
// headless mixer, the top bar's dialogs, and pictures of the panel as a story level and as
// a duel sets it up (kept in test-output/board/).
#include "board/hud/collect_button.h"
#include "board/hud/magic_staff.h"
#include "board/hud/potion_meter.h"
#include "board/hud/sand_glass.h"
#include "board/hud/score_counter.h"
#include "board/hud/spell_book.h"
#include "board/imp/helper_imp.h"
#include "shell/profile/settings_file.h"
#include "tests/board/play_fixture.h"

namespace {
// Returns a folder holding the manifest entries the panel needs, building it on first use. The
// folder's name carries a hash of the manifest text, so a changed manifest gets a folder of its
// own, and a later run with the same text returns at the first check without building.
std::filesystem::path PanelDataFolder() {
    namespace fs = std::filesystem;
    const std::string_view text = BuiltInManifestText();
    const fs::path root = fs::path(QUILLORA_BINARY_DIR) / "test-data";
    const fs::path folder = root / ("hud-" + std::to_string(std::hash<std::string_view>{}(text)));
    if (fs::exists(folder)) return folder;
    const char* wanted[] = {"\\frame\\", "\\fonts\\",     "\\sounds\\", "\\buttons\\", "cursor",
                            "\\tiles\\", "\\comp\\",      "gamescreen", "\\scroll\\",  "\\sbook\\",
                            "\\bonus\\", "\\duel\\mball", "particles",  "rulespage",   "helpframe"};
    Manifest all = ParseManifest(text);
    Manifest some;
    for (const ManifestEntry& e : all.entries)
        for (const char* w : wanted)
            if (e.path.find(w) != std::string::npos) {
                // A path may hold two of the fragments, so the search stops at the first match and
                // the entry is added once.
                some.entries.push_back(e);
                break;
            }
    // The process id keeps test programs that run side by side out of each other's half-built
    // folders. What an earlier process with the same id left behind is removed first.
    const fs::path building = root / ("building-hud-" + std::to_string(getpid()));
    fs::remove_all(building);
    fs::create_directories(building);
    const BuildReport report = BuildDataSet(some, building, 4);
    // The message is evaluated only when the check fails, so errors[0] is not touched on an empty
    // list.
    EXPECT_TRUE(report.errors.empty()) << report.errors[0];
    {
        // The inner block ends before the rename, so the working directory is no longer held
        // inside the folder being moved.
        ScopedWorkingDirectory cwd(building);
        for (int i = 0; i < kArtConversionCount; ++i) (void)UnpackArtFile(i);
    }
    std::error_code error;
    // The finished folder appears under its final name in one step. If another process got there
    // first, the rename fails on its filled folder; this copy is dropped and the other one is
    // used.
    fs::rename(building, folder, error);
    if (error) fs::remove_all(building);
    return folder;
}

// Voices of an effect that are sounding (each play takes an idle one).
int Sounding(SoundBank* bank, SoundId id) {
    // An effect that is not in the bank, or has no pool yet, counts as silent.
    const SoundBankEntry* e = bank->Find(id);
    if (!e || !e->pool) return 0;
    int n = 0;
    for (SoundBufferId b : e->pool->buffers) n += e->pool->mixer->IsPlaying(b);
    return n;
}

class HudPanelTest : public PlayScreenTest {
  protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        // The base has already entered its own data folder and made the application there, so the
        // shared images are loaded again after the change of folder.
        cwd_ = std::make_unique<ScopedWorkingDirectory>(PanelDataFolder());
        LoadSharedImages();
    }
    void TearDown() override {
        PlayScreenTest::TearDown();
        cwd_.reset();
    }
    // The panel a story level builds.
    ScriptedGameScreen* StoryPanel() {
        ScriptedGameScreen* g = MakeGame();
        // The hud array holds plain pointers, so the counter from MakeGame is deleted before its
        // slot is refilled.
        delete g->hud[HudScoreCounter];
        g->hud[HudScoreCounter] = new ScoreCounter(g, 12345, -1);
        g->hud[HudPotionMeter] = new PotionMeter(g);
        g->GetMagicStaff()->SetValues(42, -1);
        return g;
    }
    // Plays the board build through, resumes play and opens the book. The limit of 2000 frames
    // ends a build that never gets presented, and 120 frames of 1/30 s give the staff and the book
    // four seconds to finish.
    void Open(ScriptedGameScreen* g) {
        FillPlain(g);
        g->StartBoardBuild(CellOrderSpiral);
        for (int k = 0; k < 2000 && g->board.playState != PlayPresented; ++k) Frame(0.05f);
        g->ResumePlay();
        g->GetSpellBook()->Open();
        Frames(120, 1.0f / 30);
    }
    uint32_t Shown(int x, int y) { return host().Shown(x, y) & 0xffffff; }

    std::unique_ptr<ScopedWorkingDirectory> cwd_;
};

TEST_F(HudPanelTest, StoryPanel) {
    ScriptedGameScreen* g = StoryPanel();
    auto* potion = static_cast<PotionMeter*>(g->hud[HudPotionMeter]);
    potion->level = 0.6f;
    Open(g);
    EXPECT_EQ(g->GetSpellBook()->state, BookOpen);
    // Done after Open, so that the picture shows the button and the score ten frames into their
    // change.
    g->GetCollectButton()->Activate();
    g->GetScoreCounter()->Add(100);
    Frames(10);
    SaveShot("hud_story");
    EXPECT_EQ(g->GetCollectButton()->state, CollectActive);
}

TEST_F(HudPanelTest, DuelPanel) {
    ScriptedGameScreen* g = MakeGame(true);
    delete g->hud[HudScoreCounter];
    g->hud[HudScoreCounter] = new ScoreCounter(g, 1200, 34500);
    auto* scroll = static_cast<GoalScroll*>(g->hud[HudGoalScroll]);
    for (int k = 0; k < 5; ++k) scroll->SetSecondEntry(k, 30);
    // Read before the glass exists: its constructor must draw into the back image, with no frame
    // run in between.
    const uint32_t under = GetSurfacePixel(g->backImage->GetSurface(), 755, 300);
    // In a duel the glass takes the potion meter's slot, so a cast of that slot to PotionMeter
    // holds only for a story panel.
    g->hud[HudPotionMeter] = new SandGlass(g, true, true);
    EXPECT_NE(GetSurfacePixel(g->backImage->GetSurface(), 755, 300), under) << "the still glass";
    g->GetMagicStaff()->SetValues(50, 75);
    Open(g);
    SaveShot("hud_duel");
    EXPECT_EQ(g->GetSpellBook()->state, BookOpen);
}

TEST_F(HudPanelTest, TheHoverSoundPlaysOncePerChangeOfSpell) {
    ScriptedGameScreen* g = StoryPanel();
    Open(g);
    SpellBook* book = g->GetSpellBook();
    ASSERT_EQ(book->state, BookOpen);
    // The checks count from here, since voices may already be sounding. The second move stays on
    // the same spell and adds none; the third reaches another spell and adds one.
    const int before = Sounding(app->uiSounds, book->hoverSound);
    MoveTo(550, 500);
    Frame();
    MoveTo(560, 510);
    Frame();
    EXPECT_EQ(Sounding(app->uiSounds, book->hoverSound), before + 1);
    MoveTo(650, 500);
    Frame();
    EXPECT_EQ(Sounding(app->uiSounds, book->hoverSound), before + 2);
    Frames(10);
    const int lit = Shown(521, 456);
    EXPECT_NE(lit, 0);
}

TEST_F(HudPanelTest, OhOhSoundsOncePerDipEvenWithTheImpMuted) {
    ScriptedGameScreen* g = StoryPanel();
    auto* potion = static_cast<PotionMeter*>(g->hud[HudPotionMeter]);
    HelperImp* imp = g->GetHelperImp();
    ASSERT_NE(imp, nullptr);
    // Gives the imp a sound known to be in the bank, so that its voices can be counted.
    imp->ohOhSound = app->uiSounds->Load("data\\sounds\\sbook2.ogg");
    helperMutedSetting = 1;
    potion->running = 1;
    // Only the first step from 0.5 to 0.1 is a new dip: 0.15 is still under the warning level of
    // 0.2, so 0.05 stays silent. The return to 0.5 further down arms the warning again.
    for (float level : {0.5f, 0.1f, 0.15f, 0.05f}) {
        potion->level = level;
        Frame();
    }
    EXPECT_EQ(Sounding(app->uiSounds, imp->ohOhSound), 1);
    potion->level = 0.5f;
    Frame();
    potion->level = 0.1f;
    Frame();
    EXPECT_EQ(Sounding(app->uiSounds, imp->ohOhSound), 2);
    EXPECT_EQ(g->potionWarned, 1);
}

TEST_F(HudPanelTest, MenuAndRulesOpenTheirDialogsOnAReleaseInside) {
    ScriptedGameScreen* g = StoryPanel();
    Frames(2);
    // Press and Release use the current mouse position, so the move gets a frame of its own first.
    MoveTo(500, 30);
    Frame();
    Press();
    Frame();
    Release();
    Frame();
    ASSERT_NE(g->modalDialog, nullptr) << "the in-game menu";
    SaveShot("hud_menu");
    // With the menu gone the next click can reach the top bar, and the last check can only be met
    // by a new dialog.
    delete g->modalDialog;
    g->modalDialog = nullptr;
    MoveTo(650, 30);
    Frame();
    Press();
    Frame();
    Release();
    Frame();
    EXPECT_NE(g->modalDialog, nullptr) << "the rules";
    SaveShot("hud_rules");
}
}  // namespace
