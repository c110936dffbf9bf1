/*
 * Runs a duel between White (player 0) and Black (player 1) on the common board screen, from the
 * opening banner to the final tally. duelState is the thread through it: UpdatePlay moves it
 * through the opening, the computer opponent shares it while it plays a turn, and EndDuel sends it
 * towards the tally states. Turns change hands in SwitchTurn, reached from OnMoveFinished or Pass,
 * and UpdatePlayerCursors has to follow it. The opponent acts through the seat methods, which lend
 * it the mouse position for one call. Whatever must stay visible is drawn into the back image;
 * passing pictures go to the screen and fade against that image.
 */
#include "modes/duel/duel_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "board/hud/hud_stand_ins.h"
#include "board/hud/sand_glass.h"
#include "gui/dialogs/duel_complete_dialog.h"
#include "gui/dialogs/duel_intro_dialog.h"
#include "gui/dialogs/duel_statistics_dialog.h"
#include "gui/surface_ops.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/art/shared_images.h"
#include "platform/art/sprite_animation.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/surface.h"
#include "platform/input/dual_mouse.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/player_profile.h"
#include "shell/profile/profile_store.h"

namespace {

// The side of the square that is saved, restored and marked dirty for a turn dot, so a dot picture
// must not be larger.
constexpr int kDotSize = 36;
// Has to enclose both banner lines, drawn at y 220 and 270, because the fade covers and refreshes
// just this rectangle.
constexpr Rect kBannerRect{200, 220, 400, 120};
// The first fill tries this many boards for one with a move before it keeps the last.
constexpr int kFirstFillTries = 1000;

// A duel picture with its "_a" alpha picture; the score board, the scroll and the magic
// ball come without one and are drawn whole.
std::unique_ptr<Image> LoadDuelArt(const char* name) {
    const std::string colour = std::string("data//duel//") + name + ".bmp";
    const std::string alpha = std::string("data//duel//") + name + "_a.bmp";
    const std::string_view whole = name;
    const bool opaque = whole == "score" || whole == "scroll" || whole == "mball";
    std::unique_ptr<Image> image(opaque ? Image::Load(colour)
                                        : Image::LoadWithAlpha(colour, alpha.c_str()));
    // An image object without a surface counts as a failed load, so the result is either null or
    // has a surface to draw.
    if (image && !image->GetSurface()) image.reset();
    return image;
}

// A missing picture measures 0, which gives the tally and the verdict an empty rectangle instead
// of a crash.
int WidthOf(const Image* image) {
    return image && image->GetSurface() ? image->GetSurface()->w : 0;
}
int HeightOf(const Image* image) {
    return image && image->GetSurface() ? image->GetSurface()->h : 0;
}

// name without its last `cut` characters; empty when it is too short to have them.
std::string WithoutEnding(const char* name, size_t cut) {
    if (!name) return {};
    const size_t n = std::strlen(name);
    return n > cut ? std::string(name, n - cut) : std::string();
}

// Stops at the largest int32_t, since one more step would be signed overflow.
void SaturatingIncrement(int32_t& counter) {
    if (counter < std::numeric_limits<int32_t>::max()) ++counter;
}

// The back image's rectangle over the same place of the screen, at opacity alpha.
void CoverWithBack(Surface* back, Surface* screen, Rect r, int alpha) {
    if (!back || !screen) return;
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0) return;
    // Full opacity needs no blending, so it is switched off for alpha 255.
    SetSurfaceAlpha(back, alpha < 255, uint8_t(alpha));
    Rect src = r;
    Rect dst = r;
    BlitSurface(back, &src, screen, &dst);
    // The alpha setting belongs to the surface and not to one blit; left on, it would carry over
    // into later copies from the back image.
    SetSurfaceAlpha(back, false, 255);
}

}  // namespace

