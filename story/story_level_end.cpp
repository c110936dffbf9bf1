// The level end of a story level: the stamp, the counters, the drain bonus, the rank panels,
// the fanfare, the reward and the retry question, the won level's bookkeeping and the
// result buttons.
//
// Each text panel is drawn onto the screen every frame and the back image's copy of its
// rectangle is blended over it with falling opacity, so the text fades in; once the
// sequence timer passes 1 the text goes into the back image too and the next state begins.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "board/hud/hud_stand_ins.h"
#include "board/hud/potion_meter.h"
#include "board/imp/helper_imp.h"
#include "board/rules/board_effects.h"
#include "gui/surface_ops.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/art/shared_images.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/random.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "shell/rank_table.h"
#include "story/level_end_bookkeeping.h"
#include "story/level_end_insignia.h"
#include "story/level_table.h"
#include "story/rank_portrait.h"
#include "story/result_button_route.h"
#include "story/story_level_screen.h"

namespace {

constexpr int kStampX = 303, kStampY = 87;
constexpr int kMirrorX = 299, kMirrorY = 88;
constexpr int kLeftTrumpetX = 159, kLeftTrumpetY = 205;
constexpr int kRightTrumpetX = 473, kRightTrumpetY = 204;
constexpr int kRowTop[4] = {225, 255, 285, 315};
constexpr int kBadgeX[4] = {393, 423, 397, 352};
constexpr int kBadgeY[4] = {233, 261, 292, 322};
const char* const kRowLabels[4] = {"Longest Cluster:", "Best Cluster Score:", "Gathered Magic:",
                                   "Level Score:"};
constexpr float kTickSeconds = 0.08f;
constexpr float kFanfarePause = 4.0f;
constexpr float kTrumpetSteps[15] = {0.1f, 0.1f, 0.1f, 0.3f, 0.1f, 0.1f, 0.1f, 0.3f,
                                     0.2f, 0.2f, 0.3f, 0.2f, 0.2f, 0.4f, 0.1f};

// What the level end draws over, taken when it starts: the stamp, the counters, the rank
// panels and the fanfare's place (x 159 to 643, y 87 to 454).
constexpr int kBackdropX = 159, kBackdropY = 87, kBackdropW = 484, kBackdropH = 367;

// The areas the three save-unders restore.
const Rect kSaveUnderAreas[3] = {MakeRect(203, 185, 327, 33), MakeRect(211, 233, 370, 126),
                                 MakeRect(303, 87, 200, 113)};
// The rank panels' areas, restored together with the save-unders.
const Rect kRankPanelAreas[2] = {MakeRect(240, 357, 311, 43), MakeRect(286, 401, 212, 53)};

// Panel rectangles. The two-line panels at y 400 and 410 are as wide as their text.
const Rect kCompletePanel = MakeRect(250, 190, 300, 30);
const Rect kRankPanel = MakeRect(250, 360, 300, 40);
const Rect kNextRankPanel = MakeRect(250, 410, 300, 40);
const Rect kLostPanel = MakeRect(200, 220, 400, 120);
const Rect kRetryPanel = MakeRect(250, 400, 300, 40);
const Rect kBonusPanel = MakeRect(200, 400, 400, 40);
const Rect kDrainPanel = MakeRect(420, 315, 160, 52);
// Where the level score's number lies while the bonus counts.
const Rect kDrainNumber = MakeRect(420, 325, 160, 42);
const Rect kStampRect = MakeRect(kStampX, kStampY, 200, 113);

Rect RowPanel(int row) {
    return MakeRect(220, kRowTop[row], 360, 52);
}

Surface* SurfaceOf(const Image* image) {
    return image ? image->GetSurface() : nullptr;
}
Surface* SurfaceOf(const std::unique_ptr<Image>& image) {
    return SurfaceOf(image.get());
}

int Opacity(float timer) {
    return std::clamp(int(timer * 255), 0, 255);
}

// Draws (a part of) a picture with constant opacity; the picture keeps its own settings.
void BlitWithOpacity(Surface* picture, const Rect* part, Surface* target, int x, int y,
                     int alpha) {
    if (!picture || !target || !picture->format || alpha <= 0) return;
    const bool had = (picture->flags & kSurfaceAlpha) != 0;
    const uint8_t was = picture->format->alpha;
    SetSurfaceAlpha(picture, true, uint8_t(std::min(alpha, 255)));
    Rect at = MakeRect(x, y, 0, 0);
    BlitSurface(picture, part, target, &at);
    SetSurfaceAlpha(picture, had, was);
}

void DrawPictureAt(const Image* picture, Surface* target, int x, int y) {
    if (SurfaceOf(picture) && target) DrawImage(picture, target, x, y);
}

void DrawCentred(const BitmapFont* font, Surface* target, int y, const char* text) {
    if (font && target) font->DrawCentered(target, y, text);
}

void DrawTextAt(const BitmapFont* font, Surface* target, int x, int y, const char* text) {
    if (font && target) font->DrawText(text, target, x, y);
}

// A counter's number, right-aligned at x 580: 15 pixels a digit.
void DrawNumber(const BitmapFont* font, Surface* target, int32_t value, int y) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    DrawTextAt(font, target, 580 - 15 * int(std::strlen(text)), y, text);
}

