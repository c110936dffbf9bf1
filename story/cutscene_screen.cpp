/*
 * Plays one illustrated song from its first frame to the hand-over to the next screen. The
 * constructor paints the still art once, straight onto the screen surface, and queues the moving
 * parts as actors. From then on Update moves a single clock that decides which actors have
 * started, how far the lyrics are and when the scene ends; Render draws, and Present gathers the
 * rectangles to show. Leave deletes the object, so its callers must not touch a member afterwards.
 */
#include "story/cutscene_screen.h"

#include <algorithm>
#include <cstdio>

#include "platform/art/bitmap_font.h"
#include "platform/art/fading_overlay.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/random.h"
#include "platform/host/virtual_key.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/profile/player_profile.h"
#include "shell/profile/profile_store.h"
#include "story/cutscene_songs.h"

namespace {

struct Placed {
    const char* path;
    int x, y;
};

// The pictures pair with kPictureStarts by index: pictures[1] starts when the clock reaches 16 s.
struct CutsceneArt {
    Placed pictures[3];
    Placed banner;  // null path: no banner
    const char* music;
};

// Indexed by cutsceneType, so the rows must stay in the order of the song tables.
constexpr CutsceneArt kArt[kSongCount] = {
    {{{"data\\cutscenes\\c_0_1.bmp", 16, 150},
      {"data\\cutscenes\\c_0_2.bmp", 273, 118},
      {"data\\cutscenes\\c_0_3.bmp", 442, 213}},
     {"data\\navscreen\\st_1.bmp", 200, 54},
     "data\\cutscenes\\intro.ogg"},
    {{{"data\\cutscenes\\c_1_1.bmp", 10, 97},
      {"data\\cutscenes\\c_1_2.bmp", 267, 105},
      {"data\\cutscenes\\c_1_3.bmp", 477, 181}},
     {"data\\navscreen\\st_2.bmp", 212, 54},
     "data\\cutscenes\\cs1.ogg"},
    {{{"data\\cutscenes\\c_2_1.bmp", 14, 130},
      {"data\\cutscenes\\c_2_2.bmp", 214, 127},
      {"data\\cutscenes\\c_2_3.bmp", 499, 203}},
     {nullptr, 0, 0},
     "data\\cutscenes\\cs2.ogg"},
    {{{"data\\cutscenes\\c_3_1.bmp", 21, 175},
      {"data\\cutscenes\\c_3_2.bmp", 253, 91},
      {"data\\cutscenes\\c_3_3.bmp", 453, 162}},
     {"data\\navscreen\\st_4.bmp", 197, 54},
     "data\\cutscenes\\cs3.ogg"},
    {{{"data\\cutscenes\\c_4_1.bmp", 24, 176},
      {"data\\cutscenes\\c_4_2.bmp", 304, 109},
      {"data\\cutscenes\\c_4_3.bmp", 489, 176}},
     {"data\\navscreen\\st_5.bmp", 238, 54},
     "data\\cutscenes\\cs4.ogg"},
    {{{"data\\cutscenes\\c_5_1.bmp", 26, 160},
      {"data\\cutscenes\\c_5_2.bmp", 228, 91},
      {"data\\cutscenes\\c_5_3.bmp", 464, 185}},
     {"data\\navscreen\\st_6.bmp", 199, 54},
     "data\\cutscenes\\cs5.ogg"},
    {{{"data\\cutscenes\\c_6_1.bmp", 22, 102},
      {"data\\cutscenes\\c_6_2.bmp", 252, 160},
      {"data\\cutscenes\\c_6_3.bmp", 501, 161}},
     {"data\\navscreen\\st_7.bmp", 194, 54},
     "data\\cutscenes\\outro.ogg"},
};

constexpr float kPictureStarts[3] = {3, 16, 32};
// Both limits are inclusive: 526 - 67 + 1 = 460 rows on a tall enough screen.
constexpr int kGrainTop = 67;
constexpr int kGrainBottom = 526;

bool HasPixels(const Image* image) {
    return image && image->GetSurface() && image->GetSurface()->pixels;
}

void DrawImage(Image* image, Surface* screen, int x, int y) {
    if (!HasPixels(image) || !screen) return;
    Rect at = MakeRect(x, y, 0, 0);
    BlitSurface(image->GetSurface(), nullptr, screen, &at);
}

// With exclusive bounds x = 615 misses, while 616 to 791 can hit.
bool InSkipArea(int x, int y) {
    return x > CutsceneScreen::kSkipLeft && x < CutsceneScreen::kSkipRight &&
           y > CutsceneScreen::kSkipTop && y < CutsceneScreen::kSkipBottom;
}

}  // namespace

// A width of 0 is refused because x would never advance. A 300-pixel band on an 800-pixel target
// is added at 0, 300 and 600.
void AddColourBand(Surface* target, Surface* band, int y) {
    if (!target || !band || band->w <= 0) return;
    for (int x = 0; x < target->w; x += band->w) BlitAdditive(target, band, x, y);
}