// The order of the steps matters. The goal scroll must exist before components are added, since
// their counts are written to it; the item kinds must exist before the first board is filled; and
// the cursors must exist before their modes are chosen.
DuelScreen::DuelScreen(Application* app, const DuelScreenSetup& setup)
    : GameScreen(app, true), opponent(board, *this, duelState) {
    // 1. The rules and the players' levels.
    stake = setup.stake;
    // Values other than AiMaster fall back to Adept, so a strange setup value cannot reach the
    // opponent.
    aiLevel[0] = setup.whiteAiLevel == AiMaster ? AiMaster : AiAdept;
    aiLevel[1] = setup.blackAiLevel == AiMaster ? AiMaster : AiAdept;
    spellUsedThisTurn = 0;
    board.useWandWhilePicking = 0;

    // 2. The computer's pointer pace.
    static const double kFactors[4] = {1.0, 1.25, 1.75, 2.25};
    // Speed types 0 to 3 index the table and others get 3.0: type 2 gives 1.75, type 4 or -1 gives
    // 3.0.
    pointerSpeedFactor =
        setup.speedType >= 0 && setup.speedType < 4 ? kFactors[setup.speedType] : 3.0;
    opponent.pointerSpeedFactor = float(pointerSpeedFactor);

    // 3. Sounds.
    if (app && app->uiSounds) {
        longFadeSound = app->uiSounds->Load("data\\sounds\\longfade.ogg");
        shortFadeSound = app->uiSounds->Load("data\\sounds\\shortfade.ogg");
        scoreSound = app->uiSounds->Load("data\\sounds\\score.ogg");
    }
    // Just the wish for now; it is cleared further down unless two people play and a second mouse
    // can be used.
    duoCursor = setup.duoCursor ? 1 : 0;

    // 4. Where leaving goes, and who plays.
    nextScreen = stake < 1 ? NextDuelSetup : NextJourneyMap;
    // Must be known before PrepareBackground, which picks the computer or human icon from it.
    isComputer[0] = setup.whiteIsComputer ? 1 : 0;
    isComputer[1] = setup.blackIsComputer ? 1 : 0;

    // 5. to 9. The duel's frame, on the screen first and then as the back image.
    PrepareBackground();
    if (MagicStaff* staff = GetMagicStaff()) staff->SetValues(setup.whiteMagic, setup.blackMagic);
    Surface* screen = GetScreenSurface();
    // Taken after the frame is drawn and before the banner, so the back image holds the frame
    // without the banner and can later be used to fade the banner out.
    if (backImage && backImage->GetSurface() && screen)
        BlitSurface(screen, nullptr, backImage->GetSurface(), nullptr);
    hud[HudScoreCounter] = new ScoreCounter(this, 0, 0);
    auto* scroll = new GoalScroll(this);
    hud[HudGoalScroll] = scroll;
    hud[HudPotionMeter] = new SandGlass(this, true, true);

    // 10. The opening banner, on the screen only.
    ShowDuelBanner();
    SetSparkles(true);

    // 11. The components; the sixth only when both sides need some.
    for (int k = 0; k < 6; ++k) {
        const DuelComponent& c = setup.components[k];
        if (k == 5 && (c.whiteCount <= 0 || c.blackCount <= 0)) continue;
        // The cuts are the lengths of ".bmp" and "_a.bmp": "data\\comp\\eye.bmp" and
        // "data\\comp\\eye_a.bmp" both become "data\\comp\\eye". A name no longer than its ending
        // comes back empty.
        const std::string base = WithoutEnding(c.imageFile, 4);
        const std::string alphaBase = WithoutEnding(c.alphaFile, 6);
        // A slot without a picture name adds no item kind. The scroll entry goes by the index
        // AddItemKind returns and not by k, so skipped slots do no harm.
        if (base.empty()) continue;
        AddItemKindDuel(base.c_str(), alphaBase.empty() ? nullptr : alphaBase.c_str(), c.whiteCount,
                        c.blackCount);
    }
    BuildItemGlowImages();
    LoadFeatureImages(FeatureTreasure);

    // 12. A first board with a move.
    FillFirstBoard();

    // 13. and 14.
    PlayMusic("data//music//duel.ogg", 0);
    if (app) app->FadeScreen(false, 500);
    currentPlayer = 0;
    duelState = DuelOpeningPause;
    timer = 0;

    // 15. and 16. The cursors: two mice only for two people who asked for them.
    if (app) app->CreatePlayerCursors();
    // Clearing duoCursor when the second mouse cannot be used matters beyond this place:
    // FollowMouse, the dialog hooks and the destructor read it to know whether the two-mouse layer
    // is on.
    if (!isComputer[0] && !isComputer[1] && duoCursor) {
        if (DualMouse::IsInstalled()) {
            DualMouse::Enable(true);
        } else {
            duoCursor = 0;
        }
    } else {
        duoCursor = 0;
    }
    UpdatePlayerCursors();
    if (app) {
        // With two computers the ordinary pointer stays visible at half strength; otherwise it is
        // hidden, since the players' own cursors stand for it.
        app->cursorModes[0] = isComputer[0] && isComputer[1] ? Application::CursorHalfAlpha
                                                             : Application::CursorHidden;
    }

    // 17. The welcome, once per profile; without a profile there is nobody to greet.
    if (PlayerProfile* profile = CurrentProfile();
        profile && app && !(profile->duelWelcomeShown & 1)) {
        auto* dialog = new DuelIntroDialog(app, -1, -1);
        modalDialog = dialog;
        dialog->AttachToScreen(this);
        // Bit 0 alone marks the welcome as shown; the other bits are kept.
        profile->duelWelcomeShown |= 1;
    }
}

DuelScreen::~DuelScreen() {
    for (auto& image : dotImages) image.reset();
    for (auto& image : dotSaveUnders) image.reset();
    if (app) {
        app->DestroyPlayerCursors();
        // Undoes what the duel did to the application's shared state: the pointer it hid, and the
        // counter badge RenderOver sets at every frame.
        app->cursorModes[0] = Application::CursorNormal;
        app->SetCounterBadge(0, 0, 0);
    }
    if (duoCursor) DualMouse::Enable(false);
    // Borrowed from SharedImages, so it is dropped and not deleted.
    medalImage = nullptr;
    whiteHeader.reset();
    blackHeader.reset();
    if (app && app->uiSounds) {
        for (SoundId id : {longFadeSound, shortFadeSound, scoreSound}) {
            if (id) app->uiSounds->Release(id);
        }
    }
}

