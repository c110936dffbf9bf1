/*
 * Paints the opening picture in the constructor, then lets Update count time towards an optional
 * partner picture and the main menu. Three process-wide flags record how far the sequence has
 * come: file found, first picture faded out, partner picture shown. When the time limit passes,
 * Update takes one step: with a partner file it fades out, then shows the partner picture, then
 * leaves; without one it leaves at once. Leaving deletes the screen from inside its own Update.
 */
#include "shell/screens/logo_screen.h"

#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/art/shared_images.h"
#include "platform/audio/audio_device.h"
#include "platform/data/datastream.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "platform/host/random.h"
#include "shell/application.h"
#include "shell/factories.h"

uint8_t partnerLogoFound = 0;
uint8_t partnerFadeDone = 0;
uint8_t partnerLogoShown = 0;

namespace {

// A picture without a surface is skipped, so the rest of the composition still appears.
void DrawPicture(const char* path, Surface* screen, int x, int y) {
    Image* picture = Image::Load(path);
    if (picture->surface) {
        Rect to = MakeRect(x, y, 0, 0);
        BlitSurface(picture->surface, nullptr, screen, &to);
    }
    delete picture;
}

}  // namespace

LogoScreen::LogoScreen(Application* app) : Screen(app) {
    Surface* screen = GetScreenSurface();
    if (screen && screen->pixels) {
        // A rough diagonal: white to the upper right.
        for (int y = 0; y < 600 && y < screen->h; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(screen->pixels + y * screen->pitch);
            for (int x = 0; x < 800 && x < screen->w; ++x) {
                const int r = Random() % 9 - 4;
                // In row 100 the edge lies at x = 300, and an r of 4 or -4 shifts it two pixels
                // right or left, which roughens the line.
                row[x] = 2 * x - 500 > y + r ? 0xffffffu : 0u;
            }
        }
        DrawPicture("data\\qd_logo.bmp", screen, 155, 385);
        DrawPicture("data\\qd_name.bmp", screen, 60, 489);
        DrawPicture("data\\qd_creed.bmp", screen, 57, 529);
        DrawPicture("data\\qp_logo.bmp", screen, 487, 128);

        DataStream stream = OpenDataStream("data\\fonts\\bubble_font.png", true);
        BitmapFont* bubbleFont = BitmapFont::Load(&stream);
        if (app && app->font) app->font->DrawFormat(screen, 130, 299, "Developed by");
        if (bubbleFont) {
            bubbleFont->DrawFormat(screen, 538, 105, "Presented by");
            bubbleFont->Free();
        }
    }
    PlayMusic("data\\music\\reward.ogg", 1);
    if (app) app->FadeScreen(false, 1000);
    LoadSharedImages();
    timer = 0;
}

LogoScreen::~LogoScreen() {
    if (app) app->FadeScreen(true, 1000);
}

void LogoScreen::Update(float dt) {
    timer += dt;
    if (timer <= 1.8f) return;

    if (!partnerLogoShown) {
        if (!partnerLogoFound) {
            DataStream probe = OpenDataStream(kPartnerLogoPath, true);
            if (probe.IsOpen()) {
                partnerLogoFound = 1;
                probe.Close();
            }
        }
        if (partnerLogoFound) {
            if (!partnerFadeDone) {
                partnerFadeDone = 1;
                // Starting from 0.7 leaves 1.1 seconds until the 1.8 limit passes again, slightly
                // more than the 1000 ms fade requested next.
                timer = 0.7f;
                if (app) app->FadeScreen(true, 1000);
                return;
            }
            Surface* screen = GetScreenSurface();
            Image* logo = Image::Load(kPartnerLogoPath);
            if (screen) {
                Rect all = MakeRect(0, 0, screen->w, screen->h);
                FillRect(screen, &all, 0);
                if (logo->surface) {
                    Rect to = MakeRect(0, 0, 0, 0);
                    BlitSurface(logo->surface, nullptr, screen, &to);
                }
            }
            if (app) app->FadeScreen(false, 1000);
            timer = 0;
            // Set even if the picture had no surface, so the sequence still moves on to the menu
            // after another 1.8 seconds.
            partnerLogoShown = 1;
            delete logo;
            return;
        }
    }

    // This screen goes before the menu is built; app is kept in a local because the
    // screen's fields are gone once it is deleted.
    Application* application = app;
    // Whatever looks at currentScreen during the deletion or while the menu is built finds null
    // instead of a dying screen.
    if (application && application->currentScreen == this) application->currentScreen = nullptr;
    delete this;
    if (!application) return;
    Screen* menu = MakeMainMenuScreen(application);
    application->currentScreen = menu;
    // The zero-length update lets the menu run its first update before the pass goes on to render
    // it.
    if (menu) menu->Update(0);
}
