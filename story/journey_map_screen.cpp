/*
 * Draws and runs the story map by painting onto the screen surface piece by piece rather than
 * redrawing whole frames. The constructor paints the full picture once and saves a patch of
 * background wherever something changes later. From then on Update moves timers, the walking icon
 * and hover state and raises dirty flags, Render restores the saved patches and paints the changed
 * parts, and Present turns the flags into screen rectangles and clears them. Mouse events open
 * dialogs, switch the shown difficulty or leave the map. Leaving goes through SwitchTo, which
 * deletes the screen, so code after it must not touch members.
 */
#include "story/journey_map_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "gui/dialogs/helper_mute_dialog.h"
#include "gui/quick_tutorial_pending.h"
#include "gui/surface_ops.h"
#include "platform/art/floating_text.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/host/random.h"
#include "platform/host/virtual_key.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "story/dialogs/free_play_setup_dialog.h"
#include "story/dialogs/songs_replay_dialog.h"
#include "story/dialogs/story_notice_dialogs.h"

namespace {

constexpr int kPlayX = 320, kPlayY = 515, kPlayW = 166, kPlayH = 75;
constexpr int kPanelX = 24, kPanelY = 508, kPanelW = 130, kPanelH = 74;
constexpr int kMarkX = 108, kMarkY = 546;
constexpr int kBannerX = 194, kBannerY = 484, kBannerW = 412, kBannerH = 25;
// The pressed face lies 2 px right and down, so the saved and presented area is that much
// larger than the face.
constexpr int kButtonW = 142, kButtonH = 44;
constexpr int kFlagW = 24, kFlagH = 18;

// The values index kButtons and the pointer arrays in DrawButton, HandleInput and Present, so all
// of these must keep the order Study, Menu, Songs.
enum MapButton { kStudyButton = 0, kMenuButton = 1, kSongsButton = 2 };
struct ButtonPlace {
    int x, y;            // the face
    int labelX, labelY;  // the label at rest
};
constexpr ButtonPlace kButtons[3] = {
    {492, 535, 525, 542},
    {635, 535, 672, 542},
    {175, 535, 208, 543},
};

// Open bounds.
bool Inside(int x, int y, int left, int top, int right, int bottom) {
    // The edges themselves are outside: a box from 320 to 486 accepts x from 321 to 485.
    return left < x && x < right && top < y && y < bottom;
}
bool InPlay(int x, int y) {
    return Inside(x, y, 320, 515, 486, 627);
}
bool InPanel(int x, int y) {
    return Inside(x, y, 24, 508, 154, 582);
}
// The hit area is the resting face, 4 px smaller each way than the saved patch, and it does not
// shift when the face is drawn pressed.
bool InButton(int which, int x, int y) {
    const ButtonPlace& b = kButtons[which];
    return Inside(x, y, b.x, b.y, b.x + 138, b.y + 40);
}

void Draw(const std::unique_ptr<Image>& picture, int x, int y) {
    DrawImage(picture.get(), GetScreenSurface(), x, y);
}

// A missing picture counts as 0 wide, so sizes can be asked for without checking that the image
// loaded.
int WidthOf(const Image* image) {
    return image && image->GetSurface() ? image->GetSurface()->w : 0;
}
int HeightOf(const Image* image) {
    return image && image->GetSurface() ? image->GetSurface()->h : 0;
}

// Appends one rectangle at rects[*n] and advances the count; the caller must have room for it.
// Parts beyond the left or top edge are cut off, so a cursor area with top -3 starts at 0. An area
// with nothing left on the screen adds no entry.
void AddBounds(Rect* rects, int* n, int left, int top, int right, int bottom) {
    Bounds b{left, top, right, bottom};
    ClampBoundsToScreen(&b);
    b.left = std::max(b.left, 0);
    b.top = std::max(b.top, 0);
    if (b.right <= b.left || b.bottom <= b.top) return;
    RectFromBounds(b, &rects[(*n)++]);
}

}  // namespace

