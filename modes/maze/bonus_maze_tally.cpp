// The end of the bonus round: the tally rows, the rank, the promotion fanfare and the way
// back to the journey map.
#include <algorithm>
#include <cstdio>
#include <string>

#include "board/hud/hud_drawing.h"
#include "board/hud/sand_glass.h"
#include "board/hud/score_counter.h"
#include "board/imp/helper_imp.h"
#include "gui/surface_ops.h"
#include "modes/maze/bonus_maze_screen.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/shared_images.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/random.h"
#include "shell/application.h"
#include "shell/play_flags.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "shell/rank_table.h"
#include "shell/screen.h"

namespace {

constexpr float kUntilClosed = -1;
// A score of 200000 or more gets the top rank's praise in place of a next threshold. The limit is
// separate from RankTable, so a change to the table's last ranks has to be matched here.
constexpr int kTopScore = 200000;
constexpr int kMirrorX = 299, kMirrorY = 88;
constexpr int kLeftTrumpetX = 159, kLeftTrumpetY = 205;
constexpr int kRightTrumpetX = 473, kRightTrumpetY = 204;
// Seconds for each blowing or resting step, even indices blowing. They add up to 2.8 s, longer
// than the 1 s fade of the new mirror that runs beside them.
constexpr float kTrumpetSteps[15] = {0.1f, 0.1f, 0.1f, 0.3f, 0.1f, 0.1f, 0.1f, 0.3f,
                                     0.2f, 0.2f, 0.3f, 0.2f, 0.2f, 0.4f, 0.1f};
// Where the tally's backgrounds are kept for the fanfare: the stamp and the rows.
constexpr Rect kTallyPatches[3] = {{203, 185, 394, 40}, {211, 233, 378, 217}, {303, 87, 200, 113}};

// Draws a whole image at the given opacity. Alpha is a setting of the source surface itself, and
// images such as the stamp are shared, so the old setting is read first and put back after the
// blit. An alpha of 0 or less draws nothing, and one above 255 counts as 255.
void BlendOnto(const Image* image, Surface* target, int x, int y, int alpha) {
    Surface* s = SurfaceOf(image);
    if (!s || !target || alpha <= 0) return;
    const uint32_t flags = s->flags;
    const uint8_t old = s->format ? s->format->alpha : 255;
    SetSurfaceAlpha(s, true, uint8_t(std::min(alpha, 255)));
    BlitAt(s, target, x, y);
    SetSurfaceAlpha(s, (flags & kSurfaceAlpha) != 0, old);
}

// Lays one area of the back image over the same place on the target. RenderFanfare uses it with a
// falling alpha over finished text, which makes the text appear to fade in without the font
// needing any opacity of its own.
void BlendBack(Surface* back, const Rect& r, Surface* target, int alpha) {
    if (!back || !target || alpha <= 0) return;
    const uint32_t flags = back->flags;
    const uint8_t old = back->format ? back->format->alpha : 255;
    SetSurfaceAlpha(back, true, uint8_t(std::min(alpha, 255)));
    Rect from = r;
    Rect to = MakeRect(r.x, r.y, 0, 0);
    BlitSurface(back, &from, target, &to);
    SetSurfaceAlpha(back, (flags & kSurfaceAlpha) != 0, old);
}

void Centred(const BitmapFont* font, Surface* target, int y, const char* text) {
    if (font && target) font->DrawCentered(target, y, text);
}

// A number right-aligned to x 580, 15 px a digit.
void RightAligned(const BitmapFont* font, Surface* target, int value, int y) {
    // The start is found from the digit count: 650 has three digits and starts at 580 - 45 = 535,
    // while 1000 starts at 520.
    if (!font || !target) return;
    const std::string text = std::to_string(value);
    font->DrawText(text.c_str(), target, 580 - 15 * int(text.size()), y);
}

const char* RankTitleOf(int score) {
    return RankTable[GetRankIndexForScore(score)].title;
}

// The last rank has no successor in the table, so the index is tested before rank + 1 is read and
// dashes stand in for the threshold.
const char* NextThresholdOf(int score) {
    const int rank = GetRankIndexForScore(score);
    return rank + 1 < kRankCount ? RankTable[rank + 1].thresholdText : "---";
}

}  // namespace

