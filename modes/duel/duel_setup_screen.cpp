/*
 * Lets the user choose the settings of a duel and starts it. The constructor copies the settings
 * from the current profile, repairs them, paints what stays fixed and saves the background under
 * what changes. Input then alters the fields and sets dirty flags; Render redraws the flagged
 * areas over their saved backgrounds, and Present sends those areas to the display and clears the
 * flags. Leaving builds the next screen and deletes this one, whose destructor writes the settings
 * back to the profile.
 */
#include "modes/duel/duel_setup_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/dialogs/duel_intro_dialog.h"
#include "gui/dialogs/duel_rules_dialog.h"
#include "gui/dialogs/duel_statistics_dialog.h"
#include "gui/dialogs/duo_cursor_info_dialog.h"
#include "gui/frame_painting.h"
#include "gui/surface_ops.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/host/random.h"
#include "platform/input/dual_mouse.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/frame_art.h"
#include "shell/profile/profile_store.h"

namespace {

// Each area is used twice, as the background a draw method restores and as the rectangle Present
// sends, so what is drawn in it has to stay inside it to be shown.
constexpr int kBottomX = 405, kBottomY = 520, kBottomW = 378, kBottomH = 70;
constexpr int kPanelX = 54, kPanelY = 145, kPanelW = 305, kPanelH = 430;
constexpr int kPlayersH = 120;
constexpr int kMagicY = 287, kMagicH = 23;
constexpr int kRowY = 340, kRowH = 31, kRowStep = 35;
// The totals are written at y 550: their area starts there, so no old digit tops remain.
constexpr int kTotalsY = 550, kTotalsH = 27;
constexpr int kSliderX = 427, kSliderY = 362, kSliderW = 333, kSliderH = 70;
constexpr int kLearnX = 440, kLearnY = 147, kLearnW = 303, kLearnH = 50;
constexpr int kRandX = 423, kRandY = 439, kRandW = 341, kRandH = 58;
constexpr int kDuoBoxX = 509, kDuoBoxY = 69;
constexpr int kSixthBoxX = 447, kSixthBoxY = 326;
// The knob stands at 490 + 42 * speed, so speed 2 puts it at x 574.
constexpr int kKnobX = 490, kKnobStep = 42, kKnobY = 400;
constexpr int kMinCount = 5, kMaxCount = 300, kMaxMagic = 600, kSixthCount = 20;

// Open on all four sides, on the process-wide pointer.
bool Inside(int left, int top, int right, int bottom) {
    return left < mouseX && mouseX < right && top < mouseY && mouseY < bottom;
}

void PutBack(const Image* saved, int x, int y) {
    DrawImage(saved, GetScreenSurface(), x, y);
}

// The part (x, y, w, h) of a copy that was taken at (fromX, fromY), put back in its place.
void PutBackPart(const Image* saved, int fromX, int fromY, int x, int y, int w, int h) {
    if (!saved || !saved->GetSurface()) return;
    // The copy has its own origin: component row 0 at screen y 340 starts at y 340 - 145 = 195 in
    // the panel copy.
    Rect part = MakeRect(x - fromX, y - fromY, w, h);
    Rect at = MakeRect(x, y, 0, 0);
    BlitSurface(saved->GetSurface(), &part, GetScreenSurface(), &at);
}

void DrawCenteredOn(const BitmapFont* font, const char* text, int centreX, int y) {
    if (font) font->DrawText(text, GetScreenSurface(), centreX - font->TextWidth(text) / 2, y);
}

void DrawNumberOn(const BitmapFont* font, int value, int centreX, int y) {
    // Sixteen characters hold any 32-bit number with its sign and the closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    DrawCenteredOn(font, text, centreX, y);
}

// channel x num / den for every pixel of the 32-bit surface in [x0, x1] x [y0, y1].
void ScaleChannels(Surface* s, int x0, int y0, int x1, int y1, int num, int den) {
    // Both ends are included and nothing is clipped, so the caller must keep the range on the
    // surface. The fourth byte of a pixel is left alone, and num may not exceed den or a bright
    // channel would wrap.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            uint8_t* p = s->pixels + y * s->pitch + x * 4;
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] * num / den);
        }
    }
}

// One pixel of a sign: its place in the knob picture and its colour.
struct SignPixel {
    int x, y, r, g, b;
};
constexpr SignPixel kMinusSign[] = {
    {17, 16, 220, 220, 219}, {18, 16, 221, 221, 222}, {19, 16, 220, 219, 221},
    {20, 16, 194, 193, 197}, {17, 17, 251, 251, 251}, {18, 17, 252, 252, 252},
    {19, 17, 252, 252, 252}, {20, 17, 237, 237, 237},
};
constexpr SignPixel kPlusSign[] = {
    {18, 14, 208, 208, 205}, {19, 14, 206, 204, 207}, {18, 15, 222, 222, 222},
    {19, 15, 221, 222, 222}, {16, 16, 192, 192, 189}, {17, 16, 199, 198, 197},
    {18, 16, 244, 244, 244}, {19, 16, 244, 244, 244}, {20, 16, 189, 187, 191},
    {21, 16, 164, 163, 167}, {16, 17, 231, 231, 230}, {17, 17, 238, 238, 238},
    {18, 17, 252, 252, 252}, {19, 17, 251, 251, 251}, {20, 17, 233, 233, 233},
    {21, 17, 214, 214, 214}, {18, 18, 218, 218, 218}, {19, 18, 216, 216, 216},
    {18, 19, 220, 220, 220}, {19, 19, 217, 217, 217},
};

// The signs reach x 21 and y 19: a missing or smaller picture gets none.
template <size_t N>
void PaintSign(Image* knob, const SignPixel (&sign)[N]) {
    Surface* s = knob ? knob->GetSurface() : nullptr;
    if (!s || s->w < 22 || s->h < 20 || !s->format || s->format->bitsPerPixel != 32) return;
    for (const SignPixel& p : sign) PutSurfacePixel(s, MakeOpaqueColor(p.r, p.g, p.b), p.x, p.y);
}

// Row -1 is the magic line and rows 0 to 5 are the components, so row 2 gives 338 + 70 = 408.
int KnobTop(int row) {
    return row < 0 ? 280 : 338 + kRowStep * row;
}

}  // namespace

// The index of the last component that may be chosen. No profile gives the first five, difficulty
// 2 or more gives all, and otherwise the stage decides, with one more from level 4 on: stage 3 at
// level 5 gives 16 + 1 = 17.
int DuelSetupScreen::UnlockedLast(const PlayerProfile* profile) {
    if (!profile) return 4;
    if (profile->difficulty >= 2) return kDuelComponentCount - 1;
    static constexpr int kStageLast[6] = {4, 10, 16, 23, 30, 37};
    // Keeps the table index within its six entries for a stage of 0 or above 6.
    const int stage = std::clamp<int>(profile->stage, 1, 6);
    return kStageLast[stage - 1] + (profile->level >= 4 ? 1 : 0);
}

