#pragma once
#include <memory>
#include <string>

// The small window that shows the first-run art conversion: a caption, "Total Progress:"
// with a bar over the whole job, the file being converted with a bar of its own, and a
// note at the bottom. A real run opens it on the desktop (SDL); a headless run prints the
// progress to standard error instead.
class ProgressWindow {
  public:
    virtual ~ProgressWindow() = default;
    virtual void SetTotalRange(int count) = 0;
    virtual void SetTotal(int position) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetFileRange(int count) = 0;
    virtual void SetFile(int position) = 0;
    // Handles what is pending; false once the user has closed the window.
    virtual bool Pump() = 0;
};

inline constexpr const char* kProgressCaption = "Setup is unpacking sounds and graphics";
inline constexpr const char* kProgressLabel = "Total Progress:";
inline constexpr const char* kProgressNote = "This may take some time, but it is done only once.";

// Opens the window: the factory a test installed, else a desktop window, else progress
// lines on standard error when there is no desktop. Never null.
std::unique_ptr<ProgressWindow> OpenProgressWindow();

using ProgressWindowFactory = std::unique_ptr<ProgressWindow> (*)();
// Replaces how OpenProgressWindow opens the window; null restores the default.
void SetProgressWindowFactory(ProgressWindowFactory factory);
