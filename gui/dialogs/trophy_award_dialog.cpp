/*
 * Builds the whole award picture in the constructor and afterwards just waits for OK. It first
 * turns the fixed trophy table into entries with loaded pictures and screen places, then paints
 * the canvas in layers: the study strip, the frame pieces over it, the trophies already owned, and
 * the texts. The new trophy is left out of the canvas and handed to a StampImage widget instead.
 * That widget uses the picture held in entries, so the entries have to last as long as the dialog
 * is in use.
 */
#include "gui/dialogs/trophy_award_dialog.h"

#include "gui/surface_ops.h"
#include "gui/widgets/button.h"
#include "gui/widgets/stamp_image.h"
#include "platform/art/bitmap_font.h"
#include "platform/audio/sound_bank.h"
#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"
#include "shell/application.h"
#include "shell/frame_art.h"
#include "shell/profile/profile_store.h"

namespace {

constexpr int kOkId = 909;
constexpr int kStampId = 121020;

// The row's index is the trophy's number, the same one that indexes the profile's trophies and the
// entries array, so reordering rows would give trophies the wrong name and picture.
struct TrophyRow {
    const char* picture;
    int x, y;  // its place inside the study picture
    const char* title;
    const char* line1;
    const char* line2;
};

// The pictures are numbered along the shelf from left to right, not by trophy.
constexpr TrophyRow kTrophies[TrophyAwardDialog::kTrophyCount] = {
    {"data\\navscreen\\t1.bmp", 397, 47, "Wizards Certificate", "A trophy for gathering",
     "1000 components."},
    {"data\\navscreen\\t10.bmp", 754, 45, "Millionaires Medal", "A trophy for gathering",
     "over 500 bonus coins!"},
    {"data\\navscreen\\t9.bmp", 718, 40, "Shield Basher Trophy", "A trophy for destroying over",
     "1000 shields! "},
    {"data\\navscreen\\t2.bmp", 431, 33, "Silver Gatherer", "For gathering enough items",
     "to earn all the silver medals!"},
    {"data\\navscreen\\t3.bmp", 474, 26, "Bonus Round Champion",
     "A trophy for clearing all six bonus", "rounds from all the diamonds!"},
    {"data\\navscreen\\t7.bmp", 637, 16, "Quick Thinker", "For completing a whole difficulty",
     "level without a potion warning!"},
    {"data\\navscreen\\t8.bmp", 678, 24, "Golden Gatherer", "For gathering enough items",
     "to earn all the golden medals!"},
    {"data\\navscreen\\t4.bmp", 518, 9, "Brave Trophy", "A rich trophy for finishing",
     "the first difficulty level!"},
    {"data\\navscreen\\t6.bmp", 595, 21, "Heroic Trophy", "A great trophy for tackling",
     "with the second difficulty level!"},
    {"data\\navscreen\\t5.bmp", 562, 1, "Invincible Trophy", "An awesome trophy",
     "for completing the whole game!"},
};

// The study picture's columns 374..781 stand at screen x 199, its top at y 155.
constexpr int kStripX = 199, kStripY = 155, kStripW = 408, kStripH = 98;
// Subtracting (kStudyColumn - kStripX), which is 175, takes a study column to its screen x.
constexpr int kStudyColumn = 374;

// A missing font, surface or text skips the line.
void DrawCentred(const BitmapFont* font, Surface* target, int y, const char* text) {
    if (font && target && text) font->DrawCentered(target, y, text);
}

}  // namespace