// The limits lie about midway between neighbouring knob positions, so the knob jumps to the
// nearest step. An x beyond either end gives the end speed, which lets a drag run past the groove.
int DuelSetupScreen::SpeedAtX(int x) {
    if (x < 521) return 0;
    if (x < 567) return 1;
    if (x < 613) return 2;
    if (x < 656) return 3;
    return 4;
}

const char* DuelSetupScreen::SpeedCaption(int speed) {
    switch (speed) {
        case 1:
            return "Computer Move Speed: Slow";
        case 2:
            return "Computer Move Speed: Normal";
        case 3:
            return "Computer Move Speed: Fast";
        case 4:
            return "Computer Move Speed: Fastest";
        // A speed outside 0 to 4 reads as the slowest, matching DrawSlider, which puts the knob at
        // step 0 for it.
        default:
            return "Computer Move Speed: Slowest";
    }
}

// Walks round the ring 0 to unlockedLast in the direction of step until it meets a component that
// no active row shows. With unlockedLast 6 and rows showing 0 to 4, a step of -1 from 0 gives 6
// and a step of 1 from 4 gives 5.
int DuelSetupScreen::WalkFree(int current, int step) const {
    const int rows = RowsOn();
    const int span = unlockedLast + 1;
    int index = current;
    // Bounded, so that a start outside the range cannot loop for ever.
    for (int n = 0; n < span; ++n) {
        // The remainder of a negative number is negative in C++: -1 % 7 is -1, and adding 7 before
        // the second remainder makes it 6.
        index = ((index + step) % span + span) % span;
        // Back at the start, every other component is taken, so the row keeps its own.
        if (index == current) return current;
        bool shown = false;
        for (int r = 0; r < rows; ++r) shown = shown || rowComponents[r] == index;
        if (!shown) return index;
    }
    return current;
}

// Gives each active row a component that is unlocked and differs from the earlier rows. Stored
// settings may not fit what is unlocked now. With unlockedLast 10, rows 3, 3, 40, 5, 6 become 3,
// 0, 1, 5, 6: the second 3 takes the lowest free index and the 40 takes the next.
void DuelSetupScreen::RepairRows() {
    // Five components leave no sixth row; a row already off keeps its stored index.
    if (unlockedLast <= 4 && (whiteCounts[5] != 0 || blackCounts[5] != 0))
        whiteCounts[5] = blackCounts[5] = rowComponents[5] = 0;
    // Counted after the reset above, which may just have turned the sixth row off.
    const int rows = RowsOn();
    auto inRange = [this](int c) { return c >= 0 && c <= unlockedLast; };
    for (int i = 0; i < rows; ++i) {
        bool bad = !inRange(rowComponents[i]);
        for (int j = 0; j < i && !bad; ++j) bad = rowComponents[j] == rowComponents[i];
        if (!bad) continue;
        // The lowest index that no earlier row and no later row in range shows.
        for (int c = 0; c <= unlockedLast; ++c) {
            bool taken = false;
            for (int j = 0; j < rows && !taken; ++j)
                taken = j != i && (j < i || inRange(rowComponents[j])) && rowComponents[j] == c;
            if (!taken) {
                rowComponents[i] = c;
                break;
            }
        }
    }
}

// The order matters: settings first, then the unlocked range and the repair that depends on it,
// then fonts and pictures, then the fixed painting that saves the backgrounds, and last the draw
// methods that restore from them.
DuelSetupScreen::DuelSetupScreen(Application* application) : Screen(application) {
    const PlayerProfile* profile = CurrentProfile();
    // Remembered for the destructor, so that the default settings used without a profile are not
    // written into one that becomes current later.
    haveProfile_ = profile != nullptr;
    twoMice_ = DualMouse::IsInstalled();
    DuelSettings s;
    if (profile) {
        s = profile->duelSettings;
    } else {
        FillNewDuelSettings(&s);
    }
    std::copy(s.whiteCounts, s.whiteCounts + 6, whiteCounts);
    std::copy(s.blackCounts, s.blackCounts + 6, blackCounts);
    std::copy(s.rowComponents, s.rowComponents + 6, rowComponents);
    computerSpeed = s.computerSpeed;
    // The box shows off without a second mouse, even if the profile asks for it; the destructor
    // then leaves the stored wish untouched.
    duoCursor = s.duoCursor && twoMice_ ? 1 : 0;
    whiteIsComputer = s.whiteIsComputer;
    blackIsComputer = s.blackIsComputer;
    whiteAiLevel = s.whiteAiLevel;
    blackAiLevel = s.blackAiLevel;
    whiteMagic = s.whiteMagic;
    blackMagic = s.blackMagic;
    // RepairRows, WalkFree and PrepareComponents all take their range from this, so it has to be
    // set before them.
    unlockedLast = UnlockedLast(profile);
    RepairRows();

    // PaintStaticScreen writes its labels with the grey font, so the tinted fonts come first.
    if (app->font) {
        greyFont.reset(app->font->CreateTinted(190, 190, 190));
        blackFont.reset(app->font->CreateTinted(0, 0, 0));
    }
    PrepareComponents();
    humanIcon.reset(Image::LoadWithAlpha("data\\duel\\ic_hum.bmp", "data\\duel\\ic_hum_a.bmp"));
    computerIcon.reset(
        Image::LoadWithAlpha("data\\duel\\ic_comp.bmp", "data\\duel\\ic_comp_a.bmp"));
    // Must precede the draw calls below, because it fills the background copies and button
    // pictures they use.
    PaintStaticScreen();

    DrawBottomButtons();
    DrawPlayers();
    DrawMagic();
    for (int i = 0; i < 6; ++i) DrawRow(i);
    DrawTotals();
    DrawLearnMore();
    DrawRandStats();
    DrawSlider();

    // The first frame is presented whole by the fade.
    bottomDirty = playersDirty = magicDirty = totalsDirty = sliderDirty = 0;
    learnMoreDirty = randStatsDirty = duoCursorDirty = 0;
    std::fill(rowDirty, rowDirty + 6, 0);

    PlayMusic("data\\music\\duel_setup_loop.ogg", 0);
    app->FadeScreen(false, 500);
    // Starts the cursor trail at the present position, so the first Present does not cover a
    // stretch from some other point.
    lastCursorX = mouseX;
    lastCursorY = mouseY;

    // Bit 0 records that the welcome was shown. It is set as soon as the dialog is made, so a
    // profile sees it once however the dialog is closed.
    if (PlayerProfile* p = CurrentProfile(); p && !(p->duelWelcomeShown & 1)) {
        modalDialog = new DuelIntroDialog(app, -1, -1);
        p->duelWelcomeShown |= 1;
    }
}