// The type is clamped before it indexes any table: 9 becomes 6 and -1 becomes 0.
CutsceneScreen::CutsceneScreen(Application* application, int type)
    : Screen(application), cutsceneType(std::clamp(type, 0, kSongCount - 1)) {
    WarpMouse(528, 549);
    borderTop.reset(Image::Load("data\\cutscenes\\border_up.bmp"));
    borderBottom.reset(Image::Load("data\\cutscenes\\border_dn.bmp"));
    lastMouseX = mouseX;
    lastMouseY = mouseY;

    Surface* screen = GetScreenSurface();
    if (screen) FillRect(screen, nullptr, 0);

    // The stored number only rises: watching scene 2 with 4 stored keeps 4.
    if (PlayerProfile* profile = CurrentProfile())
        profile->lastCutscene = std::max(profile->lastCutscene, cutsceneType);

    // A start time of 0 still waits for the first Update, because the clock begins at -1.
    AddBobbingDecoration(0, "data\\cutscenes\\note_up.png", 742, 40, 1.5f, 2, 8, nullptr);
    AddBobbingDecoration(0, "data\\cutscenes\\notes_down.bmp", 12, 480, 1.5f, 1.5f, 6,
                         "data\\cutscenes\\notes_down_a.bmp");
    const CutsceneArt& art = kArt[cutsceneType];
    for (int k = 0; k < 3; ++k)
        AddPicture(kPictureStarts[k], art.pictures[k].path, art.pictures[k].x, art.pictures[k].y,
                   1);
    LoadLyrics();

    DrawImage(borderTop.get(), screen, 0, 0);
    DrawImage(borderBottom.get(), screen, 0, 531);
    skipButton = new FadingOverlay;
    skipButton->FromFile(kSkipLeft, kSkipTop, "data\\cutscenes\\skip_hi.bmp", 1500);

    if (art.banner.path) {
        std::unique_ptr<Image> banner(Image::Load(art.banner.path));
        DrawImage(banner.get(), screen, art.banner.x, art.banner.y);
    }
    // Comes after the banner, so band and grain also cover any banner rows from 67 down.
    PaintBackground();

    if (app) app->FadeScreen(false, 500);
    PlayMusic(art.music, 1);
}

// The skip button is held by a raw pointer and needs its own delete call.
CutsceneScreen::~CutsceneScreen() {
    if (app) app->SwapCursor();
    actors.clear();
    DeleteFadingOverlay(skipButton);
}

// The clamped type guarantees a song here; it must have at least kLines rows.
void CutsceneScreen::LoadLyrics() {
    const SongLine* song = CutsceneSong(cutsceneType);
    for (int k = 0; k < KaraokeText::kLines; ++k) {
        karaoke.lines[k] = std::make_unique<LyricLine>(song[k].count);
        for (int w = 0; w < song[k].count; ++w) {
            karaoke.lines[k]->words[w].word = song[k].words[w].word;
            karaoke.lines[k]->words[w].startSeconds = song[k].words[w].startSeconds;
        }
    }
}

// The colour band and the grain behind the pictures.
void CutsceneScreen::PaintBackground() {
    Surface* screen = GetScreenSurface();
    // The loop below steps through 4-byte pixels, so at other depths neither band nor grain is
    // painted.
    if (!screen || !screen->pixels || !screen->format || screen->format->bytesPerPixel != 4) return;
    char path[64];
    // File numbers start at 1: type 0 loads grad_1.png.
    std::snprintf(path, sizeof path, "data\\cutscenes\\grad_%d.png", cutsceneType + 1);
    std::unique_ptr<Image> band(Image::Load(path));
    if (HasPixels(band.get())) AddColourBand(screen, band->GetSurface(), kGrainTop);
    const int last = std::min(kGrainBottom, screen->h - 1);
    for (int row = kGrainTop; row <= last; ++row) {
        // Rows are found through the pitch, which can be larger than 4 * w.
        uint8_t* p = screen->pixels + size_t(row) * screen->pitch;
        for (int col = 0; col < screen->w; ++col, p += 4) {
            const int d = Random() % 3;
            // One amount per pixel is taken from its first three bytes. The clamp turns 1 - 2 into
            // 0, where a byte would wrap to 255.
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::max(0, p[c] - d));
        }
    }
}

// Inserts at the front, so after the constructor the order is picture 3, 2, 1, lower notes, upper
// note.
void CutsceneScreen::AddPicture(float startSeconds, const char* path, int x, int y,
                                float fadeSeconds) {
    ActorNode node;
    node.startSeconds = startSeconds;
    node.actor = std::make_unique<CutsceneActor>(Image::Load(path), x, y, fadeSeconds, 0, 0);
    actors.insert(actors.begin(), std::move(node));
}

void CutsceneScreen::AddBobbingDecoration(float startSeconds, const char* path, int x, int y,
                                          float fadeSeconds, float frequency, float amplitude,
                                          const char* alphaPath) {
    ActorNode node;
    node.startSeconds = startSeconds;
    node.actor = std::make_unique<CutsceneActor>(Image::LoadWithAlpha(path, alphaPath), x, y,
                                                 fadeSeconds, frequency, amplitude);
    actors.insert(actors.begin(), std::move(node));
}