// --- Construction ---

void DuelScreen::PrepareBackground() {
    Surface* screen = GetScreenSurface();
    if (!screen) return;
    // The upper left of the frame, mirrored onto the lower left.
    for (int r = 0; r <= 295; ++r) {
        for (int k = 0; k <= 392 && k + r < 424; ++k) {
            // Keeps the pixel access inside a screen surface smaller than these coordinates.
            if (7 + k >= screen->w || 592 - r >= screen->h) continue;
            PutSurfacePixel(screen, GetSurfacePixel(screen, 7 + k, 7 + r), 7 + k, 592 - r);
        }
    }
    auto draw = [&](const char* name, int x, int y) {
        std::unique_ptr<Image> art = LoadDuelArt(name);
        DrawImage(art.get(), screen, x, y);
    };
    draw("score", 507, 73);
    draw("scroll", 6, 292);
    if (isComputer[0]) {
        draw("ic_comp", 40, 14);
    } else {
        draw("ic_hum", 39, 13);
    }
    if (isComputer[1]) {
        draw("ic_comp", 40, 563);
    } else {
        draw("ic_hum", 39, 561);
    }
    draw("white", 121, 16);
    draw("black", 120, 565);
    // Saved after the frame's art and before the first dots; taken later, the copies would contain
    // a dot and DrawTurnDots could not wipe it.
    for (int k = 0; k < 4; ++k)
        dotSaveUnders[k] = CopyArea(screen, kDotPlaces[k].x, kDotPlaces[k].y, kDotSize, kDotSize);
    for (int p = 0; p < 2; ++p) {
        const char* file = p == 0 ? "data//duel//dot_w.bmp" : "data//duel//dot_b.bmp";
        // Both colours share one alpha picture, so the two dots have the same outline.
        dotImages[p].reset(Image::LoadWithAlpha(file, "data//duel//dot_a.bmp"));
        if (dotImages[p] && !dotImages[p]->GetSurface()) dotImages[p].reset();
    }
    // Nothing to restore yet: the places hold the bare frame.
    DrawTurnDots(screen, 0, false);
    draw("mball", 633, 359);
}

int DuelScreen::AddItemKindDuel(const char* imageBase, const char* alphaBase, int whiteCount,
                                int blackCount) {
    const int index = AddItemKind(imageBase, alphaBase);
    if (index < 0) return index;
    if (GoalScroll* scroll = GetGoalScroll()) {
        // First entry White, second entry Black. The counts are held to 16 bits: -1 becomes 0 and
        // 70000 becomes 65535.
        scroll->SetEntry(index, std::clamp(whiteCount, 0, 0xffff));
        scroll->SetSecondEntry(index, std::clamp(blackCount, 0, 0xffff));
    }
    return index;
}

void DuelScreen::FillFirstBoard() {
    auto fill = [&] {
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                BoardCell& c = board.cells[i][j];
                // The whole cell is reset before FillCell, so a new try inherits nothing from the
                // rejected board.
                c = BoardCell{CellEmpty, CellManaTile, -1, -1, 0, 0, 0};
                board.FillCell(i, j);
            }
        }
    };
    fill();
    // Without item kinds no board has a move: the tries keep the loop bounded.
    for (int n = 1; n < kFirstFillTries && board.CheckNoMovesSilently(); ++n) fill();
    for (auto& column : board.cells) {
        // Clears the chain mark and leaves the other flags as they are.
        for (BoardCell& c : column) c.flags &= uint8_t(~CellInChain);
    }
}

void DuelScreen::ShowDuelBanner() {
    Surface* screen = GetScreenSurface();
    // Runs once in the constructor and again in each frame of the fade, so it must not change any
    // state.
    if (!scoreFont || !screen) return;
    scoreFont->DrawCentered(screen, 220, "The Duel Begins!");
    scoreFont->DrawCentered(screen, 270, "White player has the first move");
}

void DuelScreen::DrawTurnDots(Surface* target, int player, bool restoreFirst) {
    if (!target) return;
    for (int k = 0; k < 4; ++k) {
        const ScreenPoint p = kDotPlaces[k];
        // The saved background goes down first because the dots have alpha, and the previous
        // player's dot would show through the new one's edges.
        if (restoreFirst) {
            AddDirtyRect(p.x, p.y, kDotSize, kDotSize);
            DrawImage(dotSaveUnders[k].get(), target, p.x, p.y);
        }
        DrawImage(dotImages[player & 1].get(), target, p.x, p.y);
    }
}

// --- Cursors and dialogs ---

