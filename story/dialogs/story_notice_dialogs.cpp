/*
 * Paints the story's one-time notices: the tours of map and study, the congratulations on a
 * finished difficulty and the unlocking of free play. The shared base opens with a sound, offers
 * painting helpers and closes on OK, so a notice is little more than a constructor. Each
 * constructor paints its texts and pictures once, then adds the OK button last. Pictures are
 * loaded, drawn and freed on the spot, and no notice keeps one. The congratulations also read the
 * current profile and its rank at the moment they open.
 */
#include "story/dialogs/story_notice_dialogs.h"

#include <cstring>
#include <memory>
#include <string>

#include "gui/surface_ops.h"
#include "gui/widgets/button.h"
#include "platform/audio/sound_bank.h"
#include "platform/graphics/surface.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "shell/rank_table.h"

namespace {
// Shared by all the notices, which differ only in where they place the head.
constexpr const char* kHead = "data\\frame\\gig_head.bmp";
constexpr const char* kHeadAlpha = "data\\frame\\gig_head_a.bmp";
}  // namespace

// Takes the size as rows then columns, and hands both to Dialog in that order. The sound plays
// here, before the derived constructor paints anything.
StoryNoticeDialog::StoryNoticeDialog(Application* application, int rows, int columns, int x, int y,
                                     const char* title)
    : Dialog(rows, columns, x, y, application->display, application->font, title,
             application->cursor, -1) {
    app = application;
    PlayDefaultSound(kFadeSound);
}

// Every notice uses the same id, so the one OnNotify below serves them all.
void StoryNoticeDialog::AddOkButton() {
    AddWidget(
        new Button(1, "OK", -10, -13, this, AnchorRight | AnchorBottom, kOkId, false, nullptr));
}

// Draws straight into the dialog's own image, so it can only run once the Dialog base is
// constructed. The loaded picture is freed on return.
void StoryNoticeDialog::PaintPicture(const char* path, const char* alphaPath, int x, int y) {
    std::unique_ptr<Image> picture(Image::LoadWithAlpha(path, alphaPath));
    DrawImage(picture.get(), image->GetSurface(), x, y);
}

// Uses plain pixel positions on the dialog's image, unlike DrawTextLine, which takes a line number
// or, with TextPixelOffset, a pixel offset.
void StoryNoticeDialog::PaintText(const char* text, int x, int y) {
    DrawText(font, text, image->GetSurface(), x, y);
}

// Closing is only requested here through closeRequest; the dialog does not delete itself. Other
// codes and ids are ignored.
void StoryNoticeDialog::OnNotify(int code, int id) {
    if (code == NotifyClicked && id == kOkId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
    }
}

// Placed by pixel, because the texts wrap around the head and the two button pictures; moving one
// of them means checking its neighbours.
WelcomeTourDialog::WelcomeTourDialog(Application* application, int x, int y)
    : StoryNoticeDialog(application, 5, 7, x, y, "Let the magic begin!") {
    PaintPicture(kHead, kHeadAlpha, 187, 144);
    DrawTextLine(2, TextCentred, "Welcome Master !!", -35, DialogFont::kGold);
    PaintText("Just a quick tour!", 278, 194);
    PaintText("Anytime while here, press the Play button", 189, 241);
    PaintText("to start the game from the last saved level.", 184, 257);
    PaintPicture("data\\frame\\nav_play.bmp", "data\\frame\\nav_play_a.bmp", 357, 285);
    PaintText("From here, you can also enter your", 226, 355);
    PaintText("study and see your profile.", 275, 372);
    PaintPicture("data\\frame\\nav_study.bmp", "data\\frame\\nav_study_a.bmp", 360, 402);
    AddOkButton();
}

StudyTourDialog::StudyTourDialog(Application* application, int x, int y)
    : StoryNoticeDialog(application, 5, 6, x, y, "Welcome to your study, Master!.") {
    {
        // The block frees the head as soon as it is drawn, so DrawAnchoredImage must be finished
        // with the pointer when it returns. The other notices' blocks rely on the same.
        std::unique_ptr<Image> head(Image::LoadWithAlpha(kHead, kHeadAlpha));
        DrawAnchoredImage(head.get(), -20, -5, AnchorUpper | AnchorRight);
    }
    DrawTextLine(2, TextCentred, "Welcome to your study, Master !!", -35, DialogFont::kGold);
    DrawTextLine(5, TextLeft, "Here you can see details about your profile,", 10);
    DrawTextLine(6, TextLeft, "including your current rank as well as some", 10);
    DrawTextLine(7, TextLeft, "statistics on how well you play.", 10);
    DrawTextLine(10, TextLeft, "On the shelves to the right you can view all", 10);
    DrawTextLine(11, TextLeft, "the components you discovered and gathered", 10);
    DrawTextLine(12, TextLeft, "throughout our journey.", 10);
    // These two lines use pixel offsets, 15 apart, instead of line numbers.
    DrawTextLine(294, TextLeft | TextPixelOffset, "I hope you find", 40);
    DrawTextLine(309, TextLeft | TextPixelOffset, "it interesting!", 40);
    AddOkButton();
}