// The counter's first value is the round's score throughout the tally: bonuses are added to the
// counter, ranks are worked out from here, and the profile receives it in LeaveToMap. Without a
// counter the score reads as 0.
int32_t BonusMazeScreen::ShownScore() const {
    ScoreCounter* counter = Counter();
    return counter ? counter->values[0] : 0;
}

void BonusMazeScreen::RecordBonusCleared() {
    PlayerProfile* profile = CurrentProfile();
    // The seventh maze has no place in the profile.
    if (!profile || bonusNumber < 1 || bonusNumber > 6) return;
    // Maze numbers start at 1 and the array at 0, so maze 6 uses index 5. Clearing the same maze
    // again writes the same 1.
    profile->bonusRoundsPerfect[bonusNumber - 1] = 1;
    // A single maze still open ends the method, so the trophy needs all of the profile's entries
    // set, in whatever order they were won.
    for (uint8_t cleared : profile->bonusRoundsPerfect)
        if (!cleared) return;
    // The trophy flag is only read here, not set; it keeps an owner of the trophy from being
    // notified again when a maze is replayed.
    if (profile->trophies[4]) return;
    // The pointer is handed to QueueNotification and is not deleted here.
    auto* notification = new Notification;
    notification->kind = NotificationTrophy;
    notification->trophy = 4;
    notification->app = app;
    QueueNotification(notification);
}

// Opens the tally once the board has been wiped. From here UpdateTally moves roundState on,
// RenderFanfare draws the row in progress on the screen, and FinishTallyRow writes it into the
// back image for good.
void BonusMazeScreen::OnBoardTransitionDone() {
    if (endKind == MazeCleared) RecordBonusCleared();
    Surface* back = SurfaceOf(backImage);
    // These copies must be taken before the stamp or any row reaches the back image, because the
    // fanfare later uses them to erase both.
    for (int k = 0; k < 3; ++k) {
        const Rect& r = kTallyPatches[k];
        tallyBackgrounds[k] = CopyArea(back, r.x, r.y, r.w, r.h);
    }
    SetSparkles(true);
    stampImage = SharedImages::statWellDone;
    // Without an application font the tinted font stays null, and the drawing methods fall back to
    // the plain font pointer, which the text helpers accept as null.
    if (app && app->font) tintedFont.reset(app->font->CreateTinted(255, 215, 125));
    PlaySound(SoundLongFade);
    roundState = MazeTallyStamp;
    timer = 0;
    tallyTick = 0;
}

// Gives the area of the text row belonging to a state. For a state without a row it returns false
// and leaves out untouched, which callers use to tell rows from pictures.
bool BonusMazeScreen::TallyRowRect(int state, Rect* out) const {
    switch (state) {
        case MazeTallyTitle:
            *out = MakeRect(220, 190, 360, 30);
            return true;
        case MazeTallyDiamonds:
        case MazeTallyLevelScore:
        case MazeTallyClearBonus:
        case MazeTallyTimeBonus: {
            // Relies on the four row states having consecutive values: diamonds (18) gives 235,
            // level score 265, clear bonus 295 and time bonus 325. The areas are 52 high at a
            // spacing of 30 and so overlap; that does no harm, since finished rows are already
            // part of the back image that is blended over them.
            const int y = 235 + 30 * (state - MazeTallyDiamonds);
            // The numbers end at x 580, their last column included.
            *out = MakeRect(220, y - 10, 362, 52);
            return true;
        }
        // The fanfare's title reuses the place of the rank row, and its next-rank row that of the
        // tally. This works because MazeFanfareClear erases the old texts first.
        case MazeTallyRank:
        case MazeFanfareTitle:
            *out = MakeRect(220, 360, 360, 40);
            return true;
        case MazeTallyNextRank:
        case MazeFanfareNextRank:
            *out = MakeRect(220, 410, 360, 40);
            return true;
        default:
            return false;
    }
}