void DuelScreen::UpdatePlayerCursors() {
    if (!app) return;
    uint8_t* modes = app->cursorModes;
    const int mover = currentPlayer;
    const int other = 1 - mover;
    if (!isComputer[0] && !isComputer[1]) {
        // With two mice the waiting player's cursor stays half visible and the mover's mouse
        // becomes the active one; with one mouse the waiting cursor is hidden.
        if (duoCursor) {
            modes[1 + mover] = Application::CursorNormal;
            modes[1 + other] = Application::CursorHalfAlpha;
            DualMouse::SetActiveMouse(mover);
        } else {
            modes[1 + mover] = Application::CursorNormal;
            modes[1 + other] = Application::CursorHidden;
        }
        return;
    }
    // At least one side is a computer here. A waiting person keeps a half-transparent cursor, a
    // waiting computer's is hidden.
    modes[1 + mover] = Application::CursorNormal;
    modes[1 + other] = isComputer[other] ? Application::CursorHidden : Application::CursorHalfAlpha;
    // The collect button and the spell book take input while a person moves, and are shut during
    // the computer's turn. This reads currentPlayer, so it has to run after every SwitchTurn.
    const uint8_t humanMoves = isComputer[mover] ? 0 : 1;
    hudInputEnabled[HudCollectButton] = humanMoves;
    hudInputEnabled[HudSpellBook] = humanMoves;
}

// The people's cursors follow the one mouse; with two mice the two-mouse layer moves them.
void DuelScreen::FollowMouse() {
    if (!app || duoCursor) return;
    PlayerCursors& cursors = app->duelCursors;
    for (int p = 0; p < 2; ++p) {
        // The opponent places the computer's cursor itself through PlaceMoverCursor; following the
        // mouse would drag it away.
        if (isComputer[p]) continue;
        cursors.playerCursorX[p] = mouseX;
        cursors.playerCursorY[p] = mouseY;
        // Takes over the frame of the ordinary cursor's animation, so both look alike.
        if (cursors.playerCursors[p] && app->cursor)
            cursors.playerCursors[p]->current = app->cursor->current;
    }
}

void DuelScreen::OnDialogOpened() {
    // A dialog is used with the ordinary mouse, so the two-mouse layer is off until
    // OnDialogClosed.
    if (duoCursor) DualMouse::Enable(false);
}

void DuelScreen::OnDialogClosed(const char* /*title*/) {
    // After EndDuel the ordinary mouse keeps the pointer for the tally and its dialog.
    if (duoCursor && !duelEnded) DualMouse::Enable(true);
}

// --- Turns ---

void DuelScreen::SwitchTurn() {
    // The staff, the scroll and the score counter hold their own copy of whose turn it is, so all
    // of them are changed here together with currentPlayer. The dots go into the back image, where
    // they stay until the next switch. The new mover gets a fresh spell allowance.
    currentPlayer = (currentPlayer + 1) % 2;
    DrawTurnDots(backImage ? backImage->GetSurface() : nullptr, currentPlayer, true);
    if (MagicStaff* staff = GetMagicStaff()) staff->currentPlayer = currentPlayer;
    if (GoalScroll* scroll = GetGoalScroll()) scroll->otherSide = currentPlayer;
    if (ScoreCounter* score = GetScoreCounter()) score->current = currentPlayer;
    spellUsedThisTurn = 0;
}

void DuelScreen::OnChainCollapsed(bool /*boost*/, bool /*freeze*/, bool /*purge*/, int goalDone) {
    // Credits the player who drew the chain, so it has to run before the turn is switched.
    gatheredMagic[currentPlayer & 1] += board.lastChainMana;
    // Only the low byte is tested, so a value such as 0x100 counts as nothing done.
    if (goalDone & 0xff) {
        PlaySound(BoardSound::kDone);
        if (GoalScroll* scroll = GetGoalScroll(); scroll && scroll->IsComplete()) StopMusic();
    }
}

void DuelScreen::OnMoveFinished(bool keepTurn) {
    if (duelEnded) return;
    // A finished move breaks the row of passes that would end the duel.
    passesInARow = 0;
    // When the player keeps the turn, the goal is not looked at: a side that has completed it
    // plays on, and the duel ends when the turn would be handed over.
    if (!keepTurn) {
        GoalScroll* scroll = GetGoalScroll();
        if (scroll && scroll->IsComplete()) {
            EndDuel();
            return;
        }
        SwitchTurn();
        UpdatePlayerCursors();
    }
    BeginTurn();
}

void DuelScreen::BeginTurn() {
    if (duelEnded) return;
    // A mover without a move must cast; one who cannot pay, or has had the turn's spell,
    // gives the turn away.
    if (board.CheckNoMoves() && (MoverMagic() < kSpellPrice || spellUsedThisTurn)) {
        // A person who can still pay and cast is left to do so; nothing is cast for them. A
        // computer in that position goes on to StartComputerTurn and decides there.
        Pass();
        return;
    }
    if (isComputer[currentPlayer]) StartComputerTurn();
}

void DuelScreen::Pass() {
    // Counts before switching, and a finished move sets it back to 0. Say White is stuck without
    // magic: the count becomes 1, and Black goes on if able to move or pay. If Black passes too,
    // the count reaches 2 and the duel ends.
    ++passesInARow;
    SwitchTurn();
    UpdatePlayerCursors();
    // Nobody can move: neither player can pay a spell, or the turn went round unplayed.
    const bool stuck = board.CheckNoMovesSilently();
    // MoverMagic is asked after the switch, so it concerns the player who has just been given the
    // turn; the one who passed has already given up.
    if ((stuck && MoverMagic() < kSpellPrice) || passesInARow >= 2) {
        StopMusic();
        EndDuel();
        return;
    }
    if (isComputer[currentPlayer]) StartComputerTurn();
}