// Runs after the next screen has been built, since both ways out delete this object last. That
// screen's constructor therefore still finds the old settings in the profile.
DuelSetupScreen::~DuelSetupScreen() {
    if (haveProfile_) {
        // The profile is looked up again instead of keeping a pointer from the constructor, as it
        // may have changed or gone meanwhile.
        if (PlayerProfile* p = CurrentProfile()) {
            DuelSettings& s = p->duelSettings;
            std::copy(whiteCounts, whiteCounts + 6, s.whiteCounts);
            std::copy(blackCounts, blackCounts + 6, s.blackCounts);
            std::copy(rowComponents, rowComponents + 6, s.rowComponents);
            s.computerSpeed = computerSpeed;
            // Without a second mouse the box could not be used: the wish stays as stored.
            if (twoMice_) s.duoCursor = duoCursor;
            s.whiteIsComputer = whiteIsComputer;
            s.blackIsComputer = blackIsComputer;
            s.whiteAiLevel = whiteAiLevel;
            s.blackAiLevel = blackAiLevel;
            s.whiteMagic = whiteMagic;
            s.blackMagic = blackMagic;
        }
    }
}

// Fills the file paths of every component but loads pictures just for the unlocked ones, scaled to
// 65 percent. An entry whose loading or scaling is given up keeps no picture, and DrawRow tests
// for that.
void DuelSetupScreen::PrepareComponents() {
    for (int i = 0; i < kDuelComponentCount; ++i) {
        ComponentEntry& e = components[i];
        e.picturePath = kDuelComponentFiles[i].picture;
        e.alphaPath = kDuelComponentFiles[i].alpha;
        if (i > unlockedLast) continue;
        std::unique_ptr<Image> loaded(Image::LoadWithAlpha(e.picturePath, e.alphaPath));
        Surface* from = loaded->GetSurface();
        if (!from || from->format->bitsPerPixel != 32) continue;
        // One transparent column more on the right, so that the scaled edge fades out.
        std::unique_ptr<Image> wider(Image::CreateBlank(from->w + 1, from->h, true));
        Surface* into = wider->GetSurface();
        if (!into) continue;
        // A picture without its alpha file is opaque.
        const uint32_t opaque = from->format->aMask ? 0 : 0xff000000u;
        for (int y = 0; y < from->h; ++y) {
            for (int x = 0; x < from->w; ++x)
                PutSurfacePixel(into, GetSurfacePixel(from, x, y) | opaque, x, y);
        }
        Surface* scaled = ScaleSurface(into, 0.65, 0.65);
        if (!scaled) continue;
        e.picture.reset(Image::Wrap(scaled));
        // Offsets from the centre of the picture to its top left corner: a width of 41 gives -20,
        // so DrawRow, centring on x 207, starts at 187.
        e.drawOffsetX = -scaled->w / 2;
        e.drawOffsetY = -scaled->h / 2;
    }
}

