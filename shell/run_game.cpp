/*
 * Runs a maintenance command or a playing session, depending on the command line. RunGame deals
 * with the two maintenance words before a window exists; otherwise it unpacks the art, starts a
 * GameLoop and repeats RunPass until that answers false. Focus changes arrive as events and switch
 * the loop between running and paused, with the last frame kept in pauseSnapshot. RunPass needs a
 * successful Start first, because it uses app and the snapshot without checking them.
 */
#include "shell/run_game.h"

#include <cstdio>

#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/graphics/surface.h"
#include "platform/host/clock.h"
#include "shell/application.h"

namespace {

constexpr const char* kTitle = "Quillora";

}  // namespace

GameLoop::~GameLoop() {
    // app is null before a successful Start and after Shutdown, so an explicit Shutdown is not
    // repeated here.
    if (app) Shutdown();
}

bool GameLoop::Start() {
    if (!display.Open(800, 600, false, kTitle)) return false;
    app = new Application(&display);
    quit = false;
    lastTime = GetTicks();
    pauseSnapshot = Image::CreateBlank(800, 600, false);
    paused = false;
    return true;
}

bool GameLoop::RunPass() {
    InputEvent event;
    while (PollEvent(&event)) {
        if (event.kind == EventQuit) quit = true;
        if (event.kind == EventAppState) {
            if (app->uiSounds) app->uiSounds->ApplyVolume();
            const uint8_t state = GetAppState();
            const bool active = (state & AppActive) && (state & AppInputFocus);
            Surface* screen = GetScreenSurface();
            if (active && paused) {
                SetWindowTitle(kTitle);
                // Restarting the clock keeps the time spent paused from reaching Update as one
                // huge step.
                lastTime = GetTicks();
                if (screen && pauseSnapshot->surface)
                    BlitSurface(pauseSnapshot->surface, nullptr, screen, nullptr);
                PresentRect(screen, 0, 0, 800, 600);
                paused = false;
            } else if (!active && !paused) {
                MinimizeWindow();
                SetWindowTitle("Quillora - Paused");
                paused = true;
                // The frame must be saved before the fill below blackens it: a screen such as
                // LogoScreen draws only once and could not repaint itself on return.
                if (screen && pauseSnapshot->surface)
                    BlitSurface(screen, nullptr, pauseSnapshot->surface, nullptr);
                if (screen) {
                    FillRect(screen, nullptr, 0);
                    if (app->font) {
                        app->font->DrawCentered(screen, 250, "Quillora is paused");
                        app->font->DrawCentered(screen, 280,
                                                "Focus on the window to resume game...");
                    }
                }
                PresentRect(screen, 0, 0, 800, 600);
            }
        }
        // A press while paused (the click that brings the window back among them) would
        // act on a screen the player cannot see, under the pause picture.
        if (paused && (event.kind == EventMouseButtonDown || event.kind == EventKeyDown)) continue;
        if (!app->HandleInput(event)) quit = true;
    }
    if (paused) {
        SleepMs(25);
    } else {
        const uint32_t now = GetTicks();
        // The unsigned difference survives a wrap of the tick counter: from 0xfffffff0 to 0x10 is
        // 32 ms, so dt is 0.032.
        const float dt = static_cast<float>(static_cast<int32_t>(now - lastTime)) * 0.001f;
        lastTime = now;
        app->Update(dt);
        app->Render();
    }
    return !quit;
}

void GameLoop::Shutdown() {
    delete pauseSnapshot;
    pauseSnapshot = nullptr;
    // The application goes before the display closes, since a screen's destructor may still fade
    // the picture.
    delete app;
    app = nullptr;
    display.Close();
    // The music thread ends here rather than during static destruction at exit.
    DeleteAudioDevice(GetAudioDevice());
}

int RunGame(std::string_view commandLine) {
    // The match is exact, so any other text, even with an extra space, starts the game.
    if (commandLine == "install") {
        if (ReinstallArt()) return 0;
        std::fprintf(stderr, "quillora: the art could not be converted again\n");
        return 1;
    }
    if (commandLine == "clear") {
        if (ClearUnpackedArt()) return 0;
        std::fprintf(stderr, "quillora: the converted art could not be deleted\n");
        return 1;
    }
    UnpackArtIfNeeded();
    GameLoop loop;
    if (!loop.Start()) {
        std::fprintf(stderr, "quillora: the game window could not be opened\n");
        return 1;
    }
    while (loop.RunPass()) {
    }
    loop.Shutdown();
    return 0;
}