const char* CastingSpeedText(int speed) {
    static const char* const kTexts[4] = {"Casting Speed: Slow", "Casting Speed: Normal",
                                          "Casting Speed: Fast", "Casting Speed: Fastest"};
    return kTexts[std::clamp(speed, 0, 3)];
}

// The late component of each stage and its name.
const char* NewComponentName(int stage) {
    static const char* const kNames[6] = {"The Red Orb",     "The Four Leaf Clover",
                                          "The Crab",        "The Yellow Orb",
                                          "The Exotic Leaf", "The Orb of Torment"};
    return kNames[std::clamp(stage, 1, 6) - 1];
}

}  // namespace

// --- Helpers that reach into the screen -------------------------------------------------

namespace {

Surface* BackOf(StoryLevelScreen& s) {
    return s.backImage ? s.backImage->GetSurface() : nullptr;
}

void PlayUiSound(StoryLevelScreen& s, SoundId id) {
    if (s.app && s.app->uiSounds && id) s.app->uiSounds->Play(id);
}

// The backdrop's picture of an area, drawn with the given opacity.
void RestoreArea(StoryLevelScreen& s, Surface* target, const Rect& area, int alpha) {
    Surface* backdrop = SurfaceOf(s.levelEndBackdrop);
    if (!backdrop || !target) return;
    Rect part = MakeRect(area.x - kBackdropX, area.y - kBackdropY, area.w, area.h);
    BlitWithOpacity(backdrop, &part, target, area.x, area.y, alpha);
}

// The panel technique; draw puts the panel's text on a target. True once the panel has
// faded in and stays (its text then lies in the back image, the timer restarts and the
// short fade sounds).
template <typename Draw>
bool FadeInPanel(StoryLevelScreen& s, const Rect& panel, Draw draw) {
    Surface* screen = GetScreenSurface();
    Surface* back = BackOf(s);
    draw(screen);
    if (s.transitionTimer <= 1) {
        if (back && screen) BlitWithOpacity(back, &panel, screen, panel.x, panel.y,
                                            Opacity(1 - s.transitionTimer));
        return false;
    }
    draw(back);
    s.transitionTimer = 0;
    PlayUiSound(s, s.shortFadeSound);
    return true;
}

// The record badge with its sparkle ring, on the screen and in the back image.
void ShowRecordBadge(StoryLevelScreen& s, int row) {
    const int x = kBadgeX[row], y = kBadgeY[row];
    DrawPictureAt(SharedImages::statRecord, GetScreenSurface(), x, y);
    DrawPictureAt(SharedImages::statRecord, BackOf(s), x, y);
    s.AddDirtyRect(x, y, 30, 50);
    s.PlaySound(BoardSound::kTing);
    EmitSparkleRing(s, float(x), float(y), 1.0f);
}

void TestRecord(StoryLevelScreen& s, int row, int32_t value) {
    PlayerProfile* p = CurrentProfile();
    if (!p || !s.PlayerIsOnThisLevel()) return;
    static constexpr LevelRecord kRecords[4] = {LevelRecord::kLongestCluster,
                                                LevelRecord::kBestClusterScore,
                                                LevelRecord::kGatheredMagic,
                                                LevelRecord::kLevelScore};
    if (UpdateRecord(*p, kRecords[row], value)) ShowRecordBadge(s, row);
}

int32_t CounterValue(const StoryLevelScreen& s, int row) {
    switch (row) {
        case 0: return s.longestCluster;
        case 1: return s.bestClusterScore;
        case 2: return s.gatheredMagic;
        default: return s.levelScore;
    }
}

int CellsWithoutManaTile(const StoryLevelScreen& s) {
    int n = 0;
    for (const auto& column : s.board.cells)
        for (const BoardCell& c : column) n += (c.flags & CellManaTile) ? 0 : 1;
    return n;
}

// The lines under the rank title: the next threshold, or the top rank's words.
void DrawNextRankLines(StoryLevelScreen& s, Surface* target) {
    const BitmapFont* font = s.app ? s.app->font : nullptr;
    const int32_t next = GetNextRankThreshold(-1);
    if (next >= 0) {
        std::string grouped;
        FormatWithThousands(next, &grouped);
        DrawCentred(font, target, 410, "Next Rank at:");
        DrawCentred(s.titleFont.get(), target, 430, grouped.c_str());
    } else {
        DrawCentred(font, target, 410, "All power is yours!");
        DrawCentred(s.titleFont.get(), target, 430, "Well done!");
    }
}

void DrawNewRankLines(StoryLevelScreen& s, Surface* target, bool withHeading) {
    std::string title;
    GetRankTitle(&title);
    if (withHeading) DrawCentred(s.app ? s.app->font : nullptr, target, 360, "Your new Rank is:");
    DrawCentred(s.titleFont.get(), target, 380, title.c_str());
}

void DrawTrumpets(StoryLevelScreen& s, Surface* target, bool blowing) {
    DrawPictureAt(s.fanfareImages[blowing ? 2 : 1].get(), target, kLeftTrumpetX, kLeftTrumpetY);
    DrawPictureAt(s.fanfareImages[blowing ? 4 : 3].get(), target, kRightTrumpetX, kRightTrumpetY);
}

void AddPictureRect(StoryLevelScreen& s, const std::unique_ptr<Image>& picture, int x, int y) {
    if (Surface* p = SurfaceOf(picture)) s.AddDirtyRect(x, y, p->w, p->h);
}

void AddFanfareRects(StoryLevelScreen& s) {
    AddPictureRect(s, s.fanfareImages[0], kMirrorX, kMirrorY);
    AddPictureRect(s, s.fanfareImages[1], kLeftTrumpetX, kLeftTrumpetY);
    AddPictureRect(s, s.fanfareImages[3], kRightTrumpetX, kRightTrumpetY);
}

// The fanfare's place, cleared to the backdrop with the given opacity.
void FadeFanfareOut(StoryLevelScreen& s, Surface* target, int alpha) {
    const struct {
        int image, x, y;
    } parts[3] = {{0, kMirrorX, kMirrorY}, {1, kLeftTrumpetX, kLeftTrumpetY},
                  {3, kRightTrumpetX, kRightTrumpetY}};
    for (const auto& part : parts) {
        if (Surface* p = SurfaceOf(s.fanfareImages[part.image]))
            RestoreArea(s, target, MakeRect(part.x, part.y, p->w, p->h), alpha);
    }
}

// The three save-unders and the rank panels' areas with the given opacity.
void FadeSaveUndersIn(StoryLevelScreen& s, Surface* target, int alpha) {
    for (int k = 0; k < 3; ++k) {
        BlitWithOpacity(SurfaceOf(s.saveUnders[k]), nullptr, target, kSaveUnderAreas[k].x,
                        kSaveUnderAreas[k].y, alpha);
    }
    for (const Rect& area : kRankPanelAreas) RestoreArea(s, target, area, alpha);
}

// The texts of the reward display, fading in with the stamp.
void DrawRewardTexts(StoryLevelScreen& s, Surface* target) {
    const BitmapFont* font = s.scoreFont.get();
    const PlayerProfile* p = CurrentProfile();
    char text[64];
    switch (s.level) {
        case 1:
            std::snprintf(text, sizeof text, "+ %d magic points!", LevelOneRewardPoints(s.stage));
            DrawCentred(font, target, 290, text);
            break;
        case 2:
        case 6: {
            const bool swap = s.level == 6;
            DrawCentred(font, target, 250,
                        swap ? "Your Swap spell gained power!" : "Your Reshuffle spell gained power!");
            const int costLevel = p ? (swap ? p->swapSpellLevel : p->reshuffleSpellLevel) : 0;
            const int speed = p ? (swap ? p->swapSpellSpeed : p->reshuffleSpellSpeed) : 0;
            std::snprintf(text, sizeof text, "Magic Point Cost: %d",
                          SpellCostForLevel(costLevel, false));
            DrawTextAt(font, target, 300, 290, text);
            DrawTextAt(font, target, 300, 330, CastingSpeedText(speed));
            break;
        }
        case 3:
            DrawCentred(font, target, 250, "You discover a new component!");
            break;
        case 5:
            DrawCentred(font, target, 250, "The Pixies present you with a");
            DrawCentred(font, target, 280, "Magic Orb to aid your quest!");
            break;
        default:
            break;
    }
}

Rect RewardTextRect(int level) {
    switch (level) {
        case 1: return MakeRect(250, 280, 300, 50);
        case 2:
        case 6: return MakeRect(200, 250, 400, 120);
        case 3: return MakeRect(200, 250, 400, 50);
        case 5: return MakeRect(200, 250, 400, 60);
        default: return MakeRect(0, 0, 0, 0);
    }
}

// A picture centred at (cx, cy) on the screen and the back image, with 40 sparkles over it.
void ShowRewardPicture(StoryLevelScreen& s, Image* picture, int cx, int cy) {
    Surface* p = SurfaceOf(picture);
    if (!p) return;
    const int x = cx - p->w / 2, y = cy - p->h / 2;
    DrawImage(picture, BackOf(s), x, y);
    DrawImage(picture, GetScreenSurface(), x, y);
    s.AddDirtyRect(x, y, p->w, p->h);
    if (!s.app) return;
    for (int k = 0; k < 40; ++k) {
        const int px = x + Random() % std::max(p->w, 1) - 5;
        const int py = y + Random() % std::max(p->h, 1) - 5;
        const int vx = Random() % 100 - 50;
        const int vy = Random() % 100 - 50;
        s.app->SpawnParticle(px, py, vx, vy, 1.0f);
    }
}

void SpellRaiseSparkles(StoryLevelScreen& s, SpellUpgrade upgrade) {
    if (!s.app || upgrade == SpellUpgrade::kNone) return;
    const bool cost = upgrade == SpellUpgrade::kCost;
    for (int k = 0; k < 20; ++k) {
        const int x = cost ? 490 + Random() % 33 : 463 + Random() % 70;
        const int y = cost ? 291 + Random() % 17 : 331 + Random() % 19;
        const int vx = Random() % 60 - 30;
        const int vy = Random() % 60 - 30;
        s.app->SpawnParticle(x, y, vx, vy, 1.0f);
    }
}

void Say(StoryLevelScreen& s, int message) {
    if (HelperImp* imp = s.GetHelperImp()) imp->Say(message, -1);
}

// The reward itself, once the stamp has faded in.
void GrantReward(StoryLevelScreen& s) {
    PlayerProfile* p = CurrentProfile();
    Surface* back = BackOf(s);
    Surface* screen = GetScreenSurface();
    switch (s.level) {
        case 1: {
            const int32_t points = LevelOneRewardPoints(s.stage);
            if (MagicStaff* staff = s.GetMagicStaff()) staff->AddPoints(points);
            if (p) p->magicPoints += points;
            Say(s, 21);
            break;
        }
        case 2:
        case 6: {
            const bool swap = s.level == 6;
            const SpellUpgrade raised = p ? UpgradeSpell(*p, swap, s.stage) : SpellUpgrade::kNone;
            // The texts show the new values: the old ones are cleared first.
            const Rect area = RewardTextRect(s.level);
            RestoreArea(s, back, area, 255);
            DrawRewardTexts(s, back);
            if (back && screen) {
                Rect from = area, to = area;
                BlitSurface(back, &from, screen, &to);
            }
            SpellRaiseSparkles(s, raised);
            Say(s, swap ? 18 : 17);
            break;
        }
        case 3: {
            const int component = kStageComponentSets[std::clamp<int>(s.stage, 1, 6) - 1].late;
            const std::string base = ComponentImageBase(component);
            const std::string alphaBase = ComponentAlphaBase(component);
            const std::string alpha = (alphaBase.empty() ? base : alphaBase) + "_a.bmp";
            std::unique_ptr<Image> picture(Image::LoadWithAlpha(base + ".bmp", alpha.c_str()));
            DrawCentred(s.scoreFont.get(), back, 350, NewComponentName(s.stage));
            DrawCentred(s.scoreFont.get(), screen, 350, NewComponentName(s.stage));
            s.AddDirtyRect(250, 350, 300, 20);
            ShowRewardPicture(s, picture.get(), 400, 320);
            Say(s, 19);
            break;
        }
        case 5: {
            std::unique_ptr<Image> orb(
                Image::LoadWithAlpha("data\\magic_orb\\0.bmp", "data\\magic_orb\\a.bmp"));
            ShowRewardPicture(s, orb.get(), 400, 360);
            if (p) {
                AddRewardOrb(*p);
                SaveSettingsAndProfiles();
            }
            Say(s, 22);
            break;
        }
        default:
            break;
    }
}

// The art of the promotion: the old rank's mirror is dressed before the profile stores the
// new score, the new rank's after.
void LoadFanfareArt(StoryLevelScreen& s) {
    static const char* const kFiles[6] = {
        "data\\stat\\mirror.bmp",     "data\\stat\\trump_left.bmp",
        "data\\stat\\trump_left_blow.bmp", "data\\stat\\trump_right.bmp",
        "data\\stat\\trump_right_blow.bmp", "data\\stat\\mirror.bmp"};
    for (int k = 0; k < 6; ++k) s.fanfareImages[k].reset(Image::Load(kFiles[k]));
}

void DressMirror(StoryLevelScreen& s, int which) {
    Image* mirror = s.fanfareImages[which].get();
    if (!SurfaceOf(mirror)) return;
    DrawRankInsigniaForLevelEnd(102, 199, mirror);
    DrawRankPortrait(GetRankIndex(), mirror->GetSurface(), 51, 42);
}

}  // namespace

