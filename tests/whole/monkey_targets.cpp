/*
 * Turns the state of the running game into two things: boxes worth aiming at, and names for what
 * is on show. TargetsFor asks TopDialog first and, if there is a dialog, offers only its widgets
 * and its area. Otherwise the class of the current screen picks one of the Add functions, which
 * append fixed or computed boxes to a shared list. On a play screen, result or helper buttons can
 * replace that list. ReachedClasses walks the same screen and dialog chain for names, and
 * DescribeScreens joins them into one line.
 */
#include "tests/whole/monkey_targets.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "board/game_screen.h"
#include "board/imp/helper_imp.h"
#include "board/play_screen.h"
#include "board/rules/board_geometry.h"
#include "gui/dialog.h"
#include "gui/main_menu_screen.h"
#include "gui/widgets/text_field.h"
#include "modes/duel/duel_setup_screen.h"
#include "shell/application.h"
#include "shell/screen.h"
#include "story/journey_map_geometry.h"
#include "story/journey_map_screen.h"
#include "story/story_level_screen.h"

namespace {

// Takes the edges of a rectangle and leaves all four out of the box: Bounds(44, 184, 307, 235)
// gives x 45, y 185, w 262, h 50, so x runs from 45 to 306.
TargetBox Bounds(int left, int top, int right, int bottom) {
    return {left + 1, top + 1, right - left - 1, bottom - top - 1};
}

void AddMainMenu(std::vector<TargetBox>* out) {
    for (int item = 0; item < 3; ++item) out->push_back(Bounds(44, 184 + 74 * item, 307, 235 + 74 * item));
    out->push_back(Bounds(64, 406, 307, 457));  // Exit
    out->push_back(Bounds(657, 49, 769, 79));   // Profiles
    out->push_back(Bounds(657, 96, 769, 126));  // Credits
}

void AddJourneyMap(const JourneyMapScreen* map, std::vector<TargetBox>* out) {
    out->push_back(Bounds(320, 515, 486, 627));  // Play
    out->push_back(Bounds(24, 508, 154, 582));   // the difficulty panel
    for (int x : {492, 635, 175}) out->push_back(Bounds(x, 535, x + 138, 575));
    if (map->inStudyView) {
        // The shelf and the trophies: whatever the hover search finds under a coarse grid.
        for (int y = 60; y < 520; y += 20)
            for (int x = 20; x < 780; x += 20)
                if (map->HoverSearch(x, y) >= 0) out->push_back({x - 4, y - 4, 8, 8});
        // In the study view the five buttons above stay in the list, but the stage flags and level
        // dots below are left out.
        return;
    }
    for (const MapPoint& p : kStageFlagPositions) out->push_back({p.x, p.y, 30, 40});
    for (const MapPoint& p : kLevelDots) out->push_back({p.x, p.y, 16, 16});
}

void AddDuelSetup(std::vector<TargetBox>* out) {
    // Twelve boxes pushed eight times make 96 entries beside the grid's 192 (16 rows of 12).
    // Pushed once, they would be only 12 of 204.
    static constexpr int kBoxes[][4] = {
        {437, 448, 602, 484}, {622, 448, 736, 484}, {422, 550, 520, 583}, {461, 153, 721, 190},
        {545, 524, 638, 551}, {662, 553, 753, 580}, {71, 148, 168, 178},  {71, 218, 168, 249},
        {271, 148, 338, 178}, {271, 218, 338, 249}, {442, 56, 752, 107},  {446, 327, 711, 359},
    };
    // The buttons as often as the whole grid of counts below.
    for (int copy = 0; copy < 8; ++copy)
        for (const auto& b : kBoxes) out->push_back(Bounds(b[0], b[1], b[2], b[3]));
    // The rows of counts with their minus and plus, and the speed knob's track.
    for (int y = 280; y < 440; y += 10)
        for (int x = 40; x < 400; x += 30) out->push_back({x, y, 12, 8});
}

void AddBoard(std::vector<TargetBox>* out) {
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const ScreenPoint p = TileOrigin(i, j);
            // A 14 pixel square set 18 pixels in from the tile's origin, so that an aim lands
            // inside the cell and not on its left or top border.
            out->push_back({p.x + 18, p.y + 18, 14, 14});
        }
    }
    // The HUD along the edges: the collect button, the spell book and the result buttons
    // live there.
    for (int x = 0; x < 800; x += 40) {
        out->push_back({x, 0, 40, 60});
        out->push_back({x, 540, 40, 60});
    }
}

// The helper's buttons while play waits for one: its yes and no, or its single button.
bool AddHelperButtons(const GameScreen* game, std::vector<TargetBox>* out) {
    const HelperImp* imp = game->GetHelperImp();
    if (!imp || !imp->waitingForButton) return false;
    const int message = imp->currentMessage;
    // Returning before the clear keeps the board's boxes in the list, so play goes on being aimed
    // at during these messages.
    if (message >= 82 && message <= 85) return false;  // pages the helper turns itself
    out->clear();
    if (message == 78 || message == 87) {
        out->push_back({100, 560, 53, 26});
        out->push_back({186, 560, 51, 26});
    } else {
        out->push_back({46, 484, 238, 96});
    }
    return true;
}