// Draws a row's text with its number at the fraction t of the final value. The screen gets it each
// frame with a growing t, the back image once with t = 1, so both must go through this method to
// end on the same picture.
void BonusMazeScreen::DrawTallyRowText(int state, float t, Surface* target) {
    const BitmapFont* font = scoreFont.get();
    const BitmapFont* plain = app ? app->font : nullptr;
    const BitmapFont* tinted = tintedFont ? tintedFont.get() : plain;
    const int score = ShownScore();
    switch (state) {
        case MazeTallyTitle:
            Centred(font, target, 190, "Bonus Round Complete !");
            break;
        case MazeTallyDiamonds:
            if (font) font->DrawText("Diamonds Collected: ", target, 220, 235);
            // The collected count starts at 1, so one is taken off for display. With 13 stored and
            // t = 0.5 the row shows int(0.5 x 12) = 6, and it ends at 12.
            RightAligned(font, target, int(t * float(diamondsCollected - 1)), 235);
            break;
        case MazeTallyLevelScore:
            if (font) font->DrawText("Level Score:", target, 220, 265);
            RightAligned(font, target, int(t * float(levelScore)), 265);
            break;
        case MazeTallyClearBonus:
            if (font) font->DrawText("Clear Bonus:", target, 220, 295);
            RightAligned(font, target, int(t * float(clearBonus)), 295);
            break;
        case MazeTallyTimeBonus:
            if (font) font->DrawText("Time Bonus:", target, 220, 325);
            // The row fades in with a plain 0; the real amount is counted up afterwards in
            // MazeTallyTimeCount, straight on the back image.
            RightAligned(font, target, 0, 325);
            break;
        case MazeTallyRank:
            // Reads the decision made at the end of the time bonus count, so that count has to
            // finish before this row is drawn.
            if (promoted) {
                Centred(plain, target, 360, "Congratulations !!!");
                Centred(tinted, target, 380, "You have been promoted!");
            } else {
                Centred(plain, target, 360, "Current Rank:");
                Centred(tinted, target, 380, RankTitleOf(score));
            }
            break;
        case MazeTallyNextRank:
            if (promoted) {
                Centred(plain, target, 420, "Click below");
            } else {
                DrawFanfareRankTexts(target, true);
            }
            break;
        case MazeFanfareTitle:
            Centred(plain, target, 360, "Your new Rank is:");
            Centred(tinted, target, 380, RankTitleOf(score));
            break;
        case MazeFanfareNextRank:
            DrawFanfareRankTexts(target, true);
            break;
        default:
            break;
    }
}

// The lines under the rank: the top rank's praise or the next rank's threshold.
void BonusMazeScreen::DrawFanfareRankTexts(Surface* target, bool /*withNextRank*/) {
    const BitmapFont* plain = app ? app->font : nullptr;
    const BitmapFont* tinted = tintedFont ? tintedFont.get() : plain;
    const int score = ShownScore();
    // Tested before the table is asked, so a score at or over the limit gets the praise whatever
    // rank index it has.
    if (score >= kTopScore) {
        Centred(plain, target, 410, "All power is yours!");
        Centred(tinted, target, 430, "Well done!");
    } else {
        Centred(plain, target, 410, "Next Rank at:");
        Centred(tinted, target, 430, NextThresholdOf(score));
    }
}

// Only marks areas as dirty; the drawing is in RenderFanfare. The branches must cover the same
// states and at least the same areas as the ones there, or parts of a fade would stay stale on the
// screen.
void BonusMazeScreen::RenderTallyRow() {
    Rect r;
    if (roundState == MazeTallyStamp) {
        if (Surface* s = SurfaceOf(stampImage)) AddDirtyRect(303, 87, s->w, s->h);
    } else if (TallyRowRect(roundState, &r)) {
        // The glint is a whole tile high.
        AddDirtyRect(r.x, r.y, r.w, std::max<int>(r.h, 52));
    } else if (roundState == MazeFanfareClear) {
        for (const Rect& p : kTallyPatches) AddDirtyRect(p.x, p.y, p.w, p.h);
    } else if (roundState == MazeFanfareArt) {
        AddDirtyRect(kMirrorX, kMirrorY, 200, 260);
        AddDirtyRect(kLeftTrumpetX, kLeftTrumpetY, 170, 120);
        AddDirtyRect(kRightTrumpetX, kRightTrumpetY, 170, 120);
    } else if (roundState == MazeFanfareTrumpets && !newMirrorShown) {
        AddDirtyRect(kMirrorX, kMirrorY, 200, 260);
    }
}