// --- Start and bookkeeping ------------------------------------------------------------

void StoryLevelScreen::OnBoardTransitionDone() {
    PlayUiSound(*this, longFadeSound);
    transitionTimer = 0;
    sequenceState = SequenceStamp;
    panelImage = won ? SharedImages::statWellDone : SharedImages::statFailed;
    PlayMusic(won ? "data\\music\\win.ogg" : "data\\music\\loose.ogg", 1);
    Surface* back = BackOf(*this);
    for (int k = 0; k < 3; ++k) {
        const Rect& a = kSaveUnderAreas[k];
        saveUnders[k] = CopyArea(back, a.x, a.y, a.w, a.h);
    }
    levelEndBackdrop = CopyArea(back, kBackdropX, kBackdropY, kBackdropW, kBackdropH);
    titleFont.reset(app && app->font ? app->font->CreateTinted(255, 215, 125) : nullptr);
    SetSparkles(true);
}

void StoryLevelScreen::CompleteLevelBookkeeping() {
    if (bookkeepingDone) return;
    bookkeepingDone = 1;
    PlayerProfile* profile = CurrentProfile();
    if (!profile) return;
    WonLevelTally tally;
    tally.level = level;
    tally.stage = stage;
    tally.difficulty = difficulty;
    for (int k = 0; k < 6; ++k) {
        tally.componentIds[k] = componentIds[k];
        tally.collected[k] = k < kMaxItemKinds ? board.collected[k] : 0;
    }
    tally.chestsCollected = board.chestsCollected;
    tally.shieldsBroken = board.shieldsHit;
    tally.potionWarned = potionWarned != 0;
    int trophies[kMaxTrophiesPerLevel];
    const int count = ApplyWonLevel(*profile, tally, trophies);
    for (int k = 0; k < count; ++k) {
        auto* note = new Notification;
        note->kind = NotificationTrophy;
        note->trophy = trophies[k];
        note->app = app;
        QueueNotification(note);
    }
}

