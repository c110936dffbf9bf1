#pragma once
#include <string>
#include <typeinfo>
#include <vector>

class Application;
class Dialog;

// Where a player would aim on what the application shows: the widgets of the topmost
// dialog, the items and buttons of the screens the player knows, the board's cells. A box
// is x, y, w, h in screen pixels.
struct TargetBox {
    int x = 0, y = 0, w = 0, h = 0;
};

std::vector<TargetBox> TargetsFor(Application* app);

// The topmost dialog on the current screen (its innermost child), or null.
Dialog* TopDialog(Application* app);

// Whether the player's keys go to a text field now.
bool TypingIntoText(Application* app);

// The current screen and its dialogs as class names, "MainMenuScreen > OptionsDialog".
std::string DescribeScreens(Application* app);
// Every class name in DescribeScreens's order, for the list of what was reached.
std::vector<std::string> ReachedClasses(Application* app);

// The readable name of a class.
std::string ClassName(const std::type_info& type);