// The order of steps matters: each patch of background is copied after everything beneath it is
// painted and before the thing it must later erase. Copying later would bake a highlight, flag or
// icon into its own background.
JourneyMapScreen::JourneyMapScreen(Application* application) : Screen(application) {
    ClearNotificationQueue();
    PlayerProfile& p = Profile();
    BuildTrophies(p, trophies);
    silverMedal.reset(Image::Load("data\\navscreen\\silvermedal.png"));
    goldMedal.reset(Image::Load("data\\navscreen\\goldmedal.png"));

    Surface* screen = GetScreenSurface();
    {
        std::unique_ptr<Image> back(Image::Load("data\\navscreen.bmp"));
        Draw(back, 0, 0);
    }
    {
        // The name is text, never a format.
        const std::string name(p.name, strnlen(p.name, sizeof p.name));
        const std::string title = name + "'s journey through the Rovuz uv Araviv.";
        // Centres the title on x = 400: a text 300 px wide starts at 250.
        DrawText(app->font, title.c_str(), screen, 400 - TextWidth(app->font, title.c_str()) / 2,
                 7);
    }

    playBackground = CopyArea(screen, kPlayX, kPlayY, kPlayW, kPlayH);
    playHighlight.reset(Image::Load("data\\navscreen\\play_but_hilight.bmp"));
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    // The first sparkles fall in this fixed box; once an update gets past the modal dialogs, the
    // box follows the mouse.
    sparkleX = 30, sparkleY = 54, sparkleWidth = 396, sparkleHeight = 50;
    sparkleTimer = 0;

    buttonFace.reset(Image::LoadWithAlpha("data\\navscreen\\but_main_map.bmp",
                                          "data\\navscreen\\but_alpha.bmp"));
    studyLabel.reset(Image::Load("data\\navscreen\\but_study.bmp"));
    menuLabel.reset(Image::Load("data\\navscreen\\but_menu.bmp"));
    songsLabel.reset(Image::Load("data\\navscreen\\but_songs.bmp"));
    studyBackground =
        CopyArea(screen, kButtons[kStudyButton].x, kButtons[kStudyButton].y, kButtonW, kButtonH);
    menuBackground =
        CopyArea(screen, kButtons[kMenuButton].x, kButtons[kMenuButton].y, kButtonW, kButtonH);
    songsBackground =
        CopyArea(screen, kButtons[kSongsButton].x, kButtons[kSongsButton].y, kButtonW, kButtonH);
    for (int b = 0; b < 3; ++b) DrawButton(b, false);
    // DrawButton has just raised these flags; clearing them keeps the buttons out of the first
    // Present.
    studyDirty = menuDirty = songsDirty = 0;

    // Set before the banner and the dots are drawn, because DrawStageBanner and MarkLitDots both
    // choose their picture by it.
    chosenDifficulty = p.difficulty;
    bannerBackground = CopyArea(screen, kBannerX, kBannerY, kBannerW, kBannerH);
    DrawStageBanner();

    difficultyBackground = CopyArea(screen, kPanelX, kPanelY, kPanelW, kPanelH);
    difficultyHighlight.reset(Image::Load("data\\navscreen\\diff_level_hilight.bmp"));
    difficultyMark2.reset(Image::Load("data\\navscreen\\diff_level_2.bmp"));
    difficultyMark3.reset(Image::Load("data\\navscreen\\diff_level_3.bmp"));
    if (chosenDifficulty == 2) Draw(difficultyMark2, kMarkX, kMarkY);
    if (chosenDifficulty == 3) Draw(difficultyMark3, kMarkX, kMarkY);

    // Must come before MarkLitDots, which starts by painting these patches back.
    for (int k = 0; k < kConnectorCount; ++k)
        connectorBackgrounds[k] = CopyArea(screen, kConnectorDots[k].x, kConnectorDots[k].y, 7, 7);
    // Makes MarkLitDots work out iconDot this once. The flag is cleared further down, so later
    // calls for another difficulty leave the icon's dot alone.
    placeIconOnBuild = 1;
    MarkLitDots();

    // The ten frames use even numbers: f = 0 loads flag_anim0000.png and f = 9 loads
    // flag_anim0018.png.
    for (int f = 0; f < 10; ++f) {
        char path[64];
        std::snprintf(path, sizeof path, "data\\flag_anim\\flag_anim00%02d.png", 2 * f);
        flagFrames[f].reset(Image::Load(path));
    }
    flagFrame = 0;
    flagTimer = 0;
    // Relies on MarkLitDots having filled in the flag positions through InitStageFlags. Patches
    // are saved for hidden flags too, since another difficulty may show them later.
    for (int s = 0; s < kStageFlagCount; ++s) {
        flagDirty[s] = 0;
        flagBackgrounds[s] = CopyArea(screen, stageFlags[s].x, stageFlags[s].y, kFlagW, kFlagH);
    }
    for (const StageFlag& flag : stageFlags)
        if (flag.shown) Draw(flagFrames[0], flag.x, flag.y);

    // MarkLitDots put iconDot one dot behind the current level: stage 2, level 3 gives 14 + 3 - 9
    // = 8, while the level's own dot is 9. With an advance pending the icon stays behind and
    // Update walks it forward; otherwise it moves up here. Stage 1, level 1 has no dot behind it,
    // and the value was already raised from -1 to 0.
    if (!p.notices[NoticeMapAdvanced] && !(p.stage == 1 && p.level == 1)) ++iconDot;
    // A completed game names the dot past the last one: the icon stays on the last.
    iconDot = std::clamp(iconDot, 0, kLevelDotCount - 1);
    walkTimer = 0;
    iconWalking = walkStarted = placeIconOnBuild = iconMoved = 0;
    iconX = iconOldX = walkFromX = kLevelDots[iconDot].x - kIconOffsetX;
    iconY = iconOldY = walkFromY = kLevelDots[iconDot].y - kIconOffsetY;
    iconImage.reset(
        Image::LoadWithAlpha("data\\navscreen\\map_icon.bmp", "data\\navscreen\\map_icon_a.bmp"));
    // A completed game has no icon and therefore no saved icon background; CycleDifficulty makes
    // the same check before restoring it.
    if (!GameCompleted()) {
        SaveIconBackground();
        DrawIcon();
    }

    shownHoverId = hoverId = -1;
    // The first Update call returns at once, so no timer moves and no hint opens on it.
    firstUpdate = 1;
    descriptionDirty = 0;
    BuildComponentTable();
    descriptionBackground.reset(Image::CreateBlank(355, 81, false));
    if (app->uiSounds) hoverSound = app->uiSounds->Load("data\\sounds\\play.ogg");
    PlayMusic("data\\music\\nav.ogg", 0);
    app->FadeScreen(false, 500);
}