// --- Update ---------------------------------------------------------------------------

void StoryLevelScreen::UpdateLevelEnd(float dt) {
    PotionMeter* potion = GetPotionMeter();
    switch (sequenceState) {
        case SequenceDrainBonus: {
            // The bonus counts whole ticks with its own carry; the sequence timer waits.
            transitionTimer = 0;
            if (potion && potion->level > 0) {
                const int32_t points = drainBonus.Advance(dt);
                if (points > 0) {
                    levelScore += points;
                    if (ScoreCounter* score = GetScoreCounter()) score->Add(points);
                }
                if (tickTimer > kTickSeconds) {
                    PlayUiSound(*this, scoreTickSound);
                    tickTimer = 0;
                }
                return;
            }
            if (potion) potion->rate = 0;
            Surface* back = BackOf(*this);
            RestoreArea(*this, back, kDrainNumber, 255);
            DrawNumber(scoreFont.get(), back, levelScore, 325);
            AddDirtyRect(kDrainPanel.x, kDrainPanel.y, kDrainPanel.w, kDrainPanel.h);
            TestRecord(*this, 3, levelScore);
            const ScoreCounter* score = GetScoreCounter();
            promoted = IsPromotion(score ? score->values[0] : 0, levelStartScore, !IsFreePlay(),
                                   PlayerIsOnThisLevel())
                           ? 1
                           : 0;
            if (level == 4) {
                sequenceState = SequenceBonusOffer;
                return;
            }
            PlayUiSound(*this, shortFadeSound);
            transitionTimer = 0;
            if (IsFreePlay()) {
                sequenceState = SequenceContinueShown;
                ShowResultButtons(ResultContinue);
            } else {
                sequenceState = SequenceRankTitle;
            }
            return;
        }
        case SequenceFanfareTrumpets:
            if (fanfareStep >= 15) return;
            fanfareTimer += dt;
            if (fanfareTimer >= kTrumpetSteps[fanfareStep]) {
                fanfareTimer -= kTrumpetSteps[fanfareStep];
                ++fanfareStep;
            }
            return;
        default:
            return;
    }
}

