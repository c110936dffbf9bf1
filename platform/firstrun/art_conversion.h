#pragma once
#include <string>

struct DataStream;
struct Surface;

// The first-run art conversion. The pictures under "input\" (JPEG and JPEG-2000) are
// decoded once and stored as scrambled BMP files under "data\" with the same relative
// name, where the game's loaders find them; the flag file "unpack_res.dat" then records
// that the work is done. A window shows the progress meanwhile.

inline constexpr int kArtConversionCount = 599;
extern const char* const kArtConversionNames[kArtConversionCount];
inline constexpr const char* kUnpackFlagFile = "unpack_res.dat";

// "input\" + name, and "data\" + the name with "bmp" for its last three letters.
std::string ArtSourcePath(int index);
std::string ArtOutputPath(int index);

// Converts when the flag file is missing. The flag is written only when every file is in
// place, so an interrupted or failed conversion is tried again at the next start. Returns
// true when all the art is converted (now or before).
bool UnpackArtIfNeeded();

// Converts name `index` unless its output already exists. The output is written to a
// temporary name and renamed, so a cut-off run never leaves a short file that would later
// pass for converted. False when the source is missing or broken or the write failed.
[[nodiscard]] bool UnpackArtFile(int index);

// Deletes every output and the flag file. Missing files are no error; false when one
// could not be deleted.
bool ClearUnpackedArt();

// The "install" command: converts everything again. It first checks that every source is
// there, and deletes nothing (returning false) when one is missing.
bool ReinstallArt();

// Runs step(0) .. step(count - 1), one per pump of the progress window, with the total bar
// over 0..count. Stops early when the window is closed.
struct ProgressRun {
    int stepsRun = 0;
    int failures = 0;
};
ProgressRun RunProgressDialog(int count, bool (*step)(int index));

// While the progress window is open: pumps it (false when it was closed, or when none is
// open); shows the file being converted; drives the file bar. They do nothing without a
// window, so the decoders may call them at any time.
bool PumpDialogMessages();
void SetProgressText(const std::string& text);
void SetFileProgressRange(int count);
void SetFileProgress(int position);

// The decoders the conversion uses: JPEG-2000 for names ending in '2', the decoder chosen
// by the file's signature for the others.
struct ArtDecoders {
    Surface* (*decodeJpeg2000)(DataStream* stream) = nullptr;
    Surface* (*loadImage)(DataStream* stream, bool closeAfter) = nullptr;
};
// Null restores the game's own decoders.
void SetArtDecoders(const ArtDecoders* decoders);