JourneyMapScreen::~JourneyMapScreen() {
    if (app->uiSounds) app->uiSounds->Release(hoverSound);
    app->FlushParticles();
}

PlayerProfile& JourneyMapScreen::Profile() const {
    // The map is built only for a current profile (the factory refuses otherwise).
    return *CurrentProfile();
}

// Levels in play run from 1 to 7, so level 8 marks the end of the game; the stage is not looked
// at.
bool JourneyMapScreen::GameCompleted() const {
    return Profile().level == 8;
}

bool JourneyMapScreen::IconShown() const {
    return chosenDifficulty == Profile().difficulty && !GameCompleted();
}

void JourneyMapScreen::PlayClick() const {
    if (app->uiSounds) app->uiSounds->Play(app->uiSounds->defaultSounds[kClickSound]);
}

// Call this before DrawIcon, or the patch would contain the icon and paint it back as a ghost. The
// position is kept with the patch because the next erase has to happen there, even after iconX and
// iconY have changed.
void JourneyMapScreen::SaveIconBackground() {
    iconBackground = CopyArea(GetScreenSurface(), iconX, iconY, WidthOf(iconImage.get()) + 2,
                              HeightOf(iconImage.get()));
    iconOldX = iconX;
    iconOldY = iconY;
}

void JourneyMapScreen::DrawIcon() {
    Draw(iconImage, iconX, iconY);
}

// Restores the background first, since the resting and pressed faces lie 2 px apart and each would
// leave an edge of the other visible.
void JourneyMapScreen::DrawButton(int which, bool pressed) {
    const ButtonPlace& b = kButtons[which];
    const int d = pressed ? 2 : 0;
    const std::unique_ptr<Image>* background[3] = {&studyBackground, &menuBackground,
                                                   &songsBackground};
    const std::unique_ptr<Image>* label[3] = {&studyLabel, &menuLabel, &songsLabel};
    Draw(*background[which], b.x, b.y);
    Draw(buttonFace, b.x + d, b.y + d);
    // In the study view the Study button shows the face's own caption.
    if (!(which == kStudyButton && inStudyView)) Draw(*label[which], b.labelX + d, b.labelY + d);
    uint8_t* dirty[3] = {&studyDirty, &menuDirty, &songsDirty};
    *dirty[which] = 1;
}