// Draws the fade in progress on the screen and leaves the back image alone, so each frame can
// start from the unfaded picture. The update methods write the finished picture to the back image
// when the state ends.
void BonusMazeScreen::RenderFanfare() {
    Surface* screen = GetScreenSurface();
    Surface* back = SurfaceOf(backImage);
    // The clock can run past 1 before an update changes the state, so it is clamped here to keep
    // opacities, numbers and the glint frame in range.
    const float t = std::clamp(timer, 0.0f, 1.0f);
    Rect r;
    if (roundState == MazeTallyStamp) {
        BlendOnto(stampImage, screen, 303, 87, int(t * 255));
    } else if (TallyRowRect(roundState, &r)) {
        DrawTallyRowText(roundState, t, screen);
        // The old picture covers the new text by what is missing from t: at t = 0.25 it is laid on
        // with an alpha of 191, at t = 1 not at all.
        BlendBack(back, r, screen, int((1 - t) * 255));
        // The glint crosses the row as it fades in. In a row 360 wide it travels 360 - 51 = 309
        // px, from x 220 to x 529, so it stays inside the dirty area.
        if (Surface* glint = SurfaceOf(highlightFrames[GlintFrameAt(t)]))
            BlitAdditive(screen, glint, r.x + int(float(r.w - 51) * t), r.y);
    } else if (roundState == MazeFanfareClear) {
        for (int k = 0; k < 3; ++k)
            BlendOnto(tallyBackgrounds[k].get(), screen, kTallyPatches[k].x, kTallyPatches[k].y,
                      int(t * 255));
    } else if (roundState == MazeFanfareArt) {
        BlendOnto(promotionImages[0].get(), screen, kMirrorX, kMirrorY, int(t * 255));
        BlendOnto(promotionImages[1].get(), screen, kLeftTrumpetX, kLeftTrumpetY, int(t * 255));
        BlendOnto(promotionImages[3].get(), screen, kRightTrumpetX, kRightTrumpetY, int(t * 255));
    } else if (roundState == MazeFanfareTrumpets && !newMirrorShown) {
        BlendOnto(promotionImages[5].get(), screen, kMirrorX, kMirrorY, int(t * 255));
    }
}

void BonusMazeScreen::PlayScoreTick(bool wanted) {
    // Limits the counting sound to one per 0.08 s, however fast the number changes. A tick that
    // comes too early is dropped, not held back for later.
    if (!wanted || tallyTick < 0.08f) return;
    PlaySound(SoundScore);
    tallyTick = 0;
}