void DuelScreen::PassTurn() {
    // Must come before Pass, which may start the end delay or the next computer's turn; setting
    // the state afterwards would wipe that out.
    duelState = DuelIdle;
    Pass();
}

void DuelScreen::StartComputerTurn() {
    // Copied again at each computer turn, so a change of the screen's factor takes effect from the
    // next one.
    opponent.pointerSpeedFactor = float(pointerSpeedFactor);
    opponent.StartTurn(aiLevel[currentPlayer & 1]);
}

void DuelScreen::CastSpell(int spell) {
    if (spellUsedThisTurn) {
        if (app && app->uiSounds) app->uiSounds->Play(app->uiSounds->defaultSounds[kErrorSound]);
        return;
    }
    // Set before the request goes on and not taken back here, whatever becomes of it. Giving the
    // allowance back is left to HandleBoardInput.
    spellUsedThisTurn = 1;
    GameScreen::CastSpell(spell);
}

bool DuelScreen::HandleBoardInput(const InputEvent& event) {
    // Reports the event as handled, which keeps people off the board during the computer's turn.
    // The opponent's own events avoid this by going to the base class in FeedBoard.
    if (isComputer[currentPlayer & 1]) return true;
    // Button 3 while the Swap cells are being picked returns the turn's spell. It is tested before
    // the base class sees the event, because handling it may change playState.
    if (event.kind == EventMouseButtonDown && event.button.button == 3 &&
        board.playState == PlaySwapPicking)
        spellUsedThisTurn = 0;
    return GameScreen::HandleBoardInput(event);
}

void DuelScreen::EndDuel() {
    if (SpellBook* book = GetSpellBook()) book->castingEnabled = 0;
    board.playState = PlayInactive;
    duelState = DuelEndDelay;
    endFrames = 0;
    // From here OnMoveFinished and BeginTurn do nothing, so a move still finishing cannot start
    // another turn, and a closing dialog does not switch the second mouse on again.
    duelEnded = true;
    if (duoCursor) DualMouse::Enable(false);
    if (app) {
        app->cursorModes[0] = Application::CursorNormal;
        app->cursorModes[1] = app->cursorModes[2] = Application::CursorHidden;
    }
}

void DuelScreen::OnGoalPresented(int /*step*/) {
    // Earlier steps of the presentation are ignored; play starts once the board reports it as
    // presented.
    if (board.playState != PlayPresented) return;
    duelState = DuelIdle;
    ResumePlay();
    // Testing White is enough, since White has the first move. A person needs no start call and
    // simply begins to play.
    if (isComputer[0]) StartComputerTurn();
}

// --- The opponent's seat ---

int32_t DuelScreen::MoverMagic() {
    return MagicPoints();
}

bool DuelScreen::MoverNeeds(int colour) {
    GoalScroll* scroll = GetGoalScroll();
    // Without a scroll nothing counts as needed.
    return scroll && !scroll->IsEntryDone(colour);
}

bool DuelScreen::OtherNeeds(int colour) {
    GoalScroll* scroll = GetGoalScroll();
    return scroll && !scroll->IsOtherEntryDone(colour);
}

int32_t DuelScreen::ComponentsRemaining() {
    GoalScroll* scroll = GetGoalScroll();
    return scroll ? std::min(scroll->CountRemaining(), scroll->CountRemainingOther()) : 0;
}

ScreenPoint DuelScreen::MoverCursor() {
    if (!app) return {mouseX, mouseY};
    const int p = currentPlayer & 1;
    return {app->duelCursors.playerCursorX[p], app->duelCursors.playerCursorY[p]};
}

void DuelScreen::PlaceMoverCursor(int x, int y) {
    if (!app) return;
    const int p = currentPlayer & 1;
    // Keeps the cursor on the 800 by 600 screen even when a jittered target lies past its edge.
    app->duelCursors.playerCursorX[p] = std::clamp(x, 0, 799);
    app->duelCursors.playerCursorY[p] = std::clamp(y, 0, 599);
}

void DuelScreen::ClickMoverCursor() {
    if (!app) return;
    if (SpriteAnimation* cursor = app->duelCursors.playerCursors[currentPlayer & 1])
        cursor->Play(1, 0.02f);
}

void DuelScreen::RequestSpell(int spell, ScreenPoint pointer) {
    const int x = mouseX, y = mouseY;
    mouseX = pointer.x;
    mouseY = pointer.y;
    // The mouse position is lent for this call and put back, so the real pointer is unaffected.
    // The call goes through this class's CastSpell, so the limit of one spell per turn binds the
    // computer too.
    CastSpell(spell);
    mouseX = x;
    mouseY = y;
}