// Lights the dots before the current level: stage 2, level 3 gives 7 + 2 = 9, so dots 0 to 8 are
// lit. A difficulty below the profile's, or a completed game, lights the full path. It paints
// straight onto the screen, so the icon must be erased before the call and drawn again after it.
void JourneyMapScreen::MarkLitDots() {
    std::unique_ptr<Image> dot(Image::Load("data//navscreen//dot.png"));
    std::unique_ptr<Image> litDot(Image::Load("data//navscreen//dot_red.png"));
    std::unique_ptr<Image> connector(Image::Load("data//navscreen//dot_small.png"));
    const PlayerProfile& p = Profile();
    int lit = 0;
    if (chosenDifficulty < p.difficulty || GameCompleted())
        lit = kLevelDotCount;
    else
        lit = std::clamp(7 * (p.stage - 1) + (p.level - 1), 0, kLevelDotCount);
    for (int k = 0; k < kLevelDotCount; ++k) levelDotLit[k] = k < lit;
    if (placeIconOnBuild) iconDot = std::max(0, 7 * p.stage + p.level - 9);

    // Small dots are drawn only behind lit level dots, so those left from a difficulty with more
    // progress have to be wiped first. Level dots need no patch, because one of the two pictures
    // is painted at each place.
    for (int k = 0; k < kConnectorCount; ++k)
        Draw(connectorBackgrounds[k], kConnectorDots[k].x, kConnectorDots[k].y);
    for (int k = 0; k < kLevelDotCount; ++k) {
        if (levelDotLit[k]) {
            Draw(litDot, kLevelDots[k].x, kLevelDots[k].y);
            // There is one connector fewer than there are level dots, so the last dot, 41, reuses
            // connector 40 instead of reading past the table.
            const MapPoint& c = kConnectorDots[std::min(k, kConnectorCount - 1)];
            Draw(connector, c.x, c.y);
        } else {
            Draw(dot, kLevelDots[k].x, kLevelDots[k].y);
        }
    }
    InitStageFlags();
}

// A flag shows once its stage is passed: at stage 3 those of stages 1 and 2 are up. The sixth
// needs a completed game or a lower difficulty, as there is no seventh stage to reach.
void JourneyMapScreen::InitStageFlags() {
    const PlayerProfile& p = Profile();
    const bool all = chosenDifficulty < p.difficulty || GameCompleted();
    for (int s = 0; s < kStageFlagCount; ++s) {
        stageFlags[s].x = kStageFlagPositions[s].x;
        stageFlags[s].y = kStageFlagPositions[s].y;
        stageFlags[s].shown = all || s + 1 < p.stage;
    }
}

void JourneyMapScreen::DrawStageBanner() {
    const PlayerProfile& p = Profile();
    if (chosenDifficulty >= p.difficulty && !GameCompleted()) {
        Draw(bannerBackground, kBannerX, kBannerY);
        struct Banner {
            const char* path;
            int x;
        };
        static constexpr Banner kBanners[6] = {
            {"data\\navscreen\\st_1.bmp", 200},
            {"data\\navscreen\\st_2.bmp", 212},
            {nullptr, 0},
            {"data\\navscreen\\st_4.bmp", 197},
            {"data\\navscreen\\st_5.bmp", 238},
            {"data\\navscreen\\st_6.bmp", 199},
        };
        // The clamp keeps the table index within 0 to 5 whatever stage the profile holds. An entry
        // without a path leaves just the restored background.
        const Banner& b = kBanners[std::clamp<int>(p.stage, 1, 6) - 1];
        if (!b.path) return;
        std::unique_ptr<Image> banner(Image::Load(b.path));
        Draw(banner, b.x, kBannerY);
    } else {
        std::unique_ptr<Image> banner(Image::Load("data\\navscreen\\st_7.bmp"));
        Draw(banner, kBannerX, kBannerY);
    }
}

// With a profile at difficulty 3 the clicks go 1, 2, 3, 1. A profile at difficulty 1 has nothing
// to cycle through and gets no click sound. In the study view just the banner changes here, since
// the map is not on the screen.
void JourneyMapScreen::CycleDifficulty() {
    const PlayerProfile& p = Profile();
    if (p.difficulty <= 1) return;
    PlayClick();
    if (++chosenDifficulty > p.difficulty) chosenDifficulty = 1;
    DrawStageBanner();
    if (!inStudyView) {
        // The old icon goes before the dots are redrawn, and its background is saved again after
        // them; otherwise the next move would bring back dots of the previous difficulty.
        if (!GameCompleted()) Draw(iconBackground, iconOldX, iconOldY);
        MarkLitDots();
        if (IconShown()) {
            SaveIconBackground();
            DrawIcon();
        }
        // Hidden flags are wiped here at once; shown ones are painted by Render when Update next
        // steps the animation.
        for (int s = 0; s < kStageFlagCount; ++s)
            if (!stageFlags[s].shown) Draw(flagBackgrounds[s], stageFlags[s].x, stageFlags[s].y);
    }
    PresentRect(GetScreenSurface(), 0, 0, 0, 0);
}