// Paints from back to front. Each background copy is taken after the fixed art of its area and
// before its changing parts: taken too early it would wipe labels when restored, taken too late it
// would bring back old numbers or buttons.
void DuelSetupScreen::PaintStaticScreen() {
    Surface* screen = GetScreenSurface();
    // The loops below write pixels directly up to x 799 and y 599, so a smaller screen has to be
    // refused here.
    if (!screen || screen->w < 800 || screen->h < 600) return;
    {
        std::unique_ptr<Image> back(Image::Load("data\\duel\\setup_back.bmp"));
        if (Surface* b = back->GetSurface(); b && b->w > 0 && b->h > 0) {
            for (int y = 0; y < 600; y += b->h)
                for (int x = 0; x < 800; x += b->w) DrawSurface(b, screen, x, y);
        }
    }
    {
        std::unique_ptr<Image> border(Image::Load("data\\cutscenes\\border_dn.bmp"));
        if (Surface* b = border->GetSurface()) {
            // Just the left half of the bottom border is copied; the loop below mirrors it to the
            // right half and to the top. Pixel (10, 570) also goes to (789, 570), (10, 29) and
            // (789, 29).
            Rect part = MakeRect(0, 0, 400, 34);
            Rect at = MakeRect(0, 566, 0, 0);
            BlitSurface(b, &part, screen, &at);
        }
        for (int r = 566; r < 600; ++r) {
            for (int x = 0; x < 400; ++x) {
                const uint32_t p = GetSurfacePixel(screen, x, r);
                PutSurfacePixel(screen, p, 799 - x, r);
                PutSurfacePixel(screen, p, x, 599 - r);
                PutSurfacePixel(screen, p, 799 - x, 599 - r);
            }
        }
    }
    // Shades the backdrop between the borders from dark at the top to light at the bottom. The
    // factor f runs from 6400 / 316 = 20 at row 34 to 74368 / 316 = 235 at row 565, each out of
    // 255.
    for (int k = 0; k <= 565 - 34; ++k) {
        const int f = (6400 + 128 * k) / 316;
        uint8_t* row = screen->pixels + (34 + k) * screen->pitch;
        for (int x = 0; x < 800; ++x) {
            // One random value serves all three channels, so the grain changes brightness and not
            // hue. Subtracting it can go below zero on dark pixels, hence the clamp.
            const int n = Random() % 12;
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = uint8_t(std::clamp(row[x * 4 + c] * f / 255 - n, 0, 255));
        }
    }
    // A shadow above the bottom border: row 565 keeps 3/10 of its brightness, and each row higher
    // keeps a tenth more, up to 9/10 at row 559.
    for (int i = 0; i < 7; ++i) ScaleChannels(screen, 0, 565 - i, 799, 565 - i, 3 + i, 10);
    {
        std::unique_ptr<Image> scroll(Image::Load("data\\duel\\setup_scroll.bmp"));
        DrawImage(scroll.get(), screen, 53, 9);
    }

    // The frame is drawn in two passes, so that the tinting between them colours its back and
    // leaves its border as it is.
    DrawFrame(screen, 4, 7, -10, 35, app->font, "Player Settings", 10, FrameBackOnly);
    for (int y = 106; y <= 580; ++y) {
        uint8_t* row = screen->pixels + y * screen->pitch;
        for (int x = 33; x <= 379; ++x) {
            // The dividing line between White's light half and Black's dark half is picked anew
            // for each pixel, from 205 to 209, which gives it a ragged edge.
            const int edge = 205 + Random() % 5;
            for (int c = 0; c < 3; ++c) {
                uint8_t& v = row[x * 4 + c];
                // Neither branch can overflow a byte: on the light side 255 becomes 239 + 16 = 255
                // and 0 becomes 16, while the dark side just scales down.
                v = x >= edge ? uint8_t(v * 7 / 8) : uint8_t(v * 15 / 16 + 16);
            }
        }
    }
    DrawFrame(screen, 4, 7, -10, 35, app->font, "Player Settings", 10, FrameBorderOnly);
    DrawFrame(screen, 4, 2, 375, -30, app->font, "DuoCursor^", 80, FrameWhole);
    DrawFrame(screen, 4, 2, 375, 230, app->font, "Other Options", 25, FrameWhole);
    {
        std::unique_ptr<Image> logo(Image::Load("data\\duel\\dc_logo.bmp"));
        DrawImage(logo.get(), screen, 441, 61);
        std::unique_ptr<Image> text(Image::Load("data\\duel\\dc_text.bmp"));
        DrawImage(text.get(), screen, 449, 207);
    }

    // Darkens three strips to a third before the frame sides are drawn beside them. The middle
    // strip starts 30 rows higher because the play button sits higher than its neighbours.
    ScaleChannels(screen, 555, 549, 622, 599, 1, 3);
    ScaleChannels(screen, 439, 579, 506, 599, 1, 3);
    ScaleChannels(screen, 671, 579, 738, 599, 1, 3);
    for (int x : {544, 428, 660}) DrawImage(FrameArt::sides[3], screen, x, x == 544 ? 545 : 575);
    for (int x : {612, 496, 728}) DrawImage(FrameArt::sides[1], screen, x, x == 612 ? 545 : 575);

    // Taken before any button is drawn, so restoring it also removes a button's pressed position.
    bottomBackground = CopyArea(screen, kBottomX, kBottomY, kBottomW, kBottomH);
    // Paints the caption into the button picture once, so that DrawBottomButtons can move both as
    // one image.
    auto makeButton = [](const char* caption, const char* captionAlpha, int x, int y) {
        std::unique_ptr<Image> button(Image::LoadWithAlpha("data\\navscreen\\but_main_map.bmp",
                                                           "data\\navscreen\\but_alpha.bmp"));
        std::unique_ptr<Image> text(Image::LoadWithAlpha(caption, captionAlpha));
        DrawImage(text.get(), button->GetSurface(), x, y);
        return button;
    };
    rulesButton = makeButton("data\\duel\\rules.bmp", nullptr, 35, 8);
    playButton = makeButton("data\\duel\\play.bmp", nullptr, 36, 7);
    menuButton = makeButton("data\\navscreen\\but_menu.bmp", nullptr, 38, 8);

    {
        std::unique_ptr<Image> white(
            Image::LoadWithAlpha("data\\duel\\white.bmp", "data\\duel\\white_a.bmp"));
        DrawImage(white.get(), screen, 90, 118);
        std::unique_ptr<Image> black(
            Image::LoadWithAlpha("data\\duel\\black.bmp", "data\\duel\\black_a.bmp"));
        DrawImage(black.get(), screen, 256, 118);
    }
    const BitmapFont* grey = greyFont.get();
    DrawText(grey, "vs.", screen, 197, 122);
    DrawText(grey, "Computer Intelligence:", screen, 93, 190);
    DrawText(grey, "Initial Magic Points:", screen, 110, 260);
    DrawText(grey, "Components to collect:", screen, 93, 317);
    DrawText(grey, "- total -", screen, 171, 550);

    auto box = [screen](int x, int y, int w, int h, uint32_t colour) {
        Rect r = MakeRect(x, y, w, h);
        FillRect(screen, &r, colour);
    };
    const uint32_t black = MakeOpaqueColor(0, 0, 0);
    // The fields of White at x 84 and of Black at x 254: one for magic and six for the component
    // counts, each with a black line above and below.
    for (int x : {84, 254}) {
        box(x, 286, 78, 23, MakeOpaqueColor(16, 50, 128));
        box(x, 286, 78, 1, black);
        box(x, 308, 78, 1, black);
        for (int i = 0; i < 6; ++i) {
            const int y0 = 345 + kRowStep * i;
            box(x, y0 + 1, 78, 19, MakeOpaqueColor(48, 32, 16));
            box(x, y0, 78, 1, black);
            box(x, y0 + 19, 78, 1, black);
        }
    }

    std::unique_ptr<Image> knobPicture(
        Image::LoadWithAlpha("data\\duel\\dot_b.bmp", "data\\duel\\dot_a.bmp"));
    // One picture serves for both signs, and every minus is drawn before the plus is painted into
    // it.
    PaintSign(knobPicture.get(), kMinusSign);
    for (int row = -1; row < 6; ++row) {
        DrawImage(knobPicture.get(), screen, 66, KnobTop(row));
        DrawImage(knobPicture.get(), screen, 236, KnobTop(row));
    }
    // The plus covers all the pixels of the minus, x 17 to 20 on rows 16 and 17, so nothing of it
    // shows through. In the reverse order the arms of the plus would remain.
    PaintSign(knobPicture.get(), kPlusSign);
    for (int row = -1; row < 6; ++row) {
        DrawImage(knobPicture.get(), screen, 143, KnobTop(row));
        DrawImage(knobPicture.get(), screen, 313, KnobTop(row));
    }

    // Holds the labels, fields and signs but no values, so that restoring any strip of it clears
    // old numbers and keeps the rest.
    panelBackground = CopyArea(screen, kPanelX, kPanelY, kPanelW, kPanelH);

    std::unique_ptr<Image> unchecked(Image::LoadWithAlpha("data\\frame\\gui_checkbox_false.bmp",
                                                          "data\\frame\\gui_checkbox_false_a.bmp"));
    std::unique_ptr<Image> checked(Image::LoadWithAlpha("data\\frame\\gui_checkbox_true.bmp",
                                                        "data\\frame\\gui_checkbox_true_a.bmp"));
    // The size of the unchecked picture sets the size of both boxes, for the copies here and for
    // the areas presented later.
    if (Surface* u = unchecked->GetSurface()) {
        boxW = u->w;
        boxH = u->h;
    }
    // Holds the look that is not on the screen, at first the checked one over the same background.
    // The box is drawn one row down, which is why the copy is one row taller than the picture.
    duoCursorAltLook = CopyArea(screen, kDuoBoxX, kDuoBoxY, boxW, boxH + 1);
    DrawImage(checked.get(), duoCursorAltLook->GetSurface(), 0, 1);
    DrawImage(unchecked.get(), screen, kDuoBoxX, kDuoBoxY + 1);
    DrawText(app->font, "Enable DuoCursor^", screen, 546, 78);
    sixthAltLook = CopyArea(screen, kSixthBoxX, kSixthBoxY, boxW, boxH + 1);
    DrawImage(checked.get(), sixthAltLook->GetSurface(), 0, 1);
    DrawImage(unchecked.get(), screen, kSixthBoxX, kSixthBoxY + 1);
    DrawText(app->font, "Enable 6'th component", screen, 488, 335);
    // Both boxes were painted unchecked above, so an option that starts switched on is swapped in
    // here.
    if (duoCursor) ExchangeLook(duoCursorAltLook.get(), kDuoBoxX, kDuoBoxY);
    if (whiteCounts[5] >= 1) ExchangeLook(sixthAltLook.get(), kSixthBoxX, kSixthBoxY);

    if (twoMice_) {
        DrawText(grey, "DC Status:", screen, 486, 117);
        std::unique_ptr<BitmapFont> green(app->font ? app->font->CreateTinted(100, 255, 150)
                                                    : nullptr);
        DrawText(green.get(), "Available!", screen, 599, 117);
    } else {
        DrawText(grey, "DC Status:", screen, 466, 117);
        DrawText(grey, "Unavailable...", screen, 579, 117);
    }

    learnMoreBackground = CopyArea(screen, kLearnX, kLearnY, kLearnW, kLearnH);
    randStatsBackground = CopyArea(screen, kRandX, kRandY, kRandW, kRandH);
    {
        // The groove goes in before the slider background is copied; otherwise each redraw of the
        // knob would erase it.
        std::unique_ptr<Image> groove(Image::Load("data\\frame\\gui_slider.bmp"));
        DrawImage(groove.get(), screen, 470, 400);
    }
    sliderBackground = CopyArea(screen, kSliderX, kSliderY, kSliderW, kSliderH);
    knob.reset(Image::LoadWithAlpha("data\\frame\\gui_dot.bmp", "data\\frame\\gui_dot_a.bmp"));
    activeKnob.reset(
        Image::LoadWithAlpha("data\\frame\\gui_dot_action.bmp", "data\\frame\\gui_dot_a.bmp"));
    arrow.reset(Image::Load("data\\duel\\arrow.png"));
}