namespace {

// The words that differ between the three congratulations; the layout is common to all. A null
// entry ends closing early, while lines must hold all three strings.
struct DoneTexts {
    const char* title;
    const char* lines[3];
    const char* honour;
    const char* closing[5];
};

// Indexed by DifficultyDoneDialog::Which, so the order has to stay kFirst, kSecond, kAll.
constexpr DoneTexts kDone[3] = {
    {"You have saved the kingdom!",
     {"You have saved the kingdom, and king Richard has",
      "awarded you with a noble title. From now on you", "will be known as:"},
     "The Brave",
     {"You have reached the second difficulty level. You",
      "can experience the game-play again but now even",
      "more challenging. Additionally a mysterious new",
      "artifact known as the Power Star will enhance the", "experience!"}},
    {"You have saved the kingdom once again!",
     {"You have saved the kingdom again, and the high ",
      "the high council of Oleghard has awarded you with",
      "a proud title. From now on you will be known as:"},
     "The Heroic",
     {"You have reached the third difficulty level. You",
      "can experience the game-play again but now even",
      "more challenging Additionally a mysterious new",
      "artifact known as the Ice Tower will enhance the", "experience!"}},
    {"You have completed all difficulty levels !",
     {"You have saved the kingdom once again, and the",
      "Pixies themselves have awarded you with an awesome",
      "title. From now on you will be known as:"},
     "The Invincible ",
     {"You have completed all levels in Quillora.",
      "Thanks for playing. We hope it was fun. You have",
      "unlocked all free-play options, so you can play on",
      "any of the stages you visited during your journey.", nullptr}},
};

// The ice tower cut to the board tile's shape: the template's black is see-through, its
// magenta then becomes the tower's colour key.
std::unique_ptr<Image> CutIceTower() {
    // The caller owns the returned tower; the template is freed here. If the template has no
    // surface, the tower keeps its full outline and still gets the colour key. If the tower itself
    // has none, it is returned untouched.
    std::unique_ptr<Image> tower(Image::Load("data\\ice_tower\\0.bmp"));
    std::unique_ptr<Image> tile(Image::LoadKeyed("data\\tiles\\tile_template.png", 0));
    if (Surface* t = tower->GetSurface()) {
        if (Surface* shape = tile->GetSurface()) BlitSurface(shape, nullptr, t, nullptr);
        SetColorKey(t, true, 0xff00ff);
    }
    return tower;
}

}  // namespace

// The value of which picks the title before the body runs and is not range-checked, so it must be
// one of the three enum values.
DifficultyDoneDialog::DifficultyDoneDialog(Application* application, int x, int y, Which which)
    : StoryNoticeDialog(application, 7, 7, x, y, kDone[which].title) {
    const DoneTexts& t = kDone[which];
    {
        std::unique_ptr<Image> head(Image::LoadWithAlpha(kHead, kHeadAlpha));
        DrawAnchoredImage(head.get(), -80, 5, AnchorUpper | AnchorRight);
    }
    DrawTextLine(2, TextCentred, "Congratulations Master !!", -35, DialogFont::kGold);
    for (int i = 0; i < 3; ++i) DrawTextLine(5 + i, TextLeft, t.lines[i], 12);
    // The rank comes from GetRankTitle, separately from the honorary title in the table, and is
    // drawn two lines above it.
    std::string rank;
    GetRankTitle(&rank);
    DrawTextLine(9, TextCentred, rank.c_str(), 0, DialogFont::kGrey);
    if (const PlayerProfile* p = CurrentProfile()) {
        // The name is painted as text, never used as a format.
        const std::string name(p->name, strnlen(p->name, sizeof p->name));
        DrawTextLine(10, TextCentred, name.c_str(), 0, DialogFont::kGold);
    }
    DrawTextLine(11, TextCentred, t.honour, 0);
    for (int i = 0; i < 5 && t.closing[i]; ++i) DrawTextLine(15 + i, TextLeft, t.closing[i], 12);
    {
        // One loaded image serves both sides, inset 80 from the left and 80 from the right.
        std::unique_ptr<Image> scroll(
            Image::LoadWithAlpha("data\\navscreen\\zwis.bmp", "data\\navscreen\\zwis_a.bmp"));
        DrawAnchoredImage(scroll.get(), 80, -90, AnchorLowMiddle | AnchorIndent);
        DrawAnchoredImage(scroll.get(), -80, -90, AnchorLowMiddle | AnchorRight);
    }
    // The picture shows the artifact named in the closing text: the Power Star or the Ice Tower.
    // kAll announces none, so nothing is drawn.
    if (which == kFirst) {
        std::unique_ptr<Image> star(Image::LoadWithAlpha("data\\powstar_anim\\magicstar0000.bmp",
                                                         "data\\powstar_anim\\magicstar000_a.bmp"));
        DrawAnchoredImage(star.get(), 0, -30, AnchorCentreX | AnchorBottom);
    } else if (which == kSecond) {
        std::unique_ptr<Image> tower = CutIceTower();
        DrawAnchoredImage(tower.get(), 0, -30, AnchorCentreX | AnchorBottom);
    }
    AddOkButton();
}

FreePlayUnlockedDialog::FreePlayUnlockedDialog(Application* application, int x, int y)
    : StoryNoticeDialog(application, 5, 7, x, y, "First Free-Play mode unlocked!") {
    {
        std::unique_ptr<Image> head(Image::LoadWithAlpha(kHead, kHeadAlpha));
        DrawAnchoredImage(head.get(), -50, 5, AnchorUpper | AnchorRight);
    }
    DrawTextLine(2, TextCentred, "You have completed the first stage!!", -35, DialogFont::kGold);
    DrawTextLine(5, TextLeft, "Completed stages are indicated by a flag flying", 12);
    DrawTextLine(6, TextLeft, "over the last level in a stage as shown on the ", 12);
    DrawTextLine(7, TextLeft, "picture below.", 12);
    {
        std::unique_ptr<Image> flag(Image::LoadWithAlpha("data\\navscreen\\freeplay.bmp",
                                                         "data\\navscreen\\freeplay_a.bmp"));
        DrawAnchoredImage(flag.get(), 0, 2, AnchorCentreX | AnchorLowMiddle);
    }
    DrawTextLine(13, TextLeft, "You can click on the flag to setup a free-play level", 12);
    DrawTextLine(14, TextLeft, "in that stage setting.", 12);
    AddOkButton();
}