void DuelScreen::FeedBoard(BoardMouseEvent event, ScreenPoint pointer) {
    InputEvent e{};
    e.kind = event.kind;
    if (event.kind == BoardMouseEvent::Motion) {
        e.motion.x = int16_t(pointer.x);
        e.motion.y = int16_t(pointer.y);
    } else {
        e.button.button = event.button;
        e.button.state = event.kind == BoardMouseEvent::ButtonDown ? ButtonPressed : ButtonReleased;
    }
    const int x = mouseX, y = mouseY;
    mouseX = pointer.x;
    mouseY = pointer.y;
    // Calls the base class by name: this class's own handler swallows everything while a computer
    // moves.
    GameScreen::HandleBoardInput(e);
    mouseX = x;
    mouseY = y;
}

// --- Frame ---

void DuelScreen::UpdatePlay(float dt) {
    FollowMouse();
    GameScreen::UpdatePlay(dt);
    switch (duelState) {
        case DuelOpeningPause:
            timer = std::max(timer + dt, 0.0f);
            if (timer > 1.5f) {
                duelState = DuelBannerFading;
                timer = 0;
            }
            break;
        case DuelBannerFading:
            // The fade takes a little over half a second: with dt 0.05 a frame adds 0.09, so the
            // twelfth frame passes 1.
            timer += 1.8f * dt;
            if (timer > 1) {
                timer = 1;
                duelState = DuelSpellBookOpening;
                if (SpellBook* book = GetSpellBook()) book->Open();
            }
            break;
        case DuelSpellBookOpening: {
            SpellBook* book = GetSpellBook();
            MagicStaff* staff = GetMagicStaff();
            // Both the book and the staff must have settled before the board is built; one that
            // does not exist counts as ready, so the opening cannot hang on it.
            if ((!book || book->state == BookOpen) && (!staff || staff->state == StaffIdle)) {
                StartBoardBuild(CellOrderZigZag);
                SetSparkles(false);
                // Nothing advances the duel from here until OnGoalPresented reports the finished
                // presentation.
                duelState = DuelIdle;
            }
            break;
        }
        case DuelEndDelay:
            // Counts updates and not seconds, so the board transition starts on the fourth update
            // after EndDuel whatever the frame rate.
            if (++endFrames >= 4) {
                duelState = DuelIdle;
                StartBoardTransition();
            }
            break;
        default:
            // The range test needs the tally states to be consecutive. Other states go to the
            // opponent, which has work in its own.
            if (duelState >= DuelTallyMedal && duelState <= DuelTallyTotal) {
                UpdateTally(dt);
            } else {
                opponent.Update(dt);
            }
            break;
    }
}

void DuelScreen::RenderUnder() {
    GameScreen::RenderUnder();
    // Noted before the rest of the frame is drawn, so RenderOver can tell a search that was
    // already running from one started during this render.
    thinkingAtRenderStart_ = duelState == DuelThinking;
    if (duelState == DuelBannerFading) {
        // The banner is drawn anew at each step of the fade, so its place has to be refreshed each
        // time or the steps would pile up.
        AddDirtyRect(kBannerRect.x, kBannerRect.y, kBannerRect.w, kBannerRect.h);
    } else if (duelState >= DuelTallyMedal && duelState <= DuelTallyTotal) {
        const Rect r =
            duelState == DuelTallyTitle ? MakeRect(250, 180, 300, 50) : TallyRect(duelState);
        AddDirtyRect(r.x, r.y, r.w, r.h);
    }
}

void DuelScreen::RenderOver() {
    GameScreen::RenderOver();
    Surface* screen = GetScreenSurface();
    if (duelState == DuelBannerFading) {
        // The banner is drawn at full strength and then covered by the back image at rising
        // opacity, 127 at timer 0.5, which fades it out.
        ShowDuelBanner();
        CoverWithBack(backImage ? backImage->GetSurface() : nullptr, screen, kBannerRect,
                      int(timer * 255));
    } else if (duelState == DuelThinking && ThinksThisFrame()) {
        opponent.Think();
    } else if (duelState >= DuelTallyMedal && duelState <= DuelTallyTotal) {
        RenderTally();
    }
    if (app) {
        const int p = currentPlayer & 1;
        // The badge with the chain's score travels 18 right and 11 below the mover's cursor.
        app->SetCounterBadge(board.chainScorePreview, app->duelCursors.playerCursorX[p] + 18,
                             app->duelCursors.playerCursorY[p] + 11);
    }
}

// The computer takes one think step per rendered frame, but a think step on top of the
// board's own heavy frames would make those twice as long as any other. So the search does
// not start in the frame that handed the turn over (the goal presentation's end redraws the
// whole board into the back picture, a move's end starts the next turn in the middle of the
// render), and a frame that restores a quarter of the screen or more leaves its step to the
// next frame, never two frames running. The search's results do not depend on the frames it
// is spread over.
bool DuelScreen::ThinksThisFrame() {
    if (!thinkingAtRenderStart_) return false;
    // Of two busy frames in a row, the first sets the flag and skips its step; the second finds
    // the flag set and thinks. The search is therefore slowed but never starved.
    if (!thinkStepWaited_ && RestoredArea() >= kBusyFrameArea) {
        thinkStepWaited_ = true;
        return false;
    }
    thinkStepWaited_ = false;
    return true;
}

