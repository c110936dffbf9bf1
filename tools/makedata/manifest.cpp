/*
 * Turns the manifest text into a list of checked entries. ParseManifest takes the text line by
 * line, splits off five fields and a quoted label, and passes the entry through checks of kind,
 * size, frame layout, extension and path; the first failed check records a message with the line
 * number and drops that line. Reading then goes on, so one run collects the errors of the whole
 * text. The two path helpers keep no state and can be called on their own.
 */
#include "tools/makedata/manifest.h"

#include <cctype>
#include <charconv>

namespace {

// Accepts only text that is a number from end to end: "12" passes, "12px", "+12" and "" fail. A
// failed call may still have stored the leading digits, 12 for "12px", so the value counts only
// after a true result.
bool ParseInt(std::string_view text, int* value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits "AxB" into two positive numbers.
bool ParsePair(std::string_view text, int* a, int* b) {
    // "640x480" gives 640 and 480. The split is at the first x, so "3x4x5" fails on its second
    // half. Signs are not checked here; the callers test the ranges.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseInt(text.substr(0, x), a) && ParseInt(text.substr(x + 1), b);
}

bool ParseKind(std::string_view word, EntryKind* kind) {
    static const std::pair<std::string_view, EntryKind> kKinds[] = {
        {"source", EntryKind::Source},   {"colour", EntryKind::Colour}, {"alpha", EntryKind::Alpha},
        {"picture", EntryKind::Picture}, {"keyed", EntryKind::Keyed},   {"font", EntryKind::Font},
        {"sound", EntryKind::Sound},     {"music", EntryKind::Music}};
    for (const auto& [name, value] : kKinds) {
        if (word == name) {
            *kind = value;
            return true;
        }
    }
    return false;
}

bool IsPictureKind(EntryKind kind) {
    return kind == EntryKind::Source || kind == EntryKind::Colour || kind == EntryKind::Alpha ||
           kind == EntryKind::Picture || kind == EntryKind::Keyed;
}

}  // namespace

std::string Extension(std::string_view path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("\\/");
    // A dot before the last separator belongs to a folder name, so "a.b/file" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string ext(path.substr(dot));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string DiskPath(const ManifestEntry& entry) {
    std::string out;
    for (char c : entry.path) {
        if (c == '\\' || c == '/') {
            // Runs of separators become one slash and leading ones vanish: "/data//frame/x.png"
            // comes out as "data/frame/x.png".
            if (!out.empty() && out.back() != '/') out += '/';
        } else {
            out += c;
        }
    }
    return out;
}

Manifest ParseManifest(std::string_view text) {
    Manifest manifest;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;

        // Fields are read only up to the first quote, so the label may hold blanks without
        // upsetting the count of five.
        const size_t quote = line.find('"');
        std::string_view fieldsPart = line.substr(0, quote);
        std::vector<std::string_view> fields;
        size_t i = 0;
        while (i < fieldsPart.size()) {
            while (i < fieldsPart.size() && std::isspace(static_cast<unsigned char>(fieldsPart[i])))
                ++i;
            const size_t start = i;
            while (i < fieldsPart.size() &&
                   !std::isspace(static_cast<unsigned char>(fieldsPart[i])))
                ++i;
            if (i > start) fields.push_back(fieldsPart.substr(start, i - start));
        }
        if (fields.empty() || fields[0][0] == '#') continue;

        auto reject = [&](const std::string& why) {
            manifest.errors.push_back("line " + std::to_string(lineNumber) + ": " + why);
        };
        ManifestEntry entry;
        entry.line = lineNumber;
        if (fields.size() != 5) {
            reject("expected path, kind, size, frames and style before the label");
            continue;
        }
        if (quote == std::string_view::npos ||
            line.find('"', quote + 1) == std::string_view::npos) {
            reject("the label must be quoted");
            continue;
        }
        // The label runs from the first quote to the last one, so quotes inside it are kept.
        entry.label = std::string(line.substr(quote + 1, line.rfind('"') - quote - 1));
        entry.path = std::string(fields[0]);
        entry.style = std::string(fields[4]);
        if (!ParseKind(fields[1], &entry.kind)) {
            reject("unknown kind '" + std::string(fields[1]) + "'");
            continue;
        }
        if (IsPictureKind(entry.kind)) {
            if (!ParsePair(fields[2], &entry.width, &entry.height) || entry.width <= 0 ||
                entry.height <= 0 || entry.width > 4096 || entry.height > 4096) {
                reject("bad picture size '" + std::string(fields[2]) + "'");
                continue;
            }
        } else if (entry.kind == EntryKind::Music) {
            if (!ParseInt(fields[2], &entry.seconds) || entry.seconds <= 0 || entry.seconds > 600) {
                reject("bad music length '" + std::string(fields[2]) + "'");
                continue;
            }
        }
        if (!ParsePair(fields[3], &entry.frames, &entry.columns)) {
            entry.columns = 0;
            // A bare "10" means ten frames in one row. For "10x" the failed pair has already left
            // 10 in frames, and the zero makes the check below reject it.
            if (!ParseInt(fields[3], &entry.frames)) entry.frames = 0;
            entry.columns = entry.frames;
        }
        if (entry.frames <= 0 || entry.columns <= 0 || entry.columns > entry.frames) {
            reject("bad frame layout '" + std::string(fields[3]) + "'");
            continue;
        }
        if (IsPictureKind(entry.kind)) {
            // Rounds up so that a part-filled last row counts: 10 frames in 4 columns need 3 rows.
            // PaintPicture divides the sheet the same way and relies on whole cells.
            const int rows = (entry.frames + entry.columns - 1) / entry.columns;
            if (entry.width % entry.columns != 0 || entry.height % rows != 0) {
                reject("the frames do not divide the picture evenly");
                continue;
            }
        }
        const std::string ext = Extension(entry.path);
        const bool firstRun = entry.kind == EntryKind::Source || entry.kind == EntryKind::Colour ||
                              entry.kind == EntryKind::Alpha;
        const bool extOk = firstRun ? (ext == ".jpg" || ext == ".jp2")
                           : (entry.kind == EntryKind::Sound || entry.kind == EntryKind::Music)
                               ? ext == ".ogg"
                           : entry.kind == EntryKind::Picture ? (ext == ".png" || ext == ".bmp")
                                                              : ext == ".png";
        if (!extOk) {
            reject("the kind does not fit the extension '" + ext + "'");
            continue;
        }
        if (entry.path.find("..") != std::string::npos || entry.path[0] == '\\' ||
            entry.path[0] == '/') {
            reject("the path must stay inside the data set");
            continue;
        }
        manifest.entries.push_back(std::move(entry));
    }
    return manifest;
}