// --- Drawing --------------------------------------------------------------------------

void StoryLevelScreen::RenderLevelEndUnder() {
    auto add = [this](const Rect& r) { AddDirtyRect(r.x, r.y, r.w, r.h); };
    switch (sequenceState) {
        case SequenceStamp:
            if (Surface* stamp = SurfaceOf(panelImage)) AddDirtyRect(kStampX, kStampY, stamp->w, stamp->h);
            break;
        case SequenceCompleteText:
            AddDirtyRect(250, 180, 300, 50);
            break;
        case SequenceLongestCluster:
        case SequenceBestClusterScore:
        case SequenceGatheredMagic:
        case SequenceLevelScore:
            for (int row = 0; row < 4; ++row) add(RowPanel(row));
            break;
        case SequenceRankTitle:
        case SequenceFanfareText:
            add(kRankPanel);
            break;
        case SequenceNextRank:
        case SequenceFanfareNextRank:
            add(kNextRankPanel);
            break;
        case SequenceDrainBonus:
            add(kDrainPanel);
            break;
        case SequenceLostText:
            add(kLostPanel);
            break;
        case SequenceRetryQuestion:
            add(kRetryPanel);
            break;
        case SequenceBonusOffer:
            add(kBonusPanel);
            break;
        case SequenceFanfareArt:
            AddFanfareRects(*this);
            break;
        case SequenceToReward:
        case SequenceToFanfare:
            for (const Rect& r : kSaveUnderAreas) add(r);
            for (const Rect& r : kRankPanelAreas) add(r);
            break;
        case SequenceFanfareToReward:
            AddFanfareRects(*this);
            for (const Rect& r : kRankPanelAreas) add(r);
            break;
        case SequenceReward:
            add(kStampRect);
            add(RewardTextRect(level));
            break;
        default:
            break;
    }
    if (fanfareSkipped) {
        // The skipped fanfare's end lies in the back image; copy it out.
        AddFanfareRects(*this);
        add(kRankPanel);
        add(kNextRankPanel);
    }
}