// Swaps the area at (x, y) with the stored look, so a second call brings the first state back. It
// does not present anything: the caller has to do that or set a dirty flag.
void DuelSetupScreen::ExchangeLook(Image* alt, int x, int y) {
    Surface* keep = alt ? alt->GetSurface() : nullptr;
    if (!keep) return;
    // Copied before the stored look is drawn, since that overwrites these pixels.
    std::unique_ptr<Image> shown = CopyArea(GetScreenSurface(), x, y, keep->w, keep->h);
    DrawSurface(keep, GetScreenSurface(), x, y);
    if (Surface* s = shown->GetSurface()) {
        DrawSurface(s, keep, 0, 0);
    }
}

void DuelSetupScreen::DrawBottomButtons() {
    Surface* screen = GetScreenSurface();
    PutBack(bottomBackground.get(), kBottomX, kBottomY);
    // A pressed flag is 0 or 1 and is also the offset in pixels, so a held button moves one pixel
    // right and down.
    DrawImage(rulesButton.get(), screen, 405 + rulesPressed, 548 + rulesPressed);
    DrawImage(menuButton.get(), screen, 641 + menuPressed, 548 + menuPressed);
    DrawImage(playButton.get(), screen, 523 + playPressed, 520 + playPressed);
}

// Side 0 is White and side 1 is Black, 169 pixels further right. The flags playerBoxPressed[0] and
// [1] belong to the human or computer boxes, [2] and [3] to the level boxes beneath them.
void DuelSetupScreen::DrawPlayers() {
    Surface* screen = GetScreenSurface();
    PutBackPart(panelBackground.get(), kPanelX, kPanelY, kPanelX, kPanelY, kPanelW, kPlayersH);
    const int32_t isComputer[2] = {whiteIsComputer, blackIsComputer};
    const int32_t level[2] = {whiteAiLevel, blackAiLevel};
    for (int side = 0; side < 2; ++side) {
        const int shift = 169 * side;
        const int down = playerBoxPressed[side];
        DrawButtonStrip(screen, 54 + shift + down, 145 + down, 2,
                        isComputer[side] ? "     comp." : "   human", app->font, blackFont.get());
        if (isComputer[side]) {
            DrawImage(computerIcon.get(), screen, 79 + shift + down, 153 + down);
        } else {
            DrawImage(humanIcon.get(), screen, 76 + shift + down, 152 + down);
        }
        const int levelDown = playerBoxPressed[2 + side];
        if (isComputer[side]) {
            DrawButtonStrip(screen, 54 + shift + levelDown, 214 + levelDown, 2,
                            level[side] ? "Master" : "Adept", app->font, blackFont.get());
        } else {
            // A person has no level: the blended strip stays in place, and HandlePress does not
            // accept a press on it.
            DrawButtonStripBlended(screen, 54 + shift, 214, 2, "N/A", greyFont.get());
        }
    }
}

void DuelSetupScreen::DrawMagic() {
    PutBackPart(panelBackground.get(), kPanelX, kPanelY, kPanelX, kMagicY, kPanelW, kMagicH);
    DrawNumberOn(app->font, whiteMagic, 123, 288);
    DrawNumberOn(app->font, blackMagic, 292, 288);
}

// White's count decides whether the row is on; a row that is off shows neither arrow nor picture,
// and a count of zero reads as n/a. Rows are 35 pixels apart and 31 high, so restoring one leaves
// its neighbours untouched.
void DuelSetupScreen::DrawRow(int i) {
    Surface* screen = GetScreenSurface();
    const int top = kRowY + kRowStep * i;
    PutBackPart(panelBackground.get(), kPanelX, kPanelY, kPanelX, top, kPanelW, kRowH);
    const bool on = whiteCounts[i] > 0;
    if (on && arrow) {
        const int ax = 185, ay = 348 + kRowStep * i;
        DrawImage(arrow.get(), screen, ax, ay);
        // The arrow lights up under the pointer just when some unlocked component is left over;
        // with all of them in rows a click could change nothing.
        if (unlockedLast + 1 > RowsOn()) {
            if (arrowHover[i] < 0) BlitAdditiveLeftHalf(screen, arrow->GetSurface(), ax, ay);
            if (arrowHover[i] > 0) BlitAdditiveRightHalf(screen, arrow->GetSurface(), ax, ay);
        }
    }
    const int y = 345 + kRowStep * i;
    if (whiteCounts[i] > 0) {
        DrawNumberOn(greyFont.get(), whiteCounts[i], 123, y);
    } else {
        DrawCenteredOn(greyFont.get(), "n/a", 123, y);
    }
    if (blackCounts[i] > 0) {
        DrawNumberOn(greyFont.get(), blackCounts[i], 292, y);
    } else {
        DrawCenteredOn(greyFont.get(), "n/a", 292, y);
    }
    const int c = rowComponents[i];
    // The picture may be absent when its file did not load, and the row then shows just its
    // counts.
    if (on && c >= 0 && c < kDuelComponentCount && components[c].picture) {
        const ComponentEntry& e = components[c];
        DrawImage(e.picture.get(), screen, 207 + e.drawOffsetX, 355 + kRowStep * i + e.drawOffsetY);
    }
    // Any redraw of a row may mean a changed count, so the sums are refreshed with it.
    totalsDirty = 1;
}

