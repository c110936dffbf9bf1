// The study view of the journey map: the profile's rank, statistics, portrait, the
// component shelf and the trophies, with the description panel under the pointer.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "gui/surface_ops.h"
#include "platform/art/half_size_image.h"
#include "platform/display/display.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "shell/rank_table.h"
#include "story/journey_map_screen.h"
#include "story/rank_portrait.h"

namespace {

constexpr int kStudyX = 9, kStudyY = 31, kStudyW = 782, kStudyH = 463;
constexpr int kDescriptionX = 423, kDescriptionY = 393;

// A null font draws nothing.
void Text(const BitmapFont* font, const std::string& text, int x, int y) {
    DrawText(font, text.c_str(), GetScreenSurface(), x, y);
}
// Centred on cx, measured in the application's font.
void Centred(const BitmapFont* measure, const BitmapFont* font, const std::string& text, int cx,
             int y) {
    Text(font, text, cx - TextWidth(measure, text.c_str()) / 2, y);
}

}  // namespace

// Counts finished levels from the position alone: a difficulty holds 6 stages of 7 levels, so 42.
// Difficulty 2, stage 3, level 4 gives 42 + 14 + 3 = 59; the completed game, at 3, 6, 8, gives 84
// + 35 + 7 = 126, which is 3 x 42.
int CompletedLevelCount(const PlayerProfile& p) {
    return 42 * (p.difficulty - 1) + 7 * (p.stage - 1) + (p.level - 1);
}

// AdvanceProfileLevel leaves the level at 8 only at the end of difficulty 3, so 8 marks the
// completed game. Null means no title, and ShowStudyView then draws no line for it.
const char* HonoraryTitle(const PlayerProfile& p) {
    if (p.difficulty == 2) return "The Brave";
    if (p.difficulty == 3) return p.level == 8 ? "The Invincible" : "The Heroic";
    return nullptr;
}

void JourneyMapScreen::BuildComponentTable() {
    FillComponentTable(components);
}

void JourneyMapScreen::ShowStudyView() {
    inStudyView = 1;
    if (!greyFont && app->font) greyFont.reset(app->font->CreateTinted(190, 190, 190));
    if (!goldFont && app->font) goldFont.reset(app->font->CreateTinted(244, 206, 131));
    Surface* screen = GetScreenSurface();
    DrawButton(0, false);
    studyDirty = 0;
    {
        std::unique_ptr<Image> study(Image::Load("data\\navscreen\\pview.bmp"));
        DrawImage(study.get(), screen, kStudyX, kStudyY);
    }
    DrawStageBanner();
    // Copied after the picture and banner but before any text, so that DrawComponentDescription
    // can erase an old description by putting this piece back.
    descriptionBackground = CopyArea(screen, kDescriptionX, kDescriptionY, 355, 81);

    const PlayerProfile& p = *CurrentProfile();
    const BitmapFont* font = app->font;
    std::string rankTitle;
    GetRankTitle(&rankTitle);
    Centred(font, greyFont.get(), rankTitle, 199, 272);
    // strnlen stops at the array's end, so a name that fills it without a terminating zero is
    // still read correctly.
    Centred(font, goldFont.get(), std::string(p.name, strnlen(p.name, sizeof p.name)), 199, 288);
    if (const char* honour = HonoraryTitle(p)) Centred(font, font, honour, 199, 305);

    std::string score, nextRank;
    FormatCurrentScore(&score);
    GetNextRankText(&nextRank);
    const int completed = CompletedLevelCount(p);
    const struct {
        int y;
        const char* label;
        std::string value;
    } stats[] = {
        {325, "Score:", score},
        {347, "Next Rank at:", nextRank},
        {369, "Magic Points:", std::to_string(p.magicPoints)},
        {391, "Longest Cluster:", std::to_string(p.longestCluster)},
        {413, "Spells Cast:", std::to_string(p.spellsCast)},
        {435, "Completed Levels:", std::to_string(completed)},
    };
    for (const auto& s : stats) {
        Text(font, s.label, 43, s.y);
        // Right-aligned on 350: a value 60 pixels wide starts at x 290.
        Text(font, s.value, 350 - TextWidth(font, s.value.c_str()), s.y);
    }
    DrawRankInsignia(204, 226, screen);
    DrawComponentShelf();
    DrawRankPortrait(GetRankIndex(), screen, 155, 69);
    shownHoverId = -1;
    DrawComponentDescription(-1);
    PresentRect(screen, 0, 0, 0, 0);
}