void StoryLevelScreen::RenderLevelEndOver() {
    Surface* screen = GetScreenSurface();
    Surface* back = BackOf(*this);
    BitmapFont* font = app ? app->font : nullptr;
    float& timer = transitionTimer;
    if (fanfareSkipped) {
        fanfareSkipped = 0;
        AddDirtyRect(0, 0, 800, 600);
    }
    switch (sequenceState) {
        case SequenceStamp: {
            if (timer <= 1) {
                BlitWithOpacity(SurfaceOf(panelImage), nullptr, screen, kStampX, kStampY,
                                Opacity(timer));
                return;
            }
            DrawPictureAt(panelImage, back, kStampX, kStampY);
            DrawPictureAt(panelImage, screen, kStampX, kStampY);
            panelImage = nullptr;
            sequenceState = won ? SequenceCompleteText : SequenceLostText;
            timer = 0;
            PlayUiSound(*this, shortFadeSound);
            return;
        }
        case SequenceCompleteText:
            if (FadeInPanel(*this, kCompletePanel, [&](Surface* t) {
                    DrawCentred(scoreFont.get(), t, 190, "The Level is Complete !");
                })) {
                sequenceState = SequenceLongestCluster;
                shownCount = 0;
                tickTimer = 0;
            }
            return;
        case SequenceLongestCluster:
        case SequenceBestClusterScore:
        case SequenceGatheredMagic:
        case SequenceLevelScore: {
            const int row = sequenceState - SequenceLongestCluster;
            const int32_t value = CounterValue(*this, row);
            const float t = timer;
            const int32_t shown = CountedValue(t, value);
            if (t < 1) {
                if (row == 0 || row == 2) {
                    if (value != 0 && shown != shownCount) {
                        if (tickTimer >= kTickSeconds) {
                            PlayUiSound(*this, scoreTickSound);
                            tickTimer = 0;
                        }
                        shownCount = shown;
                    }
                } else if (value > 0 && tickTimer > kTickSeconds) {
                    PlayUiSound(*this, scoreTickSound);
                    tickTimer = 0;
                }
            }
            const Rect panel = RowPanel(row);
            const bool done = FadeInPanel(*this, panel, [&](Surface* target) {
                DrawTextAt(scoreFont.get(), target, 220, kRowTop[row] + 10, kRowLabels[row]);
                DrawNumber(scoreFont.get(), target, shown, kRowTop[row] + 10);
            });
            if (!done) {
                const int frame = std::clamp(int(t * 10), 0, 10);
                if (Surface* glint = SurfaceOf(highlightFrames[frame]); glint && screen) {
                    SetClipRect(screen, &panel);
                    BlitAdditive(screen, glint, int(t * 309 + 220), kRowTop[row]);
                    SetClipRect(screen, nullptr);
                }
                return;
            }
            TestRecord(*this, row, row == 2 ? CellsWithoutManaTile(*this) : value);
            if (row < 3) {
                sequenceState = uint8_t(sequenceState + 1);
                return;
            }
            // The bonus redraws the level score from here on: its first number leaves the
            // back image.
            RestoreArea(*this, back, kDrainNumber, 255);
            drainBonus.Reset();
            sequenceState = SequenceDrainBonus;
            if (PotionMeter* potion = GetPotionMeter()) potion->rate = 0.7f;
            return;
        }
        case SequenceDrainBonus:
            DrawNumber(scoreFont.get(), screen, levelScore, 325);
            return;
        case SequenceRankTitle:
            if (FadeInPanel(*this, kRankPanel, [&](Surface* t) {
                    if (promoted) {
                        DrawCentred(font, t, 360, "Congratulations !!!");
                        DrawCentred(titleFont.get(), t, 380, "You have been promoted!");
                    } else {
                        std::string title;
                        GetRankTitle(&title);
                        DrawCentred(font, t, 360, "Current Rank:");
                        DrawCentred(titleFont.get(), t, 380, title.c_str());
                    }
                })) {
                sequenceState = SequenceNextRank;
            }
            return;
        case SequenceNextRank:
            if (FadeInPanel(*this, kNextRankPanel, [&](Surface* t) {
                    if (promoted)
                        DrawCentred(font, t, 420, "Click below");
                    else
                        DrawNextRankLines(*this, t);
                })) {
                sequenceState = promoted ? SequencePromoteShown : SequenceContinueShown;
                ShowResultButtons(promoted ? ResultPromote : ResultContinue);
            }
            return;
        case SequenceLostText: {
            static const char* const kLines[4] = {"Great Wyrms!", "You didn't collect all the",
                                                  "necessary components for the spell!",
                                                  "You should try again!"};
            auto draw = [&](Surface* t) {
                for (int k = 0; k < 4; ++k) DrawCentred(scoreFont.get(), t, 220 + 30 * k, kLines[k]);
            };
            if (GuardianChallengeFollows() && timer > 1) {
                // The text stays while the Guardian's challenge is on its way.
                if (!panelKept) {
                    draw(screen);
                    draw(back);
                    panelKept = 1;
                }
                return;
            }
            if (FadeInPanel(*this, kLostPanel, draw)) {
                SaveSettingsAndProfiles();
                sequenceState = SequenceRetryQuestion;
                ShowResultButtons(ResultYesNo);
            }
            return;
        }
        case SequenceRetryQuestion:
            if (FadeInPanel(*this, kRetryPanel, [&](Surface* t) {
                    DrawCentred(font, t, 400, "Would you like to");
                    DrawCentred(font, t, 420, "retry this level?");
                })) {
                sequenceState = SequenceRetryShown;
            }
            return;
        case SequenceBonusOffer:
            if (FadeInPanel(*this, kBonusPanel, [&](Surface* t) {
                    DrawCentred(font, t, 400, "It's time for a Bonus Round!");
                    DrawCentred(font, t, 420, "Click the bonus!");
                })) {
                sequenceState = SequenceBonusShown;
                ShowResultButtons(ResultBonus);
            }
            return;
        case SequenceToReward:
        case SequenceToFanfare: {
            if (timer <= 1) {
                FadeSaveUndersIn(*this, screen, Opacity(timer));
                return;
            }
            FadeSaveUndersIn(*this, screen, 255);
            FadeSaveUndersIn(*this, back, 255);
            timer = 0;
            if (sequenceState == SequenceToFanfare) {
                PlayMusic("data\\music\\promote.ogg", 1);
                SetSparkles(false);
                sequenceState = SequenceFanfareArt;
            } else {
                PlayMusic("data\\music\\reward.ogg", 1);
                SetSparkles(true);
                sequenceState = SequenceReward;
            }
            return;
        }
        case SequenceFanfareToReward:
            if (timer <= 1) {
                FadeFanfareOut(*this, screen, Opacity(timer));
                return;
            }
            FadeFanfareOut(*this, screen, 255);
            FadeFanfareOut(*this, back, 255);
            timer = 0;
            sequenceState = SequenceToReward;
            return;
        case SequenceFanfareArt: {
            const int alpha = Opacity(timer);
            BlitWithOpacity(SurfaceOf(fanfareImages[0]), nullptr, screen, kMirrorX, kMirrorY, alpha);
            BlitWithOpacity(SurfaceOf(fanfareImages[1]), nullptr, screen, kLeftTrumpetX,
                            kLeftTrumpetY, alpha);
            BlitWithOpacity(SurfaceOf(fanfareImages[3]), nullptr, screen, kRightTrumpetX,
                            kRightTrumpetY, alpha);
            if (timer < 1) return;
            DrawPictureAt(fanfareImages[0].get(), back, kMirrorX, kMirrorY);
            DrawTrumpets(*this, back, false);
            timer = 0;
            sequenceState = SequenceFanfareText;
            return;
        }
        case SequenceFanfareText:
            if (FadeInPanel(*this, kRankPanel, [&](Surface* t) {
                    DrawCentred(font, t, 360, "Your new Rank is:");
                })) {
                sequenceState = SequenceFanfarePause;
            }
            return;
        case SequenceFanfarePause:
            if (timer <= kFanfarePause) return;
            DrawNewRankLines(*this, screen, false);
            DrawNewRankLines(*this, back, false);
            AddDirtyRect(kRankPanel.x, kRankPanel.y, kRankPanel.w, kRankPanel.h);
            if (HelperImp* imp = GetHelperImp()) imp->PraisePromotion();
            timer = 0;
            fanfareStep = 0;
            fanfareTimer = 0;
            trumpetsShown = -1;
            panelKept = 0;
            sequenceState = SequenceFanfareTrumpets;
            return;
        case SequenceFanfareTrumpets: {
            Surface* mirror = SurfaceOf(fanfareImages[5]);
            if (!panelKept) {
                if (mirror) {
                    AddDirtyRect(kMirrorX, kMirrorY, mirror->w, mirror->h);
                    if (app && timer < 1)
                        app->SpawnParticle(290 + Random() % mirror->w, 50 + Random() % mirror->h,
                                           Random() % 20 - 10, Random() % 20 + 20, 1.0f);
                }
                if (timer < 1) {
                    BlitWithOpacity(mirror, nullptr, screen, kMirrorX, kMirrorY, Opacity(timer));
                } else {
                    DrawPictureAt(fanfareImages[5].get(), screen, kMirrorX, kMirrorY);
                    DrawPictureAt(fanfareImages[5].get(), back, kMirrorX, kMirrorY);
                    DrawTrumpets(*this, back, fanfareStep % 2 == 0);
                    panelKept = 1;
                }
                // The trumpets lie over the mirror.
                DrawTrumpets(*this, screen, fanfareStep % 2 == 0);
                AddPictureRect(*this, fanfareImages[1], kLeftTrumpetX, kLeftTrumpetY);
                AddPictureRect(*this, fanfareImages[3], kRightTrumpetX, kRightTrumpetY);
            }
            if (trumpetsShown != fanfareStep) {
                trumpetsShown = fanfareStep;
                DrawTrumpets(*this, screen, fanfareStep % 2 == 0);
                DrawTrumpets(*this, back, fanfareStep % 2 == 0);
                AddPictureRect(*this, fanfareImages[1], kLeftTrumpetX, kLeftTrumpetY);
                AddPictureRect(*this, fanfareImages[3], kRightTrumpetX, kRightTrumpetY);
            }
            if (fanfareStep >= 15 && panelKept) {
                PlayUiSound(*this, shortFadeSound);
                timer = 0;
                panelKept = 0;
                sequenceState = SequenceFanfareNextRank;
            }
            return;
        }
        case SequenceFanfareNextRank:
            if (FadeInPanel(*this, kNextRankPanel, [&](Surface* t) { DrawNextRankLines(*this, t); })) {
                AddDirtyRect(kNextRankPanel.x, kNextRankPanel.y, kNextRankPanel.w, kNextRankPanel.h);
                sequenceState = SequenceFanfareDone;
            }
            return;
        case SequenceReward: {
            const Rect texts = RewardTextRect(level);
            DrawRewardTexts(*this, screen);
            if (timer <= 1) {
                if (back && screen && texts.w > 0)
                    BlitWithOpacity(back, &texts, screen, texts.x, texts.y, Opacity(1 - timer));
                BlitWithOpacity(SurfaceOf(panelImage), nullptr, screen, kStampX, kStampY,
                                Opacity(timer));
                return;
            }
            DrawRewardTexts(*this, back);
            DrawPictureAt(panelImage, back, kStampX, kStampY);
            DrawPictureAt(panelImage, screen, kStampX, kStampY);
            GrantReward(*this);
            PlaySound(BoardSound::kTing);
            timer = 0;
            sequenceState = SequenceRewardShown;
            return;
        }
        default:
            return;
    }
}

