// Reads every #include of the game's and the tools' sources and fails on any that goes
// against the layering: each folder may include its own headers and those of the folders
// listed for it below, nothing else. The same table is the map in docs/architecture.md.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Walks the source folders under a root, takes the target of each include line and reports those a
// fixed table does not permit. A file's path picks its room, the longest table folder holding it.
// Quoted includes are then judged by that room's list plus a few per-file extras, and angled ones
// by a separate list of library patterns. The tables are function-local statics built on first use
// and shared by both tests. One test runs the walk on the real tree, the other on a small planted
// tree whose faults are known.
struct Room {
    std::string folder;
    // Entries are folders or single headers ending in ".h". The list is not followed transitively:
    // gui has to name the platform folders as well as shell. The room's own folder needs no entry.
    std::vector<std::string> mayInclude;
};

// Lowest first. A folder's subfolders belong to it unless they are rooms of their own.
const std::vector<Room>& Rooms() {
    // Leaves out platform/host/sdl and platform/host/x11, so rooms built on this list cannot
    // include those two, while platform/host/null stays open to them.
    static const std::vector<std::string> platformAll = {
        "platform/host",     "platform/data",     "platform/graphics", "platform/imaging",
        "platform/audio",    "platform/display",  "platform/art",      "platform/input",
        "platform/firstrun", "platform/host/null"};
    // Takes base by value, so the shared platformAll list is copied before the extra folders are
    // appended.
    auto with = [](std::vector<std::string> base, std::vector<std::string> more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    // Must stay one static table: RoomOf hands out pointers into it, and Allowed tells a room from
    // another by comparing those addresses.
    static const std::vector<Room> rooms = {
        {"platform/host", {}},
        {"platform/host/sdl", {"platform/host"}},
        {"platform/host/x11", {"platform/host"}},
        {"platform/host/null", {"platform/host"}},
        {"platform/data", {"platform/host"}},
        {"platform/graphics", {}},
        {"platform/imaging", {"platform/data", "platform/graphics", "platform/host"}},
        {"platform/audio", {"platform/data", "platform/host"}},
        {"platform/display",
         {"platform/graphics", "platform/audio", "platform/data", "platform/host"}},
        {"platform/art",
         {"platform/display", "platform/imaging", "platform/graphics", "platform/audio",
          "platform/data", "platform/host"}},
        {"platform/input",
         {"platform/display", "platform/art", "platform/imaging", "platform/graphics",
          "platform/audio", "platform/data", "platform/host"}},
        {"platform/firstrun",
         {"platform/imaging", "platform/graphics", "platform/data", "platform/host"}},
        {"shell", platformAll},
        {"gui", with(platformAll, {"shell"})},
        {"board/rules", {"platform/host"}},
        {"board", with(platformAll, {"shell", "gui", "board/rules"})},
        {"story", with(platformAll, {"shell", "gui", "board", "board/rules"})},
        {"modes", with(platformAll, {"shell", "gui", "board", "board/rules"})},
        {"tools/obfuscate", {"platform/data/scramble_key.h"}},
        {"tools/makedata", {"platform/data/scramble_key.h"}},
    };
    return rooms;
}

// Single files allowed more than their folder: the composition roots.
const std::map<std::string, std::vector<std::string>>& FileExceptions() {
    // Keys are full paths from the root. These folders come on top of what the file's room already
    // allows.
    static const std::map<std::string, std::vector<std::string>> files = {
        {"platform/host/default_hosts.cpp",
         {"platform/host/sdl", "platform/host/x11", "platform/host/null"}},
    };
    return files;
}

// Outside libraries whose headers only some folders may see.
struct SystemHeaderRule {
    // Used with regex_search, so the patterns carry their own anchors: "^SDL" takes any header
    // starting that way, while the imaging pattern ends in "$" and takes whole names only.
    std::regex header;
    // Folders or single files, matched by path prefix without regard to rooms.
    std::vector<std::string> seenBy;
};

const std::vector<SystemHeaderRule>& SystemHeaderRules() {
    static const std::vector<SystemHeaderRule> rules = {
        {std::regex("^SDL"), {"platform/host/sdl"}},
        {std::regex("^X11/"),
         {"platform/host/x11", "platform/host/sdl", "platform/host/default_hosts.cpp"}},
        {std::regex("^(png|pngconf|zlib|jpeglib|jerror|openjpeg)\\.h$"),
         {"platform/imaging", "tools/makedata"}},
        {std::regex("^(vorbis|ogg)/"), {"platform/audio", "tools/makedata"}},
        {std::regex("^(cairo|ft2build|freetype)"), {"tools/makedata"}},
    };
    return rules;
}

// The added slash makes the prefix end at a folder boundary: "board/rules/x.h" is under "board",
// "boardgame/x.h" is not. The equality case lets a table entry name a single file.
bool Under(const std::string& path, const std::string& prefix) {
    return path == prefix || path.rfind(prefix + "/", 0) == 0;
}

// The room a path of the tree belongs to: the longest folder that holds it; null for
// files outside every room (tests, benchmarks, fuzz targets, the composition root).
const Room* RoomOf(const std::string& path) {
    const Room* best = nullptr;
    // Table order does not matter here. For "board/rules/board_rules.cpp" both board (5
    // characters) and board/rules (11) match, and the longer one wins.
    for (const Room& room : Rooms())
        if (Under(path, room.folder) && (!best || room.folder.size() > best->folder.size()))
            best = &room;
    return best;
}

// Quoted includes have to be spelled from the root: a bare "surface.h" belongs to no room and is
// under no listed folder, so it is refused even beside its own header.
bool Allowed(const std::string& file, const Room& room, const std::string& included) {
    const Room* target = RoomOf(included);
    if (target == &room) return true;
    auto covers = [&](const std::string& allowed) { return Under(included, allowed); };
    // platform/data lists platform/host, yet "platform/host/sdl/sdl_display_host.h" is refused
    // there because its room is platform/host/sdl. The ".h" case admits an entry naming one
    // header, whose room is the folder around it and so never equals the entry.
    if (std::any_of(room.mayInclude.begin(), room.mayInclude.end(), [&](const std::string& a) {
            // A listed folder admits only headers of that room, not of its own sub-rooms.
            return covers(a) && (!target || target->folder == a || a.ends_with(".h"));
        }))
        return true;
    auto extra = FileExceptions().find(file);
    if (extra != FileExceptions().end())
        for (const std::string& a : extra->second)
            if (covers(a)) return true;
    return false;
}

// The first rule whose pattern matches decides alone. A header no rule matches, such as <cstring>,
// is open to every folder.
bool SystemHeaderAllowed(const std::string& file, const std::string& header) {
    for (const SystemHeaderRule& rule : SystemHeaderRules()) {
        if (!std::regex_search(header, rule.header)) continue;
        return std::any_of(rule.seenBy.begin(), rule.seenBy.end(),
                           [&](const std::string& folder) { return Under(file, folder); });
    }
    return true;
}

// Every include against the table, as "file:line: what".
std::vector<std::string> CheckTree(const fs::path& root) {
    std::vector<std::string> faults;
    // The backslash before the closing quote keeps the two characters )" from ending the raw
    // string early; to the regex it is still a plain quote.
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    static const std::regex angled(R"(^\s*#\s*include\s*<([^>]+)>)");
    for (const char* top : {"platform", "shell", "gui", "board", "story", "modes", "tools"}) {
        // The iterator would throw on a missing folder, and the planted tree has only some of
        // them.
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp" && ext != ".c" && ext != ".in") continue;
            // Relative to the root and with forward slashes on every platform, the form the tables
            // are written in.
            const std::string file = fs::relative(entry.path(), root).generic_string();
            const Room* room = RoomOf(file);
            // A file directly in tools, for example, is in no room and goes unchecked.
            if (!room) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                const std::string where = file + ":" + std::to_string(number) + ": ";
                if (std::regex_search(line, m, quoted)) {
                    if (!Allowed(file, *room, m[1].str()))
                        faults.push_back(where + room->folder + " may not include \"" + m[1].str() +
                                         "\"");
                } else if (std::regex_search(line, m, angled)) {
                    if (!SystemHeaderAllowed(file, m[1].str()))
                        faults.push_back(where + room->folder + " may not see <" + m[1].str() +
                                         ">");
                }
            }
        }
    }
    return faults;
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // CheckTree reads it.
    std::ofstream(path) << text;
}

}  // namespace

