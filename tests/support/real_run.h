#pragma once
// The built game driven on an X server of its own: the pointer and keys from xdotool, the
// window read back with XGetImage, the profiles from the settings file it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/art/bitmap_font.h"
#include "platform/data/datastream.h"
#include "platform/graphics/pixel_format.h"
#include "platform/graphics/surface.h"
#include "shell/profile/player_profile.h"
#include "shell/profile/settings_file.h"
#include "tests/support/game_process.h"
#include "tests/support/leak_suppressions.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_picture.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The game's own font, read from a data folder.
inline std::unique_ptr<BitmapFont> LoadGameFont(const std::filesystem::path& data) {
    ScopedWorkingDirectory cwd(data);
    DataStream stream = OpenDataStream("data\\fonts\\font.png", true);
    return std::unique_ptr<BitmapFont>(BitmapFont::Load(&stream));
}

class RealRunTest : public ::testing::Test {
  protected:
    // wanted: the value of the variable that asks for the X tests.
    void StartServer(const char* wanted) {
        if (!wanted || !*wanted) GTEST_SKIP() << "no X server asked for";
        game_ = std::string(QUILLORA_BINARY_DIR) + "/quillora";
        ASSERT_TRUE(std::filesystem::exists(game_)) << game_;
        StartX();
    }
    // Starts the private X server and connects to it.
    void StartX() {
        display_ = StartXvfb(&server_);
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
        ASSERT_TRUE(WaitFor(10, [&] { return (x_ = XOpenDisplay(display_.c_str())) != nullptr; }));
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        player_.Kill();
        server_.Kill();
    }

