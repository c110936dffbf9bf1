/*
 * Turns manifest entries into finished files on disk. BuildDataSet creates the folders, orders the
 * entries by cost and lets a pool of threads take them one by one. Each worker gets the plain
 * bytes from MakeFileBytes, which picks the synthesiser, font cutter or painter and the matching
 * encoder, and hands them to WriteScrambledAtomically. The workers share an index counter, a
 * success counter and an error list under a mutex; one failed entry does not stop the others.
 */
#include "tools/makedata/data_set_builder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/data/scramble_key.h"
#include "tools/makedata/encoders.h"
#include "tools/makedata/font_cutter.h"
#include "tools/makedata/painters.h"
#include "tools/makedata/synthesiser.h"

namespace {

// Art the game draws with the magenta colour key; the other first-run pictures without
// alpha are drawn opaque (or additively), so their empty parts lie on a plain ground.
bool DrawnWithKey(const std::string& style) {
    static const char* const kKeyed[] = {"imp",      "bubble", "tile", "icetower", "shield",
                                         "portrait", "orb",    "sandglass"};
    for (const char* k : kKeyed) {
        if (style == k) return true;
    }
    return false;
}

// The entry's kind and style decide how transparency is removed, then the extension picks the
// encoder. An extension that matches none of the tests is written as RGB PNG.
std::vector<uint8_t> EncodePicture(const ManifestEntry& entry, std::string* error) {
    const Picture picture = PaintPicture(entry);
    const std::string ext = Extension(entry.path);
    // Stays in force for keyed source art and for pictures whose format is not PNG.
    Flatten how = Flatten::KeyMagenta;
    static const uint8_t kParchmentGround[3] = {238, 222, 184};
    // The duel's ball is drawn opaque onto the frame's violet under the staff.
    static const uint8_t kFrameGround[3] = {60, 27, 98};
    // Left null, the ground is black in FlattenToRgb.
    const uint8_t* ground = nullptr;
    if (entry.kind == EntryKind::Source && !DrawnWithKey(entry.style)) {
        how = Flatten::OverGround;
        if (entry.style == "scrollcaption" || entry.style == "trophy") ground = kParchmentGround;
        if (entry.style == "duelorb") ground = kFrameGround;
    }
    if (entry.kind == EntryKind::Colour) how = Flatten::KeepColour;
    if (entry.kind == EntryKind::Alpha) how = Flatten::AlphaAsGrey;
    // PNG pictures keep their real alpha channel, so they leave before any flattening.
    if (entry.kind == EntryKind::Picture && ext == ".png") return EncodePngRgba(picture, error);
    const std::vector<uint8_t> rgb = FlattenToRgb(picture, how, ground);
    if (ext == ".jp2") return EncodeJp2(rgb, picture.width, picture.height, error);
    if (ext == ".jpg") return EncodeJpeg(rgb, picture.width, picture.height, error);
    if (ext == ".bmp") return EncodeBmp(rgb, picture.width, picture.height);
    return EncodePngRgb(rgb, picture.width, picture.height, error);
}

// Rough cost, so the long jobs start first and the cores finish together.
int Cost(const ManifestEntry& entry) {
    // The values only rank jobs against each other: 60 seconds of music cost 2200, an 800 by 600
    // picture 240, and a 40 by 40 one is raised from 0 to 1.
    if (entry.kind == EntryKind::Music) return 1000 + entry.seconds * 20;
    if (entry.kind == EntryKind::Sound || entry.kind == EntryKind::Font) return 30;
    return std::max(1, entry.width * entry.height / 2000);
}

// Takes the bytes by value because they are scrambled in place. Unlike in the encoders, error must
// not be null here.
bool WriteScrambledAtomically(const std::filesystem::path& file, std::vector<uint8_t> bytes,
                              std::string* error) {
    ScrambleBytes(bytes.data(), bytes.size(), 0);
    // The temporary file lies in the same folder as its target, so the rename stays within one
    // file system.
    const std::filesystem::path temp = file.string() + ".part";
    FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        *error = "cannot create " + temp.string();
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing flushes the last buffered bytes, so a full disk may show only here. It is a
    // statement of its own so that the file is closed even after a short write.
    const bool closed = std::fclose(out) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temp, ec);
        *error = "cannot write " + temp.string();
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        *error = "cannot rename " + temp.string();
        return false;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> MakeFileBytes(const ManifestEntry& entry, std::string* error) {
    switch (entry.kind) {
        case EntryKind::Font: {
            const Picture strip = CutFontStrip(FontStyleFor(entry.label), error);
            // A zero width is the cutter's sign of failure, and it has already filled in the
            // reason.
            if (strip.width == 0) return {};
            return EncodePngRgba(strip, error);
        }
        case EntryKind::Sound:
            return EncodeOggVorbis(entry.style == "voice" ? SynthesiseVoice(entry.label)
                                                          : SynthesiseEffect(entry.label),
                                   error);
        case EntryKind::Music:
            return EncodeOggVorbis(
                SynthesiseMusic(entry.label, entry.seconds, entry.style == "loop"), error);
        default:
            return EncodePicture(entry, error);
    }
}

BuildReport BuildDataSet(const Manifest& manifest, const std::filesystem::path& folder,
                         int threads) {
    BuildReport report;
    // A set, so that a folder shared by many entries is created once.
    std::set<std::filesystem::path> folders;
    for (const ManifestEntry& entry : manifest.entries) {
        folders.insert((folder / DiskPath(entry)).parent_path());
    }
    for (const auto& f : folders) {
        std::error_code ec;
        std::filesystem::create_directories(f, ec);
        if (ec) report.errors.push_back("cannot create folder " + f.string());
    }
    // Stops before any file is made; the workers rely on every folder being there.
    if (!report.errors.empty()) return report;

    std::vector<size_t> order(manifest.entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices and leaves the manifest untouched. Being stable, it keeps entries of equal
    // cost in manifest order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return Cost(manifest.entries[a]) > Cost(manifest.entries[b]);
    });

    std::atomic<size_t> next{0};
    std::atomic<int> written{0};
    std::mutex errorLock;
    auto work = [&] {
        // fetch_add hands each index to exactly one worker; a worker that draws a number past the
        // end is done. With 3 entries and 2 threads, the draws 3 and 4 end the two loops.
        for (size_t k; (k = next.fetch_add(1)) < order.size();) {
            const ManifestEntry& entry = manifest.entries[order[k]];
            // Fresh for each entry, so a reason never carries over to the next one.
            std::string error;
            std::vector<uint8_t> bytes = MakeFileBytes(entry, &error);
            if (!bytes.empty() &&
                WriteScrambledAtomically(folder / DiskPath(entry), std::move(bytes), &error)) {
                ++written;
                continue;
            }
            // Guards the error list alone; the slow encoding and writing run outside the lock.
            std::lock_guard<std::mutex> lock(errorLock);
            report.errors.push_back(entry.path + ": " + (error.empty() ? "no data" : error));
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, and at least one worker is
    // needed.
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(work);
    // All workers must have ended before the report is read, since they hold references to these
    // locals.
    for (auto& t : pool) t.join();
    report.filesWritten = written;
    // Threads fail in varying order; sorting gives the same report for the same failures.
    std::sort(report.errors.begin(), report.errors.end());
    return report;
}
