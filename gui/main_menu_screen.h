#pragma once
#include <cstdint>
#include <memory>

#include "gui/quick_tutorial_pending.h"
#include "platform/art/fading_overlay.h"
#include "platform/art/image.h"
#include "platform/audio/sound_bank.h"
#include "shell/screen.h"

class BitmapFont;


// The hub of the game: four large items on the left (Play, Duel, Options, Exit), two small
// ones at the top right (Profiles, Credits), the greeting with the player's name, a panel
// describing the item under the pointer, the helper imp's head and sparkles. Without a
// profile it opens "Create New Profile" at once and cannot be used until one exists.
class MainMenuScreen : public Screen {
  public:
    enum Item : int32_t {
        kNoItem = -1,
        kPlay = 0,
        kDuel = 1,
        kOptions = 2,
        kExit = 3,
        kProfiles = 4,
        kCredits = 5,
    };
    static constexpr int kItemCount = 6;

    explicit MainMenuScreen(Application* app);
    ~MainMenuScreen() override;

    void Render() override;
    void Update(float dt) override;
    bool HandleInput(const InputEvent& event) override;
    void Present() override;

    // The greeting strip at the top: "Welcome to Quillora, <name>." with the name in gold,
    // or "No profile created yet."; also rebuilds the green name shown while Profiles is
    // hovered.
    void DrawGreeting();

    // Whether (x, y) lies in the item's hover area (the top strip counts as Profiles).
    static bool InHoverArea(int item, int x, int y);
    // The item a left click at (x, y) chooses, or kNoItem; Exit's click area starts further
    // right than its hover area.
    static int ClickedItem(int x, int y);

    int32_t prevMouseX = 0;
    int32_t prevMouseY = 0;
    char greetingName[20] = {};  // the name the greeting was last presented for
    uint8_t panelActive = 0;     // an item was hovered once: the panel redraws every frame
    uint8_t panelDirty = 0;
    int32_t hoveredItem = kNoItem;
    int32_t sparkleArea[4] = {30, 54, 396, 50};  // x, y, w, h
    float sparkleTimer = 0;
    std::unique_ptr<Image> helperHeadImage;
    std::unique_ptr<Image> panelBackground;     // 589 x 35 at (105, 528)
    std::unique_ptr<Image> greetingBackground;  // 692 x 20 at (54, 6)
    FadingOverlay items[kItemCount];
    FadingOverlay helperHead;
    std::unique_ptr<Image> nameImage;  // the name in green, over its background
    int32_t nameX = 0;
    int32_t nameW = 0;
    int32_t nameH = 0;
    std::unique_ptr<BitmapFont> highlightFont;  // null when it could not be made
    std::unique_ptr<BitmapFont> greetingFont;   // gold, for the name; null likewise
    uint8_t restoreCursorOnClose = 0;           // swap the cursors back once the dialog is gone
    SoundId hoverSound = 0;
    int32_t lastSoundItem = kNoItem;

  private:
    // Fades the item's overlay in (with its sound, sparkles and the panel) or out.
    void TrackItem(int item, bool hovered, float dt);
    // Leaves for the story or the duel setup.
    void StartPlay();
    void StartDuel();
    // Replaces this screen (a new menu when next is null) and deletes it.
    void SwitchTo(Screen* next);
    // Options, Profiles or Credits, drawn with the arrow cursor.
    void OpenDialog(int item);
    void PlayClick() const;
};
