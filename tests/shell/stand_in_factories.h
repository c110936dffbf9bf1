#pragma once
// The factories that the shell calls to build screens and dialogs of the folders above it,
// as recording stand-ins. Include in exactly one source of a test program.
#include <string>
#include <vector>

#include "platform/display/events.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/screen.h"

// What the stand-ins saw, for the test to check.
struct StandInLog {
    int menusBuilt = 0;
    std::vector<float> menuUpdates;  // dt of every update of a stand-in menu
    std::vector<std::string> menuEvents;
    int menuRenders = 0;
    std::vector<int> trophyDialogs;  // the trophy of every dialog built
    std::vector<std::string> dialogLog;
    // Trophies for which no dialog is built.
    std::vector<int> refusedTrophies;
};
inline StandInLog standIn;

// The main menu's stand-in: counts what reaches it; Escape ends the game.
class StandInMenu : public Screen {
  public:
    explicit StandInMenu(Application* app) : Screen(app) { ++standIn.menusBuilt; }
    void Render() override {
        ++standIn.menuRenders;
        if (app) app->DrawOverlays();
    }
    void Update(float dt) override {
        standIn.menuUpdates.push_back(dt);
        UpdateModalDialog(dt);
    }
    bool HandleInput(const InputEvent& event) override {
        standIn.menuEvents.push_back(std::to_string(event.kind));
        return !(event.kind == EventKeyDown && event.key.key == 0x1b);
    }
};

// A modal dialog that dies when told to and says when its owner was cleared.
class StandInDialog : public ModalDialog {
  public:
    explicit StandInDialog(std::string name) : name(std::move(name)) {}
    ~StandInDialog() override {
        standIn.dialogLog.push_back(name + (ownerCleared ? " deleted detached" : " deleted"));
    }
    bool HandleInput(const InputEvent&) override {
        ++events;
        return !refuse;
    }
    void Update(float) override { ++updates; }
    void Render(Surface*) override {}
    void StartFade(float, bool fadeIn) override {
        standIn.dialogLog.push_back(name + (fadeIn ? " fade in" : " fade out"));
        fadingOut = !fadeIn;
    }
    bool IsDead() const override { return dead; }
    void ClearOwner() override { ownerCleared = true; }

    std::string name;
    bool dead = false;
    bool refuse = false;
    bool fadingOut = false;
    bool ownerCleared = false;
    int events = 0;
    int updates = 0;
};

Screen* MakeMainMenuScreen(Application* app) {
    return new StandInMenu(app);
}

ModalDialog* MakeTrophyAwardDialog(Application*, int trophy) {
    for (int refused : standIn.refusedTrophies)
        if (refused == trophy) return nullptr;
    standIn.trophyDialogs.push_back(trophy);
    return new StandInDialog("trophy " + std::to_string(trophy));
}