    // Runs the game in data and waits for the main menu.
    void StartGame(const std::filesystem::path& data) {
        log_ = appData_.path() / "stderr.txt";
        player_.pid = fork();
        if (player_.pid == 0) {
            if (chdir(data.c_str()) != 0) _exit(126);
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("XDG_DATA_HOME", appData_.path().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("LSAN_OPTIONS", QUILLORA_LEAK_SUPPRESSIONS, 1);
            const int err = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            execl(game_.c_str(), "quillora", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(player_.pid, 0);
        // The logo is black, white and grey while it fades; the menu's sky is coloured.
        ASSERT_TRUE(WaitFor(90, [&] {
            const uint32_t p = Pixel(790, 10);
            return p != 0xffffffffu &&
                   ((p & 0xff) != ((p >> 8) & 0xff) || (p & 0xff) != ((p >> 16) & 0xff));
        })) << "the menu is reached";
        ASSERT_TRUE(WaitFor(20, [&] { return FindWindow(DefaultRootWindow(x_)) != 0; }));
        Pause(2.5);
        XSetInputFocus(x_, FindWindow(DefaultRootWindow(x_)), RevertToParent, CurrentTime);
        XSync(x_, False);
        Pause(0.3);
    }
    // Whether the Create New Profile dialog stands faded in: both ends of its dark name field
    // (the name typed stands between them), the purple face beside it, all unchanged a
    // moment later.
    bool ShowsCreateProfile() {
        auto settled = [&] {
            std::vector<uint32_t> field = Area(290, 245, 12, 1);
            const std::vector<uint32_t> end = Area(508, 245, 12, 1);
            if (field.empty() || end.empty()) return false;
            field.insert(field.end(), end.begin(), end.end());
            for (uint32_t p : field) {
                for (int shift = 0; shift < 24; shift += 8)
                    if (std::abs(int((p >> shift) & 0xff) - 0x1e) > 10) return false;
            }
            const uint32_t face = Pixel(230, 300);
            return std::abs(int(face >> 16) - 0x30) <= 10 &&
                   std::abs(int((face >> 8) & 0xff) - 0x15) <= 10 &&
                   std::abs(int(face & 0xff) - 0x50) <= 10;
        };
        if (!settled()) return false;
        Pause(0.25);
        return settled();
    }
    // Types a name into a name field. The field reads the shift keys' live state when it
    // takes a letter, and a busy game takes it a while after xdotool has sent it, so a
    // capital is typed with Shift held down well before and after its key.
    void TypeName(const std::string& name) {
        std::string lower;
        for (const char c : name) {
            if (c >= 'A' && c <= 'Z') {
                if (!lower.empty()) Type(lower);
                lower.clear();
                Xdotool(std::string("keydown Shift_L sleep 0.5 key ") + char(c - 'A' + 'a') +
                        " sleep 1.5 keyup Shift_L");
            } else {
                lower += c;
            }
        }
        if (!lower.empty()) Type(lower);
    }
    // Names the first profile in the dialog the menu opens by itself: waits for the dialog
    // to stand, types the name and Return, and while the dialog stays without a profile
    // saved (keys sent before it takes them are lost on a busy machine), empties the field
    // and types again. Whether the settings file holds a profile of that name.
    bool CreateFirstProfile(const std::string& name) {
        auto saved = [&] {
            const std::vector<PlayerProfile> profiles = SavedProfiles();
            return profiles.size() == 1 && std::string(profiles[0].name) == name;
        };
        if (!WaitFor(60, [&] { return ShowsCreateProfile(); })) return false;
        for (int attempt = 0; attempt < 4; ++attempt) {
            Pause(0.5);
            if (attempt > 0) {
                XSetInputFocus(x_, FindWindow(DefaultRootWindow(x_)), RevertToParent,
                               CurrentTime);
                XSync(x_, False);
                std::string clear;
                for (int i = 0; i < 16; ++i) clear += " BackSpace";
                Keys(clear);
            }
            TypeName(name);
            Keys("Return");
            if (WaitFor(10, saved)) return true;
            if (!ShowsCreateProfile()) return saved();
        }
        return saved();
    }
    // Asks the window to close, as its frame's close box would.
    void CloseWindow() {
        const Window window = FindWindow(DefaultRootWindow(x_));
        ASSERT_NE(window, 0u);
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(x_, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(x_, window, False, NoEventMask, &close);
        XFlush(x_);
    }
    void ExpectCleanEnd() {
        EXPECT_EQ(player_.WaitExit(30), 0);
        std::stringstream errors;
        errors << std::ifstream(log_).rdbuf();
        EXPECT_EQ(errors.str().find("Sanitizer"), std::string::npos) << errors.str();
        EXPECT_EQ(errors.str().find("runtime error"), std::string::npos) << errors.str();
    }

    // The profiles in the settings file as it stands.
    std::vector<PlayerProfile> SavedProfiles() const {
        std::ifstream file(appData_.path() / "Brightfen" / "Quillora" / "data5.cnf",
                           std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
        std::vector<PlayerProfile> out;
        for (size_t at = kSettingsHeaderSize; at + sizeof(PlayerProfile) <= bytes.size();
             at += sizeof(PlayerProfile)) {
            out.emplace_back();
            std::memcpy(&out.back(), &bytes[at], sizeof(PlayerProfile));
        }
        return out;
    }

    Window FindWindow(Window under) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_, under, &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* title = nullptr;
            if (XFetchName(x_, children[i], &title) && title) {
                const std::string name(title);
                if (name == "Quillora" || (pausedToo_ && name.rfind("Quillora", 0) == 0))
                    found = children[i];
                XFree(title);
            }
            if (!found) found = FindWindow(children[i]);
        }
        if (children) XFree(children);
        return found;
    }

    void Xdotool(const std::string& args) {
        const std::string command =
            "DISPLAY=" + display_ + " timeout " + std::to_string(xdotoolSeconds_) + " xdotool " + args + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void ClickAt(int x, int y) {
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        Pause(1.0);  // a dialog fades in over a quarter second, a child out over as much
    }
    void MoveTo(int x, int y) {
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    }
    void Keys(const std::string& keys) { Xdotool("key --delay 40 " + keys); }
    void Type(const std::string& text) { Xdotool("type --delay 40 " + text); }
    static void Pause(double seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000)));
    }

    // 0xRRGGBB, or all ones when the server gives nothing back.
    uint32_t Pixel(int x, int y) {
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xffffffffu;
        const uint32_t p = uint32_t(XGetPixel(image, 0, 0)) & 0xffffff;
        XDestroyImage(image);
        return p;
    }
    // The pixels of a w x h area, row by row.
    std::vector<uint32_t> Area(int x, int y, int w, int h) {
        std::vector<uint32_t> out;
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), x, y, unsigned(w), unsigned(h),
                                  AllPlanes, ZPixmap);
        if (!image) return out;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) out.push_back(uint32_t(XGetPixel(image, i, j)) & 0xffffff);
        XDestroyImage(image);
        return out;
    }
    int CountColour(int x, int y, int w, int h, uint32_t colour) {
        int n = 0;
        for (uint32_t p : Area(x, y, w, h)) n += p == colour;
        return n;
    }
    // Whether the whole-width band from row y shows only text centred in font on black,
    // as a placeholder screen draws its caption.
    bool ShowsCentredCaption(const BitmapFont& font, int y, const char* text) {
        const int w = 800, h = font.height;
        Surface* s = CreateSurface(w, h, 32, 0xff0000, 0xff00, 0xff, 0);
        if (!s) return false;
        FillRect(s, nullptr, 0);
        font.DrawCentered(s, 0, text);
        const std::vector<uint32_t> shown = Area(0, y, w, h);
        int differing = 0, ink = 0;
        for (int j = 0; j < h && !shown.empty(); ++j)
            for (int i = 0; i < w; ++i) {
                const uint32_t want = GetSurfacePixel(s, i, j) & 0xffffff;
                ink += want != 0;
                differing += want != shown[size_t(j * w + i)];
            }
        FreeSurface(s);
        return !shown.empty() && ink > 0 && differing * 50 <= ink;
    }
    // Whether the window shows the picture with its top-left corner at (x, y): nine in ten of
    // its pixels (its opaque ones, where it has an alpha channel) within 8 of each channel.
    bool ShowsImageAt(const Surface* s, int x, int y) {
        if (!s || !s->pixels) return false;
        const PixelFormat* f = s->format;
        const std::vector<uint32_t> shown = Area(x, y, s->w, s->h);
        if (shown.empty()) return false;
        int counted = 0, matching = 0;
        for (int j = 0; j < s->h; ++j) {
            for (int i = 0; i < s->w; ++i) {
                const uint32_t p = GetSurfacePixel(s, i, j);
                if (f->aMask && (p & f->aMask) != f->aMask) continue;
                ++counted;
                const int r = int((p & f->rMask) >> f->rShift) << f->rLoss;
                const int g = int((p & f->gMask) >> f->gShift) << f->gLoss;
                const int b = int((p & f->bMask) >> f->bShift) << f->bLoss;
                const uint32_t q = shown[size_t(j * s->w + i)];
                matching += std::abs(r - int(q >> 16)) <= 8 &&
                            std::abs(g - int((q >> 8) & 0xff)) <= 8 &&
                            std::abs(b - int(q & 0xff)) <= 8;
            }
        }
        return counted > 0 && matching * 10 >= counted * 9;
    }
    // What the window shows now, kept as test-output/<folder>/<name>.png.
    void KeepWindowPicture(const std::string& folder, const std::string& name) {
        const std::vector<uint32_t> shown = Area(0, 0, 800, 600);
        if (shown.size() != 800u * 600u) return;
        KeepTestPicture(folder, name, 800, 600,
                        [&](int x, int y) { return shown[size_t(y * 800 + x)]; });
    }
    std::pair<int, int> Pointer() {
        Window root, child;
        int rx = -1, ry = -1, wx, wy;
        unsigned mask;
        XQueryPointer(x_, DefaultRootWindow(x_), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return {rx, ry};
    }

    // Whether FindWindow also takes a title only starting with the game's name, as the
    // paused game's "Quillora - Paused".
    bool pausedToo_ = false;
    // How long one xdotool command may take.
    int xdotoolSeconds_ = 10;
    std::string game_, display_;
    std::filesystem::path log_;
    ChildProcess server_, player_;
    Display* x_ = nullptr;
    TempDir appData_;
};
