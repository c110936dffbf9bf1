// practice --duel: plays one duel in the window, so that duels can be tried and driven by
// scripts before the duel setup reaches them.
//
//   practice --duel W,B [--speed 0..4] [--magic N] [--counts N] [--duo] [--log-board]
//            [--seed N] [--test-pointers-as-mice]
//
// W and B are human, adept or master. --magic is both players' starting magic (50),
// --counts how many of each of the five components each side needs (30), --duo asks for one
// mouse each. --log-board prints the board after each settle or spell: "board", then ten lines of
// row j, column i = character: 0..5 an item of that kind, t a chest, . anything else; each
// move ends with "to move white" or "to move black". --test-pointers-as-mice lets the X
// server's test pointers pass for mice and counts only those.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include "modes/duel/duel_screen.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/host/random.h"
#include "platform/host/raw_mouse_host.h"
#include "platform/host/x11/xinput_raw_mouse_host.h"
#include "platform/input/dual_mouse.h"
#include "shell/application.h"
#include "shell/run_game.h"

int PracticeDuel(int argc, char** argv);

namespace {

struct DuelOptions {
    DuelScreenSetup setup;
    bool logBoard = false;
    bool pointersAsMice = false;
    bool seeded = false;
    uint32_t seed = 0;
};

// The server's test pointers (one per master pointer) as real mice, and nothing else: the
// server's own mouse stays out, so that two driven pointers are the duel's two mice.
class TestPointersAsMice final : public RawMouseHost {
  public:
    bool Available() override { return real_.Available(); }
    bool ListDevices(std::vector<RawMouseDeviceInfo>* devices) override {
        std::vector<RawMouseDeviceInfo> all;
        const bool ok = real_.ListDevices(&all);
        devices->clear();
        for (RawMouseDeviceInfo& d : all) {
            if (d.name.find("XTEST pointer") == std::string::npos) continue;
            d.synthetic = false;
            devices->push_back(d);
        }
        return ok;
    }
    bool Register() override { return real_.Register(); }
    void Unregister() override { real_.Unregister(); }
    RawMouseRead ReadPacket(RawMousePacket* packet) override { return real_.ReadPacket(packet); }

  private:
    XInputRawMouseHost real_;
};

class PracticeDuelScreen : public DuelScreen {
  public:
    PracticeDuelScreen(Application* app, const DuelOptions& options)
        : DuelScreen(app, options.setup), logBoard_(options.logBoard) {}

    void OnGoalPresented(int step) override {
        DuelScreen::OnGoalPresented(step);
        if (board.playState == PlayWaiting) {
            std::printf("practice: duel begins\n");
            if (logBoard_) LogBoard();
            LogMover();
        }
    }
    void OnMoveFinished(bool keepTurn) override {
        DuelScreen::OnMoveFinished(keepTurn);
        if (logBoard_) LogBoard();
        if (!duelEnded) LogMover();
    }
    void UpdatePlay(float dt) override {
        DuelScreen::UpdatePlay(dt);
        if (duelEnded && !endLogged_) {
            endLogged_ = true;
            std::printf("practice: duel over\n");
            std::fflush(stdout);
        }
        if (duelState == DuelTallyFinished && !tallyLogged_) {
            tallyLogged_ = true;
            std::printf("practice: tally %d %d\n", int(totals[0]), int(totals[1]));
            std::fflush(stdout);
        }
    }

  private:
    void LogBoard() {
        std::printf("board\n");
        for (int j = 0; j < kBoardSize; ++j) {
            char line[kBoardSize + 1] = {};
            for (int i = 0; i < kBoardSize; ++i) {
                const BoardCell& c = board.cells[i][j];
                line[i] = c.kind == CellItem       ? char('0' + c.colour % 10)
                          : c.kind == CellTreasure ? 't'
                                                   : '.';
            }
            std::printf("%s\n", line);
        }
        std::fflush(stdout);
    }
    void LogMover() {
        std::printf("to move %s\n", currentPlayer == 0 ? "white" : "black");
        std::fflush(stdout);
    }