int JourneyMapScreen::FreePlayStageAt(int x, int y) const {
    const PlayerProfile& p = Profile();
    const bool lower = chosenDifficulty < p.difficulty;
    const bool same = chosenDifficulty == p.difficulty;
    struct Box {
        int left, top, right, bottom;
    };
    static constexpr Box kFlagBoxes[kStageFlagCount] = {
        {193, 423, 234, 498}, {296, 305, 334, 351}, {396, 237, 434, 283},
        {520, 174, 558, 220}, {661, 304, 699, 350}, {758, 227, 796, 273},
    };
    for (int s = 0; s < kStageFlagCount; ++s) {
        const Box& b = kFlagBoxes[s];
        if (!Inside(x, y, b.left, b.top, b.right, b.bottom)) continue;
        // On the profile's own difficulty a stage opens once it is passed: at stage 3 flags 1 and
        // 2 answer and flag 3 does not. The sixth has no later stage to compare with, so it asks
        // for the completed game.
        const bool open = s < 5 ? lower || (same && p.stage > s + 1) : lower || GameCompleted();
        if (open) return s + 1;
    }
    return 0;
}

// The flag pairs each swap with one swap back in Update. Opening a second dialog before that would
// otherwise swap twice and leave the wrong cursor.
void JourneyMapScreen::SwapCursorForDialog() {
    if (cursorSwapped) return;
    app->SwapCursor();
    cursorSwapped = 1;
}

void JourneyMapScreen::OpenDialog(ModalDialog* dialog) {
    SwapCursorForDialog();
    modalDialog = dialog;
}

void JourneyMapScreen::OpenFreePlaySetup(int stage, int difficulty) {
    PlayClick();
    OpenDialog(new FreePlaySetupDialog(app, -1, -1, stage, difficulty, this));
}

// The application pointer is copied and the next screen installed before the deletion. Callers
// must return or use only their own locals afterwards.
void JourneyMapScreen::SwitchTo(Screen* next) {
    Application* application = app;
    if (!next) next = MakeMainMenuScreen(application);
    application->currentScreen = next;
    delete this;
}

// Deletes this screen by way of SwitchTo, so HandleInput returns straight after it. A pending
// quick tutorial takes the place of the level unless the profile has tutorials off.
void JourneyMapScreen::StartLevel() {
    const PlayerProfile& p = Profile();
    PlayClick();
    Application* application = app;
    application->SwapCursor();
    application->FadeScreen(true, 500);
    Screen* next = p.tutorialsOff == 0 && quickTutorialPending == 1
                       ? MakeQuickTutorialScreen(application)
                       : MakeStoryLevelScreen(application, p.level, p.stage, p.difficulty, nullptr);
    SwitchTo(next);
}

// Opens at most one dialog per call, the first in the chain whose condition holds; the others wait
// for an update with no dialog open. NoticeMapAdvanced works the other way round from the rest:
// set means a walk is still due, while for the others set means already shown.
void JourneyMapScreen::ShowOneTimeHints() {
    PlayerProfile& p = Profile();
    bool changed = false;
    if (p.notices[NoticeMapAdvanced]) {
        // The icon stays put when there is no step to show: at the start of a higher difficulty it
        // already stands on dot 0, and a completed game has no icon.
        const bool stay = (p.stage == 1 && p.level == 1 && p.difficulty > 1) || GameCompleted();
        iconWalking = !stay;
        p.notices[NoticeMapAdvanced] = 0;
        changed = true;
    }
    ModalDialog* dialog = nullptr;
    if (!p.notices[NoticeWelcomeTour]) {
        dialog = new WelcomeTourDialog(app, -1, -1);
        p.notices[NoticeWelcomeTour] = 1;
    } else if (!p.notices[NoticeStudyTour] && inStudyView) {
        dialog = new StudyTourDialog(app, -1, -1);
        p.notices[NoticeStudyTour] = 1;
    } else if (!p.notices[NoticeFirstDifficultyDone] && p.difficulty == 2) {
        dialog = new FirstDifficultyDoneDialog(app, -1, -1);
        p.notices[NoticeFirstDifficultyDone] = 1;
        if (!p.trophies[5]) p.noPotionWarning = 1;
    } else if (!p.notices[NoticeSecondDifficultyDone] && p.difficulty == 3) {
        dialog = new SecondDifficultyDoneDialog(app, -1, -1);
        p.notices[NoticeSecondDifficultyDone] = 1;
        if (!p.trophies[5]) p.noPotionWarning = 1;
    } else if (!p.notices[NoticeAllDifficultiesDone] && p.level == 8) {
        dialog = new AllDifficultiesDoneDialog(app, -1, -1);
        p.notices[NoticeAllDifficultiesDone] = 1;
    } else if (!p.notices[NoticeFreePlayUnlocked] && p.stage == 2) {
        dialog = new FreePlayUnlockedDialog(app, -1, -1);
        p.notices[NoticeFreePlayUnlocked] = 1;
    } else if (!(p.helperQuestionAsked & 1) && helperMutedSetting == 0 && p.level == 2) {
        dialog = new HelperMuteDialog(app, -1, -1);
        // Sets bit 0 and leaves the other bits as they are.
        p.helperQuestionAsked |= 1;
    }
    // Saved as soon as a notice is marked, so closing the game while the dialog is open does not
    // bring it up again.
    if (dialog) {
        OpenDialog(dialog);
        SaveSettingsAndProfiles();
    } else if (changed) {
        SaveSettingsAndProfiles();
    }
}

