/*
 * Paints the manifest's visual entries again and lays them out left to right, top to bottom, on
 * fixed-size PNG pages. Each picture becomes a cairo surface through ToSurface, and place puts it
 * at the cursor held in the shared Page. place closes a full page through finish and opens the
 * next one when it has something to draw. Fonts take a longer way: the cut strip is shown in
 * pieces, then SetSampleLine sets a line with it. A last finish writes the page still open.
 */
#include "tools/makedata/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

#include "tools/makedata/font_cutter.h"
#include "tools/makedata/painters.h"

namespace {

constexpr int kPageW = 1600, kPageH = 1200, kCaption = 14, kGap = 8;

// Cairo's ARGB32 holds premultiplied colour in native 32-bit words, so each channel is scaled by
// alpha: red 255 at alpha 128 is stored as 128. The caller owns the surface and must destroy it.
cairo_surface_t* ToSurface(const Picture& picture) {
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < picture.height; ++y) {
        // Rows are stepped by cairo's stride, which may be larger than width * 4.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.At(x, y);
            const unsigned a = p[3];
            row[x] =
                (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
        }
    }
    // Cairo must be told that the pixels were changed behind its back before the surface is used
    // as a source.
    cairo_surface_mark_dirty(s);
    return s;
}

// Cuts the strip as the game's font loader does (runs of non-separator pixels in row 0
// are codes 33, 34, ...; the space is as wide as code 33) and sets `text` with it.
Picture SetSampleLine(const Picture& strip, const std::string& text) {
    // Indexed by character code. Codes without a run keep width 0 and so take no room in the line.
    int starts[256] = {0}, widths[256] = {0};
    const uint8_t* sep = strip.At(0, 0);
    auto isSep = [&](int x) { return std::equal(sep, sep + 4, strip.At(x, 0)); };
    int code = 33;
    // With separators at columns 0, 4 and 7, code 33 starts at 1 with width 3 and code 34 starts
    // at 5 with width 2. The bound on code keeps a strip with too many runs from writing past the
    // arrays.
    for (int i = 0; i < strip.width - 1 && code < 256;) {
        if (isSep(i)) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < strip.width && !isSep(i)) ++i;
        starts[code] = start;
        widths[code++] = i - start;
    }
    widths[32] = widths[33];
    int width = 0;
    // The unsigned type matters: bytes such as 0xC4 would be negative indices as plain char.
    for (unsigned char c : text) width += widths[c];
    if (width == 0) return {};
    // One row less than the strip, because row 0 holds the separators and no glyph pixels.
    Picture line(width, strip.height - 1);
    int x = 0;
    for (unsigned char c : text) {
        if (c != 32) {
            for (int y = 1; y < strip.height; ++y)
                for (int k = 0; k < widths[c]; ++k)
                    std::copy(strip.At(starts[c] + k, y), strip.At(starts[c] + k, y) + 4,
                              line.At(x + k, y - 1));
        }
        x += widths[c];
    }
    return line;
}

// The page being filled and the cursor for the next picture. A null cr means no page is open;
// rowHeight is the tallest cell of the current row.
struct Page {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int x = kGap, y = kGap, rowHeight = 0;
};