void JourneyMapScreen::ShowMapView() {
    greyFont.reset();
    goldFont.reset();
    inStudyView = 0;
    Surface* screen = GetScreenSurface();
    DrawImage(studyLabel.get(), screen, 525, 542);
    {
        std::unique_ptr<Image> map(Image::Load("data\\navscreen.bmp"));
        if (Surface* s = map->GetSurface()) {
            Rect from{int16_t(kStudyX), int16_t(kStudyY), uint16_t(kStudyW), uint16_t(kStudyH)};
            Rect to{int16_t(kStudyX), int16_t(kStudyY), 0, 0};
            BlitSurface(s, &from, screen, &to);
        }
    }
    DrawStageBanner();
    MarkLitDots();
    // The icon appears only on the profile's own difficulty, and not at level 8, where no level is
    // left to play. The background has to be saved before DrawIcon, or the copy would contain the
    // icon.
    if (chosenDifficulty == CurrentProfile()->difficulty && CurrentProfile()->level != 8) {
        SaveIconBackground();
        DrawIcon();
    }
    PresentRect(screen, 0, 0, 0, 0);
}

// Shifts the caller's x 7 pixels left when the component has a medal; below the silver count
// nothing is drawn and x stays.
void JourneyMapScreen::DrawGatherMedal(int index, int* x, int* y) {
    const int32_t count = CurrentProfile()->componentsGathered[index];
    if (count < kSilverMedalCount) return;
    *x -= 7;
    // Finds the last row that starts at or before index, which needs ascending row starts. With
    // starts 0, 4 and 9, index 6 would fall in row 1, column 2.
    int row = 0;
    while (row + 1 < kShelfRows && index >= kShelfRowStart[row + 1]) ++row;
    const int column = index - kShelfRowStart[row];
    const Image* medal = count >= kGoldMedalCount ? goldMedal.get() : silverMedal.get();
    DrawImage(medal, GetScreenSurface(), kMedalColumnX[column], kMedalRowY[row]);
    (void)y;
}

void JourneyMapScreen::DrawComponentShelf() {
    const PlayerProfile& p = *CurrentProfile();
    Surface* screen = GetScreenSurface();
    for (int i = 0; i < kComponentCount; ++i) {
        if (!ShelfItemVisible(i, p.stage, p.level, p.difficulty)) continue;
        std::unique_ptr<Image> half(
            ShrinkImageHalf(components[i].imagePath, components[i].alphaPath.c_str()));
        // Copies, because DrawGatherMedal shifts x and the table must keep its own position. The
        // medal call comes first for that shift, and where the two overlap the component covers
        // the medal.
        int x = components[i].shelfX, y = components[i].shelfY;
        DrawGatherMedal(i, &x, &y);
        DrawImage(half.get(), screen, x, y);
    }
    for (int i = 0; i < kTrophyCount; ++i)
        if (p.trophies[i] && trophies[i]) trophies[i]->Draw(screen);
}

// Components take precedence over trophies. The trophy loop runs to its end, so where two trophies
// overlap the later one answers; -1 means that nothing was hit.
int JourneyMapScreen::HoverSearch(int x, int y) const {
    const PlayerProfile& p = *CurrentProfile();
    const int item = ShelfItemAt(x, y, p.stage, p.level, p.difficulty);
    if (item >= 0) return item;
    int id = -1;
    for (const auto& trophy : trophies)
        if (trophy && trophy->Contains(x, y)) id = trophy->id;
    return id;
}

// Restores the saved background first, which wipes the previous text. Negative ids show the hint,
// ids below kComponentCount a component, the trophy range a trophy, and larger ids leave the panel
// blank. Presenting the result is left to the caller.
void JourneyMapScreen::DrawComponentDescription(int id) {
    Surface* screen = GetScreenSurface();
    DrawImage(descriptionBackground.get(), screen, kDescriptionX, kDescriptionY);
    const BitmapFont* font = app->font;
    const BitmapFont* grey = greyFont.get();
    if (id < 0) {
        Centred(font, font, "Hint:", 600, 402);
        Text(grey, "Move mouse over an image", 475, 420);
        Text(grey, "to read item description.", 475, 437);
    } else if (id < kComponentCount) {
        const ComponentInfo& c = components[id];
        Centred(font, font, c.name, 600, 398);
        Text(grey, c.line1, 475, 416);
        Text(grey, c.line2, 475, 430);
        Text(font, "Gathered: " + std::to_string(CurrentProfile()->componentsGathered[id]), 475,
             449);
        std::unique_ptr<Image> picture(Image::LoadWithAlpha(c.imagePath, c.alphaPath.c_str()));
        if (const Surface* s = picture->GetSurface())
            DrawImage(picture.get(), screen, 447 - s->w / 2, 436 - s->h / 2);
    } else if (id < kFirstTrophyHoverId + kTrophyCount) {
        // Trophy hover ids start at kFirstTrophyHoverId, so the difference is the array slot,
        // which has to hold a loaded trophy.
        const TrophyInfo& t = *trophies[id - kFirstTrophyHoverId];
        Centred(font, font, t.title, 600, 402);
        Centred(font, grey, t.line1, 600, 423);
        Centred(font, grey, t.line2, 600, 440);
    }
}