    bool logBoard_;
    bool endLogged_ = false;
    bool tallyLogged_ = false;
};

bool ParsePlayer(const std::string& name, uint8_t* computer, int32_t* level) {
    if (name == "human") {
        *computer = 0;
    } else if (name == "adept" || name == "master") {
        *computer = 1;
        *level = name == "master" ? AiMaster : AiAdept;
    } else {
        return false;
    }
    return true;
}

bool ParseDuelOptions(int argc, char** argv, DuelOptions* options) {
    static const char* const kImages[5] = {"data\\comp\\eye.bmp", "data\\comp\\feather.bmp",
                                           "data\\comp\\sulfur.bmp", "data\\comp\\jade.bmp",
                                           "data\\comp\\fiolka_blue.bmp"};
    static const char* const kAlphas[5] = {"data\\comp\\eye_a.bmp", "data\\comp\\feather_a.bmp",
                                           "data\\comp\\sulfur_a.bmp", "data\\comp\\jade_a.bmp",
                                           "data\\comp\\fiolka_blue_a.bmp"};
    DuelScreenSetup& setup = options->setup;
    setup.speedType = 2;
    setup.whiteMagic = setup.blackMagic = 50;
    int counts = 30;
    bool players = false;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--duo") {
            setup.duoCursor = 1;
            continue;
        }
        if (arg == "--log-board") {
            options->logBoard = true;
            continue;
        }
        if (arg == "--test-pointers-as-mice") {
            options->pointersAsMice = true;
            continue;
        }
        if (k + 1 >= argc) return false;
        const std::string value = argv[++k];
        if (arg == "--duel") {
            const size_t comma = value.find(',');
            if (comma == std::string::npos) return false;
            if (!ParsePlayer(value.substr(0, comma), &setup.whiteIsComputer, &setup.whiteAiLevel) ||
                !ParsePlayer(value.substr(comma + 1), &setup.blackIsComputer, &setup.blackAiLevel))
                return false;
            players = true;
        } else if (arg == "--speed") {
            setup.speedType = std::atoi(value.c_str());
        } else if (arg == "--magic") {
            setup.whiteMagic = setup.blackMagic = std::atoi(value.c_str());
        } else if (arg == "--counts") {
            counts = std::atoi(value.c_str());
        } else if (arg == "--seed") {
            options->seeded = true;
            options->seed = uint32_t(std::strtoul(value.c_str(), nullptr, 0));
        } else {
            return false;
        }
    }
    for (int k = 0; k < 5; ++k) setup.components[k] = {kImages[k], kAlphas[k], counts, counts};
    return players;
}

const char* ScreenName(Screen* shown) {
    static std::string type;
    type = shown ? typeid(*shown).name() : "none";
    if (type.find("DuelSetupScreen") != std::string::npos) return "duel setup";
    if (type.find("PlaceholderScreen") != std::string::npos) return "placeholder";
    if (type.find("MainMenuScreen") != std::string::npos) return "main menu";
    if (type.find("JourneyMapScreen") != std::string::npos) return "journey map";
    return type.c_str();
}

}  // namespace

int PracticeDuel(int argc, char** argv) {
    DuelOptions options;
    if (!ParseDuelOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: practice --duel W,B [--speed 0..4] [--magic N] [--counts N] [--duo]"
                     " [--log-board] [--seed N] [--test-pointers-as-mice]\n"
                     "       W and B: human, adept or master\n");
        return 2;
    }
    std::unique_ptr<TestPointersAsMice> mice;
    if (options.pointersAsMice) {
        mice = std::make_unique<TestPointersAsMice>();
        SetRawMouseHost(mice.get());
    }
    UnpackArtIfNeeded();
    GameLoop loop;
    if (!loop.Start()) {
        std::fprintf(stderr, "practice: the game window could not be opened\n");
        SetRawMouseHost(nullptr);
        return 1;
    }
    std::printf("practice: two mice %s\n", DualMouse::IsInstalled() ? "found" : "not found");
    std::fflush(stdout);
    // The logo screen has loaded the shared art; the duel takes its place.
    delete loop.app->currentScreen;
    loop.app->currentScreen = nullptr;
    auto* duel = new PracticeDuelScreen(loop.app, options);
    if (options.seeded) SeedRandom(options.seed);
    loop.app->currentScreen = duel;
    Screen* shown = loop.app->currentScreen;
    while (loop.RunPass()) {
        if (loop.app->currentScreen == shown) continue;
        shown = loop.app->currentScreen;
        std::printf("practice: now %s\n", ScreenName(shown));
        std::fflush(stdout);
    }
    loop.Shutdown();
    SetRawMouseHost(nullptr);
    std::printf("practice: ended\n");
    return 0;
}