void Checker(cairo_t* cr, double x, double y, double w, double h) {
    // Cells are drawn whole and the clip trims them: a width of 20 takes three 8-pixel columns,
    // the last cut to 4. The restore lifts the clip again for later drawing.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int cy = 0; cy * 8 < h; ++cy) {
        for (int cx = 0; cx * 8 < w; ++cx) {
            const double v = (cx + cy) % 2 ? 0.55 : 0.75;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x + cx * 8, y + cy * 8, 8, 8);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

std::vector<std::filesystem::path> WriteContactSheets(const Manifest& manifest,
                                                      const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> pages;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    Page page;
    // Writes and releases the open page, or does nothing without one. Numbers come from the pages
    // written so far, so a page that fails to write leaves its number to the next.
    auto finish = [&] {
        if (!page.cr) return;
        cairo_destroy(page.cr);
        char name[32];
        std::snprintf(name, sizeof name, "contact-%02zu.png", pages.size() + 1);
        const std::filesystem::path file = folder / name;
        if (cairo_surface_write_to_png(page.surface, file.c_str()) == CAIRO_STATUS_SUCCESS) {
            pages.push_back(file);
        }
        cairo_surface_destroy(page.surface);
        // Clears cr and puts the cursor back at the top left, which makes place open a new page.
        page = Page();
    };
    auto place = [&](cairo_surface_t* art, int w, int h, const std::string& caption) {
        // big art (the screens) at half size, so a page holds several
        const double scale = w > 420 || h > 420 ? 0.5 : 1.0;
        // A cell is at least 90 wide to leave room for the caption under small art. Art of 640 by
        // 480 is halved and takes a cell of 320 by 254, caption included.
        const int cw = std::max(static_cast<int>(w * scale), 90),
                  ch = static_cast<int>(h * scale) + kCaption;
        if (page.cr && page.x + cw > kPageW - kGap) {
            page.x = kGap;
            page.y += page.rowHeight + kGap;
            page.rowHeight = 0;
        }
        // Tested after the row wrap, since the wrap moves y down and may itself push the cell off
        // the page.
        if (page.cr && page.y + ch > kPageH - kGap) finish();
        if (!page.cr) {
            page.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageW, kPageH);
            page.cr = cairo_create(page.surface);
            cairo_set_source_rgb(page.cr, 0.16, 0.16, 0.18);
            cairo_paint(page.cr);
        }
        cairo_t* cr = page.cr;
        Checker(cr, page.x, page.y, w * scale, h * scale);
        cairo_save(cr);
        cairo_translate(cr, page.x, page.y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, art, 0, 0);
        // The filter belongs to the current source pattern, so it must be set after the source.
        // Nearest keeps pixels hard instead of blending them.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        DrawCaption(cr, caption, page.x, page.y + h * scale + 7, 9);
        page.x += cw + kGap;
        page.rowHeight = std::max(page.rowHeight, ch);
    };

    for (const ManifestEntry& entry : manifest.entries) {
        if (entry.kind == EntryKind::Alpha || entry.kind == EntryKind::Sound ||
            entry.kind == EntryKind::Music) {
            continue;
        }
        if (entry.kind == EntryKind::Font) {
            const Picture strip = CutFontStrip(FontStyleFor(entry.label), nullptr);
            // An empty strip means the font could not be cut; it is left out and the other entries
            // go on.
            if (strip.width == 0) continue;
            cairo_surface_t* s = ToSurface(strip);
            // the strip in pieces that fit the page
            for (int x0 = 0; x0 < strip.width; x0 += 1400) {
                // A strip 3000 wide gives pieces of 1400, 1400 and 200, captioned @0, @1400 and
                // @2800.
                const int w = std::min(1400, strip.width - x0);
                cairo_surface_t* part =
                    cairo_surface_create_for_rectangle(s, x0, 0, w, strip.height);
                place(part, w, strip.height, entry.path + " @" + std::to_string(x0));
                cairo_surface_destroy(part);
            }
            // and a line set with it the way the game sets text, at twice the size
            const Picture line = SetSampleLine(
                strip, "Quillora is paused - Total Score: 12,345 (Level 7) \xC4\xE9\xF1!");
            if (line.width > 0) {
                Picture big(line.width * 2, line.height * 2);
                for (int y = 0; y < big.height; ++y)
                    for (int x = 0; x < big.width; ++x)
                        std::copy(line.At(x / 2, y / 2), line.At(x / 2, y / 2) + 4, big.At(x, y));
                cairo_surface_t* sample = ToSurface(big);
                place(sample, big.width, big.height, entry.path + " sample");
                cairo_surface_destroy(sample);
            }
            cairo_surface_destroy(s);
            continue;
        }
        const Picture picture = PaintPicture(entry);
        cairo_surface_t* s = ToSurface(picture);
        // Drops the path up to its first backslash. Without one, find gives npos, npos + 1 wraps
        // to 0 and the whole path stays.
        place(s, picture.width, picture.height, entry.path.substr(entry.path.find('\\') + 1));
        cairo_surface_destroy(s);
    }
    finish();
    return pages;
}