void JourneyMapScreen::Update(float dt) {
    if (firstUpdate) {
        firstUpdate = 0;
        return;
    }
    // A step longer than a second is dropped whole, so after a stall the icon does not jump to the
    // end of its walk.
    if (dt > 1.0f) return;
    // Requests made by dialogs are carried out here. A song comes before free play, and with
    // neither the main menu follows. Song requests count from 1 so that 0 can mean none: request 3
    // opens cutscene 2.
    if (leaving) {
        Application* application = app;
        application->FadeScreen(true, 500);
        Screen* next = nullptr;
        bool freePlay = false;
        if (songRequest >= 1) {
            next = MakeCutsceneScreen(application, songRequest - 1);
            songRequest = 0;
        } else if (freePlayRequested) {
            FreePlaySettings settings;
            settings.goalTotal = freePlayGoalTotal;
            settings.startMagic = freePlayStartMagic;
            settings.grantOrb = freePlayGrantOrb;
            settings.splitEvenly = freePlaySplitEvenly;
            next =
                MakeStoryLevelScreen(application, 0, freePlayStage, freePlayDifficulty, &settings);
            // False when no level could be made: SwitchTo then installs the main menu, and next is
            // null and must not be updated below. After SwitchTo only locals are used, as this
            // object is gone.
            freePlay = next != nullptr;
        } else {
            next = MakeMainMenuScreen(application);
        }
        SwitchTo(next);
        if (freePlay) next->Update(0);
        return;
    }
    // Runs before UpdateModalDialog, so a dialog opened here is updated in the same frame.
    if (!modalDialog) ShowOneTimeHints();

    sparkleTimer -= dt;
    if (sparkleTimer <= 0) {
        const int vy = Random() % 10 - 5;
        const int vx = Random() % 10 - 5;
        // The lower limit of 1 keeps the remainder from dividing by zero if the box has no size.
        const int y = sparkleY + Random() % std::max(sparkleHeight, 1);
        const int x = sparkleX + Random() % std::max(sparkleWidth, 1);
        app->SpawnParticle(x, y, vx, vy, 1.0f);
        sparkleTimer = 0.1f;
    }
    // The floating texts move on with the application's update, once a frame.
    if (UpdateModalDialog(dt)) return;
    if (cursorSwapped) {
        app->SwapCursor();
        cursorSwapped = 0;
    }
    sparkleX = mouseX - 5, sparkleY = mouseY - 5, sparkleWidth = 30, sparkleHeight = 40;

    if (!inStudyView) {
        flagTimer += dt;
        // The ten frames are shared by the flags, so they wave in step; each frame lasts a little
        // over 0.1 s.
        if (flagTimer > 0.1f) {
            flagFrame = (flagFrame + 1) % 10;
            flagTimer = 0;
            for (int s = 0; s < kStageFlagCount; ++s)
                if (stageFlags[s].shown) flagDirty[s] = 1;
        }
    }
    // A walk pauses while the study view is shown and goes on from where the icon stands.
    if (!inStudyView && iconWalking) {
        // Moves the target one dot on just once per walk; without walkStarted it would advance on
        // each frame.
        if (!walkStarted) {
            iconDot = std::min(iconDot + 1, kLevelDotCount - 1);
            walkStarted = 1;
        }
        walkTimer += dt;
        const MapPoint& dot = kLevelDots[iconDot];
        if (walkTimer > 1.0f) {
            iconWalking = 0;
            walkTimer = 0;
            walkStarted = 0;
            // The last step ends on the dot itself, not a truncated pixel short of it.
            iconX = walkFromX = dot.x - kIconOffsetX;
            iconY = walkFromY = dot.y - kIconOffsetY;
        } else {
            // Runs in a straight line from the start to the dot less the icon offset, with one
            // second for the whole way. From dot 8 to dot 9 x goes from 260 to 286 and y from 415
            // to 402; at t = 0.5 that gives 273 and 408.5, cut to 408.
            const float t = walkTimer;
            iconY = static_cast<int>((dot.y - walkFromY - kIconOffsetY) * t + walkFromY);
            iconX = static_cast<int>((dot.x - walkFromX - kIconOffsetX) * t + walkFromX);
        }
        iconMoved = 1;
    }

    const bool overPlay = InPlay(mouseX, mouseY);
    // Acts on changes only: the sound plays on entering, while both entering and leaving ask
    // Render to repaint.
    if (overPlay != static_cast<bool>(playHovered)) {
        if (overPlay && app->uiSounds) app->uiSounds->Play(hoverSound);
        playHovered = overPlay;
        playDirty = 1;
    }
    // Matches CycleDifficulty, which ignores the panel for a profile at difficulty 1.
    if (Profile().difficulty > 1) {
        const bool overPanel = InPanel(mouseX, mouseY);
        if (overPanel != static_cast<bool>(difficultyHovered)) {
            if (overPanel && app->uiSounds) app->uiSounds->Play(hoverSound);
            difficultyHovered = overPanel;
            difficultyDirty = 1;
        }
    }

    if (inStudyView) {
        hoverId = HoverSearch(mouseX, mouseY);
        // The description is painted once per change of item, directly onto the screen; the flag
        // then makes Present show it.
        if (hoverId != shownHoverId) {
            shownHoverId = hoverId;
            descriptionDirty = 1;
            DrawComponentDescription(hoverId);
        }
    }
}