void DuelSetupScreen::DrawTotals() {
    PutBackPart(panelBackground.get(), kPanelX, kPanelY, kPanelX, kTotalsY, kPanelW, kTotalsH);
    int white = 0, black = 0;
    for (int i = 0; i < 6; ++i) {
        white += whiteCounts[i];
        black += blackCounts[i];
    }
    DrawNumberOn(greyFont.get(), white, 123, 550);
    DrawNumberOn(greyFont.get(), black, 292, 550);
}

void DuelSetupScreen::DrawSlider() {
    PutBack(sliderBackground.get(), kSliderX, kSliderY);
    DrawCenteredOn(greyFont.get(), SpeedCaption(computerSpeed), 588, 370);
    const int at = computerSpeed >= 0 && computerSpeed <= 4 ? computerSpeed : 0;
    // The knob changes its picture while it is held, so grabbing and releasing it both need
    // sliderDirty.
    DrawImage(sliderGrabbed ? activeKnob.get() : knob.get(), GetScreenSurface(),
              kKnobX + kKnobStep * at, kKnobY);
}

void DuelSetupScreen::DrawLearnMore() {
    PutBack(learnMoreBackground.get(), kLearnX, kLearnY);
    DrawButtonStrip(GetScreenSurface(), 445 + learnMorePressed, 152 + learnMorePressed, 6,
                    "Click to learn more", app->font, blackFont.get());
}

void DuelSetupScreen::DrawRandStats() {
    PutBack(randStatsBackground.get(), kRandX, kRandY);
    DrawButtonStrip(GetScreenSurface(), 437 + randPressed, 448 + randPressed, 3, "Rand. Comp.",
                    app->font, blackFont.get());
    DrawButtonStrip(GetScreenSurface(), 613 + statsPressed, 448 + statsPressed, 2, "Stats",
                    app->font, blackFont.get());
}

void DuelSetupScreen::Update(float dt) {
    UpdateModalDialog(dt);
}

void DuelSetupScreen::Render() {
    Surface* screen = GetScreenSurface();
    // While a dialog is open nothing else is drawn, so a control that changes as a dialog opens
    // has to be drawn by the code that opens it.
    if (modalDialog) {
        modalDialog->Render(screen);
        return;
    }
    if (bottomDirty) DrawBottomButtons();
    if (playersDirty) DrawPlayers();
    if (magicDirty) DrawMagic();
    for (int i = 0; i < 6; ++i) {
        if (rowDirty[i]) DrawRow(i);
    }
    // Follows the rows because DrawRow sets this flag; in this order the new sums appear in the
    // same frame.
    if (totalsDirty) DrawTotals();
    if (sliderDirty) DrawSlider();
    if (learnMoreDirty) DrawLearnMore();
    if (randStatsDirty) DrawRandStats();
    // Drawn last, so that the overlays lie above the controls.
    app->DrawOverlays();
}

// Gathers the rectangles changed since the last frame and sends them together: the cursor's path,
// the flagged areas and the overlays of the application.
void DuelSetupScreen::Present() {
    // One for the cursor and up to 16 flagged areas, of which 14 are in use: eight single ones and
    // the six rows. A new dirty area has to fit within this.
    constexpr int kMost = 1 + 16 + Application::kMaxOverlayRects;
    Rect rects[kMost];
    int n = 0;
    // One rectangle spans the old and the new cursor, so the old one is erased on the display too.
    // A move from (100, 100) to (120, 90) spans from left 100 and top 87 to right 120 plus the
    // cursor's width and bottom 100 plus its height.
    Bounds cursor{std::min(lastCursorX, mouseX), std::min(lastCursorY, mouseY) - 3,
                  std::max(lastCursorX, mouseX) + Application::kCursorW,
                  std::max(lastCursorY, mouseY) + Application::kCursorH};
    ClampBoundsToScreen(&cursor);
    cursor.left = std::max(cursor.left, 0);
    cursor.top = std::max(cursor.top, 0);
    // A cursor wholly off the screen leaves an empty rectangle, which is not sent.
    if (cursor.right > cursor.left && cursor.bottom > cursor.top)
        RectFromBounds(cursor, &rects[n++]);
    lastCursorX = mouseX;
    lastCursorY = mouseY;

    // Clears each flag as it takes the area, so Render has to have drawn the area earlier in the
    // same frame.
    auto take = [&](uint8_t* flag, int x, int y, int w, int h) {
        if (!*flag) return;
        *flag = 0;
        rects[n++] = MakeRect(x, y, w, h);
    };
    take(&bottomDirty, kBottomX, kBottomY, kBottomW, kBottomH);
    take(&playersDirty, kPanelX, kPanelY, kPanelW, kPlayersH);
    take(&magicDirty, kPanelX, kMagicY, kPanelW, kMagicH);
    for (int i = 0; i < 6; ++i) take(&rowDirty[i], kPanelX, kRowY + kRowStep * i, kPanelW, kRowH);
    take(&totalsDirty, kPanelX, kTotalsY, kPanelW, kTotalsH);
    take(&sliderDirty, kSliderX, kSliderY, kSliderW, kSliderH);
    take(&learnMoreDirty, kLearnX, kLearnY, kLearnW, kLearnH);
    take(&randStatsDirty, kRandX, kRandY, kRandW, kRandH);
    take(&duoCursorDirty, kDuoBoxX, kDuoBoxY, boxW, boxH + 1);
    // Gets just the room that is left, so the overlays cannot run past the array.
    n += app->CollectOverlayRects(rects + n, kMost - n);
    PresentRects(n, rects);
}

void DuelSetupScreen::PlaySound(int which) const {
    // Without loaded interface sounds the screen works on in silence.
    if (app->uiSounds) app->uiSounds->Play(app->uiSounds->defaultSounds[which]);
}

bool DuelSetupScreen::HandleInput(const InputEvent& event) {
    switch (event.kind) {
        case EventKeyDown:
            if (event.key.key == VkEscape) {
                // This deletes the screen, so no member may be touched between here and the
                // return.
                LeaveToMenu();
                return true;  // this screen is gone
            }
            return true;
        case EventMouseButtonDown:
            HandlePress();
            return true;
        case EventMouseButtonUp:
            // May delete the screen as well. Its result can be ignored here because the return
            // follows at once.
            HandleRelease();
            return true;
        case EventMouseMotion:
            // The application moves the pointer after the screen has seen the event.
            mouseX = event.motion.x;
            mouseY = event.motion.y;
            HandleMotion();
            return true;
        default:
            return true;
    }
}

// Steps by 5 up to 50 and by 25 above it, so up and down meet the same stops: 45, 50, 75 going up
// and 75, 50, 45 going down. At 5 or 300 the count stays and the error sound plays.
void DuelSetupScreen::StepRowCount(int32_t* count, bool up, int row) {
    if (up) {
        if (*count < kMaxCount) {
            *count += *count < 50 ? 5 : 25;
            PlaySound(kTickSound);
        } else {
            PlaySound(kErrorSound);
        }
    } else if (*count > kMinCount) {
        *count -= *count > 50 ? 25 : 5;
        PlaySound(kTickSound);
    } else {
        PlaySound(kErrorSound);
    }
    rowDirty[row] = 1;
}

