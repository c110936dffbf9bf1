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
// The row tables share one index, 0 to 3: longest cluster, best cluster score, gathered magic,
// level score. It is the sequence state minus SequenceLongestCluster, so the four counter states
// have to stay consecutive and in this order.
constexpr int kRowTop[4] = {225, 255, 285, 315};
constexpr int kBadgeX[4] = {393, 423, 397, 352};
constexpr int kBadgeY[4] = {233, 261, 292, 322};
const char* const kRowLabels[4] = {"Longest Cluster:", "Best Cluster Score:", "Gathered Magic:",
                                   "Level Score:"};
constexpr float kTickSeconds = 0.08f;
constexpr float kFanfarePause = 4.0f;
// Seconds per trumpet step: steps with an even index show the blowing pictures, those with an odd
// index the resting ones. The 15 steps last 2.8 seconds together, and the count they end on, 15,
// is odd, so the trumpets finish at rest.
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

// Turns a fade's timer into an alpha value: 0.5 gives 127, anything from 1 up gives 255 and a
// negative timer gives 0. Passing 1 - timer makes the fade run the other way.
int Opacity(float timer) {
    return std::clamp(int(timer * 255), 0, 255);
}

// Draws (a part of) a picture with constant opacity; the picture keeps its own settings.
void BlitWithOpacity(Surface* picture, const Rect* part, Surface* target, int x, int y,
                     int alpha) {
    if (!picture || !target || !picture->format || alpha <= 0) return;
    // The back image and the shared stamps pass through here, so their alpha flag and value are
    // saved and put back; a leftover value would make later blits of the back image translucent.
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

void DrawTextAt(const BitmapFont* font, Surface* target, int x, int y, const char* text) {
    if (font && target) font->DrawText(text, target, x, y);
}

// A counter's number, right-aligned at x 580: 15 pixels a digit.
void DrawNumber(const BitmapFont* font, Surface* target, int32_t value, int y) {
    // Sixteen bytes hold the longest value, -2147483648 with its terminator (12). A score of 12345
    // has five characters and starts at x 580 - 75 = 505.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    DrawTextAt(font, target, 580 - 15 * int(std::strlen(text)), y, text);
}

// One line of a text panel; x -1 centres it on the 800-pixel screen.
struct PanelLine {
    // Not owned. PanelBounds and DrawLines pass over a line whose font is null, so a missing font
    // drops the text and the rest of the panel still appears.
    const BitmapFont* font;
    std::string text;
    int x;
    int y;
};
using PanelLines = std::vector<PanelLine>;

// Needs a font when x is negative, since the width decides the place: a text 120 pixels wide
// starts at 400 - 60 = 340. The callers test the font first.
int LineLeft(const PanelLine& line) {
    return line.x >= 0 ? line.x : 400 - line.font->TextWidth(line.text.c_str()) / 2;
}

// The panel's rectangle grown to hold every line, so that what is drawn is also shown.
Rect PanelBounds(const Rect& base, const PanelLines& lines) {
    int left = base.x, top = base.y, right = base.x + base.w, bottom = base.y + base.h;
    for (const PanelLine& line : lines) {
        if (!line.font) continue;
        const int x = LineLeft(line);
        left = std::min(left, x);
        right = std::max(right, x + line.font->TextWidth(line.text.c_str()));
        top = std::min(top, line.y);
        bottom = std::max(bottom, line.y + line.font->height);
    }
    left = std::clamp(left, 0, 800), right = std::clamp(right, 0, 800);
    top = std::clamp(top, 0, 600), bottom = std::clamp(bottom, 0, 600);
    return MakeRect(left, top, right - left, bottom - top);
}

void DrawLines(const PanelLines& lines, Surface* target) {
    if (!target) return;
    for (const PanelLine& line : lines) {
        if (line.font) line.font->DrawText(line.text.c_str(), target, LineLeft(line), line.y);
    }
}

std::string NumberText(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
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
    // The area is clipped to what the backdrop holds, x 159 to 643 and y 87 to 454, and the source
    // is shifted by the same corner. An area from x 100 to 200 restores 159 to 200, read from x 0
    // to 41 of the backdrop. An area wholly outside restores nothing.
    const int left = std::max<int>(area.x, kBackdropX), top = std::max<int>(area.y, kBackdropY);
    const int right = std::min(area.x + area.w, kBackdropX + kBackdropW);
    const int bottom = std::min(area.y + area.h, kBackdropY + kBackdropH);
    if (right <= left || bottom <= top) return;
    Rect part = MakeRect(left - kBackdropX, top - kBackdropY, right - left, bottom - top);
    BlitWithOpacity(backdrop, &part, target, left, top, alpha);
}

// The panel technique: the lines are drawn onto the screen and faded in over one timer
// unit. True once the panel stays (its lines then lie in the back image, the timer
// restarts and the short fade sounds).
bool FadeInPanel(StoryLevelScreen& s, const Rect& panel, const PanelLines& lines) {
    Surface* screen = GetScreenSurface();
    Surface* back = BackOf(s);
    // The lines go on at full strength and the back image, which does not hold them yet, hides
    // them: at timer 0.25 it covers them with Opacity(0.75) = 191. On true the caller has to
    // change the state, otherwise the zeroed timer would fade the same text in again.
    DrawLines(lines, screen);
    if (s.transitionTimer <= 1) {
        if (back && screen)
            BlitWithOpacity(back, &panel, screen, panel.x, panel.y, Opacity(1 - s.transitionTimer));
        return false;
    }
    DrawLines(lines, back);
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
    // Without a profile, or with one that is not on this level, neither the record nor the badge
    // is touched. kRecords has to list the records in row order.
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

const BitmapFont* AppFont(const StoryLevelScreen& s) {
    return s.app ? s.app->font : nullptr;
}

// The lines under the rank title: the next threshold, or the top rank's words.
PanelLines NextRankLines(const StoryLevelScreen& s) {
    const int32_t next = GetNextRankThreshold(-1);
    if (next < 0)
        return {{AppFont(s), "All power is yours!", -1, 410},
                {s.titleFont.get(), "Well done!", -1, 430}};
    std::string grouped;
    FormatWithThousands(next, &grouped);
    return {{AppFont(s), "Next Rank at:", -1, 410}, {s.titleFont.get(), grouped, -1, 430}};
}

PanelLines NewRankLines(const StoryLevelScreen& s, bool withHeading) {
    std::string title;
    GetRankTitle(&title);
    PanelLines lines;
    // The fanfare passes false because its heading has already faded in as SequenceFanfareText;
    // the skipped fanfare draws both lines at once and passes true.
    if (withHeading) lines.push_back({AppFont(s), "Your new Rank is:", -1, 360});
    lines.push_back({s.titleFont.get(), title, -1, 380});
    return lines;
}

PanelLines RowLines(const StoryLevelScreen& s, int row, int32_t shown) {
    const std::string number = NumberText(shown);
    // Label first, number second: the start of the drain bonus erases element 1 alone and leaves
    // the label standing. The number ends at x 580 whatever its length, so 7 digits start at 475.
    return {{s.scoreFont.get(), kRowLabels[row], 220, kRowTop[row] + 10},
            {s.scoreFont.get(), number, 580 - 15 * int(number.size()), kRowTop[row] + 10}};
}

PanelLines RewardLines(const StoryLevelScreen& s) {
    const BitmapFont* font = s.scoreFont.get();
    const PlayerProfile* p = CurrentProfile();
    char text[64];
    switch (s.level) {
        case 1:
            std::snprintf(text, sizeof text, "+ %d magic points!", LevelOneRewardPoints(s.stage));
            return {{font, text, -1, 290}};
        case 2:
        case 6: {
            const bool swap = s.level == 6;
            // Read from the profile at the time of the call: GrantReward calls this again after
            // UpgradeSpell to get the raised values. Without a profile, level and speed count as
            // 0.
            const int costLevel = p ? (swap ? p->swapSpellLevel : p->reshuffleSpellLevel) : 0;
            const int speed = p ? (swap ? p->swapSpellSpeed : p->reshuffleSpellSpeed) : 0;
            std::snprintf(text, sizeof text, "Magic Point Cost: %d",
                          SpellCostForLevel(costLevel, false));
            return {{font, swap ? "Your Swap spell gained power!" : "Your Reshuffle spell gained power!",
                     -1, 250},
                    {font, text, 300, 290},
                    {font, CastingSpeedText(speed), 300, 330}};
        }
        case 3:
            return {{font, "You discover a new component!", -1, 250}};
        case 5:
            return {{font, "The Pixies present you with a", -1, 250},
                    {font, "Magic Orb to aid your quest!", -1, 280}};
        default:
            return {};
    }
}

// Has to list the same levels as RewardLines. Other levels get an empty rectangle, which the
// drawing recognises by its width and leaves out.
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

// The text of a panel state, as it is drawn this frame.
PanelLines LevelEndLines(const StoryLevelScreen& s, int state) {
    const BitmapFont* font = AppFont(s);
    const BitmapFont* title = s.titleFont.get();
    switch (state) {
        case SequenceCompleteText:
            return {{s.scoreFont.get(), "The Level is Complete !", -1, 190}};
        case SequenceLongestCluster:
        case SequenceBestClusterScore:
        case SequenceGatheredMagic:
        case SequenceLevelScore: {
            const int row = state - SequenceLongestCluster;
            return RowLines(s, row, CountedValue(s.transitionTimer, CounterValue(s, row)));
        }
        case SequenceRankTitle: {
            if (s.promoted)
                return {{font, "Congratulations !!!", -1, 360},
                        {title, "You have been promoted!", -1, 380}};
            std::string rank;
            GetRankTitle(&rank);
            return {{font, "Current Rank:", -1, 360}, {title, rank, -1, 380}};
        }
        case SequenceNextRank:
            if (s.promoted) return {{font, "Click below", -1, 420}};
            return NextRankLines(s);
        case SequenceFanfareNextRank:
            return NextRankLines(s);
        case SequenceFanfareText:
            return {{font, "Your new Rank is:", -1, 360}};
        case SequenceLostText:
            return {{s.scoreFont.get(), "Great Wyrms!", -1, 220},
                    {s.scoreFont.get(), "You didn't collect all the", -1, 250},
                    {s.scoreFont.get(), "necessary components for the spell!", -1, 280},
                    {s.scoreFont.get(), "You should try again!", -1, 310}};
        case SequenceRetryQuestion:
            return {{font, "Would you like to", -1, 400}, {font, "retry this level?", -1, 420}};
        case SequenceBonusOffer:
            return {{font, "It's time for a Bonus Round!", -1, 400}, {font, "Click the bonus!", -1, 420}};
        case SequenceReward:
            return RewardLines(s);
        default:
            return {};
    }
}

// The least extent of a state's panel; PanelRect grows it to the text. A state that gets lines in
// LevelEndLines needs an entry here too: starting from the empty rectangle at (0, 0), PanelBounds
// would stretch the panel to the screen's top-left corner.
Rect BaseRect(const StoryLevelScreen& s, int state) {
    switch (state) {
        case SequenceCompleteText: return kCompletePanel;
        case SequenceLongestCluster:
        case SequenceBestClusterScore:
        case SequenceGatheredMagic:
        case SequenceLevelScore: return RowPanel(state - SequenceLongestCluster);
        case SequenceRankTitle:
        case SequenceFanfareText: return kRankPanel;
        case SequenceNextRank:
        case SequenceFanfareNextRank: return kNextRankPanel;
        case SequenceLostText: return kLostPanel;
        case SequenceRetryQuestion: return kRetryPanel;
        case SequenceBonusOffer: return kBonusPanel;
        case SequenceReward: return RewardTextRect(s.level);
        default: return MakeRect(0, 0, 0, 0);
    }
}

Rect PanelRect(const StoryLevelScreen& s, int state) {
    return PanelBounds(BaseRect(s, state), LevelEndLines(s, state));
}

// A counter row with its final number: the widest it gets.
Rect FullRowRect(const StoryLevelScreen& s, int row) {
    return PanelBounds(RowPanel(row), RowLines(s, row, CounterValue(s, row)));
}

// The drain bonus's number with its panel.
Rect DrainRect(const StoryLevelScreen& s) {
    const std::string number = NumberText(s.levelScore);
    return PanelBounds(kDrainPanel,
                       {{s.scoreFont.get(), number, 580 - 15 * int(number.size()), 325}});
}

// Everything the texts of the level end may have covered, for the passages to the reward
// and the fanfare to clear from the backdrop.
std::vector<Rect> TextAreas(const StoryLevelScreen& s) {
    // The rectangles follow the current numbers and titles, so a long title is cleared in full.
    // They overlap, which at full opacity makes no difference because all are restored from the
    // same backdrop. promoted decides which of the two sets of rank texts has been on the panels.
    std::vector<Rect> areas(std::begin(kRankPanelAreas), std::end(kRankPanelAreas));
    areas.push_back(PanelRect(s, SequenceCompleteText));
    for (int row = 0; row < 4; ++row) areas.push_back(FullRowRect(s, row));
    areas.push_back(PanelBounds(kRankPanel, NewRankLines(s, true)));
    areas.push_back(PanelBounds(kNextRankPanel, NextRankLines(s)));
    if (s.promoted) {
        areas.push_back(PanelBounds(kRankPanel, {{AppFont(s), "Congratulations !!!", -1, 360},
                                                 {s.titleFont.get(), "You have been promoted!", -1, 380}}));
        areas.push_back(PanelBounds(kNextRankPanel, {{AppFont(s), "Click below", -1, 420}}));
    } else {
        std::string rank;
        GetRankTitle(&rank);
        areas.push_back(PanelBounds(kRankPanel, {{AppFont(s), "Current Rank:", -1, 360},
                                                 {s.titleFont.get(), rank, -1, 380}}));
    }
    return areas;
}

void DrawTrumpets(StoryLevelScreen& s, Surface* target, bool blowing) {
    DrawPictureAt(s.fanfareImages[blowing ? 2 : 1].get(), target, kLeftTrumpetX, kLeftTrumpetY);
    DrawPictureAt(s.fanfareImages[blowing ? 4 : 3].get(), target, kRightTrumpetX, kRightTrumpetY);
}

void AddPictureRect(StoryLevelScreen& s, const std::unique_ptr<Image>& picture, int x, int y) {
    if (Surface* p = SurfaceOf(picture)) s.AddDirtyRect(x, y, p->w, p->h);
}

void AddFanfareRects(StoryLevelScreen& s) {
    // The resting pictures set the size of the trumpet areas, also in frames that show the blowing
    // ones. A blowing picture larger than its resting twin would need a rectangle of its own.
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
    for (const Rect& area : TextAreas(s)) RestoreArea(s, target, area, alpha);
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
        // Sparkles start inside the picture's area shifted 5 pixels up and left, with speeds from
        // -50 to 49 on both axes. std::max keeps the remainder defined for a picture of width or
        // height 0.
        const int px = x + Random() % std::max(p->w, 1) - 5;
        const int py = y + Random() % std::max(p->h, 1) - 5;
        const int vx = Random() % 100 - 50;
        const int vy = Random() % 100 - 50;
        s.app->SpawnParticle(px, py, vx, vy, 1.0f);
    }
}

void SpellRaiseSparkles(StoryLevelScreen& s, SpellUpgrade upgrade) {
    if (!s.app || upgrade == SpellUpgrade::kNone) return;
    // The sparkles lie over the value that rose: the cost line at y 290 gets y 291 to 307, the
    // speed line at y 330 gets y 331 to 349. kNone draws none.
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
            // The click that led here has already passed the staff's points to the profile in
            // AdvanceProfile, so the gain is added to the staff and the profile separately to keep
            // both in step.
            if (p) p->magicPoints += points;
            Say(s, 21);
            break;
        }
        case 2:
        case 6: {
            const bool swap = s.level == 6;
            const SpellUpgrade raised = p ? UpgradeSpell(*p, swap, s.stage) : SpellUpgrade::kNone;
            // The texts show the new values: the old ones are cleared first.
            const Rect area = PanelBounds(RewardTextRect(s.level), RewardLines(s));
            // The caller has just put the lines with the old cost and speed into the back image.
            // They are replaced there first and the finished area is then copied out, so both
            // surfaces show the raised values in this frame.
            RestoreArea(s, back, area, 255);
            DrawLines(RewardLines(s), back);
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
            // A component without an alpha base of its own takes the mask beside its picture: base
            // + "_a.bmp".
            const std::string alpha = (alphaBase.empty() ? base : alphaBase) + "_a.bmp";
            std::unique_ptr<Image> picture(Image::LoadWithAlpha(base + ".bmp", alpha.c_str()));
            const PanelLines name{{s.scoreFont.get(), NewComponentName(s.stage), -1, 350}};
            DrawLines(name, back);
            DrawLines(name, screen);
            const Rect r = PanelBounds(MakeRect(250, 350, 300, 20), name);
            s.AddDirtyRect(r.x, r.y, r.w, r.h);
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
    // The mirror file is loaded twice because DressMirror paints into the picture: 0 becomes the
    // old rank's mirror and 5 the new one's. Pictures 1 and 2 are the left trumpet at rest and
    // blowing, 3 and 4 the right one, and the drawing relies on these places.
    for (int k = 0; k < 6; ++k) s.fanfareImages[k].reset(Image::Load(kFiles[k]));
}

void DressMirror(StoryLevelScreen& s, int which) {
    Image* mirror = s.fanfareImages[which].get();
    if (!SurfaceOf(mirror)) return;
    // Paints into the loaded picture itself, so a mirror is to be dressed once, at the moment when
    // the profile holds the rank it should show. GetRankIndex is asked at the call: before
    // StoreLevelAdvance it gives the old rank, after it the new one.
    DrawRankInsigniaForLevelEnd(102, 199, mirror);
    DrawRankPortrait(GetRankIndex(), mirror->GetSurface(), 51, 42);
}

}  // namespace