// Unlike Render, this makes no start test, so actors whose time has not come are drawn too.
void CutsceneScreen::DrawEveryActor() {
    Surface* screen = GetScreenSurface();
    for (ActorNode& node : actors) node.actor->DrawFaded(screen);
}

// Keeps app in a local because the member dies with this. The new screen is installed before the
// delete, so currentScreen never points at freed memory.
void CutsceneScreen::Leave() {
    Application* application = app;
    application->FadeScreen(true, 500);
    Screen* next = MakeJourneyMapScreen(application);
    if (!next) next = MakeMainMenuScreen(application);
    application->currentScreen = next;
    delete this;
}

void CutsceneScreen::Update(float dt) {
    for (ActorNode& node : actors)
        if (Started(node)) node.actor->Update(dt);
    // The first call sets the clock to 0 and drops its dt, so time spent before the first frame
    // does not count.
    if (firstUpdate) {
        firstUpdate = 0;
        clock = 0;
        return;
    }
    // A step over 1 s is kept out of the clock, so a stall does not skip lyrics; started actors
    // have already received it.
    if (dt > 1.0f) return;
    karaoke.Advance(clock);
    clock += dt;
    // With a duration of 50.2 this holds once the clock passes 50.1. The return is vital, as Leave
    // has freed the object.
    if (duration - clock < 0.1f) {
        StopMusic();
        DrawEveryActor();
        Leave();
        return;
    }
    if (skipButton) skipButton->Update(dt, InSkipArea(mouseX, mouseY));
}

bool CutsceneScreen::HandleInput(const InputEvent& event) {
    if (event.kind == EventMouseButtonDown && InSkipArea(mouseX, mouseY)) {
        DrawEveryActor();
        if (app->uiSounds) app->uiSounds->Play(app->uiSounds->defaultSounds[kClickSound]);
        StopMusic();
        Leave();
    } else if (event.kind == EventKeyDown && event.key.key == VkEscape) {
        StopMusic();
        DrawEveryActor();
        Leave();
    }
    // A constant reads no member, so this is still valid after Leave.
    return true;
}

// Later draws cover earlier ones: lyrics, actors, button, then overlays.
void CutsceneScreen::Render() {
    Surface* screen = GetScreenSurface();
    karaoke.Draw(screen);
    for (ActorNode& node : actors)
        if (Started(node)) node.actor->DrawFaded(screen);
    if (skipButton) skipButton->Draw(screen);
    app->DrawOverlays();
    for (ActorNode& node : actors)
        if (Started(node)) node.actor->Erase(screen);
}

void CutsceneScreen::Present() {
    std::vector<Rect> rects;
    // Eight covers the pointer, the button, the five actors and the lyric band.
    rects.reserve(8 + Application::kMaxOverlayRects);

    // Joins the old and new cursor places: moving from x = 100 to 130 gives 100 to 130 + kCursorW,
    // so the old image is refreshed too.
    Bounds pointer{std::min(lastMouseX, mouseX), std::min(lastMouseY, mouseY),
                   std::max(lastMouseX, mouseX) + Application::kCursorW,
                   std::max(lastMouseY, mouseY) + Application::kCursorH};
    ClampBoundsToScreen(&pointer);
    Rect r;
    RectFromBounds(pointer, &r);
    rects.push_back(r);
    lastMouseX = mouseX;
    lastMouseY = mouseY;

    Bounds skip{};
    GetFadingOverlayRect(skipButton, &skip.left, &skip.top, &skip.right, &skip.bottom);
    RectFromBounds(skip, &r);
    rects.push_back(r);

    for (const ActorNode& node : actors) {
        const CutsceneActor& actor = *node.actor;
        if (Started(node) && actor.redraw && actor.mode != CutsceneActor::Mode::kBobbing &&
            actor.HasPicture())
            rects.push_back(actor.GetRect());
    }
    if (karaoke.redraw) {
        const Bounds band{KaraokeText::kBandLeft, KaraokeText::kPresentTop,
                          KaraokeText::kBandLeft + KaraokeText::kBandWidth,
                          karaoke.BandBottom() + 1};
        RectFromBounds(band, &r);
        rects.push_back(r);
        karaoke.redraw = 0;
    }
    const size_t own = rects.size();
    // Makes room for the most overlays, then shrinks to the number reported: 5 own and 2 extra
    // leave 7. The data pointer is read after the resize, which may move the storage.
    rects.resize(own + Application::kMaxOverlayRects);
    const int extra = app->CollectOverlayRects(rects.data() + own, Application::kMaxOverlayRects);
    rects.resize(own + size_t(std::max(extra, 0)));
    PresentRects(int(rects.size()), rects.data());
}

// Flags the actors so that the next Present includes the started pictures again.
void CutsceneScreen::RedrawAll() {
    for (ActorNode& node : actors) node.actor->redraw = 1;
    Render();
}
