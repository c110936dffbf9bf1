/*
 * The tests here drive a cut-scene screen frame by frame and check what it leaves on the surface,
 * on the window and in the profile. Start makes the scene the application's current screen, Frame
 * moves it on, and the factory below counts the hand-over when it leaves, which Gone then sees as
 * a changed current screen. Because Start replaces that pointer without freeing the old screen, a
 * test that builds a second scene deletes the first one beforehand. Two further tests check the
 * colour band's drawing and the song tables without building a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/audio/sound_bank.h"
#include "platform/host/sound_mixer.h"
#include "platform/data/datastream.h"
#include "platform/display/display.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/virtual_key.h"
#include "shell/profile/player_profile.h"
#include "shell/profile/settings_file.h"
#include "story/cutscene_screen.h"
#include "story/cutscene_songs.h"
#include "tests/story/story_screen_fixture.h"

// The scene's exit reaches this definition through the linker. Counting the calls lets a test
// require exactly one hand-over, and the returned screen is what makes Gone turn true.
Screen* MakeJourneyMapScreen(Application* app) {
    ++handOver.built;
    return new NextScreen(app);
}

namespace {

// Needs a surface of four bytes a pixel and a point inside it, since nothing is checked. Rows lie
// pitch bytes apart, so (2,1) is read at pitch + 8. The top byte is masked off so that two pixels
// compare by colour alone.
uint32_t Pixel(const Surface* s, int x, int y) {
    uint32_t p;
    std::memcpy(&p, s->pixels + size_t(y) * s->pitch + size_t(x) * 4, 4);
    return p & 0xffffff;
}

class CutsceneTest : public StoryScreenTest {
  protected:
    // The application holds the scene from here on; the member is a plain second pointer for
    // looking inside it.
    CutsceneScreen* Start(int type) {
        scene = new CutsceneScreen(app.get(), type);
        app->currentScreen = scene;
        return scene;
    }
    // Compares addresses without following the old pointer, so it may be asked after the scene has
    // been deleted.
    bool Gone() const { return app->currentScreen != scene; }
    CutsceneScreen* scene = nullptr;
};

TEST_F(CutsceneTest, BuildWarpsThePointerRaisesTheSongSeenAndStartsTheMusicOnce) {
    // Starts below the lowest song number, so that the 3 found later must come from building the
    // scene. No frame is run before the checks: they cover the constructor's work alone.
    CurrentProfile()->lastCutscene = -1;
    Start(3);
    ASSERT_FALSE(host().warps.empty());
    EXPECT_EQ(host().warps.back().x, 528);
    EXPECT_EQ(host().warps.back().y, 549);
    EXPECT_EQ(CurrentProfile()->lastCutscene, 3);
    EXPECT_TRUE(MusicRunning());
    EXPECT_FALSE(GetAudioDevice()->music->loop);
    // -1 means not started yet; the first update turns it into 0.
    EXPECT_EQ(scene->clock, -1);
    EXPECT_EQ(scene->actors.size(), 5u);
    // A replay of an earlier song keeps the highest one seen.
    delete scene;
    Start(1);
    EXPECT_EQ(CurrentProfile()->lastCutscene, 3);
}

// The clock, the band, the pictures and the end, for three frame lengths.
TEST_F(CutsceneTest, TimelineAtThreeFrameLengths) {
    // The same limits are checked with short and long frames, widened by one frame length where an
    // event can fall anywhere inside a frame.
    for (float dt : {1.0f / 60, 0.3f, 0.5f}) {
        SCOPED_TRACE(dt);
        handOver = HandOver{};
        // Frees the screen the previous round handed over to, since Start would overwrite the only
        // pointer to it.
        delete app->currentScreen;
        Start(0);
        Frame(dt);
        EXPECT_EQ(scene->clock, 0) << "the first update only starts the clock";
        const CutsceneScreen::ActorNode& firstPicture = scene->actors[2];
        ASSERT_EQ(firstPicture.startSeconds, 3);
        // -1 stands for "has not happened". It also fails the lower bounds after the loop, so an
        // event that is missing cannot pass unnoticed.
        float shownAt = -1, pictureAt = -1, hiddenAt = -1, backAt = -1;
        int frames = 0;
        // At 60 frames a second the song takes about 3000 frames, so the cap matters only if the
        // scene does not end; the hand-over count then fails.
        while (!Gone() && frames < 10000) {
            // Read ahead of the frame because the scene may be gone after it. The times noted
            // below are therefore clock values at the start of the frame in which something
            // changed.
            const float before = scene->clock;
            const bool wasHidden = scene->karaoke.hidden;
            Frame(dt);
            ++frames;
            if (Gone()) {
                // The scene must leave in the first frame whose clock comes within 0.1 of 50.2.
                // With 0.5 s frames it stays at 50.0, where 0.2 is left, and goes when the clock
                // would reach 50.5.
                EXPECT_LT(50.2f - (before + dt), 0.1f);
                EXPECT_GE(50.2f - before, 0.1f);
                break;
            }
            if (dt < 0.1f && before < 20 && scene->clock >= 20) SaveShot("cutscene_song");
            // The conditional picks the variable to assign: the first appearance of the band goes
            // to shownAt, a later one, after the break, to backAt.
            if (wasHidden && !scene->karaoke.hidden) (shownAt < 0 ? shownAt : backAt) = before;
            if (!wasHidden && scene->karaoke.hidden && hiddenAt < 0) hiddenAt = before;
            if (pictureAt < 0 && firstPicture.actor->timer > 0) pictureAt = before;
            // At most one word lights per frame, so only short frames keep up with the song.
            if (dt < 0.1f && before > 30 && before < 32) {
                EXPECT_EQ(scene->karaoke.lines[7]->litCount, scene->karaoke.lines[7]->count);
            }
            if (backAt > 0 && scene->clock < backAt + 0.6f && scene->karaoke.currentLine == 8) {
                // Just after the break the ninth line must start nearly unlit: its words may not
                // light in a burst for the time the band was hidden.
                EXPECT_LE(scene->karaoke.lines[8]->litCount, 1);
            }
        }
        EXPECT_EQ(handOver.built, 1);
        EXPECT_GT(shownAt, 2.4f);
        // With 0.5 s frames the clock passes 2.0 and 2.5, so the band appears in the frame
        // starting at 2.5, within 2.4 + 0.5. The small extra absorbs the rounding of the summed
        // clock.
        EXPECT_LE(shownAt, 2.4f + dt + 1e-4f);
        EXPECT_GT(hiddenAt, 29.8f);
        EXPECT_GT(backAt, 32.1f);
        EXPECT_GE(pictureAt + dt + 1e-4f, 3.0f) << "pictures wait for their start";
        EXPECT_LE(pictureAt, 3.0f + dt + 1e-4f);
        EXPECT_FALSE(MusicRunning());
    }
}

TEST_F(CutsceneTest, ALongFrameMovesTheActorsButNotTheClock) {
    Start(0);
    // This frame only starts the clock; the second one moves it off zero, so that a clock reset by
    // the long frame would show.
    Frame(0.1f);
    Frame(0.1f);
    const float clock = scene->clock;
    const float noteTimer = scene->actors.back().actor->timer;
    Frame(1.5f);
    EXPECT_EQ(scene->clock, clock);
    EXPECT_NE(scene->actors.back().actor->timer, noteTimer);
}

TEST_F(CutsceneTest, BetweenFramesTheSurfaceHoldsNoDecorationAndTheWindowMatchesIt) {
    Start(0);
    Surface* s = GetScreenSurface();
    Frame(0.1f);
    std::vector<uint32_t> before(s->w * s->h);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) before[y * s->w + x] = Pixel(s, x, y);
    // These frames bring the clock to 2.0, before the lyrics appear after 2.4. Running longer
    // would put text into the lower area compared below.
    for (int k = 0; k < 20; ++k) Frame(0.1f);
    // The notes have faded in and bob; the surface under them is what it was.
    for (int y = 40; y < 80; ++y)
        for (int x = 742; x < 782; ++x) ASSERT_EQ(Pixel(s, x, y), before[y * s->w + x]);
    for (int y = 470; y < 545; ++y)
        for (int x = 12; x < 72; ++x) ASSERT_EQ(Pixel(s, x, y), before[y * s->w + x]);
    // The window shows the surface outside the notes and the pointer.
    for (int y = 0; y < s->h; y += 3) {
        // Every third pixel in each direction is enough here. The notes' boxes and a 34 x 40 box
        // at the pointer are left out because they are drawn on the window without being kept in
        // the surface.
        for (int x = 0; x < s->w; x += 3) {
            const bool decoration =
                (x >= 742 && y >= 30 && y < 90) || (x < 72 && y >= 470 && y < 550);
            const bool pointer = x >= mouseX && x < mouseX + 34 && y >= mouseY && y < mouseY + 40;
            if (decoration || pointer) continue;
            ASSERT_EQ(host().Shown(x, y), Pixel(s, x, y)) << x << "," << y;
        }
    }
    SaveShot("cutscene_start");
}

// Grain only inside the picture area, one amount per pixel taken from all three channels.
TEST_F(CutsceneTest, BackgroundIsTheBandLessOneGrainPerPixel) {
    Start(2);  // no banner
    Surface* s = GetScreenSurface();
    std::unique_ptr<Image> band(Image::Load("data\\cutscenes\\grad_3.png"));
    std::unique_ptr<Image> top(Image::Load("data\\cutscenes\\border_up.bmp"));
    ASSERT_TRUE(band && band->GetSurface() && top && top->GetSurface());
    Surface* b = band->GetSurface();
    for (int y = 67; y <= 526; y += 7) {
        uint32_t bp;
        // Row 67 of the screen is the picture's row 0, just under the top border. Reading the
        // first column is enough, as one colour stands for the whole row.
        std::memcpy(&bp, b->pixels + size_t(y - 67) * b->pitch, 4);
        for (int x = 0; x < 800; x += 13) {
            const uint32_t p = Pixel(s, x, y);
            int d[3];
            for (int c = 0; c < 3; ++c)
                d[c] = int((bp >> (8 * c)) & 0xff) - int((p >> (8 * c)) & 0xff);
            for (int c = 0; c < 3; ++c) {
                ASSERT_GE(d[c], 0);
                ASSERT_LE(d[c], 2);
            }
            // A channel of 2 or less may not have enough left to give: taking 2 from 1 can remove
            // only 1. The three differences must therefore agree only where each channel is above
            // 2.
            const int channelsAbove =
                ((bp & 0xff) > 2) + ((bp >> 8 & 0xff) > 2) + ((bp >> 16 & 0xff) > 2);
            if (channelsAbove == 3) {
                ASSERT_TRUE(d[0] == d[1] && d[1] == d[2]) << x << "," << y;
            }
        }
    }
    // Row 30 lies in the top border, which must be copied without grain.
    for (int x = 0; x < 800; x += 11) EXPECT_EQ(Pixel(s, x, 30), Pixel(top->GetSurface(), x, 30));
}

TEST_F(CutsceneTest, ExitsByEndSkipAndEscape) {
    struct Case {
        const char* name;
        int how;  // 0 end, 1 left on skip, 2 right on skip, 3 Escape
    };
    for (const Case c :
         {Case{"end", 0}, Case{"skip", 1}, Case{"right skip", 2}, Case{"escape", 3}}) {
        SCOPED_TRACE(c.name);
        handOver = HandOver{};
        // Removed for each case, so that finding the file at the end proves this exit wrote it.
        std::filesystem::remove(NewFile());
        SoundBank* bank = app->uiSounds;
        ASSERT_NE(bank, nullptr);
        const SoundId click = bank->defaultSounds[kClickSound];
        // Nothing plays the sound in real time, so the previous case's click would still count as
        // playing. Rendering into a throwaway buffer runs it out, with a limit of 100 buffers.
        std::vector<int16_t> drain(44100);
        for (int k = 0; k < 100 && bank->IsPlaying(click); ++k)
            GetAudioDevice()->mixer->Render(drain.data(), drain.size());
        ASSERT_FALSE(bank->IsPlaying(click));
        Start(0);
        SpriteAnimation* arrow = app->cursor;
        Frame(0.1f);
        Frame(0.1f);
        // A press outside the button does nothing.
        Press(300, 300);
        ASSERT_FALSE(Gone());
        EXPECT_FALSE(bank->IsPlaying(click));
        // The song is run out in half-second frames, about a hundred of them. Much longer ones
        // will not do: a 1.5 s frame leaves the clock standing and the loop would not end.
        if (c.how == 0) {
            while (!Gone()) Frame(0.5f);
        } else if (c.how == 3) {
            Key(VkEscape);
        } else {
            Press(700, 560, c.how == 1 ? 1 : 3);
        }
        EXPECT_TRUE(Gone());
        EXPECT_EQ(handOver.built, 1);
        EXPECT_EQ(bank->IsPlaying(click), c.how == 1 || c.how == 2) << "a click only on skip";
        EXPECT_FALSE(MusicRunning());
        // Swapping twice would bring the first cursor back, so a different one means the swap was
        // not repeated.
        EXPECT_NE(app->cursor, arrow) << "the cursor pair swapped once";
        EXPECT_TRUE(std::filesystem::exists(NewFile()));
        // Puts the cursor back and frees the next screen, so each case begins from the same state
        // and no deleted screen stays current.
        app->SwapCursor();
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

// Each redraw of the band clears every row its text may reach, and the present covers them:
// no row of an old line survives under the new one.
TEST_F(CutsceneTest, TheLyricBandClearsAndPresentsEveryRowOfItsText) {
    Start(0);
    Surface* s = GetScreenSurface();
    KaraokeText& band = scene->karaoke;
    ASSERT_NE(band.plainFont, nullptr);
    const int bottom = band.BandBottom();
    // The band reaches row 524 at least and grows downwards with a taller font.
    EXPECT_EQ(bottom, std::max(524, KaraokeText::kTextTop + band.plainFont->height - 1));
    Frame(0.1f);
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        Rect marked = MakeRect(0, 480, 800, 60);
        // Paints rows 480 to 539 in a marker colour; wherever it survives the frame, the band has
        // not drawn.
        FillRect(s, &marked, 0x123456);
        // The band's state is set by hand, so one short frame must redraw it without waiting for
        // the song to get there.
        band.hidden = hidden;
        band.redraw = 1;
        band.currentLine = 3;
        band.lines[3]->litCount = 2;
        host().presented.clear();
        Frame(1.0f / 60);
        for (int y = KaraokeText::kTextTop; y <= bottom; ++y)
            for (int x = KaraokeText::kBandLeft; x < KaraokeText::kBandLeft + KaraokeText::kBandWidth;
                 ++x)
                ASSERT_NE(Pixel(s, x, y), 0x123456u) << x << "," << y;
        EXPECT_EQ(Pixel(s, 100, KaraokeText::kPresentTop), 0x123456u) << "the band's top rows stay";
        EXPECT_EQ(Pixel(s, 100, bottom + 1), 0x123456u);
        bool presented = false;
        // The rectangle's end is exclusive, hence bottom + 1. It starts at kPresentTop, above the
        // rows that are cleared.
        for (const HostRect& r : host().presented)
            presented |= r.x == KaraokeText::kBandLeft && r.y == KaraokeText::kPresentTop &&
                         r.w == KaraokeText::kBandWidth && r.y + r.h == bottom + 1;
        EXPECT_TRUE(presented);
    }
}

// Without any of its files the scene still runs its course: the actors make no background
// and present nothing, the band shows no words, the exits work.
TEST_F(CutsceneTest, WithoutItsArtTheSceneRunsAndDrawsNothing) {
    TempDir empty;
    // The art is opened by relative paths, so an empty working directory makes those loads find
    // nothing.
    ScopedWorkingDirectory cwd(empty.path());
    Start(0);
    EXPECT_EQ(scene->karaoke.plainFont, nullptr);
    // Sixty frames take the clock to about 5.9, past the band's appearance and the first picture's
    // start at 3, so both have had their chance to draw.
    for (int k = 0; k < 60 && !Gone(); ++k) Frame(0.1f);
    ASSERT_FALSE(Gone());
    for (const CutsceneScreen::ActorNode& node : scene->actors) {
        EXPECT_FALSE(node.actor->HasPicture());
        EXPECT_EQ(node.actor->background, nullptr);
    }
    for (const HostRect& r : host().presented)
        EXPECT_FALSE(r.x == 16 && r.y == 150) << "the first picture's place is never presented";
    Key(VkEscape);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(handOver.built, 1);
    delete app->currentScreen;
    app->currentScreen = nullptr;
}

TEST(CutsceneColourBand, AWideBandEqualsTheNarrowOneRepeated) {
    Surface* narrowTarget = CreateSurface(9, 4, 32, 0xff0000, 0xff00, 0xff, 0);
    Surface* wideTarget = CreateSurface(9, 4, 32, 0xff0000, 0xff00, 0xff, 0);
    Surface* narrow = CreateSurface(1, 2, 32, 0xff0000, 0xff00, 0xff, 0);
    Surface* wide = CreateSurface(3, 2, 32, 0xff0000, 0xff00, 0xff, 0);
    for (int y = 0; y < 2; ++y) {
        PutSurfacePixel(narrow, 0x405060 + y, 0, y);
        for (int x = 0; x < 3; ++x) PutSurfacePixel(wide, 0x405060 + y, x, y);
    }
    // The last argument is the target row where the band begins. Its second row, 0x405061,
    // therefore lands on row 2, while row 0 stays black.
    AddColourBand(narrowTarget, narrow, 1);
    AddColourBand(wideTarget, wide, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(Pixel(narrowTarget, x, y), Pixel(wideTarget, x, y)) << x << "," << y;
    EXPECT_EQ(Pixel(wideTarget, 8, 2), 0x405061u);
    EXPECT_EQ(Pixel(wideTarget, 8, 0), 0u);
    for (Surface* s : {narrowTarget, wideTarget, narrow, wide}) FreeSurface(s);
}

class CutsceneSongs : public StoryScreenTest {};

TEST_F(CutsceneSongs, WordsWindowsOrderAndWidth) {
    // Words in each line, one group of twelve lines per song. The count is asserted before the
    // words are read, so a mismatch stops the test first.
    constexpr int kWords[kSongCount][kSongLineCount] = {
        {10, 8, 7, 10, 7, 8, 9, 9, 6, 8, 7, 7},   {8, 9, 7, 8, 9, 8, 9, 8, 10, 10, 9, 9},
        {9, 9, 8, 10, 8, 8, 7, 8, 11, 10, 9, 9},  {8, 10, 7, 10, 9, 7, 8, 7, 7, 10, 9, 10},
        {8, 7, 8, 6, 10, 9, 10, 9, 10, 10, 9, 8}, {8, 10, 9, 9, 9, 8, 8, 8, 11, 9, 8, 10},
        {8, 8, 9, 9, 10, 10, 9, 10, 9, 8, 9, 9}};
    DataStream stream = OpenDataStream("data\\fonts\\kara_font.png", true);
    BitmapFont* font = BitmapFont::Load(&stream);
    ASSERT_NE(font, nullptr);
    EXPECT_LE(font->height, 21) << "the band shows 21 rows of text below row 493";
    EXPECT_STREQ(CutsceneSong(0)[0].words[0].word, "Now");
    EXPECT_FLOAT_EQ(CutsceneSong(0)[0].words[0].startSeconds, 3.037f);
    EXPECT_EQ(CutsceneSong(7), nullptr);
    for (int t = 0; t < kSongCount; ++t) {
        const SongLine* song = CutsceneSong(t);
        // Carried from line to line and reset per song: start times must rise strictly through the
        // whole song, including from one line's last word to the next line's first.
        float last = 0;
        for (int k = 0; k < kSongLineCount; ++k) {
            SCOPED_TRACE("song " + std::to_string(t) + " line " + std::to_string(k));
            ASSERT_EQ(song[k].count, kWords[t][k]);
            std::string text;
            for (int w = 0; w < song[k].count; ++w) {
                const float s = song[k].words[w].startSeconds;
                EXPECT_GT(s, last);
                last = s;
                // The first eight lines are sung before the break and the other four after it; the
                // gap between the two windows contains the time the band is hidden.
                if (k < 8) {
                    EXPECT_TRUE(s >= 2.9f && s <= 28.7f) << s;
                } else {
                    EXPECT_TRUE(s >= 32.3f && s <= 46.7f) << s;
                }
                if (w) text += ' ';
                text += song[k].words[w].word;
            }
            EXPECT_LE(text.size(), 255u);
            // The joined line is measured with its spaces, as it must fit the band's 761 pixels in
            // one piece.
            EXPECT_LE(font->TextWidth(text.c_str()), 761) << text;
        }
    }
    font->Free();
}

}  // namespace