// Buttons look pressed on mouse down but act on mouse up, and only if the mouse is still over
// them, so dragging away cancels. Flags, Play and the difficulty panel act on mouse down. Every
// path returns true.
bool JourneyMapScreen::HandleInput(const InputEvent& event) {
    const int x = mouseX, y = mouseY;
    if (event.kind == EventMouseButtonDown && event.button.button == 1) {
        // The flags act only where they show: in the study view their boxes cover the shelf.
        if (!inStudyView) {
            if (const int stage = FreePlayStageAt(x, y)) {
                OpenFreePlaySetup(stage, chosenDifficulty);
                return true;
            }
        }
        if (InPlay(x, y)) {
            if (!GameCompleted()) {
                StartLevel();
                return true;
            }
            // With the game completed there is no next level, so Play offers free play at stage 6
            // on difficulty 3.
            OpenFreePlaySetup(6, 3);
            return true;
        }
        if (InPanel(x, y)) {
            CycleDifficulty();
            difficultyDirty = 1;
        }
        uint8_t* pressed[3] = {&studyPressed, &menuPressed, &songsPressed};
        for (int b = 0; b < 3; ++b) {
            if (!InButton(b, x, y)) continue;
            PlayClick();
            if (!*pressed[b]) {
                DrawButton(b, true);
                *pressed[b] = 1;
            }
        }
        return true;
    }
    if (event.kind == EventMouseButtonUp) {
        if (studyPressed) {
            DrawButton(kStudyButton, false);
            studyPressed = 0;
            if (InButton(kStudyButton, x, y)) {
                if (inStudyView)
                    ShowMapView();
                else
                    ShowStudyView();
            }
        }
        if (menuPressed) {
            DrawButton(kMenuButton, false);
            menuPressed = 0;
            if (InButton(kMenuButton, x, y)) {
                Application* application = app;
                application->SwapCursor();
                application->FadeScreen(true, 500);
                SwitchTo(MakeMainMenuScreen(application));
                // Must return at once: the screen is deleted, and the Songs check below would read
                // its members.
                return true;
            }
        }
        if (songsPressed) {
            DrawButton(kSongsButton, false);
            songsPressed = 0;
            if (InButton(kSongsButton, x, y)) OpenDialog(new SongsReplayDialog(app, -1, -1, this));
        }
        return true;
    }
    if (event.kind == EventKeyDown && event.key.key == VkEscape) {
        Application* application = app;
        application->SwapCursor();
        application->FadeScreen(true, 500);
        SwitchTo(MakeMainMenuScreen(application));
    }
    return true;
}

