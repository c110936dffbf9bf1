#pragma once
#include <string>
#include <string_view>
#include <vector>

// One file of the data set, as the manifest lists it.
enum class EntryKind { Source, Colour, Alpha, Picture, Keyed, Font, Sound, Music };

struct ManifestEntry {
    std::string path;  // as the game spells it: "data\\frame\\GUI_dot.bmp"
    EntryKind kind = EntryKind::Picture;
    int width = 0;  // pixels (pictures)
    int height = 0;
    int seconds = 0;  // music length
    int frames = 1;   // frame sheets: frames laid left to right, then down
    int columns = 1;
    std::string style;  // which painter or synthesiser makes it
    std::string label;  // caption, variant or name the painter uses
    int line = 0;       // manifest line, for messages
};

struct Manifest {
    std::vector<ManifestEntry> entries;
    std::vector<std::string> errors;  // one per rejected line
};

// Reads the manifest text: one entry per line, "#" comments, fields
// path kind size frames style "label".
Manifest ParseManifest(std::string_view text);

// The manifest built into makedata (tools/makedata/manifest.txt).
std::string_view BuiltInManifestText();

// The entry's path on disk below the output folder: "data/frame/GUI_dot.bmp".
std::string DiskPath(const ManifestEntry& entry);

// Lower-cased extension with its dot (".jp2"), empty when the path has none.
std::string Extension(std::string_view path);
