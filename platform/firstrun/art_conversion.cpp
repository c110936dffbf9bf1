/*
 * Turns the source pictures into BMP files once, behind a progress window, and notes success in a
 * flag file. UnpackArtIfNeeded returns early when the flag exists; otherwise it makes the folders
 * and passes UnpackArtFile to RunProgressDialog, which calls it for one index after another. The
 * progress functions reach the window through g_window, which is set only while that dialog runs.
 * ReinstallArt takes the same path after deleting the outputs and the flag, because either one
 * would make the conversion skip work.
 */
#include "platform/firstrun/art_conversion.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"
#include "platform/host/path_resolver.h"
#include "platform/host/progress_window.h"
#include "platform/imaging/bmp_writer.h"
#include "platform/imaging/image_decoder.h"
#include "platform/imaging/jp2_decoder.h"

namespace {

// Borrowed from the unique_ptr in RunProgressDialog, never owned here.
ProgressWindow* g_window = nullptr;

ArtDecoders GameDecoders() {
    ArtDecoders decoders;
    decoders.decodeJpeg2000 = DecodeJpeg2000;
    decoders.loadImage = LoadImageFromStream;
    return decoders;
}

// UnpackArtFile tests each pointer before calling it, so a replacement set may leave one null;
// files of that kind then count as failed.
ArtDecoders g_decoders = GameDecoders();

void FileBarRange(int32_t rows) {
    SetFileProgressRange(rows);
}
void FileBarPosition(int32_t row) {
    SetFileProgress(row);
}

// Tests by opening the file, so one that is there but cannot be opened counts as absent.
bool Exists(const std::string& gamePath) {
    DataStream stream = OpenDataStream(gamePath, true);
    return stream.IsOpen();
}

// Success means the file is gone afterwards. filesystem::remove reports no error for a missing
// file, so an absent path answers true.
bool Remove(const std::string& gamePath) {
    std::error_code ec;
    const std::filesystem::path file = ResolveGamePath(gamePath);
    std::filesystem::remove(file, ec);
    return !ec && !std::filesystem::exists(file, ec);
}

}  // namespace

void SetArtDecoders(const ArtDecoders* decoders) {
    g_decoders = decoders ? *decoders : GameDecoders();
}

std::string ArtSourcePath(int index) {
    if (index < 0 || index >= kArtConversionCount) return {};
    return std::string("input\\") + kArtConversionNames[index];
}

std::string ArtOutputPath(int index) {
    if (index < 0 || index >= kArtConversionCount) return {};
    std::string name = kArtConversionNames[index];
    // Only the three letters are cut, so the dot stays: "duel\a.jp2" becomes "data\duel\a.bmp".
    return "data\\" + name.substr(0, name.size() - 3) + "bmp";
}

bool PumpDialogMessages() {
    return g_window && g_window->Pump();
}

void SetProgressText(const std::string& text) {
    if (g_window) g_window->SetText(text);
}

void SetFileProgressRange(int count) {
    if (g_window) g_window->SetFileRange(count);
}

void SetFileProgress(int position) {
    if (g_window) g_window->SetFile(position);
}

bool UnpackArtFile(int index) {
    if (index < 0 || index >= kArtConversionCount) return false;
    const std::string source = ArtSourcePath(index);
    const std::string output = ArtOutputPath(index);
    SetProgressText(source);
    // An output already there counts as success, so a run cut off halfway resumes where it
    // stopped.
    if (Exists(output)) return true;

    Surface* surface = nullptr;
    {
        DataStream in = OpenDataStream(source, true);
        if (!in.IsOpen()) return false;
        // The path starts with the input folder, so back() never meets an empty string.
        if (source.back() == '2') {
            if (g_decoders.decodeJpeg2000) surface = g_decoders.decodeJpeg2000(&in);
        } else if (g_decoders.loadImage) {
            surface = g_decoders.loadImage(&in, true);
        }
    }
    // Covers a decoder that failed and one that is not set. Nothing has been written yet, so there
    // is nothing to clean up.
    if (!surface) return false;

    // The fixed folder list made at the start does not hold every output; make its folder here.
    const std::string temp = output + ".part";
    bool ok = CreateParentDirectories(output);
    if (ok) {
        // The stream lives only in this block, so it is gone before the rename or removal below
        // touches the file.
        DataStream out = OpenDataStream(temp, false);
        ok = out.IsOpen() && SaveBmp(surface, &out, true) == 0;
    }
    FreeSurface(surface);
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(ResolveGamePath(temp), ResolveGamePath(output), ec);
        ok = !ec;
    }
    // Remove accepts a missing file, so this also serves when the folder could not be made and no
    // temporary file exists.
    if (!ok) Remove(temp);
    return ok;
}