TrophyAwardDialog::TrophyAwardDialog(Application* application, int x, int y, int trophy)
    : Dialog(4, 5, x, y, application->display, application->font, "A new TROPHY!!!",
             application->cursor, 130) {
    // Every entry is filled, owned or not, before the painting below picks from them.
    for (int i = 0; i < kTrophyCount; ++i) {
        auto entry = std::make_unique<TrophyAwardEntry>();
        const TrophyRow& row = kTrophies[i];
        entry->title = row.title;
        entry->line1 = row.line1;
        entry->line2 = row.line2;
        entry->picture.reset(Image::Load(row.picture));
        // For trophy 0, x 397 becomes 397 - 175 = 222 and y 47 becomes 47 + 155 = 202, the spot
        // where the strip shows that part of the shelf.
        entry->left = row.x - (kStudyColumn - kStripX);
        entry->top = row.y + kStripY;
        entries[i] = std::move(entry);
    }
    app = application;
    PlayDefaultSound(kFadeSound);
    // The number indexes entries further down, so it has to be in range from here on.
    if (trophy < 0 || trophy >= kTrophyCount) trophy = 0;  // the factory never passes one

    Surface* canvas = image->GetSurface();
    {
        std::unique_ptr<Image> study(Image::Load("data\\navscreen\\pview.bmp"));
        if (Surface* s = study->GetSurface()) {
            Rect from = MakeRect(kStudyColumn, 0, kStripW, kStripH);
            Rect to = MakeRect(kStripX, kStripY, 0, 0);
            if (canvas) BlitSurface(s, &from, canvas, &to);
        }
    }
    // The strip covers part of the frame's top-left: mend it with the frame's own pieces.
    if (Image* side = FrameArt::sides[3]; side && side->GetSurface() && canvas) {
        // An 8 x 48 piece laid over the strip's left edge, covering x 199..206 and y 198..245. It
        // has to follow the strip's blit, which would paint over it.
        Rect from = MakeRect(18, 0, 8, 48);
        Rect to = MakeRect(199, 198, 0, 0);
        BlitSurface(side->GetSurface(), &from, canvas, &to);
    }
    DrawImage(FrameArt::corners[0], canvas, 181, 121);
    if (canvas) {
        // The strip fills rows 155..252, so this two-row line covers its last row and the one
        // below.
        Rect line = MakeRect(kStripX, 252, kStripW, 2);
        FillRect(canvas, &line, 0);
    }

    // The trophies owned before this one; the new one fades in on its empty place.
    if (const PlayerProfile* p = CurrentProfile()) {
        for (int i = 0; i < kTrophyCount; ++i) {
            // The new trophy may already be marked in the profile. Without the first test it would
            // be painted into the canvas at once, and the stamp would have nothing to bring in.
            if (i != trophy && p->trophies[i])
                DrawImage(entries[i]->picture.get(), canvas, entries[i]->left, entries[i]->top);
        }
    }

    {
        // This font serves the one headline and is freed straight after it. If it does not load,
        // the headline is left out and the rest still appears.
        DataStream stream = OpenDataStream("data\\fonts\\score_font.png", true);
        if (BitmapFont* scoreFont = BitmapFont::Load(&stream)) {
            scoreFont->DrawFormatCentered(canvas, 260, "Congratulations!!!");
            scoreFont->Free();
        }
    }
    // The texts come from the same entry as the stamp's picture, so name, reason and image always
    // belong together.
    const TrophyAwardEntry& award = *entries[trophy];
    DrawCentred(font, canvas, 305, award.title);
    DrawCentred(GreyFont(), canvas, 340, award.line1);
    DrawCentred(GreyFont(), canvas, 355, award.line2);

    // The stamp gets a plain pointer at the place computed above; ownership stays with the entry.
    AddWidget(
        new StampImage(this, award.picture.get(), award.left, award.top, AnchorNone, kStampId));
    AddWidget(
        new Button(1, "OK!", 0, -20, this, AnchorCentreX | AnchorBottom, kOkId, false, nullptr));
    DrawCentred(GreyFont(), canvas, 437, "You can view trophies in your study.");
}

// This body runs before the base class's destructor, so the pictures are released while the Dialog
// part still exists.
TrophyAwardDialog::~TrophyAwardDialog() {
    // The stamp only borrows its picture and does not touch it again once the dialog goes.
    for (auto& entry : entries) entry.reset();
}

// Closing changes nothing in the profile; OK only plays the sound and asks for the close.
void TrophyAwardDialog::OnNotify(int code, int id) {
    if (code == NotifyClicked && id == kOkId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
    }
}