TEST(Layering, EveryIncludeOfTheTreeGoesDownward) {
    const std::vector<std::string> faults = CheckTree(QUILLORA_SOURCE_DIR);
    // Joined into one message so a failing run lists every fault at once.
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// Permitted includes are planted among the forbidden ones, so the exact comparison also catches a
// checker that reports too much.
TEST(Layering, UpwardAndSidewaysIncludesAreNamedWithFileAndLine) {
    TempDir dir;
    const fs::path root = dir.path();
    Write(root / "platform/graphics/surface.cpp",
          "#include \"platform/graphics/surface.h\"\n#include <cstring>\n"
          "#include \"platform/display/display.h\"\n");
    Write(root / "platform/display/display.cpp", "#include <SDL.h>\n");
    // platform/host/sdl lies inside platform/host but is a room of its own, and platform/host
    // lists nothing.
    Write(root / "platform/host/clock.cpp", "#include \"platform/host/sdl/sdl_display_host.h\"\n");
    // The same header passes here through FileExceptions, and <X11/Xlib.h> through the file's own
    // path in seenBy.
    Write(root / "platform/host/default_hosts.cpp",
          "#include \"platform/host/sdl/sdl_display_host.h\"\n#include <X11/Xlib.h>\n");
    Write(root / "shell/application.cpp", "#include \"gui/dialog.h\"\n");
    Write(root / "gui/dialog.cpp",
          "#include \"shell/screen.h\"\n#include \"platform/art/image.h\"\n");
    Write(root / "board/rules/board_rules.cpp",
          "#include \"platform/host/random.h\"\n#include \"platform/art/image.h\"\n");
    // Two headers of one folder: the first is listed by name and passes, the second is not.
    Write(root / "tools/makedata/painters.cpp",
          "#include \"platform/data/scramble_key.h\"\n#include \"platform/data/datastream.h\"\n");

    std::vector<std::string> faults = CheckTree(root);
    // Directory iteration order is unspecified, so the faults are sorted to match the expected
    // list, which is written in sorted order.
    std::sort(faults.begin(), faults.end());
    const std::vector<std::string> expected = {
        "board/rules/board_rules.cpp:2: board/rules may not include \"platform/art/image.h\"",
        "platform/display/display.cpp:1: platform/display may not see <SDL.h>",
        "platform/graphics/surface.cpp:3: platform/graphics may not include "
        "\"platform/display/display.h\"",
        "platform/host/clock.cpp:1: platform/host may not include "
        "\"platform/host/sdl/sdl_display_host.h\"",
        "shell/application.cpp:1: shell may not include \"gui/dialog.h\"",
        "tools/makedata/painters.cpp:2: tools/makedata may not include "
        "\"platform/data/datastream.h\"",
    };
    EXPECT_EQ(faults, expected);
}
