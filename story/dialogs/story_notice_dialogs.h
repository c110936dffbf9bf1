#pragma once
#include "gui/dialog.h"

// The journey map's one-time notices. Each closes with its OK button.
class StoryNoticeDialog : public Dialog {
  public:
    StoryNoticeDialog(Application* app, int rows, int columns, int x, int y, const char* title);
    void OnNotify(int code, int id) override;

    static constexpr int kOkId = 610;

  protected:
    // The OK button at the bottom right; added after the texts and pictures.
    void AddOkButton();
    // A picture with its alpha file at (x, y) of the screen.
    void PaintPicture(const char* path, const char* alphaPath, int x, int y);
    void PaintText(const char* text, int x, int y);
};

// "Let the magic begin!": the first visit of the map.
class WelcomeTourDialog : public StoryNoticeDialog {
  public:
    WelcomeTourDialog(Application* app, int x, int y);
};

// "Welcome to your study, Master!.": the first visit of the study.
class StudyTourDialog : public StoryNoticeDialog {
  public:
    StudyTourDialog(Application* app, int x, int y);
};

// The congratulations on a completed difficulty, with the profile's rank, name and its new
// honorary title.
class DifficultyDoneDialog : public StoryNoticeDialog {
  public:
    enum Which { kFirst, kSecond, kAll };
    DifficultyDoneDialog(Application* app, int x, int y, Which which);
};

class FirstDifficultyDoneDialog : public DifficultyDoneDialog {
  public:
    FirstDifficultyDoneDialog(Application* app, int x, int y)
        : DifficultyDoneDialog(app, x, y, kFirst) {}
};
class SecondDifficultyDoneDialog : public DifficultyDoneDialog {
  public:
    SecondDifficultyDoneDialog(Application* app, int x, int y)
        : DifficultyDoneDialog(app, x, y, kSecond) {}
};
class AllDifficultiesDoneDialog : public DifficultyDoneDialog {
  public:
    AllDifficultiesDoneDialog(Application* app, int x, int y)
        : DifficultyDoneDialog(app, x, y, kAll) {}
};

// "First Free-Play mode unlocked!": the first completed stage.
class FreePlayUnlockedDialog : public StoryNoticeDialog {
  public:
    FreePlayUnlockedDialog(Application* app, int x, int y);
};