// The result buttons of a level's or a duel's end, the only thing to aim at while they show.
bool AddResultButtons(const PlayScreen* play, std::vector<TargetBox>* out) {
    // False leaves the list untouched; true means that it now holds nothing but the result
    // buttons. TargetsFor relies on this to decide whether to try the helper.
    if (play->panelState != PanelButtonsShown) return false;
    out->clear();
    out->push_back({316, 469, 168, 34});
    if (play->resultType == ResultYesNo) out->push_back({351, 507, 96, 49});
    return true;
}

}  // namespace

// The demangler allocates the name with malloc, so it is copied into a string and then freed here.
// If demangling fails, the raw type name is returned instead.
std::string ClassName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

Dialog* TopDialog(Application* app) {
    if (!app || !app->currentScreen || !app->currentScreen->modalDialog) return nullptr;
    auto* dialog = dynamic_cast<Dialog*>(app->currentScreen->modalDialog);
    // A dead child may still hang on its parent; the walk stops above it, so the parent counts as
    // topmost again.
    while (dialog && dialog->childDialog && !dialog->childDialog->IsDead())
        dialog = dialog->childDialog.get();
    return dialog;
}

// True as soon as the topmost dialog has a text field among its widgets; which widget has the
// focus is not looked at.
bool TypingIntoText(Application* app) {
    Dialog* dialog = TopDialog(app);
    if (!dialog) return false;
    for (Widget* w = dialog->widgets; w; w = w->next)
        if (dynamic_cast<TextField*>(w)) return true;
    return false;
}

std::vector<TargetBox> TargetsFor(Application* app) {
    std::vector<TargetBox> out;
    if (!app || !app->currentScreen) return out;
    if (Dialog* dialog = TopDialog(app)) {
        // Each widget is shrunk by a pixel on every side. The size test keeps the result at least
        // one pixel wide and high: 3 by 3 becomes 1 by 1, and 2 by 2 is skipped.
        for (Widget* w = dialog->widgets; w; w = w->next)
            if (w->w > 2 && w->h > 2) out.push_back({w->x + 1, w->y + 1, w->w - 2, w->h - 2});
        // The whole dialog comes last, so even one without usable widgets gives something to aim
        // at.
        out.push_back({dialog->left, dialog->top, dialog->width, dialog->height});
        return out;
    }
    Screen* screen = app->currentScreen;
    if (dynamic_cast<MainMenuScreen*>(screen)) {
        AddMainMenu(&out);
    } else if (auto* map = dynamic_cast<JourneyMapScreen*>(screen)) {
        AddJourneyMap(map, &out);
    } else if (dynamic_cast<DuelSetupScreen*>(screen)) {
        AddDuelSetup(&out);
    } else if (auto* play = dynamic_cast<PlayScreen*>(screen)) {
        auto* game = dynamic_cast<GameScreen*>(screen);
        if (game) AddBoard(&out);
        // Result buttons take precedence: the helper is asked only when they are not showing. A
        // play screen that is not a GameScreen has no board boxes, so its list stays empty until
        // its result buttons show.
        if (!AddResultButtons(play, &out) && game) AddHelperButtons(game, &out);
    }
    return out;
}

std::vector<std::string> ReachedClasses(Application* app) {
    std::vector<std::string> out;
    if (!app || !app->currentScreen) return out;
    Screen* screen = app->currentScreen;
    out.push_back(ClassName(typeid(*screen)));
    if (auto* map = dynamic_cast<JourneyMapScreen*>(screen); map && map->inStudyView)
        out.back() += " (study view)";
    if (auto* level = dynamic_cast<StoryLevelScreen*>(screen)) {
        // The level end as the player sees it: the complete text and what follows, or the
        // lost text and the retry question.
        const bool free = level->IsFreePlay();
        // The won range stops before SequenceTutorialQuestion, while the lost range includes
        // SequenceRetryShown. Outside both, a free-play level still gets its plain suffix and a
        // story level gets none.
        if (level->won && level->sequenceState >= SequenceCompleteText &&
            level->sequenceState < SequenceTutorialQuestion)
            out.back() += free ? " (free play won)" : " (level won)";
        else if (!level->won && level->sequenceState >= SequenceLostText &&
                 level->sequenceState <= SequenceRetryShown)
            out.back() += free ? " (free play lost)" : " (level lost)";
        else if (free)
            out.back() += " (free play)";
    }
    // Unlike TopDialog, this also names a modal that is not a Dialog, and children that are
    // already dead.
    if (ModalDialog* modal = screen->modalDialog) {
        out.push_back(ClassName(typeid(*modal)));
        auto* dialog = dynamic_cast<Dialog*>(modal);
        while (dialog && dialog->childDialog) {
            dialog = dialog->childDialog.get();
            out.push_back(ClassName(typeid(*dialog)));
        }
    }
    return out;
}

// The text also serves the test as a key for its menu baselines and as input to its path number,
// so a changed suffix or separator changes both.
std::string DescribeScreens(Application* app) {
    std::string out;
    for (const std::string& name : ReachedClasses(app)) out += (out.empty() ? "" : " > ") + name;
    return out.empty() ? "(no screen)" : out;
}
