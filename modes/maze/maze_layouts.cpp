/*
 * Turns a text of two pipe-separated tables into the maze layouts and hands them out by bonus
 * number. ParseMazeLayouts cuts each line with SplitCells, reads the values with Numbers and tells
 * the tables apart by their cell count. It works on a local list and replaces the caller's only
 * after every check has passed. MazeLayoutFor parses the built-in text once and keeps the result.
 */
#include "modes/maze/maze_layouts.h"

#include <cctype>
#include <cstdlib>

namespace {

// Returns what stands between neighbouring pipes: "|3|a|b|" gives "3", "a" and "b". Text before
// the first pipe and after the last is dropped, including a carriage return at the line's end.
// Empty cells are kept, so the count still shows which table a row belongs to.
std::vector<std::string> SplitCells(std::string_view line) {
    std::vector<std::string> cells;
    size_t at = line.find('|');
    while (at != std::string_view::npos) {
        const size_t next = line.find('|', at + 1);
        if (next == std::string_view::npos) break;
        cells.emplace_back(line.substr(at + 1, next - at - 1));
        at = next;
    }
    return cells;
}

// Every number of the text in order, digits with an optional point; anything else
// separates them.
std::vector<double> Numbers(const std::string& text) {
    // A minus sign is only a separator here, so "-3" is read as 3. strtod starts on a digit and so
    // consumes at least that one, which keeps the loop moving.
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p) {
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            char* end = nullptr;
            out.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

bool IsCellIndex(double v) {
    // The range is tested first so that the conversion to int is defined; a fraction such as 2.5
    // then fails the comparison.
    return v >= 0 && v <= 9 && v == double(int(v));
}

}  // namespace

int MazeLayout::FloorCount() const {
    int n = 0;
    for (uint8_t c : grid.cells) n += (c & MazeFloor) != 0;
    return n;
}

// On failure out is left untouched. error may be null when the reason is not wanted.
bool ParseMazeLayouts(std::string_view text, std::vector<MazeLayout>* out, std::string* error) {
    std::vector<MazeLayout> layouts(kMazeLayoutCount);
    bool rowSeen[10] = {};
    bool mazeSeen[kMazeLayoutCount] = {};
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack a newline; start then passes the end of the text and the loop
        // stops.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::vector<std::string> cells = SplitCells(line);
        if (cells.empty()) continue;
        const std::vector<double> head = Numbers(cells[0]);
        if (head.size() != 1) continue;  // a heading or the rule under it
        const int n = int(head[0]);
        // A row of the cell table has 8 cells, its number 0 to 9 and one per maze. A settings row
        // has 6 and is numbered from 1. Rows of another shape are skipped, and a repeated row
        // overwrites the earlier one.
        if (cells.size() == size_t(1 + kMazeLayoutCount) && n >= 0 && n <= 9) {
            for (int m = 0; m < kMazeLayoutCount; ++m) {
                const std::vector<double> v = Numbers(cells[size_t(1 + m)]);
                if (v.size() != 10) return fail("row " + std::to_string(n) + " of maze " +
                                                std::to_string(m + 1) + " has not ten cells");
                for (int col = 0; col < 10; ++col) {
                    if (v[size_t(col)] != 1 && v[size_t(col)] != 2)
                        return fail("a cell of row " + std::to_string(n) + " is neither 1 nor 2");
                    // The file's 1 and 2 are the values of MazeFloor and MazeBlock, so they are
                    // stored unchanged. No diamond or passage bits are set here.
                    layouts[size_t(m)].grid.Cell(n, col) = uint8_t(v[size_t(col)]);
                }
            }
            rowSeen[n] = true;
        } else if (cells.size() == 6 && n >= 1 && n <= kMazeLayoutCount) {
            MazeLayout& l = layouts[size_t(n - 1)];
            const std::vector<double> rate = Numbers(cells[1]);
            const std::vector<double> imp = Numbers(cells[2]);
            const std::vector<double> g1 = Numbers(cells[3]);
            const std::vector<double> g2 = Numbers(cells[4]);
            const std::vector<double> count = Numbers(cells[5]);
            if (rate.size() != 1 || imp.size() != 2 || g1.size() != 3 || g2.size() != 3 ||
                count.size() != 1)
                return fail("the row of maze " + std::to_string(n) + " is incomplete");
            // Checked before the casts below, since a fraction would otherwise be cut to a
            // different cell unnoticed.
            for (double v : {imp[0], imp[1], g1[0], g1[1], g2[0], g2[1]})
                if (!IsCellIndex(v)) return fail("a start cell lies off the board");
            l.glassRate = float(rate[0]);
            l.impRow = int(imp[0]);
            l.impCol = int(imp[1]);
            l.ghostRow[0] = int(g1[0]);
            l.ghostCol[0] = int(g1[1]);
            l.ghostDelay[0] = float(g1[2]);
            l.ghostRow[1] = int(g2[0]);
            l.ghostCol[1] = int(g2[1]);
            l.ghostDelay[1] = float(g2[2]);
            l.diamonds = int(count[0]);
            mazeSeen[n - 1] = true;
        }
    }
    // A skipped row would leave its cells 0, neither floor nor wall, so both tables must prove
    // complete before the result is handed over.
    for (int r = 0; r < 10; ++r)
        if (!rowSeen[r]) return fail("row " + std::to_string(r) + " is missing");
    for (int m = 0; m < kMazeLayoutCount; ++m) {
        const MazeLayout& l = layouts[size_t(m)];
        if (!mazeSeen[m]) return fail("maze " + std::to_string(m + 1) + " has no settings row");
        // The imp's own cell holds no diamond: 41 floor cells need a count of 40.
        if (l.diamonds != l.FloorCount() - 1)
            return fail("maze " + std::to_string(m + 1) + " counts its diamonds wrongly");
        if (!(l.grid.At(l.impRow, l.impCol) & MazeFloor))
            return fail("maze " + std::to_string(m + 1) + " starts the imp on a wall");
    }
    *out = std::move(layouts);
    return true;
}

const MazeLayout* MazeLayoutFor(int bonusNumber) {
    // Built on the first call and kept until the program ends, so the returned pointers stay
    // valid. The layouts are shared and const; a round that changes cells needs its own copy of
    // the grid.
    static const std::vector<MazeLayout> layouts = [] {
        std::vector<MazeLayout> parsed;
        if (!ParseMazeLayouts(BuiltInMazeLayoutText(), &parsed, nullptr)) parsed.clear();
        return parsed;
    }();
    if (bonusNumber < 1 || bonusNumber > int(layouts.size())) return nullptr;
    return &layouts[size_t(bonusNumber - 1)];
}