// --- Result buttons -------------------------------------------------------------------

void StoryLevelScreen::SkipFanfare() {
    Surface* back = BackOf(*this);
    for (const Rect& r : kRankPanelAreas) RestoreArea(*this, back, r, 255);
    RestoreArea(*this, back, kNextRankPanel, 255);
    DrawPictureAt(fanfareImages[5].get(), back, kMirrorX, kMirrorY);
    DrawTrumpets(*this, back, false);
    DrawNewRankLines(*this, back, true);
    DrawNextRankLines(*this, back);
    PlayUiSound(*this, shortFadeSound);
    StopMusic();
    fanfareSkipped = 1;
    sequenceState = SequenceFanfareDone;
}

void StoryLevelScreen::AdvanceProfile() {
    PlayerProfile* profile = CurrentProfile();
    if (!profile || !won || !PlayerIsOnThisLevel()) return;
    const bool fanfare = promoted && sequenceState != SequenceBonusShown;
    AdvanceProfileLevel(*profile);
    if (fanfare) {
        LoadFanfareArt(*this);
        DressMirror(*this, 0);
    }
    int32_t orbs = orbsUnplaced;
    for (const auto& column : board.cells)
        for (const BoardCell& c : column) orbs += c.kind == CellMagicOrb ? 1 : 0;
    const ScoreCounter* score = GetScoreCounter();
    const MagicStaff* staff = GetMagicStaff();
    StoreLevelAdvance(*profile, {score ? score->values[0] : profile->score,
                                 staff ? staff->CurrentPoints() : profile->magicPoints, orbs});
    SaveSettingsAndProfiles();
    if (fanfare) DressMirror(*this, 5);
}