// Push buttons are just marked as held here and act in HandleRelease. The signs, arrows, option
// boxes and slider knob act at once. The pointer position is the one left by the last motion
// event.
void DuelSetupScreen::HandlePress() {
    if (!randPressed && Inside(437, 448, 602, 484)) {
        PlaySound(kClickSound);
        randPressed = randStatsDirty = 1;
    }
    if (!statsPressed && Inside(622, 448, 736, 484)) {
        PlaySound(kClickSound);
        statsPressed = randStatsDirty = 1;
    }
    if (!rulesPressed && Inside(422, 550, 520, 583)) {
        PlaySound(kClickSound);
        rulesPressed = bottomDirty = 1;
    }
    if (!learnMorePressed && Inside(461, 153, 721, 190)) {
        learnMorePressed = learnMoreDirty = 1;
        PlaySound(kClickSound);
    }
    if (!playPressed && Inside(545, 524, 638, 551)) {
        PlaySound(kClickSound);
        playPressed = bottomDirty = 1;
    }
    if (!menuPressed && Inside(662, 553, 753, 580)) {
        PlaySound(kClickSound);
        menuPressed = bottomDirty = 1;
    }
    for (int side = 0; side < 2; ++side) {
        const int shift = side ? 171 : 0;
        if (!playerBoxPressed[side] && Inside(71 + shift, 148, side ? 338 : 168, 178)) {
            PlaySound(kClickSound);
            playerBoxPressed[side] = playersDirty = 1;
        }
        // The level box responds only when a computer plays this side.
        const bool computer = side ? blackIsComputer : whiteIsComputer;
        if (computer && !playerBoxPressed[2 + side] &&
            Inside(71 + shift, 218, side ? 338 : 168, 249)) {
            PlaySound(kClickSound);
            playerBoxPressed[2 + side] = playersDirty = 1;
        }
    }

    for (int side = 0; side < 2; ++side) {
        int32_t& magic = side ? blackMagic : whiteMagic;
        const int minusLeft = side ? 244 : 74, minusRight = side ? 262 : 91;
        const int plusLeft = side ? 323 : 153, plusRight = side ? 340 : 170;
        if (Inside(minusLeft, 286, minusRight, 306)) {
            if (magic > 0) {
                // Steps of 25 up to 100 and 50 above it, the same stops in both directions: 150,
                // 100, 75 going down and 75, 100, 150 going up. Both ends, 0 and 600, are reached
                // exactly.
                magic -= magic > 100 ? 50 : 25;
                PlaySound(kTickSound);
            } else {
                PlaySound(kErrorSound);
            }
            magicDirty = 1;
        }
        if (Inside(plusLeft, 286, plusRight, 306)) {
            if (magic < kMaxMagic) {
                magic += magic < 100 ? 25 : 50;
                PlaySound(kTickSound);
            } else {
                PlaySound(kErrorSound);
            }
            magicDirty = 1;
        }
        const int rows = RowsOn();
        for (int i = 0; i < rows; ++i) {
            int32_t* count = side ? &blackCounts[i] : &whiteCounts[i];
            const int top = 344 + kRowStep * i, bottom = 365 + kRowStep * i;
            if (Inside(minusLeft, top, minusRight, bottom)) StepRowCount(count, false, i);
            if (Inside(plusLeft, top, plusRight, bottom)) StepRowCount(count, true, i);
        }
    }

    const int rows = RowsOn();
    for (int i = 0; i < rows; ++i) {
        // HandleMotion has already worked out which half of which arrow is under the pointer, so
        // no coordinates are tested here.
        if (arrowHover[i] == 0) continue;
        rowComponents[i] = arrowHover[i] < 0 ? PrevFreeComponent(rowComponents[i])
                                             : NextFreeComponent(rowComponents[i]);
        // When the active rows show every unlocked component, the walk returns the same index, and
        // the error sound tells the user so.
        PlaySound(unlockedLast + 1 > rows ? kTickSound : kErrorSound);
        rowDirty[i] = 1;
    }

    if (Inside(442, 56, 752, 107)) {
        if (twoMice_) {
            // This box has no draw method: the swap paints it at once, and duoCursorDirty just
            // makes Present send it.
            ExchangeLook(duoCursorAltLook.get(), kDuoBoxX, kDuoBoxY);
            duoCursor = duoCursor ? 0 : 1;
            duoCursorDirty = 1;
            PlaySound(kTickSound);
        } else {
            PlaySound(kErrorSound);
        }
    }

    if (Inside(446, 327, 711, 359)) {
        const bool on = whiteCounts[5] != 0;
        // Each row needs a component of its own, so a sixth row cannot be switched on with five
        // unlocked. Switching it off is still allowed.
        if (!on && unlockedLast <= 4) {
            PlaySound(kErrorSound);
        } else {
            ExchangeLook(sixthAltLook.get(), kSixthBoxX, kSixthBoxY);
            // The sixth box has no dirty flag, so it is sent to the display right here.
            const Rect box = MakeRect(kSixthBoxX, kSixthBoxY, boxW, boxH + 1);
            PresentRects(1, &box);
            if (!on) {
                rowComponents[5] = 0;
                // Starts from 0 and takes the first component after it that no row shows. If 0 is
                // itself the one left over, the walk comes back to it and returns it.
                rowComponents[5] = NextFreeComponent(0);
                whiteCounts[5] = blackCounts[5] = kSixthCount;
            } else {
                whiteCounts[5] = blackCounts[5] = rowComponents[5] = 0;
                // HandleMotion visits active rows only, so a highlight left here would reappear
                // when the row is switched on again.
                arrowHover[5] = 0;
            }
            rowDirty[5] = 1;
            PlaySound(kTickSound);
        }
    }

    const int at = computerSpeed >= 0 && computerSpeed <= 4 ? computerSpeed : 0;
    // The drag starts only on the knob itself, a 25 pixel square at its present step; a press
    // elsewhere on the groove does nothing.
    if (!sliderGrabbed &&
        Inside(kKnobX + kKnobStep * at, kKnobY, kKnobX + 25 + kKnobStep * at, kKnobY + 25)) {
        sliderGrabbed = sliderDirty = 1;
    }
}