// Ends a row: its final text goes into the back image, then the next state is chosen. The text
// must be drawn first, because both the area and the words depend on the old roundState.
void BonusMazeScreen::FinishTallyRow() {
    Surface* back = SurfaceOf(backImage);
    Rect r;
    if (TallyRowRect(roundState, &r)) {
        DrawTallyRowText(roundState, 1, back);
        // The row's last glint goes with the next copy.
        AddDirtyRect(r.x, r.y, r.w, std::max<int>(r.h, 52));
    }
    PlaySound(SoundShortFade);
    timer = 0;
    switch (roundState) {
        case MazeTallyClearBonus:
            // The bonus reaches the counter only after its row has finished counting. The time
            // bonus and the promotion test that follow therefore build on a score that includes
            // it.
            if (clearBonus != 0)
                if (ScoreCounter* counter = Counter()) counter->Add(clearBonus);
            // Saves the background under the time bonus digits before that row prints its 0. The
            // count puts it back before each new number; at 80 px wide it has room for the four
            // digits of 1000.
            timeBonusPatch = CopyArea(back, 500, 320, 80, 36);
            roundState = MazeTallyTimeBonus;
            break;
        case MazeTallyTimeBonus: {
            // Each percent of sand left is worth 10 points: a glass stopped at 35 gives (100 - 35)
            // x 10 = 650. Without a glass it counts as fully run out and gives 0.
            const int used = Glass() ? Glass()->stoppedPercent : 100;
            timeBonusTarget = std::clamp((100 - used) * 10, 0, 1000);
            timeBonusShown = 0;
            if (SandGlass* glass = Glass()) glass->SetRate(0.2f);
            roundState = MazeTallyTimeCount;
            break;
        }
        case MazeTallyRank:
            roundState = MazeTallyNextRank;
            break;
        case MazeTallyNextRank:
            // Both outcomes are waiting states. No update moves them on; only a click on the
            // result button does, through OnResultButton.
            if (promoted) {
                roundState = MazePromote;
                ShowResultButtons(ResultPromote);
            } else {
                roundState = MazeContinue;
                ShowResultButtons(ResultContinue);
            }
            break;
        case MazeFanfareTitle:
            roundState = MazeFanfareHold;
            break;
        case MazeFanfareNextRank:
            roundState = MazeFanfareDone;
            break;
        default:
            // The title, diamonds and level score rows simply go on to the next enum value, so
            // their order in MazeRoundState matters.
            ++roundState;
            // No real count is -1, so the first number shown, even a 0, counts as a change and
            // asks for a tick.
            lastShownCount = -1;
            break;
    }
}

// Advances the tally by dt. The fanfare's two text rows are handled here as well, since they fade
// in like the tally's rows; states without a case go to UpdateFanfare.
void BonusMazeScreen::UpdateTally(float dt) {
    HelperImp* helper = Helper();
    Surface* back = SurfaceOf(backImage);
    switch (roundState) {
        case MazeTallyStamp:
            timer += dt;
            if (timer > 1) {
                DrawImage(stampImage, back, 303, 87);
                if (Surface* s = SurfaceOf(stampImage)) AddDirtyRect(303, 87, s->w, s->h);
                // Turns the end kind into a line index: cleared gives 0, time out 1, caught 2. The
                // clamp also sends a round without an end kind to 0.
                if (helper) helper->Say(std::clamp(endKind - 1, 0, 2), kUntilClosed);
                roundState = MazeTallyTitle;
                timer = 0;
            }
            return;
        case MazeTallyTitle:
        case MazeTallyDiamonds:
        case MazeTallyLevelScore:
        case MazeTallyClearBonus:
        case MazeTallyTimeBonus:
        case MazeTallyNextRank:
        case MazeFanfareTitle:
        case MazeFanfareNextRank: {
            timer += dt;
            const float t = std::min(timer, 1.0f);
            // The diamond count is small, so it ticks only when the visible number changes. The
            // level score changes too quickly for that and asks for a tick on every update,
            // leaving the pace to PlayScoreTick.
            if (roundState == MazeTallyDiamonds) {
                const int shown = int(t * float(diamondsCollected - 1));
                PlayScoreTick(shown != lastShownCount);
                lastShownCount = shown;
            } else if (roundState == MazeTallyLevelScore) {
                PlayScoreTick(true);
            } else if (roundState == MazeTallyClearBonus) {
                PlayScoreTick(clearBonus != 0);
            }
            if (timer > 1) FinishTallyRow();
            return;
        }
        case MazeTallyTimeCount: {
            timer += dt;
            PlayScoreTick(true);
            // Tested before each rise, so a time bonus of 0 ends at once.
            while (timer >= 0.05f || timeBonusShown >= timeBonusTarget) {
                if (timeBonusShown >= timeBonusTarget) {
                    PlaySound(SoundShortFade);
                    // Compares the rank after all bonuses with the rank at the level's start. It
                    // has to be settled before MazeTallyRank begins, as that row's text and the
                    // choice of button both depend on it.
                    promoted =
                        GetRankIndexForScore(ShownScore()) > GetRankIndexForScore(levelStartScore);
                    roundState = MazeTallyRank;
                    timer = 0;
                    return;
                }
                timer -= 0.05f;
                timeBonusShown += 10;
                levelScore += 10;
                if (ScoreCounter* counter = Counter()) counter->Add(10);
                // The saved background goes back first; otherwise the new digits would be printed
                // on top of the previous ones.
                DrawImage(timeBonusPatch.get(), back, 500, 320);
                RightAligned(scoreFont.get(), back, timeBonusShown, 325);
                AddDirtyRect(500, 320, 80, 36);
            }
            return;
        }
        case MazeTallyRank:
            timer += dt;
            if (timer > 1) FinishTallyRow();
            return;
        default:
            UpdateFanfare(dt);
            return;
    }
}