bool StoryLevelScreen::OnResultButton(int which) {
    // Everything the switch needs is read first: three of its ways delete this screen.
    Application* const application = app;
    const int levelNow = level, stageNow = stage, difficultyNow = difficulty;
    const int state = sequenceState;
    const std::optional<FreePlaySettings> freePlayCopy =
        freePlay ? std::optional<FreePlaySettings>(*freePlay) : std::nullopt;
    const bool wasOnLevel = won && PlayerIsOnThisLevel();
    const ResultRoute route = RouteResultButton(
        {won != 0, levelNow, difficultyNow, promoted != 0, state, which, wasOnLevel});
    if (route.action == ResultAction::kSkipFanfare) {
        SkipFanfare();
        return false;
    }
    if (route.advance) AdvanceProfile();
    HelperImp* imp = GetHelperImp();
    const bool replaces = route.action == ResultAction::kBonusMaze ||
                          route.action == ResultAction::kCutscene ||
                          route.action == ResultAction::kRetry;
    if (replaces && !application) {
        leaving = 1;
        return false;
    }
    switch (route.action) {
        case ResultAction::kStartFanfare:
            panelImage = nullptr;
            sequenceState = SequenceToFanfare;
            if (imp) {
                imp->ResetToIdle();
                imp->StandBy(false);
            }
            RelabelPromoteAsContinue();
            transitionTimer = 0;
            return false;
        case ResultAction::kStartReward:
            panelImage = SharedImages::statNewReward;
            sequenceState = uint8_t(route.nextState);
            if (imp) imp->ResetToIdle();
            transitionTimer = 0;
            return false;
        case ResultAction::kLeaveToMap:
            leaving = 1;
            return false;
        case ResultAction::kBonusMaze: {
            if (imp) imp->ResetToIdle();
            application->currentScreen = nullptr;
            delete this;
            Screen* next = MakeBonusMazeScreen(application, stageNow);
            application->currentScreen = next ? next : MakeMainMenuScreen(application);
            return true;
        }
        case ResultAction::kCutscene: {
            application->FadeScreen(true, 500);
            application->currentScreen = nullptr;
            delete this;
            Screen* next = MakeCutsceneScreen(application, stageNow);
            application->currentScreen = next ? next : MakeMainMenuScreen(application);
            return true;
        }
        case ResultAction::kRetry: {
            if (imp) imp->ResetToIdle();
            application->currentScreen = nullptr;
            delete this;
            SaveSettingsAndProfiles();
            application->FadeScreen(true, 500);
            Screen* next = MakeStoryLevelScreen(application, levelNow, stageNow, difficultyNow,
                                                freePlayCopy ? &*freePlayCopy : nullptr);
            application->currentScreen = next ? next : MakeMainMenuScreen(application);
            return true;
        }
        default:
            return false;
    }
}