int32_t DuelScreen::RestoredArea() const {
    int32_t area = 0;
    // Overlapping rectangles are counted more than once, so the sum can exceed the area really
    // restored.
    for (const Rect& r : dirtyRects) area += r.w * r.h;
    return area;
}

// --- The end and the tally ---

void DuelScreen::OnBoardTransitionDone() {
    PlayOwnSound(longFadeSound);
    timer = 0;
    // Both clocks start from zero with the medal, the first of the tally steps.
    tallyTick = 0;
    duelState = DuelTallyMedal;
    medalImage = SharedImages::statWellDone;
    PlayMusic("data\\music\\win.ogg", 1);
    SetSparkles(true);
}

Rect DuelScreen::TallyRect(int state) const {
    switch (state) {
        case DuelTallyMedal:
            return MakeRect(303, 87, WidthOf(medalImage), HeightOf(medalImage));
        case DuelTallyTitle:
            return MakeRect(250, 190, 300, 30);
        case DuelTallyBasicScore:
            // Taller than the other rows because the White and Black headers at y 225 stand above
            // the text at y 244.
            return MakeRect(207, 225, 380, 43);
        case DuelTallyDone:
            return MakeRect(207, 274, 380, 26);
        case DuelTallyMagic:
            return MakeRect(207, 304, 380, 26);
        default:
            return MakeRect(207, 334, 380, 26);
    }
}

int32_t DuelScreen::RowValue(int state, int player) const {
    switch (state) {
        case DuelTallyBasicScore: {
            const ScoreCounter* score = GetScoreCounter();
            return score ? score->values[player] : 0;
        }
        case DuelTallyDone: {
            GoalScroll* scroll = GetGoalScroll();
            if (!scroll) return 0;
            const int32_t side = scroll->otherSide;
            // CountDone counts for the side in otherSide, so the wanted player is put there for
            // one call and the old side is restored at once; otherwise the scroll would go on with
            // the wrong player. Three finished components give 150.
            scroll->otherSide = player;
            const int32_t done = scroll->CountDone();
            scroll->otherSide = side;
            return 50 * done;
        }
        case DuelTallyMagic:
            return 2 * gatheredMagic[player];
        case DuelTallyTotal:
            return totals[player];
        default:
            return 0;
    }
}

void DuelScreen::DrawTallyStep(int state, Surface* target, float t) {
    if (!target) return;
    if (state == DuelTallyMedal) {
        // The medal ignores t; its appearance comes from the cover drawn over it in RenderTally.
        DrawImage(medalImage, target, 303, 87);
        return;
    }
    if (!scoreFont) return;
    if (state == DuelTallyTitle) {
        scoreFont->DrawCentered(target, 190, "The Duel is Complete !");
        return;
    }
    static const char* const kLabels[4] = {
        "Basic Score:", "Done's x50:", "Gathered magic x2:", "Total:"};
    static const int kRowY[4] = {244, 274, 304, 334};
    const int row = state - DuelTallyBasicScore;
    if (row < 0 || row > 3) return;
    const int y = kRowY[row];
    if (state == DuelTallyBasicScore) {
        // The headers are loaded when the title step ends and freed when this row ends, so this is
        // the one row that can draw them.
        DrawImage(whiteHeader.get(), target, 420, 225);
        DrawImage(blackHeader.get(), target, 510, 225);
    }
    scoreFont->DrawText(kLabels[row], target, 220, y);
    static const int kRight[2] = {488, 581};
    for (int p = 0; p < 2; ++p) {
        char text[16];
        // Numbers count up with t: a value of 150 shows 75 at t = 0.5 and 150 at t = 1.
        std::snprintf(text, sizeof text, "%d", int(t * float(RowValue(state, p))));
        // Right-aligned by taking 15 pixels per character: "150" for White starts at 488 - 45 =
        // 443.
        scoreFont->DrawText(text, target, kRight[p] - 15 * int(std::strlen(text)), y);
    }
}

void DuelScreen::UpdateTally(float dt) {
    timer += dt;
    tallyTick += dt;
    // The counting sound belongs to the number rows and repeats at most once every 0.08 seconds;
    // the medal and the title stay silent.
    if (duelState >= DuelTallyBasicScore && tallyTick >= 0.08f) {
        PlayOwnSound(scoreSound);
        tallyTick = 0;
    }
    if (timer > 1) FinishTallyStep();
}

void DuelScreen::RenderTally() {
    const float t = std::min(timer, 1.0f);
    Surface* screen = GetScreenSurface();
    DrawTallyStep(duelState, screen, t);
    // The opposite of the banner: the cover gets thinner as t grows, 191 at t = 0.25 and none at t
    // = 1, so the step fades in.
    CoverWithBack(backImage ? backImage->GetSurface() : nullptr, screen, TallyRect(duelState),
                  int((1 - t) * 255));
}