// Lends the window to g_window and the row callbacks to the decoder, then takes both back before
// the unique_ptr destroys the window, so no late report reaches a dead one. A failed step is
// counted and the loop goes on; a closed window is noticed at the next pump, so closing it during
// step(4) leaves stepsRun at 5.
ProgressRun RunProgressDialog(int count, bool (*step)(int index)) {
    ProgressRun run;
    std::unique_ptr<ProgressWindow> window = OpenProgressWindow();
    g_window = window.get();
    // The JPEG-2000 decoder reports its rows to the file bar while the window is open.
    Jpeg2000Progress progress;
    progress.setRange = FileBarRange;
    progress.setPosition = FileBarPosition;
    SetJpeg2000Progress(progress);
    g_window->SetTotalRange(count);
    g_window->SetTotal(0);
    for (int i = 0; i < count && PumpDialogMessages(); ++i) {
        if (!step(i)) ++run.failures;
        ++run.stepsRun;
        g_window->SetTotal(i + 1);  // full once the last step is done
    }
    SetJpeg2000Progress(Jpeg2000Progress());
    g_window = nullptr;
    return run;
}

bool UnpackArtIfNeeded() {
    {
        // Only the presence of the flag counts; its text is not read.
        FILE* flag = std::fopen(ResolveGamePath(kUnpackFlagFile).c_str(), "rt");
        if (flag) {
            std::fclose(flag);
            return true;
        }
    }
    static const char* const kFolders[] = {"css",
                                           "data",
                                           "input",
                                           "data\\stat",
                                           "data\\addframes",
                                           "data\\bonus",
                                           "data\\buttons",
                                           "data\\duel",
                                           "data\\flash_anim",
                                           "data\\frame",
                                           "data\\frozen_tile",
                                           "data\\ice_chunks",
                                           "data\\helpframe",
                                           "data\\ice_tower",
                                           "data\\magic_orb",
                                           "data\\mainmenu",
                                           "data\\mouse",
                                           "data\\powstar_anim",
                                           "data\\puff_anim",
                                           "data\\sparkle_anim",
                                           "data\\tres_anim"};
    for (const char* folder : kFolders) CreateGameDirectories(folder);

    const ProgressRun run = RunProgressDialog(kArtConversionCount, UnpackArtFile);
    // Both counts are needed: failures alone would miss the files never reached after the window
    // was closed.
    if (run.stepsRun != kArtConversionCount || run.failures != 0) {
        std::fprintf(stderr, "art conversion: %d of %d files failed%s; will try again next start\n",
                     run.failures, kArtConversionCount,
                     run.stepsRun != kArtConversionCount ? " (stopped early)" : "");
        return false;
    }
    const std::string flagPath = ResolveGamePath(kUnpackFlagFile);
    FILE* flag = std::fopen(flagPath.c_str(), "wt");
    if (!flag) return false;
    const bool written = std::fputs("DONE", flag) >= 0;
    // fclose stands first so the file is closed even when fputs failed, and its result counts
    // because buffered text is flushed there.
    return std::fclose(flag) == 0 && written;
}

bool ClearUnpackedArt() {
    bool ok = true;
    // Remove stands left of the && so the remaining outputs are still tried after one could not be
    // deleted.
    for (int i = 0; i < kArtConversionCount; ++i) ok = Remove(ArtOutputPath(i)) && ok;
    return Remove(kUnpackFlagFile) && ok;
}

bool ReinstallArt() {
    for (int i = 0; i < kArtConversionCount; ++i) {
        // A source that is there but cannot be opened stops the reinstall too.
        if (!Exists(ArtSourcePath(i))) {
            std::fprintf(stderr, "install: %s is missing; the converted art is left as it is\n",
                         ArtSourcePath(i).c_str());
            return false;
        }
    }
    ClearUnpackedArt();
    return UnpackArtIfNeeded();
}
