#pragma once
#include <cstdio>

#include "platform/host/progress_window.h"

// Headless progress: one line per file on standard error, the bars as numbers.
class StderrProgressWindow : public ProgressWindow {
  public:
    explicit StderrProgressWindow(FILE* out = stderr);
    void SetTotalRange(int count) override;
    void SetTotal(int position) override;
    void SetText(const std::string& text) override;
    void SetFileRange(int) override {}
    void SetFile(int) override {}
    bool Pump() override { return true; }

  private:
    FILE* out_;
    int count_ = 0;
    int position_ = 0;
};