void DuelScreen::FinishTallyStep() {
    const int state = duelState;
    // The row's exact values, added to the totals before the row is stored.
    if (state >= DuelTallyBasicScore && state <= DuelTallyMagic) {
        for (int p = 0; p < 2; ++p) {
            const int32_t value = RowValue(state, p);
            // The first row assigns and the next two add, so the totals start afresh. With a basic
            // score of 400, three done (150) and 20 magic gathered (40), the total is 590.
            totals[p] = state == DuelTallyBasicScore ? value : totals[p] + value;
        }
    }
    Surface* back = backImage ? backImage->GetSurface() : nullptr;
    // The finished step is drawn into the back image at full value, so it stays when the next step
    // fades in. For the Total row the sums must be complete by now, as RowValue reads them back.
    DrawTallyStep(state, back, 1);
    const Rect r = state == DuelTallyTitle ? MakeRect(250, 180, 300, 50) : TallyRect(state);
    AddDirtyRect(r.x, r.y, r.w, r.h);
    if (state == DuelTallyTitle) {
        whiteHeader = LoadDuelArt("white");
        blackHeader = LoadDuelArt("black");
    } else if (state == DuelTallyBasicScore) {
        whiteHeader.reset();
        blackHeader.reset();
    }
    // Marks the end of a step; the clocks then start again for the next one.
    PlayOwnSound(shortFadeSound);
    timer = 0;
    tallyTick = 0;
    if (state == DuelTallyTotal) {
        duelState = DuelTallyFinished;
        ShowVerdict();
    } else {
        // Relies on the tally states following each other in display order, from the medal to the
        // total.
        duelState = state + 1;
    }
}

void DuelScreen::ShowVerdict() {
    const char* verdict = totals[0] > totals[1]   ? "White wins the duel!"
                          : totals[1] > totals[0] ? "Black wins the duel!"
                                                  : "The game is a tie!";
    Surface* screen = GetScreenSurface();
    Surface* back = backImage ? backImage->GetSurface() : nullptr;
    if (app && app->font) {
        // Drawn on the screen to show at once and into the back image to survive later redraws.
        if (screen) app->font->DrawCentered(screen, 384, verdict);
        if (back) app->font->DrawCentered(back, 384, verdict);
    }
    AddDirtyRect(250, 384, 300, 20);
    // A tie gets no stamp, sound or sparkles.
    if (totals[0] != totals[1]) {
        const Image* stamp = SharedImages::statRecord;
        const int w = WidthOf(stamp), h = HeightOf(stamp);
        // Centres the stamp on the 800 pixel wide screen; a width of 200 puts it at x 300.
        const int x = 400 - w / 2;
        DrawImage(stamp, screen, x, 410);
        DrawImage(stamp, back, x, 410);
        if (w > 0) AddDirtyRect(x, 410, w, h);
        PlaySound(BoardSound::kTing);
        EmitSparkleRing(*this, float(x), 410.0f, 1.0f);
    }
    ShowResultButtons(ResultContinue);
}

void DuelScreen::RaiseDuelStats(int32_t stats[6], const uint8_t isComputer[2],
                                const int32_t aiLevel[2], int32_t whiteTotal, int32_t blackTotal) {
    // A duel between two computers leaves the statistics alone.
    if (isComputer[0] && isComputer[1]) return;
    if (!isComputer[0] && !isComputer[1]) {
        // Between two people a tie raises both counters, as both comparisons include equality.
        if (whiteTotal >= blackTotal) SaturatingIncrement(stats[DuelStatHumanWhiteWins]);
        if (blackTotal >= whiteTotal) SaturatingIncrement(stats[DuelStatHumanBlackWins]);
        return;
    }
    // Against a computer a tie counts for neither side.
    if (whiteTotal == blackTotal) return;
    // Exactly one side is a computer here, so if it is not White it is Black. With a Black
    // computer and 300 to 250 the person has won, and that computer's level picks the counter.
    const int computer = isComputer[0] ? 0 : 1;
    const bool humanWon = computer == 1 ? whiteTotal > blackTotal : blackTotal > whiteTotal;
    const bool master = aiLevel[computer] == AiMaster;
    const int counter = master ? (humanWon ? DuelStatMasterWins : DuelStatMasterLosses)
                               : (humanWon ? DuelStatAdeptWins : DuelStatAdeptLosses);
    SaturatingIncrement(stats[counter]);
}

bool DuelScreen::OnResultButton(int /*which*/) {
    if (stake >= 1) {
        // A second press while the dialog is open is swallowed, so no second dialog appears.
        if (modalDialog || !app) return true;
        // A tie counts as the person's win.
        auto* dialog =
            new DuelCompleteDialog(app, -1, -1, uint8_t(totals[0] >= totals[1] ? 1 : 0), stake);
        modalDialog = dialog;
        dialog->AttachToScreen(this);
        return true;
    }
    // Statistics belong to duels without a stake and are written when the result button is
    // pressed, not when the tally ends. Without a profile the screen just leaves.
    if (PlayerProfile* profile = CurrentProfile())
        RaiseDuelStats(profile->duelStats, isComputer, aiLevel, totals[0], totals[1]);
    leaving = 1;
    return true;
}

void DuelScreen::PlayOwnSound(SoundId id) {
    // An id of 0 stands for a sound that is not there and is passed over.
    if (app && app->uiSounds && id) app->uiSounds->Play(id);
}