// Carries out the button that was held, provided the pointer is still over it, so dragging away
// cancels. Returns true when the screen has been left and deleted; the caller must then not use it
// again.
bool DuelSetupScreen::HandleRelease() {
    if (sliderGrabbed) {
        sliderGrabbed = 0;
        sliderDirty = 1;
    }
    if (randPressed) {
        randPressed = 0;
        randStatsDirty = 1;
        if (Inside(437, 448, 602, 484)) {
            const int rows = RowsOn();
            for (int i = 0; i < rows; ++i) {
                // Each row walks 0 to 59 free components onwards. Every step skips what the other
                // rows show at that moment, so the rows stay distinct, and a row may also end
                // where it began.
                const int moves = Random() % 60;
                for (int m = 0; m < moves; ++m)
                    rowComponents[i] = NextFreeComponent(rowComponents[i]);
                rowDirty[i] = 1;
            }
        }
    }
    if (statsPressed) {
        statsPressed = 0;
        randStatsDirty = 1;
        if (Inside(622, 448, 736, 484) && !modalDialog) {
            // Drawn and sent now, as Render draws only the dialog once it is open and the button
            // would stay in its pressed position behind it.
            DrawRandStats();
            const Rect area = MakeRect(kRandX, kRandY, kRandW, kRandH);
            PresentRects(1, &area);
            modalDialog = new DuelStatisticsDialog(app, -1, -1);
        }
    }
    if (learnMorePressed) {
        learnMorePressed = 0;
        if (Inside(461, 153, 721, 190) && !modalDialog) {
            DrawLearnMore();
            // The whole screen goes out here, so the dialog opens over a display that matches the
            // surface.
            PresentRect(GetScreenSurface(), 0, 0, 800, 600);
            modalDialog = new DuoCursorInfoDialog(app, -1, -1);
        } else {
            learnMoreDirty = 1;
        }
    }
    // A release elsewhere fails this test and leaves the flag set, so the common reset further
    // down lets the button up.
    if (rulesPressed && Inside(422, 550, 520, 583) && !modalDialog) {
        rulesPressed = 0;
        DrawBottomButtons();
        PresentRect(GetScreenSurface(), 0, 0, 800, 600);
        modalDialog = new DuelRulesDialog(app, -1, -1);
    }
    // The flag needs no reset in this branch or the next, because the screen is gone after the
    // call.
    if (playPressed && Inside(545, 524, 638, 551)) {
        LeaveToDuel();
        return true;
    }
    if (menuPressed && Inside(662, 553, 753, 580)) {
        LeaveToMenu();
        return true;
    }
    for (int side = 0; side < 2; ++side) {
        const int shift = side ? 171 : 0;
        int32_t& computer = side ? blackIsComputer : whiteIsComputer;
        int32_t& level = side ? blackAiLevel : whiteAiLevel;
        if (playerBoxPressed[side] && Inside(71 + shift, 148, side ? 338 : 168, 178))
            computer = computer ? 0 : 1;
        if (playerBoxPressed[2 + side] && computer &&
            Inside(71 + shift, 218, side ? 338 : 168, 249))
            level = level ? 0 : 1;
    }
    // Cleared after the tests above, which need the flags to know which button was held.
    if (rulesPressed || playPressed || menuPressed) {
        rulesPressed = playPressed = menuPressed = 0;
        bottomDirty = 1;
    }
    for (uint8_t& pressed : playerBoxPressed) {
        if (pressed) {
            pressed = 0;
            playersDirty = 1;
        }
    }
    return false;
}

// Follows the slider drag and the arrow under the pointer. Dirty flags are set only on a change,
// so plain pointer movement does not redraw the controls.
void DuelSetupScreen::HandleMotion() {
    if (sliderGrabbed) {
        // Only x counts during a drag, so the pointer may leave the groove upwards or downwards
        // without letting go.
        const int speed = SpeedAtX(mouseX);
        if (speed != computerSpeed) {
            computerSpeed = speed;
            sliderDirty = 1;
            PlaySound(kTickSound);
        }
    }
    const int rows = RowsOn();
    for (int i = 0; i < rows; ++i) {
        int hover = 0;
        if (344 + kRowStep * i < mouseY && mouseY < 365 + kRowStep * i) {
            // The left half of the arrow, x 183 to 206, steps back and the right half, 207 to 228,
            // steps forward.
            if (mouseX >= 183 && mouseX <= 206) hover = -1;
            if (mouseX >= 207 && mouseX <= 228) hover = 1;
        }
        if (hover != arrowHover[i]) {
            arrowHover[i] = hover;
            rowDirty[i] = 1;
        }
    }
}

// Copies the choices into a plain structure, so the duel does not depend on this screen or on the
// profile being saved yet.
DuelScreenSetup DuelSetupScreen::MakeDuelSetup() const {
    DuelScreenSetup setup;
    setup.speedType = computerSpeed;
    setup.whiteIsComputer = whiteIsComputer ? 1 : 0;
    setup.blackIsComputer = blackIsComputer ? 1 : 0;
    setup.whiteMagic = whiteMagic;
    setup.blackMagic = blackMagic;
    // The two cursors are for two people: the option is passed on only if neither side is played
    // by the computer, while the user's choice itself stays stored.
    setup.duoCursor = duoCursor && !whiteIsComputer && !blackIsComputer ? 1 : 0;
    setup.whiteAiLevel = whiteAiLevel;
    setup.blackAiLevel = blackAiLevel;
    for (int i = 0; i < 6; ++i) {
        // A row that is off can hold any stored index, as RepairRows does not check it, so it is
        // clamped before it picks the file names. Its counts are passed on as they are.
        const int c = std::clamp<int>(rowComponents[i], 0, kDuelComponentCount - 1);
        setup.components[i] = {kDuelComponentFiles[c].picture, kDuelComponentFiles[c].alpha,
                               whiteCounts[i], blackCounts[i]};
    }
    // A stake of zero marks an ordinary duel rather than a Guardian duel.
    setup.stake = 0;
    return setup;
}

void DuelSetupScreen::LeaveToMenu() {
    // Kept in a local variable, because the member goes with the object at the end. The fade out
    // runs before the next screen is built, since a constructor may paint over the picture that is
    // still showing, as this class's own does.
    Application* application = app;
    application->FadeScreen(true, 500);
    // The menu expects the arrow as the drawn cursor.
    if (application->wandCursorActive) application->SwapCursor();
    Screen* next = MakeMainMenuScreen(application);
    application->currentScreen = next;
    delete this;
}

void DuelSetupScreen::LeaveToDuel() {
    Application* application = app;
    // Taken while this screen still exists; the duel screen gets its own values from it.
    const DuelScreenSetup setup = MakeDuelSetup();
    application->FadeScreen(true, 500);
    Screen* next = MakeDuelScreen(application, setup);
    // If no duel screen could be made, the user goes to the main menu instead, with the same
    // cursor change as in LeaveToMenu.
    if (!next) {
        if (application->wandCursorActive) application->SwapCursor();
        next = MakeMainMenuScreen(application);
    }
    application->currentScreen = next;
    // Saves the settings through the destructor. Nothing may follow it that uses a member.
    delete this;
}
