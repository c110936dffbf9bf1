#pragma once
#include <cstdint>

#include "platform/graphics/rect.h"
#include "platform/input/player_cursors.h"

class BitmapFont;
class Image;
class Screen;
class SoundBank;
class SpriteAnimation;
struct AppDisplay;
struct InputEvent;

// One sparkle of the particle pool. Positions are screen pixels.
struct Particle {
    float lifeRate = 0;  // life units per second
    float life = 0;      // 0 at birth; drawn while below 1
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t vx = 0;  // pixels travelled per unit of life
    int32_t vy = 0;
    int32_t x = 0;  // where it is drawn this frame (kept inside the screen)
    int32_t y = 0;
    int32_t prevX = 0;  // where it was at the last rectangle collection
    int32_t prevY = 0;
    uint8_t slot = 0;  // its fixed place in the save-under strip
};

// A rising "+5".
struct ScorePopup {
    int32_t x = 0;
    int32_t y = 0;   // start position; it rises 20 pixels over its life
    float life = 0;  // grows 1.5 per second
    uint8_t slot = 0;
};

// A falling piece of ice.
struct IceChunk {
    float x = 0;
    float y = 0;
    float life = 0;  // grows 1.2 per second
    float vx = 0;    // pixels per second; gravity adds 130 per second to vy
    float vy = 0;
    int32_t prevX = 0;  // where it was at the last rectangle collection
    int32_t prevY = 0;
    Image* saveUnder = nullptr;  // owned, the size of its picture
    Image* picture = nullptr;    // one of the application's chunk pictures
};

// The one application object: it owns the current screen and routes input, update and
// render to it; it owns the default font, the cursors, the interface sound bank and the
// overlay effects (particles, score pop-ups, ice chunks, the counter badge) that are drawn
// over a finished frame with save-under and removed again after presenting.
class Application {
  public:
    static constexpr int kMaxParticles = 80;
    static constexpr int kMaxPopups = 35;
    static constexpr int kMaxIceChunks = 80;
    static constexpr int kParticleSize = 14;
    static constexpr int kPopupW = 23;
    static constexpr int kPopupH = 17;
    static constexpr int kCursorW = 34;
    static constexpr int kCursorH = 40;
    static constexpr int kBadgeW = 50;
    static constexpr int kBadgeH = 17;
    // Every rectangle CollectOverlayRects can append in one frame.
    static constexpr int kMaxOverlayRects = kMaxParticles + kMaxPopups + kMaxIceChunks + 1 + 2;

    // cursorModes values.
    enum : uint8_t { CursorNormal = 1, CursorHalfAlpha = 2, CursorHidden = 3 };

    // Loads the frame art, installs two-mouse input, loads the settings and profiles,
    // applies full screen and the volumes, makes the cursors, font and sound bank, and the
    // logo screen as the first screen, then the effect pools.
    explicit Application(AppDisplay* display);
    // Fades out, then frees everything it owns; deleting the current screen writes the
    // settings file once more.
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Per frame, from the main loop. False from HandleInput ends the program.
    bool HandleInput(const InputEvent& event);
    void Update(float dt);
    void Render();

    // Gives the event to the screen's live modal dialog, fading it out when it refuses to
    // stay; true when there was such a dialog.
    bool RouteToModalDialog(Screen* screen, const InputEvent& event);
    // Ends every screen's render: saves what the overlays cover, draws them, calls the
    // current screen's Present, and restores the clean frame.
    void DrawOverlays();
    // Appends the overlays' rectangles (previous and current places) to out, at most
    // capacity of them; returns how many were appended.
    int CollectOverlayRects(Rect* out, int capacity);
    // The blocking fade of the whole screen; the cursor's click animation then stops on its
    // first frame. Screen switches fade out over 500 ms.
    void FadeScreen(bool fadeOut, uint32_t ms);

    // A full pool ignores the request.
    void SpawnParticle(int x, int y, int vx, int vy, float lifeRate);
    void SpawnScorePopup(int x, int y);
    void SpawnIceChunk(float x, float y);
    // Presents the last square of every particle (from the clean screen) and empties the
    // pool; before a screen or dialog goes away.
    void FlushParticles();

    // Exchanges the arrow and the wand.
    void SwapCursor();
    // The two duel cursors of a two-player game at one computer.
    void CreatePlayerCursors();
    void DestroyPlayerCursors();
    // value 0 erases a showing badge on the next presentation; otherwise shows value at
    // (x, y).
    void SetCounterBadge(int value, int x, int y);

    float frameCount = 0;
    float framesPerSecond = 0;
    float fpsClock = 0;
    AppDisplay* display = nullptr;          // not owned
    BitmapFont* font = nullptr;             // null when the font could not be loaded
    SpriteAnimation* cursor = nullptr;      // the cursor that is drawn
    SpriteAnimation* wandCursor = nullptr;  // the other one
    Image* cursorSaveUnder = nullptr;
    Image* playerCursorSaveUnders[2] = {nullptr, nullptr};
    Screen* currentScreen = nullptr;
    SoundBank* uiSounds = nullptr;

    Image* particleStrip = nullptr;      // 14 frames of 14 x 14, top to bottom
    Image* particleSaveUnder = nullptr;  // slot k at y = 14k
    Particle* particles[kMaxParticles] = {};
    int32_t particleCount = 0;  // the first particleCount entries are live

    Image* popupImage = nullptr;
    Image* popupSaveUnder = nullptr;  // slot k at y = 17k
    ScorePopup* popups[kMaxPopups] = {};
    int32_t popupCount = 0;

    Image* iceChunkImages[4] = {nullptr, nullptr, nullptr, nullptr};
    IceChunk* iceChunks[kMaxIceChunks] = {};
    int32_t iceChunkCount = 0;

    // How the main cursor and player cursors 1 and 2 are drawn.
    uint8_t cursorModes[3] = {CursorNormal, CursorNormal, CursorNormal};

    Image* badgeSaveUnder = nullptr;
    int32_t badgeValue = 0;  // 0 none, -1 erase at the next presentation, else shown
    int32_t badgeX = 0;
    int32_t badgeY = 0;
    int32_t badgePrevX = 0;
    int32_t badgePrevY = 0;

    // The duel cursors with their positions and the pointer tracking flag; the two-mouse
    // layer moves them.
    PlayerCursors duelCursors;
    int32_t playerCursorPrevX[2] = {0, 0};
    int32_t playerCursorPrevY[2] = {0, 0};

    uint8_t wandCursorActive = 0;
};

// The application's font, for tooltips. It belongs to the application; null while there
// is none.
extern BitmapFont* tooltipFont;

// A short message in the application's font at (x, y), shown for seconds. The text is not
// copied: it must outlive the display.
void ShowTooltip(const char* text, int x, int y, float seconds, float riseSpeed, bool fadeIn,
                 bool rise);

struct Bounds {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
void RectFromBounds(const Bounds& bounds, Rect* out);
// right and bottom no further than 800 and 600.
void ClampBoundsToScreen(Bounds* bounds);

void DeleteSpriteAnimation(SpriteAnimation* animation);
void DeleteSoundBank(SoundBank* bank);
