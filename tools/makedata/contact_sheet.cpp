#include "tools/makedata/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

#include "tools/makedata/font_cutter.h"
#include "tools/makedata/painters.h"

namespace {

constexpr int kPageW = 1600, kPageH = 1200, kCaption = 14, kGap = 8;

cairo_surface_t* ToSurface(const Picture& picture) {
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < picture.height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.At(x, y);
            const unsigned a = p[3];
            row[x] =
                (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

struct Page {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int x = kGap, y = kGap, rowHeight = 0;
};

void Checker(cairo_t* cr, double x, double y, double w, double h) {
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
        page = Page();
    };
    auto place = [&](cairo_surface_t* art, int w, int h, const std::string& caption) {
        // big art (the screens) at half size, so a page holds several
        const double scale = w > 420 || h > 420 ? 0.5 : 1.0;
        const int cw = std::max(static_cast<int>(w * scale), 90),
                  ch = static_cast<int>(h * scale) + kCaption;
        if (page.cr && page.x + cw > kPageW - kGap) {
            page.x = kGap;
            page.y += page.rowHeight + kGap;
            page.rowHeight = 0;
        }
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
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 9);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_move_to(cr, page.x, page.y + h * scale + 10);
        cairo_show_text(cr, caption.c_str());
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
            if (strip.width == 0) continue;
            cairo_surface_t* s = ToSurface(strip);
            // the strip in pieces that fit the page
            for (int x0 = 0; x0 < strip.width; x0 += 1400) {
                const int w = std::min(1400, strip.width - x0);
                cairo_surface_t* part =
                    cairo_surface_create_for_rectangle(s, x0, 0, w, strip.height);
                place(part, w, strip.height, entry.path + " @" + std::to_string(x0));
                cairo_surface_destroy(part);
            }
            cairo_surface_destroy(s);
            continue;
        }
        const Picture picture = PaintPicture(entry);
        cairo_surface_t* s = ToSurface(picture);
        place(s, picture.width, picture.height, entry.path.substr(entry.path.find('\\') + 1));
        cairo_surface_destroy(s);
    }
    finish();
    return pages;
}