// --- the promotion fanfare ---------------------------------------------------------------

void BonusMazeScreen::DrawMirrorRank(Image* mirror, bool levelStart) {
    // Draws the rank into the mirror image itself, so the positions below count from the image's
    // corner, not the screen's. An image that failed to load is left out quietly.
    Surface* s = SurfaceOf(mirror);
    if (!s) return;
    DrawRankInsigniaOldOrNew(102, 199, s, levelStart);
    const int score = levelStart ? levelStartScore : ShownScore();
    const int rank = GetRankIndexForScore(score);
    // The first four ranks have no portrait and show only the insignia.
    if (rank < 4) return;
    static const char* const kPortraits[6] = {"data//ranks//p1.bmp", "data//ranks//p2.bmp",
                                              "data//ranks//p3.bmp", "data//ranks//p4.bmp",
                                              "data//ranks//p5.bmp", "data//ranks//p6.bmp"};
    // Four ranks share a portrait: ranks 4 to 7 use the first, 8 to 11 the second, and everything
    // from 24 up the sixth. The image is needed only for this one copy and is freed on return.
    std::unique_ptr<Image> portrait(Image::Load(kPortraits[std::min((rank - 4) / 4, 5)]));
    DrawImage(portrait.get(), s, 51, 42);
}

// Prepares the fanfare when the promote button is clicked. The mirror is loaded twice, as image 0
// for the old rank and image 5 for the new one, so that the second can fade in over the first.
void BonusMazeScreen::StartFanfare() {
    static const char* const kArt[6] = {"data\\stat\\mirror.bmp",          "data\\stat\\trump_left.bmp",
                                        "data\\stat\\trump_left_blow.bmp", "data\\stat\\trump_right.bmp",
                                        "data\\stat\\trump_right_blow.bmp", "data\\stat\\mirror.bmp"};
    if (!promotionImages[0]) {
        for (int k = 0; k < 6; ++k) {
            promotionImages[k].reset(Image::Load(kArt[k]));
            // An image without a surface is dropped, so later code meets a plain null pointer
            // instead of a half-loaded image.
            if (!promotionImages[k]->GetSurface()) promotionImages[k].reset();
        }
        DrawMirrorRank(promotionImages[0].get(), true);
        // The new rank is the counter's; the profile learns it when the round is left.
        PlayerProfile* profile = CurrentProfile();
        const int32_t stored = profile ? profile->score : 0;
        // The profile holds the new score only while the new mirror is drawn and gets its old one
        // back at once. Storing it for good is left to LeaveToMap.
        if (profile) profile->score = ShownScore();
        DrawMirrorRank(promotionImages[5].get(), false);
        if (profile) profile->score = stored;
    }
    if (HelperImp* helper = Helper()) {
        helper->ResetToIdle();
        helper->StandBy(false);
    }
    RelabelPromoteAsContinue();
    roundState = MazeFanfareClear;
    timer = 0;
}

void BonusMazeScreen::DrawTrumpets(bool blowing, Surface* target) {
    // Images 1 and 3 are the resting trumpets, 2 and 4 the blowing ones. Each is drawn over the
    // one before at the same place.
    DrawImage(promotionImages[blowing ? 2 : 1].get(), target, kLeftTrumpetX, kLeftTrumpetY);
    DrawImage(promotionImages[blowing ? 4 : 3].get(), target, kRightTrumpetX, kRightTrumpetY);
}