// Paints just the parts marked dirty and leaves the marks for Present to clear. While a dialog is
// open the dialog is drawn instead and the map's parts are skipped.
void JourneyMapScreen::Render() {
    Surface* screen = GetScreenSurface();
    DrawFloatingTexts();
    if (modalDialog) {
        modalDialog->Render(screen);
        return;
    }
    if (playDirty) {
        Draw(playBackground, kPlayX, kPlayY);
        if (playHovered) Draw(playHighlight, kPlayX, kPlayY);
    }
    if (difficultyDirty) {
        Draw(difficultyBackground, kPanelX, kPanelY);
        if (difficultyHovered) Draw(difficultyHighlight, kPanelX, kPanelY);
        if (chosenDifficulty == 2) Draw(difficultyMark2, kMarkX, kMarkY);
        if (chosenDifficulty == 3) Draw(difficultyMark3, kMarkX, kMarkY);
    }
    if (!inStudyView) {
        for (int s = 0; s < kStageFlagCount; ++s) {
            if (!flagDirty[s]) continue;
            Draw(flagBackgrounds[s], stageFlags[s].x, stageFlags[s].y);
            Draw(flagFrames[flagFrame], stageFlags[s].x, stageFlags[s].y);
        }
    }
    if (!inStudyView && iconMoved) {
        if (IconShown()) {
            // Covers both the old and the new place, so the erased icon and the drawn one reach
            // the screen together. It is worked out before SaveIconBackground, which overwrites
            // the old position. Moving from x = 260 to 273 gives a left edge of 260 and a right
            // edge of 273 plus the width plus 2.
            iconPresent_ = {std::min(iconOldX, iconX), std::min(iconOldY, iconY),
                            std::max(iconOldX, iconX) + WidthOf(iconImage.get()) + 2,
                            std::max(iconOldY, iconY) + HeightOf(iconImage.get())};
            Draw(iconBackground, iconOldX, iconOldY);
            SaveIconBackground();
            DrawIcon();
        } else {
            // The icon is not on this map, so the mark is dropped before Present could show an
            // outdated area.
            iconMoved = 0;
        }
    }
    app->DrawOverlays();
}

void JourneyMapScreen::Present() {
    // In the map view the cursor, Play, the panel and three buttons take six entries. The other
    // six hold either six flags or five flags and the icon, because the sixth flag shows only
    // where the icon does not.
    constexpr int kMost = 12 + Application::kMaxOverlayRects;
    Rect rects[kMost];
    int n = 0;
    // One rectangle spans the cursor's previous and present places, so the old picture is cleared
    // from the screen as the new one appears.
    AddBounds(rects, &n, std::min(lastMouseX, mouseX), std::min(lastMouseY, mouseY) - 3,
              std::max(lastMouseX, mouseX) + Application::kCursorW,
              std::max(lastMouseY, mouseY) + Application::kCursorH);
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    // Reading and clearing in one step shows each change once.
    if (std::exchange(playDirty, 0)) AddBounds(rects, &n, 320, 515, 486, 590);
    if (std::exchange(difficultyDirty, 0)) AddBounds(rects, &n, 24, 508, 154, 582);
    uint8_t* buttonDirty[3] = {&studyDirty, &menuDirty, &songsDirty};
    for (int b = 0; b < 3; ++b) {
        if (!std::exchange(*buttonDirty[b], 0)) continue;
        AddBounds(rects, &n, kButtons[b].x, kButtons[b].y, kButtons[b].x + kButtonW,
                  kButtons[b].y + kButtonH);
    }
    if (std::exchange(iconMoved, 0))
        AddBounds(rects, &n, iconPresent_.left, iconPresent_.top, iconPresent_.right,
                  iconPresent_.bottom);
    for (int s = 0; s < kStageFlagCount; ++s) {
        if (!std::exchange(flagDirty[s], 0)) continue;
        AddBounds(rects, &n, stageFlags[s].x, stageFlags[s].y, stageFlags[s].x + kFlagW,
                  stageFlags[s].y + kFlagH);
    }
    // Outside the study view the exchange is not reached, so the mark is kept until that view is
    // shown.
    if (inStudyView && std::exchange(descriptionDirty, 0)) AddBounds(rects, &n, 416, 387, 779, 472);
    // The overlays get whatever room is left in the array, which keeps the total within kMost.
    n += app->CollectOverlayRects(rects + n, kMost - n);
    PresentRects(n, rects);
}

// Stores the answer and raises leaving without deleting anything, so the screen is still valid
// when the caller resumes; the next Update that gets past its early returns builds the level. A
// null screen is ignored. A song request pending at the same time would win, since Update checks
// it first.
void RequestFreePlay(JourneyMapScreen* screen, int stage, int goalTotal, int grantOrb,
                     int splitEvenly, int startMagic, int difficulty) {
    if (!screen) return;
    screen->freePlayStage = stage;
    screen->freePlayGoalTotal = goalTotal;
    screen->freePlayGrantOrb = static_cast<uint8_t>(grantOrb);
    screen->freePlaySplitEvenly = static_cast<uint8_t>(splitEvenly);
    screen->freePlayStartMagic = startMagic;
    screen->freePlayDifficulty = difficulty;
    screen->freePlayRequested = 1;
    screen->leaving = 1;
}