// --- Start and bookkeeping ------------------------------------------------------------

void StoryLevelScreen::OnBoardTransitionDone() {
    PlayUiSound(*this, longFadeSound);
    transitionTimer = 0;
    sequenceState = SequenceStamp;
    // panelImage points at a shared picture and is not owned here; SequenceStamp sets it to null
    // once the stamp lies in the back image.
    panelImage = won ? SharedImages::statWellDone : SharedImages::statFailed;
    PlayMusic(won ? "data\\music\\win.ogg" : "data\\music\\loose.ogg", 1);
    Surface* back = BackOf(*this);
    // Copied before the level end draws into the back image. Later passages clear texts, stamp and
    // fanfare from these copies, so a copy taken after the first panel would bring that panel
    // back.
    for (int k = 0; k < 3; ++k) {
        const Rect& a = kSaveUnderAreas[k];
        saveUnders[k] = CopyArea(back, a.x, a.y, a.w, a.h);
    }
    levelEndBackdrop = CopyArea(back, kBackdropX, kBackdropY, kBackdropW, kBackdropH);
    titleFont.reset(app && app->font ? app->font->CreateTinted(255, 215, 125) : nullptr);
    SetSparkles(true);
}

void StoryLevelScreen::CompleteLevelBookkeeping() {
    // A second call must not count the win again, so the flag is set before the profile is even
    // looked up.
    if (bookkeepingDone) return;
    bookkeepingDone = 1;
    // Remembered now because AdvanceProfile later moves the profile on, after which
    // PlayerIsOnThisLevel no longer tells whether the player was here at the win. The promotion
    // and the reward route rely on it.
    ownLevel = PlayerIsOnThisLevel() ? 1 : 0;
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
    // Two states run on clocks of their own and advance here; the fading states advance in
    // RenderLevelEndOver when transitionTimer passes their limit.
    switch (sequenceState) {
        case SequenceDrainBonus: {
            // The bonus counts whole ticks with its own carry; the sequence timer waits.
            transitionTimer = 0;
            if (potion && potion->level > 0) {
                // Advance returns the whole points that have come due, so a frame may add none.
                // They go to levelScore for the display and to the score counter, whose total
                // decides the promotion below.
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
            // Reached when the potion is empty or there is no meter. What follows has an order:
            // the final number goes into the back image, the level score's record is tested again
            // with the bonus in it, and the promotion is decided from the finished score.
            if (potion) potion->rate = 0;
            Surface* back = BackOf(*this);
            DrawNumber(scoreFont.get(), back, levelScore, 325);
            const Rect drawn = DrainRect(*this);
            AddDirtyRect(drawn.x, drawn.y, drawn.w, drawn.h);
            TestRecord(*this, 3, levelScore);
            const ScoreCounter* score = GetScoreCounter();
            // Stored for the rest of the level end: the panel texts, the choice of button and the
            // button's route read promoted later. The last argument is true for a player who was
            // on this level at the win and still is.
            promoted = IsPromotion(score ? score->values[0] : 0, levelStartScore, !IsFreePlay(),
                                   ownLevel && PlayerIsOnThisLevel())
                           ? 1
                           : 0;
            // Level 4 goes straight to the bonus offer, without rank panels or a promote button,
            // even when promoted is set; AdvanceProfile leaves out the fanfare art for this way.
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
            // The guard keeps the index inside the 15 steps; the state itself is left in
            // RenderLevelEndOver. The remainder is carried over, so with a step of 0.1 a timer of
            // 0.13 leaves 0.03 for the next. One call moves on by one step at most.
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
    // This method marks areas and draws no picture; RenderLevelEndOver draws for the same state,
    // and the areas here have to cover what it changes. Empty rectangles, as on levels without a
    // reward text, are dropped.
    auto add = [this](const Rect& r) {
        if (r.w > 0 && r.h > 0) AddDirtyRect(r.x, r.y, r.w, r.h);
    };
    switch (sequenceState) {
        case SequenceStamp:
            if (Surface* stamp = SurfaceOf(panelImage))
                AddDirtyRect(kStampX, kStampY, stamp->w, stamp->h);
            break;
        case SequenceCompleteText:
            AddDirtyRect(250, 180, 300, 50);
            add(PanelRect(*this, sequenceState));
            break;
        case SequenceLongestCluster:
        case SequenceBestClusterScore:
        case SequenceGatheredMagic:
        case SequenceLevelScore:
            // All four rows are marked, not just the running one: the row panels are 52 pixels
            // high but 30 apart, so neighbours overlap by 22 pixels and one row's area cuts into
            // the next row's text.
            for (int row = 0; row < 4; ++row) add(FullRowRect(*this, row));
            break;
        case SequenceRankTitle:
        case SequenceFanfareText:
        case SequenceNextRank:
        case SequenceFanfareNextRank:
        case SequenceLostText:
        case SequenceRetryQuestion:
        case SequenceBonusOffer:
            add(PanelRect(*this, sequenceState));
            break;
        case SequenceDrainBonus:
            add(DrainRect(*this));
            break;
        case SequenceFanfareArt:
            AddFanfareRects(*this);
            break;
        case SequenceToReward:
        case SequenceToFanfare:
            for (const Rect& r : kSaveUnderAreas) add(r);
            for (const Rect& r : TextAreas(*this)) add(r);
            break;
        case SequenceFanfareToReward:
            AddFanfareRects(*this);
            for (const Rect& r : TextAreas(*this)) add(r);
            break;
        case SequenceReward:
            add(kStampRect);
            add(PanelRect(*this, sequenceState));
            break;
        default:
            break;
    }
    if (fanfareSkipped) {
        // The skipped fanfare's end lies in the back image; copy it out.
        AddFanfareRects(*this);
        for (const Rect& r : TextAreas(*this)) add(r);
    }
}

void StoryLevelScreen::RenderLevelEndOver() {
    Surface* screen = GetScreenSurface();
    Surface* back = BackOf(*this);
    float& timer = transitionTimer;
    if (fanfareSkipped) {
        // RenderLevelEndUnder reads the same flag, so it has to run before this method in a frame.
        // Clearing it here limits the full redraw to once per skip.
        fanfareSkipped = 0;
        AddDirtyRect(0, 0, 800, 600);
    }
    // Kept in a local because the cases overwrite sequenceState while their helpers and the
    // counter row still refer to the state being drawn.
    const int state = sequenceState;
    switch (state) {
        case SequenceStamp: {
            // A stamp fades in by its own opacity, not by being uncovered from the back image as
            // the text panels are. Past 1 it is drawn into both surfaces and panelImage is
            // cleared, since the back image now carries it. won then sends the sequence to the
            // counters or to the lost text.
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
            if (FadeInPanel(*this, PanelRect(*this, state), LevelEndLines(*this, state))) {
                sequenceState = SequenceLongestCluster;
                shownCount = 0;
                tickTimer = 0;
            }
            return;
        case SequenceLongestCluster:
        case SequenceBestClusterScore:
        case SequenceGatheredMagic:
        case SequenceLevelScore: {
            const int row = state - SequenceLongestCluster;
            const int32_t value = CounterValue(*this, row);
            const float t = timer;
            const int32_t shown = CountedValue(t, value);
            if (t < 1) {
                // Rows 0 and 2 tick when the shown number changes, so a small count gives few
                // ticks; rows 1 and 3 tick steadily while a positive value counts. shownCount
                // follows the number even when kTickSeconds holds the sound back.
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
            // FullRowRect measures the final number, so the panel keeps its size while the shown
            // number gains digits. PanelRect would follow the number of the moment.
            const Rect panel = FullRowRect(*this, row);
            if (!FadeInPanel(*this, panel, RowLines(*this, row, shown))) {
                // The glint crosses the row during the count: at t 0.5 it is frame 5 at x 374, and
                // it ends near x 529. The clamp keeps the index within frames 0 to 10. The clip
                // holds the light inside the panel and has to be lifted again, or later drawing
                // would be cut to this row.
                const int frame = std::clamp(int(t * 10), 0, 10);
                if (Surface* glint = SurfaceOf(highlightFrames[frame]); glint && screen) {
                    SetClipRect(screen, &panel);
                    BlitAdditive(screen, glint, int(t * 309 + 220), kRowTop[row]);
                    SetClipRect(screen, nullptr);
                }
                return;
            }
            // The magic record is kept in cells without a mana tile, not in the gathered magic
            // shown on the row. The level score is tested here without the bonus and once more
            // when the bonus has ended.
            TestRecord(*this, row, row == 2 ? CellsWithoutManaTile(*this) : value);
            if (row < 3) {
                sequenceState = uint8_t(state + 1);
                return;
            }
            // The bonus redraws the level score from here on: its first number leaves the
            // back image.
            RestoreArea(*this, back, PanelBounds(kDrainNumber, {RowLines(*this, 3, levelScore)[1]}),
                        255);
            // The counter is reset before the potion starts to drain at 0.7, so the bonus begins
            // without a carry. From here UpdateLevelEnd counts it and sets the rate back to 0 when
            // the potion is empty.
            drainBonus.Reset();
            sequenceState = SequenceDrainBonus;
            if (PotionMeter* potion = GetPotionMeter()) potion->rate = 0.7f;
            return;
        }
        case SequenceDrainBonus:
            // Drawn on the screen alone, as the number still changes; UpdateLevelEnd writes the
            // final one into the back image.
            DrawNumber(scoreFont.get(), screen, levelScore, 325);
            return;
        case SequenceRankTitle:
            if (FadeInPanel(*this, PanelRect(*this, state), LevelEndLines(*this, state)))
                sequenceState = SequenceNextRank;
            return;
        case SequenceNextRank:
            if (FadeInPanel(*this, PanelRect(*this, state), LevelEndLines(*this, state))) {
                sequenceState = promoted ? SequencePromoteShown : SequenceContinueShown;
                ShowResultButtons(promoted ? ResultPromote : ResultContinue);
            }
            return;
        case SequenceLostText: {
            const PanelLines lines = LevelEndLines(*this, state);
            // With a challenge coming, the fade runs as usual up to timer 1; then the text is
            // drawn once into both surfaces and the state stays here. The retry question and its
            // buttons do not appear, and the timer is not restarted.
            if (GuardianChallengeFollows() && timer > 1) {
                // The text stays while the Guardian's challenge is on its way.
                if (!panelKept) {
                    DrawLines(lines, screen);
                    DrawLines(lines, back);
                    panelKept = 1;
                }
                return;
            }
            if (FadeInPanel(*this, PanelRect(*this, state), lines)) {
                SaveSettingsAndProfiles();
                sequenceState = SequenceRetryQuestion;
                ShowResultButtons(ResultYesNo);
            }
            return;
        }
        case SequenceRetryQuestion:
            if (FadeInPanel(*this, PanelRect(*this, state), LevelEndLines(*this, state)))
                sequenceState = SequenceRetryShown;
            return;
        case SequenceBonusOffer:
            if (FadeInPanel(*this, PanelRect(*this, state), LevelEndLines(*this, state))) {
                sequenceState = SequenceBonusShown;
                ShowResultButtons(ResultBonus);
            }
            return;
        case SequenceToReward:
        case SequenceToFanfare: {
            // The stamp, counters and rank texts fade back to the bare board together. The last
            // step repeats this at full opacity on both surfaces: the screen for this frame, the
            // back image so that the next panels fade in over a background without old texts.
            if (timer <= 1) {
                FadeSaveUndersIn(*this, screen, Opacity(timer));
                return;
            }
            FadeSaveUndersIn(*this, screen, 255);
            FadeSaveUndersIn(*this, back, 255);
            timer = 0;
            if (state == SequenceToFanfare) {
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
            if (FadeInPanel(*this, PanelRect(*this, state), LevelEndLines(*this, state)))
                sequenceState = SequenceFanfarePause;
            return;
        case SequenceFanfarePause: {
            if (timer <= kFanfarePause) return;
            const PanelLines lines = NewRankLines(*this, false);
            DrawLines(lines, screen);
            DrawLines(lines, back);
            const Rect r = PanelBounds(kRankPanel, lines);
            AddDirtyRect(r.x, r.y, r.w, r.h);
            if (HelperImp* imp = GetHelperImp()) imp->PraisePromotion();
            timer = 0;
            fanfareStep = 0;
            fanfareTimer = 0;
            // No step equals -1, so the trumpets are drawn in the first frame of the next state.
            // panelKept at 0 says that the new mirror does not lie in the back image yet.
            trumpetsShown = -1;
            panelKept = 0;
            sequenceState = SequenceFanfareTrumpets;
            return;
        }
        case SequenceFanfareTrumpets: {
            // Picture 5 is the new rank's mirror and fades in over the old one, which lies in the
            // back image. Until it is fixed there, drawing it could cover the trumpets on the
            // screen, so they are redrawn in each frame; afterwards a redraw at a change of step
            // is enough.
            Surface* mirror = SurfaceOf(fanfareImages[5]);
            const bool blowing = fanfareStep % 2 == 0;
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
                    DrawTrumpets(*this, back, blowing);
                    panelKept = 1;
                }
                // The trumpets lie over the mirror.
                DrawTrumpets(*this, screen, blowing);
                AddPictureRect(*this, fanfareImages[1], kLeftTrumpetX, kLeftTrumpetY);
                AddPictureRect(*this, fanfareImages[3], kRightTrumpetX, kRightTrumpetY);
            }
            if (trumpetsShown != fanfareStep) {
                trumpetsShown = fanfareStep;
                DrawTrumpets(*this, screen, blowing);
                DrawTrumpets(*this, back, blowing);
                AddPictureRect(*this, fanfareImages[1], kLeftTrumpetX, kLeftTrumpetY);
                AddPictureRect(*this, fanfareImages[3], kRightTrumpetX, kRightTrumpetY);
            }
            // Two clocks have to finish: the 15 steps, about 2.8 seconds counted by fanfareTimer,
            // and the mirror's fade on transitionTimer. panelKept is set once the mirror lies in
            // the back image, and is cleared for its next use.
            if (fanfareStep >= 15 && panelKept) {
                PlayUiSound(*this, shortFadeSound);
                timer = 0;
                panelKept = 0;
                sequenceState = SequenceFanfareNextRank;
            }
            return;
        }
        case SequenceFanfareNextRank: {
            const Rect r = PanelRect(*this, state);
            if (FadeInPanel(*this, r, LevelEndLines(*this, state))) {
                AddDirtyRect(r.x, r.y, r.w, r.h);
                sequenceState = SequenceFanfareDone;
            }
            return;
        }
        case SequenceReward: {
            const Rect texts = PanelRect(*this, state);
            const PanelLines lines = LevelEndLines(*this, state);
            // The panel technique is written out here because the stamp fades in on the same
            // timer, which FadeInPanel would reset before the stamp is fixed. A level without
            // texts has a panel of width 0 and blends nothing over it.
            DrawLines(lines, screen);
            if (timer <= 1) {
                if (back && screen && texts.w > 0)
                    BlitWithOpacity(back, &texts, screen, texts.x, texts.y, Opacity(1 - timer));
                BlitWithOpacity(SurfaceOf(panelImage), nullptr, screen, kStampX, kStampY,
                                Opacity(timer));
                return;
            }
            DrawLines(lines, back);
            DrawPictureAt(panelImage, back, kStampX, kStampY);
            DrawPictureAt(panelImage, screen, kStampX, kStampY);
            // Comes after the old lines went into the back image, since GrantReward replaces them
            // on levels 2 and 6. Leaving the state right after keeps the reward from being given
            // twice.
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
    // Builds the fanfare's last picture in the back image directly, whatever step was running. The
    // texts are cleared first, as some may already lie there, then the new mirror, the resting
    // trumpets and the rank lines follow. fanfareSkipped makes the next render show the result.
    Surface* back = BackOf(*this);
    for (const Rect& r : TextAreas(*this)) RestoreArea(*this, back, r, 255);
    DrawPictureAt(fanfareImages[5].get(), back, kMirrorX, kMirrorY);
    DrawTrumpets(*this, back, false);
    DrawLines(NewRankLines(*this, true), back);
    DrawLines(NextRankLines(*this), back);
    PlayUiSound(*this, shortFadeSound);
    StopMusic();
    fanfareSkipped = 1;
    sequenceState = SequenceFanfareDone;
}

// The order matters: mirror 0 is dressed while the profile still holds the old score,
// StoreLevelAdvance then stores the new one, and mirror 5 is dressed from that. Once the profile
// has left this level, a further call returns at once.
void StoryLevelScreen::AdvanceProfile() {
    PlayerProfile* profile = CurrentProfile();
    if (!profile || !won || !PlayerIsOnThisLevel()) return;
    // The bonus button leads to another screen, so no fanfare art is loaded there even if the
    // player was promoted.
    const bool fanfare = promoted && sequenceState != SequenceBonusShown;
    AdvanceProfileLevel(*profile);
    if (fanfare) {
        LoadFanfareArt(*this);
        DressMirror(*this, 0);
    }
    // Orbs go back to the profile whether they still wait to be placed or lie on the board: 1
    // unplaced and 2 on cells store 3.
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

// Returns true when this screen has been deleted; the caller must not touch it after that. False
// means the screen lives on, perhaps with leaving set or in a new sequence state.
bool StoryLevelScreen::OnResultButton(int which) {
    // Everything the switch needs is read first: three of its ways delete this screen.
    Application* const application = app;
    const int levelNow = level, stageNow = stage, difficultyNow = difficulty;
    const int state = sequenceState;
    const std::optional<FreePlaySettings> freePlayCopy =
        freePlay ? std::optional<FreePlaySettings>(*freePlay) : std::nullopt;
    const bool stillOnLevel = won && PlayerIsOnThisLevel();
    const ResultRoute route = RouteResultButton({won != 0, levelNow, difficultyNow, promoted != 0,
                                                 state, which, won && ownLevel, stillOnLevel});
    if (route.action == ResultAction::kSkipFanfare) {
        SkipFanfare();
        return false;
    }
    // Comes before the switch: the ways that leave or delete the screen need the profile stored
    // first, and the fanfare needs the art that is loaded on the way.
    if (route.advance) AdvanceProfile();
    HelperImp* imp = GetHelperImp();
    const bool replaces = route.action == ResultAction::kBonusMaze ||
                          route.action == ResultAction::kCutscene ||
                          route.action == ResultAction::kRetry;
    // Without an application there is nowhere to put a new screen, so these actions fall back to
    // the leaving flag.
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
            // currentScreen is cleared first so that it does not point at a deleted screen while
            // the next one is built. After the delete the code works with the locals read at the
            // top, not with members, and the main menu stands in when no screen is made.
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