// Runs the fanfare's picture states: clear, art, hold and trumpets. The title row comes between
// art and hold and the next-rank row after the trumpets; UpdateTally times those two. The waiting
// button states also arrive here and fall through to the default.
void BonusMazeScreen::UpdateFanfare(float dt) {
    Surface* back = SurfaceOf(backImage);
    switch (roundState) {
        case MazeFanfareClear:
            // The clock runs at double speed, so the stamp and the rows are gone after half a
            // second while t still goes from 0 to 1.
            timer += 2 * dt;
            if (timer >= 1) {
                // The rows and the stamp have to leave the back image as well, or they would show
                // through again behind the mirror and the new texts.
                for (int k = 0; k < 3; ++k)
                    DrawImage(tallyBackgrounds[k].get(), back, kTallyPatches[k].x,
                              kTallyPatches[k].y);
                for (const Rect& p : kTallyPatches) AddDirtyRect(p.x, p.y, p.w, p.h);
                PlayMusic("data\\music\\promote.ogg", 1);
                SetSparkles(false);
                roundState = MazeFanfareArt;
                timer = 0;
            }
            break;
        case MazeFanfareArt:
            timer += dt;
            if (timer > 1) {
                DrawImage(promotionImages[0].get(), back, kMirrorX, kMirrorY);
                DrawTrumpets(false, back);
                AddDirtyRect(kMirrorX, kMirrorY, 200, 260);
                AddDirtyRect(kLeftTrumpetX, kLeftTrumpetY, 170, 120);
                AddDirtyRect(kRightTrumpetX, kRightTrumpetY, 170, 120);
                roundState = MazeFanfareTitle;
                timer = 0;
            }
            break;
        case MazeFanfareHold:
            timer += dt;
            if (timer > 4) {
                if (HelperImp* helper = Helper()) helper->PraisePromotion();
                roundState = MazeFanfareTrumpets;
                timer = 0;
                trumpetStep = 0;
                trumpetTimer = 0;
                newMirrorShown = 0;
                // Step 0 is a blowing one, so the blowing trumpets are drawn on entry; the loop in
                // the next state draws only when a step ends.
                DrawTrumpets(true, back);
                AddDirtyRect(kLeftTrumpetX, kLeftTrumpetY, 170, 120);
                AddDirtyRect(kRightTrumpetX, kRightTrumpetY, 170, 120);
            }
            break;
        case MazeFanfareTrumpets: {
            // Two clocks run side by side here: timer for the new mirror's fade and trumpetTimer
            // for the steps.
            timer += dt;
            Image* mirror = promotionImages[5].get();
            if (!newMirrorShown) {
                if (timer >= 1) {
                    DrawImage(mirror, back, kMirrorX, kMirrorY);
                    AddDirtyRect(kMirrorX, kMirrorY, 200, 260);
                    newMirrorShown = 1;
                } else if (Surface* s = SurfaceOf(mirror); s && s->w > 0 && s->h > 0 && app) {
                    // A missing mirror has nowhere for the sparkles to be.
                    const int x = 290 + Random() % s->w, y = 50 + Random() % s->h;
                    const int vx = Random() % 20 - 10, vy = Random() % 20 + 20;
                    app->SpawnParticle(x, y, vx, vy, 1);
                }
            }
            trumpetTimer += dt;
            // Time left over passes on to the next step, which keeps the rhythm at low frame
            // rates. With 0.25 s gathered at step 0, two steps of 0.1 end and about 0.05 s counts
            // towards the third. The bound is tested first, so the table is not read past its end.
            while (trumpetStep < 15 && trumpetTimer >= kTrumpetSteps[trumpetStep]) {
                trumpetTimer -= kTrumpetSteps[trumpetStep];
                ++trumpetStep;
                // Blowing in the 1st, 3rd, ... 15th step; resting in between and after.
                DrawTrumpets(trumpetStep < 15 && trumpetStep % 2 == 0, back);
                AddDirtyRect(kLeftTrumpetX, kLeftTrumpetY, 170, 120);
                AddDirtyRect(kRightTrumpetX, kRightTrumpetY, 170, 120);
            }
            // Waits for both the last step and the mirror, so the next row cannot start while the
            // mirror is still fading in.
            if (trumpetStep >= 15 && newMirrorShown) {
                PlaySound(SoundShortFade);
                roundState = MazeFanfareNextRank;
                timer = 0;
            }
            break;
        }
        default:
            break;
    }
}

