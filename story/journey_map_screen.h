#pragma once
#include <cstdint>
#include <memory>

#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"
#include "shell/screen.h"
#include "story/component_info.h"
#include "story/journey_map_geometry.h"
#include "story/trophy_info.h"

struct PlayerProfile;

// The hub of the story: the current profile's path of 42 level dots over six stages, a
// flag on every completed stage, the map icon on the current level, the stage banner, the
// difficulty panel and the Play, Study, Songs and Menu buttons. Study turns the map into
// the study view (rank, statistics, portrait, the component shelf with medals, trophies and
// a description panel) and back. One-time notices open as modal dialogs on its updates.
class JourneyMapScreen : public Screen {
  public:
    explicit JourneyMapScreen(Application* app);
    ~JourneyMapScreen() override;

    void Render() override;
    void Update(float dt) override;
    bool HandleInput(const InputEvent& event) override;
    void Present() override;

    // The map view: the path's dots and connectors for chosenDifficulty (and the icon dot
    // while the screen is being built), then the flags.
    void MarkLitDots();
    void InitStageFlags();
    void DrawStageBanner();
    // The panel click: the next difficulty up to the profile's, then 1 again.
    void CycleDifficulty();
    void ShowStudyView();
    void ShowMapView();
    void ShowOneTimeHints();

    // The study view's parts.
    void BuildComponentTable();
    void DrawComponentShelf();
    // id -1 the hint, 0..38 a component, 39..48 a trophy.
    void DrawComponentDescription(int id);
    // The component or trophy under (x, y): -1, 0..38 or 39..48.
    int HoverSearch(int x, int y) const;
    // The medal of a gathered component before its shelf item, which then moves 7 px left.
    void DrawGatherMedal(int index, int* x, int* y);

    // Whether a flag box or Play at (x, y) opens the free-play set-up, and for which stage
    // (1..6); 0 when not.
    int FreePlayStageAt(int x, int y) const;

    int32_t freePlayStage = 0;
    int32_t freePlayGoalTotal = 0;
    int32_t freePlayStartMagic = 0;
    int32_t freePlayDifficulty = 0;
    uint8_t freePlayRequested = 0;
    uint8_t freePlayGrantOrb = 0;
    uint8_t freePlaySplitEvenly = 0;
    int32_t lastMouseX = 0;
    int32_t lastMouseY = 0;
    float sparkleTimer = 0;
    int32_t chosenDifficulty = 1;
    int32_t sparkleX = 30, sparkleY = 54, sparkleWidth = 396, sparkleHeight = 50;
    int32_t songRequest = 0;
    uint8_t cursorSwapped = 0;
    uint8_t playHovered = 0;
    uint8_t difficultyHovered = 0;
    uint8_t playDirty = 0;
    uint8_t difficultyDirty = 0;
    uint8_t inStudyView = 0;
    uint8_t firstUpdate = 1;
    std::unique_ptr<Image> silverMedal, goldMedal;
    std::unique_ptr<Image> playBackground, playHighlight;
    std::unique_ptr<Image> buttonFace;
    std::unique_ptr<Image> studyLabel, studyBackground;
    uint8_t studyDirty = 0, studyPressed = 0;
    std::unique_ptr<Image> menuBackground, menuLabel;
    uint8_t menuDirty = 0, menuPressed = 0;
    std::unique_ptr<Image> songsBackground, songsLabel;
    uint8_t songsDirty = 0, songsPressed = 0;
    std::unique_ptr<Image> bannerBackground;
    std::unique_ptr<Image> difficultyBackground, difficultyHighlight, difficultyMark2,
        difficultyMark3;
    uint8_t levelDotLit[kLevelDotCount] = {};
    std::unique_ptr<Image> connectorBackgrounds[kConnectorCount];
    std::unique_ptr<Image> flagFrames[10];
    std::unique_ptr<Image> flagBackgrounds[kStageFlagCount];
    int32_t flagFrame = 0;
    float flagTimer = 0;
    struct StageFlag {
        int32_t x = 0, y = 0;
        uint8_t shown = 0;
    } stageFlags[kStageFlagCount];
    uint8_t flagDirty[kStageFlagCount] = {};
    int32_t iconX = 0, iconY = 0;
    int32_t iconOldX = 0, iconOldY = 0;
    uint8_t iconWalking = 0;
    uint8_t iconMoved = 0;
    std::unique_ptr<Image> iconImage, iconBackground;
    float walkTimer = 0;
    int32_t walkFromY = 0, walkFromX = 0;
    uint8_t walkStarted = 0;
    uint8_t placeIconOnBuild = 0;
    int32_t iconDot = 0;
    ComponentInfo components[kComponentCount];
    std::unique_ptr<Image> descriptionBackground;
    uint8_t descriptionDirty = 0;
    int32_t shownHoverId = -1, hoverId = -1;
    std::unique_ptr<BitmapFont> greyFont, goldFont;
    SoundId hoverSound = 0;
    std::unique_ptr<TrophyInfo> trophies[kTrophyCount];

  private:
    PlayerProfile& Profile() const;
    bool GameCompleted() const;
    // Difficulty shown is the profile's and the game goes on: the icon is on the map.
    bool IconShown() const;
    void PlayClick() const;
    void SwapCursorForDialog();
    void OpenDialog(ModalDialog* dialog);
    void OpenFreePlaySetup(int stage, int difficulty);
    void StartLevel();
    // Makes next (the main menu when null) current and deletes this screen.
    void SwitchTo(Screen* next);
    void DrawButton(int which, bool pressed);
    void SaveIconBackground();
    void DrawIcon();

    // Where the icon was and is after its last move: both are presented.
    Bounds iconPresent_{};
};

// The study's counts and title: levels won over every difficulty, and "The Brave",
// "The Heroic", "The Invincible" or null on the first difficulty.
int CompletedLevelCount(const PlayerProfile& profile);
const char* HonoraryTitle(const PlayerProfile& profile);

// The free-play set-up's answer: the seven values into the map's fields, and the map leaves
// at its next update.
void RequestFreePlay(JourneyMapScreen* screen, int stage, int goalTotal, int grantOrb,
                     int splitEvenly, int startMagic, int difficulty);