// Jumps to the fanfare's final picture from any state OnResultButton lists for it. It rebuilds the
// picture in the back image from the saved backgrounds, because it can't know how far the fades
// and texts had come.
void BonusMazeScreen::SkipFanfare() {
    Surface* back = SurfaceOf(backImage);
    Surface* screen = GetScreenSurface();
    if (!newMirrorShown) {
        for (int k = 0; k < 3; ++k)
            DrawImage(tallyBackgrounds[k].get(), back, kTallyPatches[k].x, kTallyPatches[k].y);
    }
    DrawImage(promotionImages[5].get(), back, kMirrorX, kMirrorY);
    DrawTrumpets(false, back);
    const Rect texts = MakeRect(220, 360, 360, 92);
    if (Surface* patch = SurfaceOf(tallyBackgrounds[1])) {
        // The saved patch starts at (211, 233), so the text area at (220, 360) lies at (9, 127)
        // inside it. Its 90 rows end exactly at the patch's height of 217.
        Rect from = MakeRect(220 - 211, 360 - 233, 360, 90);
        Rect to = MakeRect(220, 360, 0, 0);
        BlitSurface(patch, &from, back, &to);
    }
    const BitmapFont* plain = app ? app->font : nullptr;
    const BitmapFont* tinted = tintedFont ? tintedFont.get() : plain;
    Centred(plain, back, 360, "Your new Rank is:");
    Centred(tinted, back, 380, RankTitleOf(ShownScore()));
    DrawFanfareRankTexts(back, true);
    // Copied to the screen piece by piece: the result button lives on the screen only.
    const Rect pieces[] = {MakeRect(kMirrorX, kMirrorY, 200, 260),
                           MakeRect(kLeftTrumpetX, kLeftTrumpetY, 170, 120),
                           MakeRect(kRightTrumpetX, kRightTrumpetY, 170, 120), texts,
                           kTallyPatches[0], kTallyPatches[2]};
    for (const Rect& p : pieces) {
        Rect from = p;
        Rect to = p;
        BlitSurface(back, &from, screen, &to);
    }
    newMirrorShown = 1;
    // These two values are the ones a fully played fanfare ends with.
    trumpetStep = 15;
    Rect all = MakeRect(0, 0, 800, 600);
    PresentRects(1, &all);
    StopMusic();
    roundState = MazeFanfareDone;
    timer = 0;
}

void BonusMazeScreen::LeaveToMap() {
    // The score must be in the profile before the save that follows, or the round's points would
    // be missing from the file.
    if (PlayerProfile* profile = CurrentProfile()) profile->score = ShownScore();
    SaveSettingsAndProfiles();
    // A direction cursor may still be showing. The cursor it replaced goes back to the
    // application, and the pointer is cleared so that it isn't restored a second time.
    if (replacedCursor && app) {
        app->cursor = replacedCursor;
        replacedCursor = nullptr;
    }
    leaving = 1;
}

// The round's state, not the button's number, decides what a click does: leave, start the fanfare
// or skip it. While the tally is being cleared for the fanfare a click has no effect, so skipping
// starts only once that half second is over.
bool BonusMazeScreen::OnResultButton(int /*which*/) {
    switch (roundState) {
        case MazeContinue:
        case MazeFanfareDone:
            LeaveToMap();
            break;
        case MazePromote:
            StartFanfare();
            break;
        case MazeFanfareArt:
        case MazeFanfareTitle:
        case MazeFanfareHold:
        case MazeFanfareTrumpets:
        case MazeFanfareNextRank:
            SkipFanfare();
            break;
        default:
            break;
    }
    return true;
}
