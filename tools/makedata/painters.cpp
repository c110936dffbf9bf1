/*
 * Paints the pictures of the data set with cairo, from nothing but a manifest entry. PaintPicture
 * looks the entry's style up in the Painters table, calls that painter once per frame with a
 * Frame, and converts cairo's pixels to straight RGBA. Path helpers leave a path for the caller to
 * fill or stroke; gradient helpers set the source. A picture that covers part of a screen first
 * repaints that part with the origin shifted, so its coordinates must agree with those in
 * PaintScreen. The label is the painter's parameter, often split at "|".
 */
#include "tools/makedata/painters.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>

#include "tools/makedata/font_cutter.h"
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

// The look of the whole set: deep violet grounds, gold outlines and captions, soft
// gradients. Every painter draws into a cairo context whose origin is the frame's top-left
// corner; w and h are the frame's size and `frame` its index in the sheet.

namespace {

// Channels run from 0 to 1 and are not premultiplied; opacity is passed beside the colour, not
// stored in it.
struct Rgb {
    double r, g, b;
};

constexpr Rgb kNight{0.10, 0.04, 0.18};
constexpr Rgb kViolet{0.30, 0.14, 0.48};
constexpr Rgb kLilac{0.62, 0.46, 0.86};
constexpr Rgb kGold{0.96, 0.81, 0.51};
constexpr Rgb kDeepGold{0.66, 0.47, 0.16};
constexpr Rgb kCream{1.00, 0.96, 0.86};
constexpr Rgb kParchment{0.93, 0.85, 0.66};
constexpr Rgb kInk{0.26, 0.15, 0.07};
// Equal to Mix(kViolet, kNight, 0.55), for example red 0.30 - 0.20 * 0.55 = 0.19. The frame back,
// the bottom frame pieces and the pictures laid on a dialog share this constant, so they join
// without a visible edge.
constexpr Rgb kFrameBackGround{0.19, 0.085, 0.315};  // kViolet most of the way to kNight

// What a painter gets for one frame. The label is a reference, so the string behind it must
// outlive the call; nested calls therefore pass a named or static string, or a temporary that
// lives until the call returns.
struct Frame {
    cairo_t* cr;
    double w, h;
    int frame;
    int frames;
    const std::string& label;
};

// Replaces whatever source was set before, a gradient included, and leaves the current path alone,
// so it may stand between building a path and filling it.
void SetColour(cairo_t* cr, Rgb c, double a = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Hue, saturation and value to RGB. Hue(120) falls in sector 2 with c = 0.675, x = 0 and m =
// 0.225, which gives (0.225, 0.9, 0.225), a green. Angles of 360 and more wrap round; they must
// not be negative, as fmod keeps the sign.
Rgb Hue(double degrees, double saturation = 0.75, double value = 0.9) {
    const double h = std::fmod(degrees, 360.0) / 60.0;
    const double c = value * saturation;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    const double m = value - c;
    Rgb rgb{0, 0, 0};
    switch (static_cast<int>(h)) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    return {rgb.r + m, rgb.g + m, rgb.b + m};
}

// Returns at least one part, even for an empty text, so callers may read parts[0] unchecked but
// must test the size before reading further. "Play|34|185" gives three parts, and a trailing
// separator adds an empty one.
std::vector<std::string> Split(const std::string& text, char by = '|') {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// The whole text must be a number: "12" gives 12, while "ft", "12px" and "" give the fallback.
// Painters lean on this when a label holds a word instead of a frame number.
int Number(const std::string& text, int fallback = 0) {
    if (text.empty()) return fallback;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0' ? static_cast<int>(v) : fallback;
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side, so too large a value gives semicircular ends
    // instead of arcs that cross each other.
    r = std::min({r, w / 2, h / 2});
    // Starts a fresh sub-path; without it cairo would draw a line from the current point to the
    // first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Adds a closed diamond to the path, with rx and ry as half its width and half its height. Nothing
// is drawn until the caller fills, strokes or clips.
void Diamond(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_move_to(cr, cx, cy - ry);
    cairo_line_to(cr, cx + rx, cy);
    cairo_line_to(cr, cx, cy + ry);
    cairo_line_to(cr, cx - rx, cy);
    cairo_close_path(cr);
}

// Walks round the centre in points * 2 steps, taking the outer and the inner radius in turn: a
// 5-pointed star has 10 corners, 36 degrees apart. The quarter turn subtracted from the angle puts
// the first tip straight up, and `turn` rotates the star from there in radians.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = turn + i * M_PI / points - M_PI / 2;
        if (i == 0)
            cairo_move_to(cr, cx + r * cos(a), cy + r * sin(a));
        else
            cairo_line_to(cr, cx + r * cos(a), cy + r * sin(a));
    }
    cairo_close_path(cr);
}

// Sets a top-to-bottom gradient as the source. Above y0 and below y1 the end colours carry on, so
// a piece may pass limits outside itself to show a cut from a taller surface, as the map labels
// do.
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so dropping this one only prevents a
    // leak.
    cairo_pattern_destroy(p);
}

// Sets a glow fading from opacity a0 at the centre to a1 at radius r. Beyond r the outer value
// carries on, so with a1 = 0 the whole frame can be painted and the area outside the circle stays
// as it was.
void RadialGlow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a0, double a1 = 0) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, a0);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, a1);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// The two DejaVu faces of every caption, read once. They come straight from the files
// (not through the system's font lookup), so the art is the same on every machine.
cairo_font_face_t* CaptionFace(bool bold) {
    struct Faces {
        FT_Library library = nullptr;
        cairo_font_face_t* faces[2] = {nullptr, nullptr};
        Faces() {
            // When the library fails to start, both faces stay null; the same holds for a single
            // face whose file cannot be opened. Text then draws nothing.
            if (FT_Init_FreeType(&library) != 0) return;
            const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
            for (int i = 0; i < 2; ++i) {
                FT_Face face;
                const std::string path = std::string(kDejaVuFolder) + files[i];
                if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
                    // The FreeType face is not released here: the cairo face goes on using it, and
                    // both live until the program ends.
                    faces[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
                }
            }
        }
    };
    // Built on the first call and kept, so the font files are opened once however many captions
    // are drawn.
    static Faces faces;
    return faces.faces[bold ? 1 : 0];
}

// Text in DejaVu, shrunk until it fits maxWidth; x is the centre when centred.
void Text(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb colour,
          bool bold = true, double maxWidth = 0, bool centred = true, bool outline = true) {
    cairo_font_face_t* face = CaptionFace(bold);
    // A caption whose face could not be loaded is skipped and the rest of the picture is still
    // painted.
    if (text.empty() || !face) return;
    cairo_set_font_face(cr, face);
    cairo_text_extents_t ext;
    for (;;) {
        // Each round measures the text and cuts the size by 8 percent until it fits: 20, 18.4,
        // 16.9 and so on. The loop also ends once the size is 6 or less, so a very long text can
        // still run past maxWidth. A maxWidth of 0 means no limit.
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
        if (maxWidth <= 0 || ext.x_advance <= maxWidth || size <= 6) break;
        size *= 0.92;
    }
    cairo_font_extents_t fext;
    cairo_font_extents(cr, &fext);
    const double left = centred ? x - ext.x_advance / 2 : x;
    // Centres the font's ascent and descent about y, not the letters themselves, so captions of
    // one size share a baseline whatever letters they hold. With an ascent of 14 and a descent of
    // 4 the baseline lies 5 below y.
    const double base = y + (fext.ascent - fext.descent) / 2;
    cairo_move_to(cr, left, base);
    cairo_text_path(cr, text.c_str());
    if (outline) {
        cairo_set_source_rgba(cr, 0.05, 0.02, 0.10, 0.9);
        // The rim is stroked before the fill, which then covers its inner half. At size 21 the
        // line is 3 wide and 1.5 of it shows round each letter.
        cairo_set_line_width(cr, std::max(1.5, size / 7));
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    SetColour(cr, colour);
    cairo_fill(cr);
}

// A gold-rimmed violet plate, the base of buttons and panels.
void Plate(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb top = kViolet,
           Rgb bottom = kNight, double rim = 2) {
    // The path is drawn in by half the rim, because a stroke spreads to both sides of its path.
    // For a width of 100 and a rim of 2 the path runs from 1 to 99 and the line covers 0 to 100,
    // so the plate stays inside its box.
    RoundedRect(cr, x + rim / 2, y + rim / 2, w - rim, h - rim, radius);
    VerticalGradient(cr, y, y + h, top, bottom);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
}

void Parchment(cairo_t* cr, double x, double y, double w, double h) {
    // Drawn in by 1 for the 2 pixel rim below, as in Plate. The corner radius follows the shorter
    // side, 8 percent of it, so small scrolls get small corners.
    RoundedRect(cr, x + 1, y + 1, w - 2, h - 2, std::min(w, h) * 0.08);
    VerticalGradient(cr, y, y + h, kCream, kParchment);
    cairo_fill_preserve(cr);
    SetColour(cr, kDeepGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------- painters

using Painter = std::function<void(const Frame&)>;

// The logo screen draws its pictures opaque over its own ground, black with white to the
// upper right of the line 2x - 500 = y; a label "text|x|y" gives the picture's place there,
// "text|frame" a picture drawn on a dialog's frame back.
std::string OnLogoScreenGround(const Frame& f) {
    // Paints the ground that the label asks for and returns the caption without its place. A label
    // that names no ground comes back whole and leaves the frame transparent.
    const auto parts = Split(f.label);
    cairo_t* cr = f.cr;
    if (parts.size() == 2 && parts[1] == "frame") {
        // Drawn opaque onto a dialog's frame back (the credits).
        SetColour(cr, kFrameBackGround);
        cairo_paint(cr);
        return parts[0];
    }
    if (parts.size() < 3) return f.label;
    cairo_save(cr);
    // Shifts the origin so that the drawing below uses screen coordinates. For "Name|300|200"
    // screen point (300, 200) lands on the frame's corner.
    cairo_translate(cr, -Number(parts[1]), -Number(parts[2]));
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_move_to(cr, 250, 0);
    cairo_line_to(cr, 800, 0);
    cairo_line_to(cr, 800, 600);
    cairo_line_to(cr, 550, 600);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_restore(cr);
    return parts[0];
}

void PaintCaption(const Frame& f) {
    // The ground has to be painted first, since it fills the frame and would cover the text.
    const std::string text = OnLogoScreenGround(f);
    Text(f.cr, text, f.w / 2, f.h / 2, f.h * 0.62, kGold, true, f.w - 4);
}

void PaintScrollCaption(const Frame& f) {
    // Ink without a rim; the dark rim of Text is meant for captions over art and would blur with
    // this dark colour.
    Text(f.cr, f.label, f.w / 2, f.h / 2, f.h * 0.62, kInk, true, f.w - 4, true, false);
}

void PaintLogo(const Frame& f) {
    cairo_t* cr = f.cr;
    const std::string text = OnLogoScreenGround(f);
    // An empty text is a request for the bare panel, so neither star nor glow is drawn.
    if (text.empty()) {
        // The duel setup's DuoCursor^ panel: its check box and status lines lie on it.
        Plate(cr, 0, 0, f.w, f.h, 0, Mix(kViolet, kNight, 0.4), kNight, 1.5);
        return;
    }
    // The credits write their first line over the top of the picture: keep the name below it.
    const bool underLine = f.label.size() > 6 && f.label.substr(f.label.size() - 6) == "|frame";
    // With a dialog's line above it, the name moves down to 64 percent of the height and shrinks
    // from 0.5 to 0.42 of it. Star and text both use these two values, so they stay on one line.
    const double cy = underLine ? f.h * 0.64 : f.h / 2, size = underLine ? 0.42 : 0.5;
    RadialGlow(cr, f.w / 2, cy, std::max(f.w, f.h) / 2, kLilac, 0.55);
    cairo_paint(cr);
    Star(cr, f.h * 0.45, cy, f.h * 0.7 * size, f.h * 0.3 * size, 5, 0);
    SetColour(cr, kGold);
    cairo_fill(cr);
    Text(cr, text, f.w / 2 + f.h * 0.25, cy, f.h * size, kGold, true, f.w - f.h);
}

void PaintScreen(const Frame& f);

// The game screen's backdrop as it lies under a picture drawn opaque at (x, y) of it.
void PaintGameScreenUnder(cairo_t* cr, double x, double y) {
    // Static because Frame keeps only a reference to its label.
    static const std::string kGameScreen = "gamescreen";
    cairo_save(cr);
    // After the shift, pixel (0, 0) of the picture shows screen point (x, y). The whole 800 x 600
    // screen is drawn each time and the clip keeps the part needed; a different size here would
    // move the stars of PaintScreen and break the match.
    cairo_translate(cr, -x, -y);
    PaintScreen(Frame{cr, 800, 600, 0, 1, kGameScreen});
    cairo_restore(cr);
}

void PaintStamp(const Frame& f) {
    cairo_t* cr = f.cr;
    // The stamps are drawn opaque (fading in as a whole) at (303, 87) over the game screen.
    PaintGameScreenUnder(cr, 303, 87);
    Plate(cr, 4, 8, f.w - 8, f.h - 16, 18, kViolet, kNight, 4);
    Text(cr, f.label, f.w / 2, f.h / 2, f.h * 0.28, kGold, true, f.w - 24);
}

void PaintBadge(const Frame& f) {
    cairo_t* cr = f.cr;
    // The disc is placed by the frame's width, not its height, which leaves the lower part of the
    // frame for the ribbon.
    cairo_arc(cr, f.w / 2, f.w / 2 + 2, f.w / 2 - 2, 0, 2 * M_PI);
    SetColour(cr, kGold);
    cairo_fill(cr);
    // The ribbon starts inside the disc's lower edge and has a notch 8 pixels deep at the bottom
    // centre. The path is left open, as a fill closes it.
    cairo_move_to(cr, 6, f.w - 2);
    cairo_line_to(cr, 3, f.h - 2);
    cairo_line_to(cr, f.w / 2, f.h - 10);
    cairo_line_to(cr, f.w - 3, f.h - 2);
    cairo_line_to(cr, f.w - 6, f.w - 2);
    SetColour(cr, Hue(350, 0.8, 0.8));
    cairo_fill(cr);
    Text(cr, "R", f.w / 2, f.w / 2 + 2, f.w * 0.55, kViolet, true, 0, true, false);
}

// The spell book in the game screen's lower right corner, in screen coordinates: every
// picture of it is drawn opaque (the page frames at (468, 388) from their second row, the
// open book at (476, 444), the closed one at (532, 423), the lit spells over the open book),
// so each carries the corner as it lies under it. The board's diamond reaches into the
// frames' upper left, where the backdrop shows.
constexpr double kBookSpine = 607, kBookTop = 448, kBookBottom = 589;
// Widths of the two pages when fully open. Measured from the spine at 607 they reach x = 482 on
// the left and x = 712 on the right.
constexpr double kBookLeftPage = 125, kBookRightPage = 105;
// Centres of the two spell words, index 0 on the left page and 1 on the right. OpenBook writes the
// words here and PaintGlowPanel centres its frames here, so a lit word covers the plain one
// exactly.
constexpr double kSpellWordX[2] = {561, 649}, kSpellWordY[2] = {498, 499};

// Draws the closed book in screen coordinates; callers go through BookCorner, which shifts the
// origin. Star and title are centred on 601.5, the middle of a cover that starts at 540 and is 123
// wide.
void BookCover(cairo_t* cr) {
    RoundedRect(cr, 540, 429, 123, 157, 10);
    VerticalGradient(cr, 429, 586, Hue(280, 0.6, 0.5), Hue(275, 0.7, 0.25));
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Star(cr, 601.5, 500, 28, 11, 5, 0);
    SetColour(cr, kGold);
    cairo_fill(cr);
    Text(cr, "Spells", 601.5, 550, 18, kGold, true, 100);
}

// `open` runs from 0 (the pages just parting) to 1; the words show once it is mostly open.
void OpenBook(cairo_t* cr, double open, const std::string& left, const std::string& right) {
    // A floor for the opening: below 0.15 the pages would be too narrow for their curves and
    // borders, so the first opening frames show about 19 and 16 pixels of page.
    open = std::max(0.15, open);
    const double lw = kBookLeftPage * open, rw = kBookRightPage * open;
    // The cover goes down first and reaches 6 pixels past the pages on both sides, so a rim of it
    // stays visible.
    RoundedRect(cr, kBookSpine - lw - 6, kBookTop - 2, lw + rw + 12, kBookBottom - kBookTop + 3, 8);
    VerticalGradient(cr, kBookTop, kBookBottom, Hue(280, 0.6, 0.45), Hue(275, 0.7, 0.25));
    cairo_fill(cr);
    // One loop draws both pages: side is -1 for the left and 1 for the right, and it mirrors the
    // offsets from the spine while the page width is chosen per side.
    for (int side = -1; side <= 1; side += 2) {
        const double pw = side < 0 ? lw : rw, x = kBookSpine + side * pw;
        cairo_move_to(cr, kBookSpine, kBookTop + 8);
        cairo_curve_to(cr, kBookSpine + side * pw * 0.5, kBookTop - 2, kBookSpine + side * pw * 0.8,
                       kBookTop + 6, x, kBookTop + 8);
        cairo_line_to(cr, x, kBookBottom - 8);
        cairo_curve_to(cr, kBookSpine + side * pw * 0.8, kBookBottom - 14,
                       kBookSpine + side * pw * 0.5, kBookBottom - 4, kBookSpine, kBookBottom - 14);
        cairo_close_path(cr);
        VerticalGradient(cr, kBookTop, kBookBottom, kCream, kParchment);
        cairo_fill_preserve(cr);
        SetColour(cr, kDeepGold);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // Below this opening the pages are too narrow for words. The width limits shrink with the
    // pages; fully open they are 105 on the left and 93 on the right.
    if (open > 0.6) {
        Text(cr, left, kSpellWordX[0], kSpellWordY[0], 16, kInk, true, lw - 20, true, false);
        Text(cr, right, kSpellWordX[1], kSpellWordY[1], 16, kInk, true, rw - 12, true, false);
    }
}

// Paints the corner's screen area under a picture drawn at (x, y).
void BookCorner(cairo_t* cr, double x, double y, const std::function<void()>& book) {
    // The backdrop comes first because these pictures are opaque. The callback then draws in
    // screen coordinates, which is why the book functions take no position.
    PaintGameScreenUnder(cr, x, y);
    cairo_save(cr);
    cairo_translate(cr, -x, -y);
    book();
    cairo_restore(cr);
}

void PaintBookPage(const Frame& f) {
    // 24 frames: the closed book, the book opening over the first half, a page sweeping
    // over the second; the last is the open book itself.
    const int i = Number(f.label);
    // Runs from 0 at frame 0 to 1 at frame 23. Doubled, it opens the book: frame 6 gives 0.52, and
    // from frame 12 on the book is held fully open.
    const double t = i / 23.0;
    BookCorner(f.cr, 468, 388, [&] {
        cairo_t* cr = f.cr;
        if (i == 0) return BookCover(cr);
        OpenBook(cr, std::min(1.0, t * 2), "Swap", "Shuffle");
        // Frames up to the middle have no turning page. The last frame is left out too, because
        // the page would have come to rest over the left page and hidden its word.
        if (t <= 0.5 || i == 23) return;
        // Maps the second half to 0 to 1. The cosine carries the page's free edge from the right
        // over the spine to the left; at 0.5 it is zero, so switching there from the right page's
        // width to the left one's makes no jump.
        const double sweep = (t - 0.5) * 2;
        const double x =
            kBookSpine + (sweep < 0.5 ? kBookRightPage : kBookLeftPage) * std::cos(sweep * M_PI);
        cairo_move_to(cr, kBookSpine, kBookTop + 8);
        // The free edge bows down by up to 10 pixels in the middle of the turn and returns at its
        // end.
        cairo_line_to(cr, x, kBookTop + 4 + 10 * std::sin(sweep * M_PI));
        cairo_line_to(cr, x, kBookBottom - 10);
        cairo_line_to(cr, kBookSpine, kBookBottom - 14);
        cairo_close_path(cr);
        SetColour(cr, kCream, 0.9);
        cairo_fill_preserve(cr);
        SetColour(cr, kDeepGold);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
}

void PaintBookClosed(const Frame& f) {
    // The same cover as frame 0 of PaintBookPage, cut at another place of the screen, so the two
    // can replace each other.
    BookCorner(f.cr, 532, 423, [&] { BookCover(f.cr); });
}

void PaintBookOpen(const Frame& f) {
    const auto parts = Split(f.label);
    // The label holds the words of both pages, as in "Swap|Shuffle". A missing second part leaves
    // the right page blank.
    BookCorner(f.cr, 476, 444,
               [&] { OpenBook(f.cr, 1.0, parts[0], parts.size() > 1 ? parts[1] : ""); });
}

// A spell lit on the open book: drawn over it with rising opacity at the word's place.
void PaintGlowPanel(const Frame& f) {
    // Any label other than "Swap" is placed on the right page.
    const int k = f.label == "Swap" ? 0 : 1;
    // Centres the frame on the word, in screen coordinates: a frame 80 wide for the left word
    // starts at 561 - 40 = 521.
    const double x = kSpellWordX[k] - f.w / 2, y = kSpellWordY[k] - f.h / 2;
    BookCorner(f.cr, x, y, [&] {
        cairo_t* cr = f.cr;
        // The open book without its words, since the lit word is written in their place below and
        // would otherwise lie over a second copy.
        OpenBook(cr, 1.0, "", "");
        RadialGlow(cr, kSpellWordX[k], kSpellWordY[k], std::min(f.w, f.h) / 2, kGold, 0.9);
        // The rectangle equals the frame in screen coordinates, so the glow fills it and fades
        // over the page already drawn.
        cairo_rectangle(cr, x, y, f.w, f.h);
        cairo_fill(cr);
        Text(cr, f.label, kSpellWordX[k], kSpellWordY[k], 16, kViolet, true, f.w - 6, true, false);
    });
}

// A lit menu item. The game lays it over the menu picture as a whole rectangle, so with
// its place given ("Play|34|185") it carries the menu picture's own pixels around the lit
// plate, which sits where the picture has its plate (10 pixels in, centred in height).
void PaintMenuItem(const Frame& f) {
    cairo_t* cr = f.cr;
    const auto parts = Split(f.label);
    // Without a place in the label the ground stays transparent and only the lit plate is drawn.
    if (parts.size() >= 3) {
        cairo_save(cr);
        cairo_translate(cr, -Number(parts[1]), -Number(parts[2]));
        const std::string menu = "mainmenu";
        PaintScreen(Frame{cr, 800, 600, 0, 1, menu});
        cairo_restore(cr);
    }
    // The margin matches the plates of the main menu: a frame 52 high gives 52 - 8 = 44, the
    // height of the large plates, and one 32 high gives 32 - 4 = 28, that of the small ones. With
    // the 10 pixels at the side, "Play|34|185" starts its plate at screen x = 44.
    const double plateH = f.h - 8 * (f.h > 40 ? 1 : 0.5);
    RoundedRect(cr, 10, (f.h - plateH) / 2, f.w - 20, plateH, plateH / 2);
    RadialGlow(cr, f.w / 2, f.h / 2, f.w / 2, kGold, 0.55, 0.1);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Text(cr, parts[0], f.w / 2, f.h / 2, f.h * 0.5, kCream, true, f.w - 30);
}

// The journey's dots and the small dots between them, as the map screen places them.
constexpr int kMapDots[42][2] = {
    {124, 288}, {147, 311}, {146, 341}, {143, 375}, {156, 404}, {176, 428}, {202, 451},
    {236, 452}, {270, 445}, {296, 432}, {317, 407}, {307, 381}, {287, 360}, {300, 337},
    {334, 338}, {371, 341}, {407, 343}, {438, 333}, {442, 305}, {426, 283}, {401, 266},
    {372, 251}, {362, 226}, {383, 207}, {416, 200}, {453, 197}, {488, 200}, {525, 203},
    {548, 228}, {575, 244}, {604, 252}, {624, 271}, {626, 299}, {640, 325}, {665, 334},
    {690, 336}, {719, 335}, {741, 324}, {746, 304}, {738, 283}, {743, 266}, {761, 259},
};
// Connector k lies between dots k and k + 1, so there is one fewer than there are dots. Both
// tables hold top-left corners in the order of the road, and stage s owns dots 7s to 7s + 6;
// PaintScreen relies on that order and adds 3.5 or 1.5 to reach the centres.
constexpr int kMapConnectors[41][2] = {
    {140, 300}, {154, 328}, {143, 359}, {149, 393}, {167, 419}, {190, 443}, {222, 455},
    {257, 453}, {287, 442}, {311, 424}, {317, 396}, {298, 374}, {293, 350}, {320, 340},
    {356, 342}, {393, 345}, {426, 341}, {445, 322}, {437, 296}, {415, 277}, {389, 263},
    {367, 241}, {373, 217}, {402, 205}, {437, 201}, {476, 201}, {510, 204}, {538, 218},
    {563, 239}, {594, 250}, {618, 263}, {627, 287}, {634, 316}, {654, 333}, {680, 339},
    {708, 339}, {733, 332}, {747, 316}, {744, 296}, {742, 277}, {754, 264},
};

// The parchment of the map area, (9, 31) 782 x 463 of the screen; the study picture, drawn
// there, paints the same ground in its own coordinates.
void MapGround(cairo_t* cr, double dx = 0, double dy = 0) {
    // dx and dy are the screen position of the picture being painted. The map screen passes none;
    // the study passes (9, 31), which brings the parchment to its own corner.
    RoundedRect(cr, 9 - dx, 31 - dy, 782, 463, 14);
    VerticalGradient(cr, 31 - dy, 494 - dy, Mix(kParchment, kLilac, 0.15), kParchment);
    cairo_fill_preserve(cr);
    SetColour(cr, kDeepGold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The study, in its own coordinates (it is drawn at (9, 31)): dark boards behind the white
// texts and the description panel, a frame round the portrait, shelves under the items and
// a trophy cabinet. The band the stage banner crosses (its rows 453 to 462) stays as plain
// as the map's.
void PaintStudy(const Frame& f) {
    cairo_t* cr = f.cr;
    constexpr double dx = 9, dy = 31;
    MapGround(cr, dx, dy);
    // Takes screen coordinates like the rest of this function and subtracts the study's position,
    // so the numbers can be compared directly with places on the screen.
    auto board = [cr](double x, double y, double w, double h) {
        RoundedRect(cr, x - dx, y - dy, w, h, 8);
        SetColour(cr, kNight, 0.88);
        cairo_fill_preserve(cr);
        SetColour(cr, kDeepGold);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    };
    Text(cr, "Study", 200 - dx, 48 - dy, 26, kInk, true, 0, true, false);
    board(30, 200, 340, 254);  // rank, name, title, statistics
    board(400, 32, 386, 96);   // the trophy cabinet
    board(145, 60, 84, 90);    // round the portrait
    // A 3 pixel line whose path lies 3 pixels outside the portrait's place, a box of 64 x 72 at
    // (155, 69), so the frame does not touch the portrait itself.
    RoundedRect(cr, 155 - dx - 3, 69 - dy - 3, 70, 78, 4);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Shelves: a board under every row of items.
    static const double kShelfY[6] = {384, 346, 305, 266, 226, 186};
    RoundedRect(cr, 416 - dx, 146 - dy, 370, 242, 10);
    SetColour(cr, Mix(kInk, kNight, 0.3), 0.55);
    cairo_fill(cr);
    // Each value is the screen y of the top of a 4 pixel board. The boards are 366 wide in a panel
    // of 370, which leaves 2 pixels free on either side.
    for (double y : kShelfY) {
        cairo_rectangle(cr, 418 - dx, y - dy, 366, 4);
        SetColour(cr, kDeepGold);
        cairo_fill(cr);
    }
    board(416, 389, 363, 83);  // the description panel
}

// A label of a map button, opaque on the button's own ground: it lies at (33, 7) of the
// 140 x 42 face and covers the face's caption.
void PaintMapLabel(const Frame& f) {
    // The gradient spans the 42 rows of the whole button as seen from the label, which starts at
    // row 7: from -7 to 35. The label's first row thus has the tone of the button at that height.
    VerticalGradient(f.cr, -7, 35, kViolet, kNight);
    cairo_paint(f.cr);
    Text(f.cr, f.label, f.w / 2, f.h / 2, 13, kGold, true, f.w - 8);
}

// The mark of difficulty 2 or 3: opaque, on the panel's ground at (84, 38) of the panel.
void PaintDiffMark(const Frame& f) {
    // Seen from the mark, the panel of 74 rows begins 38 rows higher, hence -38 to 36. The panel
    // lies at (24, 508) on the map screen, which puts the mark at (108, 546).
    VerticalGradient(f.cr, -38, 36, kViolet, kNight);
    cairo_paint(f.cr);
    Text(f.cr, f.label, f.w / 2, f.h / 2, 18, kCream, true, f.w - 4);
}

// Backdrop of a whole screen, with the fixed places the game draws into marked out.
void PaintScreen(const Frame& f) {
    cairo_t* cr = f.cr;
    // The study has a parchment ground of its own, so it leaves before the sky and stars are
    // painted.
    if (f.label == "pview") return PaintStudy(f);
    VerticalGradient(cr, 0, f.h, Mix(kNight, kViolet, 0.6), kNight);
    cairo_paint(cr);
    for (int i = 0; i < 60; ++i) {  // a scatter of faint stars, placed by formula
        // Star 10 lands at x = 1375 mod 800 = 575 and y = 983 mod 600 = 383. No random numbers are
        // used: pictures that repaint a part of this backdrop must find the stars in the same
        // places.
        const double x = std::fmod(i * 137.5, f.w), y = std::fmod(i * 91.3 + i * i * 0.7, f.h);
        cairo_arc(cr, x, y, 1 + (i % 3) * 0.5, 0, 2 * M_PI);
        SetColour(cr, kGold, 0.25 + (i % 4) * 0.1);
        cairo_fill(cr);
    }
    // A name matched by none of the branches below leaves the plain backdrop of sky and stars.
    const std::string& which = f.label;
    if (which == "mainmenu") {
        Text(cr, "Quillora", 560, 300, 80, kGold, true);
        Text(cr, "a tale of chains and magic", 560, 370, 22, kLilac, false);
        static const char* kItems[] = {"Play", "Duel", "Options", "Exit"};
        for (int i = 0; i < 4; ++i) {
            // The first three items stand 74 apart, at 185, 259 and 333; the last is set by hand
            // at 406. PaintMenuItem's labels carry such places, so a moved plate needs its label
            // moved as well.
            const double y = (i < 3 ? 185 + 74 * i : 406);
            Plate(cr, 44, y + 4, 254, 44, 22);
            Text(cr, kItems[i], 171, y + 26, 26, kGold, true);
        }
        Plate(cr, 656, 50, 104, 28, 14);
        Text(cr, "Profiles", 708, 64, 15, kGold, true);
        Plate(cr, 656, 97, 104, 28, 14);
        Text(cr, "Credits", 708, 111, 15, kGold, true);
        RoundedRect(cr, 105, 528, 589, 35, 10);
        SetColour(cr, kNight, 0.85);
        cairo_fill(cr);
    } else if (which == "gamescreen") {
        // The board: a 10 x 10 diamond of cells 52 x 52 from (374, 40).
        Diamond(cr, 399.5, 300, 266, 266);
        // The path is the board's diamond, reaching from 133.5 to 665.5 across and from 34 to 566
        // down. It is darkened but not opaque, so the sky shows faintly through.
        SetColour(cr, kNight, 0.75);
        cairo_fill_preserve(cr);
        SetColour(cr, kGold, 0.6);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        Parchment(cr, 14, 10, 190, 300);                 // goal scroll
        Plate(cr, 446, 3, 290, 48, 12, kNight, kNight);  // top bar
        // PaintStaff draws this same panel again under its own picture; position, radius and
        // colour have to stay equal in both.
        RoundedRect(cr, 606, 326, 127, 129, 20);         // staff place
        SetColour(cr, kViolet, 0.6);
        cairo_fill(cr);
        RoundedRect(cr, 728, 110, 54, 230, 20);  // potion meter
        SetColour(cr, kViolet, 0.6);
        cairo_fill(cr);
        Plate(cr, 540, 470, 240, 120, 16, kViolet, kNight);  // spell book corner
    } else if (which == "navscreen") {
        MapGround(cr);
        // Each stage's land round its seven dots, then the road through every dot.
        static const double kLandHues[6] = {100, 185, 215, 40, 135, 355};
        for (int stage = 0; stage < 6; ++stage) {
            // The circles overlap. Drawn into a group and laid down once at 0.45, they form one
            // even patch; blended one by one, the overlaps would come out stronger.
            cairo_push_group(cr);
            for (int k = 0; k < 7; ++k) {
                const int* d = kMapDots[stage * 7 + k];
                cairo_arc(cr, d[0] + 3.5, d[1] + 3.5, 21, 0, 2 * M_PI);
                SetColour(cr, Hue(kLandHues[stage], 0.55, 0.75));
                cairo_fill(cr);
            }
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.45);
        }
        for (int k = 0; k < 42; ++k) {
            const double x = kMapDots[k][0] + 3.5, y = kMapDots[k][1] + 3.5;
            if (k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            // The line passes through the connector after each dot, which bends the road along the
            // small dots. The last dot has no connector after it.
            if (k < 41) cairo_line_to(cr, kMapConnectors[k][0] + 1.5, kMapConnectors[k][1] + 1.5);
        }
        SetColour(cr, kInk, 0.55);
        cairo_set_line_width(cr, 3);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        Plate(cr, 320, 515, 166, 75, 30);
        Text(cr, "Play", 403, 552, 30, kGold);
        // The three map buttons are painted here as blank faces of 140 x 42; PaintMapButton and
        // PaintMapLabel supply pictures with captions.
        for (int x : {175, 492, 635}) Plate(cr, x, 535, 140, 42, 16);
        Plate(cr, 24, 508, 130, 74, 14);
        // The marks of difficulties 2 and 3 cover the "I" at (108, 546).
        Text(cr, "Difficulty", 89, 525, 14, kGold);
        Text(cr, "I", 127, 560, 18, kCream);
    } else if (which == "partner") {
        Text(cr, "Brightfen", 400, 280, 48, kGold);
        Text(cr, "presents", 400, 340, 22, kLilac, false);
    }
}

// The backdrop's sky as it lies under a picture drawn opaque at (x, y) of the screen.
void PaintSkyUnder(cairo_t* cr, double x, double y) {
    // Repeats the first gradient of PaintScreen for a 600 pixel screen, without the stars. The
    // colours here must change together with the ones there.
    cairo_save(cr);
    cairo_translate(cr, -x, -y);
    VerticalGradient(cr, 0, 600, Mix(kNight, kViolet, 0.6), kNight);
    cairo_paint(cr);
    cairo_restore(cr);
}

void PaintStaff(const Frame& f) {
    cairo_t* cr = f.cr;
    // Two states: label "2" lights the staff's head in gold and cream, and other labels leave it
    // lilac and violet.
    const bool open = f.label == "2";
    // Drawn opaque at (614, 334) over the staff place of the game screen.
    PaintSkyUnder(cr, 614, 334);
    // The staff place of the game screen seen from this picture, which starts 8 pixels inside it
    // on both axes. Its rim therefore falls outside the frame and only the even fill shows.
    RoundedRect(cr, 606 - 614, 326 - 334, 127, 129, 20);
    SetColour(cr, kViolet, 0.6);
    cairo_fill(cr);
    cairo_move_to(cr, 20, f.h - 8);
    cairo_line_to(cr, f.w - 30, 30);
    SetColour(cr, Hue(30, 0.6, 0.5));
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The glow ends at 30 pixels, the radius of the disc filled with it, so the disc has no hard
    // edge.
    RadialGlow(cr, f.w - 34, 36, 30, open ? kGold : kLilac, 1.0, 0.0);
    cairo_arc(cr, f.w - 34, 36, 30, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, f.w - 34, 36, 16, 0, 2 * M_PI);
    SetColour(cr, open ? kCream : kViolet);
    cairo_fill(cr);
}

void PaintCollect(const Frame& f) {
    cairo_t* cr = f.cr;
    // An empty label paints the resting look, with three dots in place of a caption.
    const bool active = !f.label.empty();
    PaintSkyUnder(cr, 617, 167);  // drawn opaque at (617, 167)
    cairo_arc(cr, f.w / 2, f.h / 2, f.w / 2 - 3, 0, 2 * M_PI);
    RadialGlow(cr, f.w / 2, f.h / 2 - 8, f.w / 2, active ? kGold : kLilac, 1.0, 0.6);
    cairo_fill_preserve(cr);
    SetColour(cr, kDeepGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Text(cr, active ? f.label : "...", f.w / 2, f.h / 2, 15, active ? kViolet : kNight, true,
         f.w - 12, true, false);
}

void PaintPotion(const Frame& f) {
    cairo_t* cr = f.cr;
    // The colour changes only from left to right, with the brightest column at 45 percent of the
    // width. All rows are alike, so a strip of this picture looks the same whatever its height.
    cairo_rectangle(cr, 0, 0, f.w, f.h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, f.w, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.35, 0.05, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 0.85, 0.35, 0.95);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.30, 0.05, 0.40);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_fill(cr);
}

void PaintOrb(const Frame& f) {
    cairo_t* cr = f.cr;
    // Any label other than "red" gives the lilac orb.
    const Rgb c = f.label == "red" ? Hue(0, 0.8, 0.9) : kLilac;
    cairo_arc(cr, f.w / 2, f.h / 2, std::min(f.w, f.h) / 2 - 1, 0, 2 * M_PI);
    RadialGlow(cr, f.w * 0.38, f.h * 0.35, std::min(f.w, f.h) * 0.6, Mix(c, kCream, 0.5), 1.0, 1.0);
    // The inner circle of the gradient sits up and to the left of the centre. White there, the
    // orb's colour at 30 percent and a darkened tone at the rim make the disc look round.
    cairo_pattern_t* p = cairo_pattern_create_radial(f.w * 0.38, f.h * 0.35, 1, f.w / 2, f.h / 2,
                                                     std::min(f.w, f.h) / 2);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 0.3, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r * 0.3, c.g * 0.3, c.b * 0.3);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Drawn opaque at (725, 78) over the game screen, by the maze and the duel alike. The duel
// greys the glass from its bright pixels within columns 10 to 58 and rows 6 to 483, so the
// glass stands in a dark niche there: its ground stays as it is, and the niche's rim, just
// outside those columns and rows, stays gold.
void PaintSandGlass(const Frame& f) {
    cairo_t* cr = f.cr;
    const bool full = f.label == "full";
    PaintGameScreenUnder(cr, 725, 78);
    // The 1.5 pixel line runs on a path from 6.75 to 60.25, so it covers columns 6 to 7.5 and 59.5
    // to 61; its rows are 3 to 4.5 and 487.5 to 489. All of that lies outside the area the duel
    // greys.
    RoundedRect(cr, 6.75, 3.75, 53.5, 484.5, 12);
    SetColour(cr, kNight);
    cairo_fill_preserve(cr);
    SetColour(cr, kDeepGold);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The glass narrows from 40 pixels at its ends to 8 at the neck, which lies halfway down at
    // 244.5.
    const double cx = 33, left = 13, right = 53, top = 17, bottom = 472, mid = (top + bottom) / 2;
    cairo_rectangle(cr, 10, 7, 46, 10);
    cairo_rectangle(cr, 10, bottom, 46, 10);
    SetColour(cr, kDeepGold);
    cairo_fill(cr);
    const double span = bottom - top;
    // The outline goes clockwise from the upper left corner, down the right side through the neck
    // and back up the left. The control points of both sides mirror each other, so a change on one
    // needs the same change on the other.
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, right, top);
    cairo_curve_to(cr, right, top + span * 0.35, cx + 4, mid - span * 0.05, cx + 4, mid);
    cairo_curve_to(cr, cx + 4, mid + span * 0.05, right, bottom - span * 0.35, right, bottom);
    cairo_line_to(cr, left, bottom);
    cairo_curve_to(cr, left, bottom - span * 0.35, cx - 4, mid + span * 0.05, cx - 4, mid);
    cairo_curve_to(cr, cx - 4, mid - span * 0.05, left, top + span * 0.35, left, top);
    cairo_close_path(cr);
    SetColour(cr, kLilac, 0.35);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // Clipping to the glass lets the sand be drawn as a plain rectangle. The clip keeps the path,
    // so it is dropped right after; otherwise the sand colour would fill the whole glass.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    // The full glass holds its sand in the upper bulb; the empty one only a heap below.
    if (full)
        cairo_rectangle(cr, 0, top + 18, f.w, mid - top - 18);
    else
        cairo_rectangle(cr, 0, bottom - 28, f.w, 28);
    SetColour(cr, Hue(40, 0.7, 0.95));
    cairo_fill(cr);
    cairo_restore(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void PaintParticle(const Frame& f) {
    // The spark shrinks with the frame number: of 10 frames, frame 0 has radius 7, frame 5 has
    // 3.75 and frame 9 has 1.15. The added 0.5 keeps the radius above zero.
    const double r = 6.5 * (1 - f.frame / static_cast<double>(f.frames)) + 0.5;
    RadialGlow(f.cr, f.w / 2, f.h / 2, r, Mix(kGold, kCream, 0.5), 1.0);
    cairo_paint(f.cr);
}

// Dialog frame pieces: everything is a function of the distance to the outer edge, so
// corners and sides join without a seam whatever their order.
void FrameBand(cairo_t* cr, double x, double y, double w, double h, bool vertical, bool outerLow) {
    // the 10 px band: dark ground, a gold line 3..6 from the edge, a fine line at 9.
    auto strip = [&](double from, double to, Rgb c, double a) {
        // `from` and `to` count from the outer edge inwards. When that edge is the right or bottom
        // one, they are measured back from the far side: in a piece 30 wide the gold line from 3
        // to 6 covers x = 24 to 27.
        if (vertical) {
            const double x0 = outerLow ? x + w - to : x + from;
            cairo_rectangle(cr, x0, y, to - from, h);
        } else {
            const double y0 = outerLow ? y + h - to : y + from;
            cairo_rectangle(cr, x, y0, w, to - from);
        }
        SetColour(cr, c, a);
        cairo_fill(cr);
    };
    // The dark ground has to come first, as both lines lie on top of it.
    strip(0, 10, kNight, 1);
    strip(3, 6, kGold, 1);
    strip(8.5, 10, kDeepGold, 1);
}

void TitleBand(cairo_t* cr, double x, double w) {
    // The title area starts under the 10 pixel outer band and is 26 rows high; the fine line
    // closes it at row 36. Corner and side pieces both use this function, so the title runs on
    // across their joints.
    cairo_rectangle(cr, x, 10, w, 26);
    VerticalGradient(cr, 10, 36, kViolet, kNight, 0.92);
    cairo_fill(cr);
    cairo_rectangle(cr, x, 36, w, 1.5);
    SetColour(cr, kDeepGold);
    cairo_fill(cr);
}

// The back tile ends 17 rows above the frame's bottom edge, 7 rows above the bottom band:
// the bottom pieces fill those rows themselves, or the screen below would show through.
void BelowTheBack(cairo_t* cr, double w, double h) {
    // Called before FrameBand, which then paints its 10 rows over the lower part and leaves the 7
    // rows above it in the ground colour.
    cairo_rectangle(cr, 0, h - 17, w, 17);
    SetColour(cr, kFrameBackGround);
    cairo_fill(cr);
}

void PaintFrameCorner(const Frame& f) {
    cairo_t* cr = f.cr;
    const int i = Number(f.label);  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
    const bool top = i < 2, left = i == 0 || i == 3;
    // Leaves out the 10 columns of the vertical band: a left corner starts the title at 10, a
    // right corner ends it 10 before its edge.
    if (top) TitleBand(cr, left ? 10 : 0, f.w - 10);
    if (!top) BelowTheBack(cr, f.w, f.h);
    // Each corner gets a horizontal and a vertical band, painted after the title and the ground so
    // that both stay on top.
    FrameBand(cr, 0, 0, f.w, f.h, false, !top);
    FrameBand(cr, 0, 0, f.w, f.h, true, !left);
    // The stud sits 11 pixels from both outer edges with a radius of 9. It covers the spot where
    // the lines of the two bands cross.
    const double ox = left ? 11 : f.w - 11, oy = top ? 11 : f.h - 11;
    cairo_arc(cr, ox, oy, 9, 0, 2 * M_PI);
    SetColour(cr, kGold);
    cairo_fill(cr);
    cairo_arc(cr, ox, oy, 4, 0, 2 * M_PI);
    SetColour(cr, kViolet);
    cairo_fill(cr);
}

void PaintFrameSide(const Frame& f) {
    cairo_t* cr = f.cr;
    const int i = Number(f.label);  // 0 top, 1 right, 2 bottom, 3 left
    if (i == 0) TitleBand(cr, 0, f.w);
    if (i == 2) BelowTheBack(cr, f.w, f.h);
    // Sides 1 and 3 run vertically; sides 1 and 2 have their outer edge at the right or the
    // bottom.
    FrameBand(cr, 0, 0, f.w, f.h, i == 1 || i == 3, i == 1 || i == 2);
}

void PaintFrameBack(const Frame& f) {
    cairo_t* cr = f.cr;
    const Rgb base = f.label == "setup" ? Mix(kViolet, kNight, 0.3) : kFrameBackGround;
    SetColour(cr, base);
    cairo_paint(cr);
    // A quiet repeat that tiles seamlessly: diamonds on a grid of the tile's size.
    const double s = f.w / 4;
    // Five steps of a quarter tile run from 0 to the full width, so diamonds sit on the edges and
    // are cut there. The cut halves meet those of the next tile. The step comes from the width
    // alone, so the pattern closes vertically only on a square tile.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            Diamond(cr, x * s, y * s, s * 0.22, s * 0.22);
            SetColour(cr, kLilac, 0.12);
            cairo_fill(cr);
        }
    }
}

void PaintButtonPiece(const Frame& f) {
    cairo_t* cr = f.cr;
    const std::string& which = f.label;
    const double r = 18;
    // The three pieces together form one pill: the left cap, a repeating middle, the right cap.
    const double x0 = which == "left" ? 2 : -r * 2, x1 = which == "right" ? f.w - 2 : f.w + r * 2;
    // Ends that belong to another piece lie 36 pixels outside the frame, twice the corner radius.
    // A middle piece 10 wide draws its pill from -36 to 46, so only straight edges fall inside it
    // and the pieces meet without rounding.
    RoundedRect(cr, x0, 2, x1 - x0, f.h - 4, r);
    VerticalGradient(cr, 0, f.h, kViolet, kNight);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The gloss stays inside the pill, or it would show past the rounded ends.
    RoundedRect(cr, x0, 2, x1 - x0, f.h - 4, r);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 8, f.w, 3);
    SetColour(cr, kLilac, 0.25);
    cairo_fill(cr);
    cairo_reset_clip(cr);
}

void PaintCheckBox(const Frame& f) {
    cairo_t* cr = f.cr;
    Plate(cr, 3, 3, f.w - 6, f.h - 6, 6);
    // The tick is added for "on"; other labels give the empty box.
    if (f.label == "on") {
        cairo_move_to(cr, 9, f.h / 2);
        cairo_line_to(cr, f.w / 2 - 2, f.h - 10);
        cairo_line_to(cr, f.w - 7, 7);
        SetColour(cr, kGold);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

void PaintKnob(const Frame& f) {
    cairo_t* cr = f.cr;
    cairo_arc(cr, f.w / 2, f.h / 2, f.w / 2 - 2, 0, 2 * M_PI);
    RadialGlow(cr, f.w * 0.4, f.h * 0.4, f.w / 2, f.label == "lit" ? kCream : kGold, 1, 1);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(f.w * 0.4, f.h * 0.4, 1, f.w / 2, f.h / 2, f.w / 2);
    // The lit knob ends in gold at its rim and the plain one in deep gold; the pale highlight up
    // and to the left is the same in both.
    const Rgb c = f.label == "lit" ? kGold : kDeepGold;
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_fill_preserve(cr);
    SetColour(cr, kNight);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void PaintSlider(const Frame& f) {
    cairo_t* cr = f.cr;
    // The duel setup draws the colour file alone, opaque, on its "Other Options" frame; the
    // options dialog joins it with the alpha file, which is painted without this ground.
    if (f.label == "setup") {
        // This ground is painted for the "setup" label alone; with other labels the picture stays
        // transparent around the groove.
        cairo_set_source_rgb(cr, 80 / 255.0, 21 / 255.0, 75 / 255.0);
        cairo_paint(cr);
    }
    // The groove spans the knob's travel: the dialog moves the knob's left edge over 155
    // pixels from 18 pixels into the track.
    RoundedRect(cr, 18, f.h / 2 - 5, f.w - 36, 10, 5);
    SetColour(cr, kNight);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Adds an arrow of length 2 * size to the path. It points right at angle 0, and positive angles
// turn it clockwise, as y grows downwards.
void Arrow(cairo_t* cr, double cx, double cy, double size, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, size, 0);
    cairo_line_to(cr, -size * 0.2, -size * 0.8);
    cairo_line_to(cr, -size * 0.2, -size * 0.3);
    cairo_line_to(cr, -size, -size * 0.3);
    cairo_line_to(cr, -size, size * 0.3);
    cairo_line_to(cr, -size * 0.2, size * 0.3);
    cairo_line_to(cr, -size * 0.2, size * 0.8);
    cairo_close_path(cr);
    // The path survives the restore while the rotation does not, so the caller's stroke and
    // gradient work in the frame's own coordinates.
    cairo_restore(cr);
}

void PaintDirCursor(const Frame& f) {
    cairo_t* cr = f.cr;
    // The maze's directions on the isometric board: 0 up-left, 1 up-right, 2 down-right,
    // 3 down-left, pointing out from the hot spot in the middle (16, 16).
    const double angle = -3 * M_PI / 4 + Number(f.label) * M_PI / 2;
    // Starting from -135 degrees, each step adds a quarter turn: 0 gives -135 (up-left), 1 gives
    // -45, 2 gives 45 and 3 gives 135 (down-left).
    Arrow(cr, 16.5, 16.5, f.w / 2 - 3, angle);
    SetColour(cr, kGold);
    cairo_fill_preserve(cr);
    SetColour(cr, kNight);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void PaintMute(const Frame& f) {
    cairo_t* cr = f.cr;
    Plate(cr, 1, 1, f.w - 2, f.h - 2, 8);
    // Speaker and cross have fixed pixel places; only the plate follows the frame's size, so a
    // different frame size would leave the symbol off centre.
    cairo_move_to(cr, 8, 13);
    cairo_line_to(cr, 13, 13);
    cairo_line_to(cr, 19, 7);
    cairo_line_to(cr, 19, 27);
    cairo_line_to(cr, 13, 21);
    cairo_line_to(cr, 8, 21);
    cairo_close_path(cr);
    SetColour(cr, kGold);
    cairo_fill(cr);
    cairo_move_to(cr, 22, 12);
    cairo_line_to(cr, 29, 22);
    cairo_move_to(cr, 29, 12);
    cairo_line_to(cr, 22, 22);
    SetColour(cr, Hue(0, 0.8, 0.95));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void PaintWide(const Frame& f) {
    // A radius of half the height gives semicircular ends. The caption's width limit leaves out
    // 0.6 of the height so that the text keeps clear of them.
    Plate(f.cr, 1, 1, f.w - 2, f.h - 2, f.h / 2 - 1);
    Text(f.cr, f.label, f.w / 2, f.h / 2, f.h * 0.42, kGold, true, f.w - f.h * 0.6);
}

// A caption alone, for buttons whose strip the game draws itself underneath.
void PaintButtonCaption(const Frame& f) {
    // The caption has the same size factor as in PaintWide, so both kinds of button show equal
    // lettering at equal height.
    Text(f.cr, f.label, f.w / 2, f.h / 2, f.h * 0.42, kGold, true, f.w - 8);
}

void PaintPlate(const Frame& f) {
    // The corner radius is capped at 16: low plates become pills, tall ones keep moderate corners.
    Plate(f.cr, 1, 1, f.w - 2, f.h - 2, std::min(f.h / 2 - 1, 16.0));
}

// The 39 components: a gem-shaped badge (the same outline for all, so the items that
// borrow another item's alpha fit it), each with its own colour, symbol and initial.
void ComponentSymbol(cairo_t* cr, int kind, double cx, double cy, double r) {
    // Leaves one of eight outlines as the current path for the caller to fill and stroke. Kinds 8
    // apart share an outline and are told apart by colour and letter.
    switch (kind % 8) {
        case 0:
            cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
            break;
        case 1:
            Star(cr, cx, cy, r * 1.1, r * 0.45, 5, 0);
            break;
        case 2:
            Diamond(cr, cx, cy, r, r * 1.15);
            break;
        case 3:
            cairo_move_to(cr, cx, cy - r);
            cairo_line_to(cr, cx + r, cy + r * 0.8);
            cairo_line_to(cr, cx - r, cy + r * 0.8);
            cairo_close_path(cr);
            break;
        case 4:
            cairo_rectangle(cr, cx - r * 0.8, cy - r * 0.8, r * 1.6, r * 1.6);
            break;
        case 5:
            Star(cr, cx, cy, r * 1.05, r * 0.7, 6, 0);
            break;
        case 6:
            cairo_move_to(cr, cx, cy - r * 1.1);
            cairo_curve_to(cr, cx + r * 1.2, cy, cx + r * 0.6, cy + r, cx, cy + r);
            cairo_curve_to(cr, cx - r * 0.6, cy + r, cx - r * 1.2, cy, cx, cy - r * 1.1);
            cairo_close_path(cr);
            break;
        default:
            // A crescent open to the right: the outer arc leaves a gap there, and the second arc
            // runs back the other way along a smaller circle shifted right.
            cairo_arc(cr, cx, cy, r, 0.4, 2 * M_PI - 0.4);
            cairo_arc_negative(cr, cx + r * 0.45, cy, r * 0.75, 2 * M_PI - 0.6, 0.6);
            cairo_close_path(cr);
            break;
    }
}

void PaintComponent(const Frame& f) {
    cairo_t* cr = f.cr;
    const auto parts = Split(f.label);
    // The label is "index|name". The index picks symbol and colour and the name gives the letter;
    // a missing name shows as "?".
    const int index = Number(parts[0]);
    const std::string name = parts.size() > 1 ? parts[1] : "?";
    // The hue moves on by 360 / 39 * 7, about 64.6 degrees per index, so neighbours look clearly
    // different. As 7 and 39 have no common divisor, indices 0 to 38 all get different hues.
    // Saturation and value vary in cycles of three and two.
    const Rgb colour =
        Hue(index * 360.0 / 39 * 7, 0.7 + (index % 3) * 0.1, 0.85 + (index % 2) * 0.1);
    const double cx = f.w / 2, cy = f.h / 2, r = std::min(f.w, f.h) / 2 - 2;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, 1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(p, 0, Mix(colour, kCream, 0.7).r, Mix(colour, kCream, 0.7).g,
                                     Mix(colour, kCream, 0.7).b);
    cairo_pattern_add_color_stop_rgb(p, 1, colour.r * 0.45, colour.g * 0.45, colour.b * 0.45);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    ComponentSymbol(cr, index, cx, cy, r * 0.6);
    SetColour(cr, Mix(colour, kCream, 0.45));
    cairo_fill_preserve(cr);
    SetColour(cr, kNight, 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // One byte is taken from the name, which is enough while names begin with a plain ASCII
    // letter.
    const std::string initial(1, name.empty() ? '?' : name[0]);
    Text(cr, initial, cx, cy + 1, r * 0.85, kCream, true, 0, true, true);
}

void PaintFlash(const Frame& f) {
    // 17 frames: a burst that swells and fades.
    const double t = Number(f.label) / 16.0;
    // The burst grows from radius 10 to 40 over frames 0 to 16 while the glow's opacity falls from
    // 1 to 0.15, so the last frame is faint but not empty.
    const double r = 10 + 30 * t;
    RadialGlow(f.cr, f.w / 2, f.h / 2, r, Mix(kGold, kCream, 0.6), 1.0 - t * 0.85);
    cairo_paint(f.cr);
    Star(f.cr, f.w / 2, f.h / 2, r, r * 0.3, 8, t);
    SetColour(f.cr, kCream, 1.0 - t * 0.8);
    cairo_fill(f.cr);
}

void PaintPuff(const Frame& f) {
    cairo_t* cr = f.cr;
    const double t = Number(f.label) / 23.0;
    for (int i = 0; i < 7; ++i) {
        // Seven circles stand evenly round the centre. Their distance grows from 6 to 24 and the
        // ring turns slowly with t, while the opacity falls from 0.95 to 0.05.
        const double a = i * 2 * M_PI / 7 + t;
        const double d = 6 + 18 * t;
        cairo_arc(cr, f.w / 2 + d * cos(a), f.h / 2 + d * sin(a), 8 + 6 * t, 0, 2 * M_PI);
        SetColour(cr, Mix(kLilac, kCream, 0.5), 0.9 * (1 - t) + 0.05);
        cairo_fill(cr);
    }
}

void PaintSparkle(const Frame& f) {
    const int i = Number(f.label);
    const double t = i / 33.0;
    // One full swell over the run. Frame 33 has the same pulse as frame 0, and the four-pointed
    // star has then turned by half a circle, which looks the same, so the sequence can repeat
    // without a jump.
    const double pulse = 0.5 + 0.5 * std::sin(t * 2 * M_PI);
    RadialGlow(f.cr, f.w / 2, f.h / 2, 8 + 10 * pulse, kGold, 0.8);
    cairo_paint(f.cr);
    Star(f.cr, f.w / 2, f.h / 2, 8 + 12 * pulse, 2.5, 4, t * M_PI);
    SetColour(f.cr, kCream);
    cairo_fill(f.cr);
}

void PaintChest(const Frame& f) {
    cairo_t* cr = f.cr;
    // The chest floats 2 pixels up and down in a cycle of 20 frames: frame 5 is lowest, frame 15
    // highest and frame 20 would equal frame 0.
    const double bob = 2 * std::sin(Number(f.label) * 2 * M_PI / 20);
    cairo_translate(cr, 0, bob);
    RoundedRect(cr, 2, 14, f.w - 4, f.h - 18, 3);
    SetColour(cr, Hue(30, 0.7, 0.55));
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    RoundedRect(cr, 2, 6, f.w - 4, 10, 5);
    SetColour(cr, Hue(30, 0.7, 0.7));
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_stroke(cr);
    // The lock is drawn last, since it covers the joint between lid and box.
    cairo_rectangle(cr, f.w / 2 - 3, 13, 6, 8);
    SetColour(cr, kGold);
    cairo_fill(cr);
}

// Board tiles: isometric diamonds filling the 51 x 52 cell.
void PaintTile(const Frame& f) {
    cairo_t* cr = f.cr;
    const std::string& which = f.label;
    // The diamond stays the current path while the branches below choose the source; setting a
    // gradient does not touch the path.
    Diamond(cr, 25.5, 26, 25.5, 26);
    if (which == "mana" || which == "mana_hi") {
        VerticalGradient(cr, 0, 52, Hue(215, 0.6, which == "mana_hi" ? 1.0 : 0.85),
                         Hue(230, 0.8, which == "mana_hi" ? 0.7 : 0.5));
    } else if (which == "tile_gradient") {
        RadialGlow(cr, 25.5, 26, 30, kCream, 0.8, 0.2);
    } else if (which == "block") {
        // Drawn with its own key, not cut by the template: its edge stays inside the
        // template's diamond, or the board's wipe back to the picture leaves it behind.
        cairo_clip_preserve(cr);
        VerticalGradient(cr, 0, 52, Hue(265, 0.4, 0.55), Hue(265, 0.5, 0.3));
    } else {
        // The remaining names share the earth tones. "empty_hi" differs from the plain tile in its
        // brighter values only, as "mana_hi" does from "mana".
        VerticalGradient(cr, 0, 52, Hue(30, 0.45, which == "empty_hi" ? 0.75 : 0.6),
                         Hue(25, 0.55, which == "empty_hi" ? 0.5 : 0.38));
    }
    cairo_fill_preserve(cr);
    SetColour(cr, which == "block" ? kLilac : kNight, 0.7);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    if (which == "block") {
        Diamond(cr, 25.5, 26, 14, 14);
        SetColour(cr, kNight, 0.5);
        cairo_fill(cr);
    }
}

// The hovered cell's highlight, added to the screen without a key: black where it adds
// nothing, a faint gold inside that lightens the cell without washing it out.
void PaintTileGlow(const Frame& f) {
    cairo_t* cr = f.cr;
    SetColour(cr, {0, 0, 0});
    cairo_paint(cr);
    Diamond(cr, 25.5, 26, 23.5, 24);
    // The opacity rises outwards, from 0.1 at the centre to 0.22 at 26 pixels, so the edges of the
    // cell light up more than what lies in it.
    RadialGlow(cr, 25.5, 26, 26, kGold, 0.1, 0.22);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold, 0.2);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A cell's glint, added to the screen: its strength lies in the colour, black adding
// nothing, so the last frames fade to nothing instead of a bright diamond. It stays inside
// the tile, whose redraw takes it away again: what it added outside would pile up.
void PaintHighlight(const Frame& f) {
    // Frame 0 carries 70 percent of the cream colour and frame 5 has 35 percent; a label of 10
    // gives pure black, which adds nothing.
    const double t = Number(f.label) / 10.0;
    SetColour(f.cr, {0, 0, 0});
    cairo_paint(f.cr);
    Diamond(f.cr, 25.5, 26, 24, 24.5);
    SetColour(f.cr, Mix({0, 0, 0}, kCream, 0.7 * (1 - t)));
    cairo_fill(f.cr);
}

void PaintTemplate(const Frame& f) {
    SetColour(f.cr, {1, 0, 1});
    cairo_paint(f.cr);
    // Without smoothing every pixel is either exactly magenta or exactly black. Blended pixels
    // along the edge would match neither colour. The diamond is half a pixel larger than the
    // tile's in both directions.
    cairo_set_antialias(f.cr, CAIRO_ANTIALIAS_NONE);
    Diamond(f.cr, 25.5, 26, 26, 26.5);
    SetColour(f.cr, {0, 0, 0});
    cairo_fill(f.cr);
}

// The strength lies in the red channel over black: full at the centre, falling to zero at half the
// width.
void PaintHalo(const Frame& f) {
    SetColour(f.cr, {0, 0, 0});
    cairo_paint(f.cr);
    RadialGlow(f.cr, f.w / 2, f.h / 2, f.w / 2, {1, 0, 0}, 1.0, 0.0);
    cairo_paint(f.cr);
}

void PaintFrameStar(const Frame& f) {
    // Power star, 15 frames turning.
    const double t = Number(f.label) / 15.0;
    RadialGlow(f.cr, f.w / 2, f.h / 2, f.w / 2, kGold, 0.6);
    cairo_paint(f.cr);
    // The 15 frames share out one fifth of a circle, 4.8 degrees each. A five-pointed star looks
    // the same after 72 degrees, so the last frame leads back to the first.
    Star(f.cr, f.w / 2, f.h / 2, f.w / 2 - 4, f.w / 5, 5, t * 2 * M_PI / 5);
    SetColour(f.cr, Mix(kGold, kCream, 0.3));
    cairo_fill_preserve(f.cr);
    SetColour(f.cr, kDeepGold);
    cairo_set_line_width(f.cr, 1.5);
    cairo_stroke(f.cr);
}

void PaintTrophy(const Frame& f) {
    cairo_t* cr = f.cr;
    const int i = Number(f.label);
    // The hue moves by 30 degrees per trophy, starting from a gold at 40; the number is also
    // written on the cup.
    const Rgb c = Hue(40 + i * 30, 0.6, 0.95);
    cairo_rectangle(cr, f.w * 0.2, f.h - 8, f.w * 0.6, 7);
    SetColour(cr, kDeepGold);
    cairo_fill(cr);
    // The stem takes the colour set for the foot. It is drawn before the cup, whose lower end
    // covers its top.
    cairo_rectangle(cr, f.w / 2 - 3, f.h * 0.55, 6, f.h * 0.45 - 8);
    cairo_fill(cr);
    cairo_move_to(cr, 2, 2);
    cairo_line_to(cr, f.w - 2, 2);
    cairo_curve_to(cr, f.w - 2, f.h * 0.5, f.w / 2 + 4, f.h * 0.58, f.w / 2, f.h * 0.58);
    cairo_curve_to(cr, f.w / 2 - 4, f.h * 0.58, 2, f.h * 0.5, 2, 2);
    SetColour(cr, c);
    cairo_fill_preserve(cr);
    SetColour(cr, kNight);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Text(cr, std::to_string(i), f.w / 2, f.h * 0.25, std::min(f.w * 0.45, 16.0), kNight, true, 0,
         true, false);
}

void PaintBanner(const Frame& f) {
    cairo_t* cr = f.cr;
    RoundedRect(cr, 1, 1, f.w - 2, f.h - 2, 4);
    VerticalGradient(cr, 0, f.h, Hue(350, 0.6, 0.6), Hue(350, 0.7, 0.35));
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The text is limited to 10 pixels less than the banner, which keeps it off the gold rim.
    Text(cr, f.label, f.w / 2, f.h / 2, f.h * 0.6, kGold, true, f.w - 10);
}

void PaintMapButton(const Frame& f) {
    Plate(f.cr, 1, 1, f.w - 2, f.h - 2, 16);
    // Inside x 37 to 102 and y 8 to 30, where every label covers it.
    Text(f.cr, f.label, 69.5, 19, 13, kGold, true, 60);
}

void PaintDiffPanel(const Frame& f) {
    cairo_t* cr = f.cr;
    if (f.label.empty()) {
        // The lit panel, with its texts where the map's panel has them.
        Plate(cr, 1, 1, f.w - 2, f.h - 2, 14, Mix(kViolet, kGold, 0.35), kViolet);
        // These places equal those on the map screen: its panel starts at (24, 508) and its texts
        // stand at (89, 525) and (127, 560), which gives (65, 17) and (103, 52). The lit panel can
        // then replace the plain one without the text moving.
        Text(cr, "Difficulty", 65, 17, 14, kCream);
        Text(cr, "I", 103, 52, 18, kCream);
        return;
    }
    Plate(cr, 1, 1, f.w - 2, f.h - 2, 14);
    // With a label the panel is shown in its plain colours, and both lines are centred on the
    // frame.
    Text(cr, "Difficulty", f.w / 2, 22, 14, kGold);
    Text(cr, f.label, f.w / 2, 50, 22, kCream);
}

void PaintPlayButton(const Frame& f) {
    cairo_t* cr = f.cr;
    RoundedRect(cr, 1, 1, f.w - 2, f.h - 2, 30);
    // Brighter than the resting plate of the map screen: gold at 0.9 in the middle, fading to 0.4
    // at half the width. Radius and text size repeat those of the plate there.
    RadialGlow(cr, f.w / 2, f.h / 2, f.w / 2, kGold, 0.9, 0.4);
    cairo_fill_preserve(cr);
    SetColour(cr, kCream);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Text(cr, f.label, f.w / 2, f.h / 2, 30, kCream);
}

void PaintMapIcon(const Frame& f) {
    cairo_t* cr = f.cr;
    // A pin whose point, at (13, 33), stands over the dot's centre.
    const double tipX = 13, tipY = 33, cx = 18, cy = 13, r = 11;
    // The curve climbs from the tip to the left end of the head at (7, 13); the arc goes on from
    // that point over the top to (29, 13), and the second curve comes back down to the tip.
    cairo_move_to(cr, tipX, tipY);
    cairo_curve_to(cr, cx - r - 2, cy + r, cx - r, cy - r * 0.2, cx - r, cy);
    cairo_arc(cr, cx, cy, r, M_PI, 2 * M_PI);
    cairo_curve_to(cr, cx + r, cy + r * 0.8, tipX + 6, tipY - 8, tipX, tipY);
    cairo_close_path(cr);
    SetColour(cr, Hue(0, 0.8, 0.9));
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.4, 0, 2 * M_PI);
    SetColour(cr, kCream);
    cairo_fill(cr);
}

// An illustration: a framed little landscape with its title.
void PaintScene(const Frame& f) {
    cairo_t* cr = f.cr;
    unsigned seed = 0;
    // The title decides the look, so a title gives the same picture in each run. "A" gives 65 and
    // "AB" gives 65 * 31 + 66 = 2081, a sky hue of 281. Overflow simply wraps, as the value is
    // unsigned.
    for (char c : f.label) seed = seed * 31 + static_cast<unsigned char>(c);
    const Rgb sky = Hue(seed % 360, 0.45, 0.75);
    RoundedRect(cr, 1, 1, f.w - 2, f.h - 2, 8);
    VerticalGradient(cr, 0, f.h, sky, Mix(sky, kNight, 0.6));
    cairo_fill_preserve(cr);
    // Keeps hills and sun inside the rounded frame. The save and restore around it are needed,
    // since the border and the title are drawn without this clip.
    cairo_save(cr);
    cairo_clip(cr);
    for (int i = 0; i < 3; ++i) {
        // Three ridges from back to front, starting at 62, 72 and 82 percent of the height. Each
        // is mixed darker than the one before and covers its lower part.
        const double base = f.h * (0.62 + i * 0.1);
        cairo_move_to(cr, 0, f.h);
        cairo_line_to(cr, 0, base);
        for (int k = 0; k <= 6; ++k) {
            const double x = f.w * k / 6.0;
            // The title's value shifts the wave in one of seven ways and the ridge number shifts
            // it further, so the ridges do not run parallel.
            const double y = base - f.h * 0.12 * std::sin(k * 1.3 + seed % 7 + i);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, f.w, f.h);
        cairo_close_path(cr);
        SetColour(cr, Mix(Hue((seed >> 3) % 360, 0.5, 0.5), kNight, 0.2 + i * 0.25));
        cairo_fill(cr);
    }
    cairo_arc(cr, f.w * 0.78, f.h * 0.25, std::min(f.w, f.h) * 0.1, 0, 2 * M_PI);
    SetColour(cr, kCream, 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
    // Clipping used up the first outline, so it is built again for the border.
    RoundedRect(cr, 1, 1, f.w - 2, f.h - 2, 8);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Text(cr, f.label, f.w / 2, std::min(f.h * 0.2, 18.0), std::min(f.h * 0.22, 16.0), kCream, true,
         f.w - 8);
}

// The helper imp: a violet little figure with big ears; each part picture shows its part.
void ImpBody(cairo_t* cr, double cx, double top, double scale, const std::string& mood) {
    // This figure has its own coordinates: x = 0 in the middle, the head round (0, 90), the robe
    // down to y = 280 and the hat's tip at y = -30. `top` is therefore the place of y = 0, and the
    // hat rises above it by 30 * scale.
    const Rgb skin = Hue(280, 0.45, 0.7);
    // body
    cairo_save(cr);
    cairo_translate(cr, cx, top);
    // Lines drawn under this scale shrink with the figure: the mouth's width of 4 becomes 0.6 at
    // the maze's scale of 0.15.
    cairo_scale(cr, scale, scale);
    cairo_move_to(cr, -40, 280);
    cairo_curve_to(cr, -45, 180, -30, 140, 0, 140);
    cairo_curve_to(cr, 30, 140, 45, 180, 40, 280);
    cairo_close_path(cr);
    SetColour(cr, Hue(140, 0.5, 0.45));
    cairo_fill(cr);
    // head and ears
    cairo_arc(cr, 0, 90, 52, 0, 2 * M_PI);
    SetColour(cr, skin);
    cairo_fill(cr);
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, s * 40, 70);
        cairo_line_to(cr, s * 80, 40);
        cairo_line_to(cr, s * 45, 105);
        cairo_close_path(cr);
        SetColour(cr, skin);
        cairo_fill(cr);
    }
    // eyes and mouth
    for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, s * 18, 82, 10, 0, 2 * M_PI);
        SetColour(cr, kCream);
        cairo_fill(cr);
        cairo_arc(cr, s * 18 + 2, 84, 4.5, 0, 2 * M_PI);
        SetColour(cr, kNight);
        cairo_fill(cr);
    }
    if (mood == "joy" || mood == "g_joy" || mood == "hello") {
        cairo_arc(cr, 0, 108, 18, 0.2, M_PI - 0.2);
    } else if (mood == "scared") {
        cairo_arc(cr, 0, 118, 9, 0, 2 * M_PI);
    } else {
        // Moods not named above get this small smile.
        cairo_arc(cr, 0, 104, 14, 0.4, M_PI - 0.4);
    }
    SetColour(cr, kNight);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // hat
    cairo_move_to(cr, -50, 50);
    cairo_line_to(cr, 10, -30);
    cairo_line_to(cr, 50, 50);
    cairo_close_path(cr);
    SetColour(cr, kViolet);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Star(cr, 5, 20, 9, 4, 5, 0);
    SetColour(cr, kGold);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The helper imp's figure in the body sheet's own coordinates (169 x 300). Every part frame
// and pose is this figure with one thing changed, cut at the rectangle the game lays that
// frame over, so a frame drawn over the restored sheet matches it at every edge.
struct ImpLook {
    // The defaults describe the resting figure, so a table entry names only what differs from it.
    // Entries use designated initialisers, which must follow the order of these fields.
    int eyeLeft = 0, eyeRight = 0;  // 0 open, 1 closed, 2 squint, 3 wide
    int mouth = 0;                  // 0 smile, 1 open, 2 scared, 3 grin
    bool earLeftUp = false, earRightUp = false;
    int lookAside = 0;  // features shifted: -1 left (turned), 1 right, -2 far left
    bool handUp = false, footUp = false;
    bool armsUp = false, waving = false;
};

// Draws one eye. Closed and squinting eyes are a single line and return early; the others are a
// white disc with a pupil that moves 3 pixels per step of shift.
void ImpEye(cairo_t* cr, double cx, double cy, int state, double shift) {
    if (state == 1 || state == 2) {
        cairo_move_to(cr, cx - 9, cy + (state == 2 ? 0 : 1));
        cairo_line_to(cr, cx + 9, cy + (state == 2 ? 0 : 1));
        SetColour(cr, kNight);
        cairo_set_line_width(cr, state == 2 ? 2 : 2.5);
        cairo_stroke(cr);
        return;
    }
    // A wide eye has a larger white and a smaller pupil than an open one.
    const double r = state == 3 ? 9.5 : 8.5;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(cr, kCream);
    cairo_fill(cr);
    cairo_arc(cr, cx + shift * 3, cy + 1, state == 3 ? 2.5 : 4, 0, 2 * M_PI);
    SetColour(cr, kNight);
    cairo_fill(cr);
}

// Paints from back to front: robe, feet, arms, ears, head, hat, face. The order matters, as the
// head covers the roots of the ears and the hat covers the top of the head.
void ImpFigure(cairo_t* cr, const ImpLook& look) {
    const Rgb skin = Hue(280, 0.45, 0.7);
    const Rgb robe = Hue(140, 0.5, 0.45);
    // robe, feet and the resting arm
    cairo_move_to(cr, 34, 292);
    cairo_curve_to(cr, 30, 200, 44, 158, 66, 158);
    cairo_curve_to(cr, 90, 158, 104, 200, 100, 292);
    cairo_close_path(cr);
    SetColour(cr, robe);
    cairo_fill(cr);
    // left foot, inside (24..74, 246..300)
    cairo_save(cr);
    if (look.footUp) {
        // Turns the foot by about 20 degrees round the point (49, 288): move that point to the
        // origin, rotate, move back.
        cairo_translate(cr, 49, 288);
        cairo_rotate(cr, -0.35);
        cairo_translate(cr, -49, -288);
    }
    // Starts without a current point, or the arc would be joined to it by a line.
    cairo_new_path(cr);
    cairo_arc(cr, 46, 288, 16, M_PI, 2 * M_PI);
    cairo_line_to(cr, 62, 296);
    cairo_line_to(cr, 30, 296);
    cairo_close_path(cr);
    SetColour(cr, Hue(30, 0.5, 0.45));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 86, 288, 14, M_PI, 2 * M_PI);
    cairo_line_to(cr, 100, 296);
    cairo_line_to(cr, 72, 296);
    cairo_close_path(cr);
    SetColour(cr, Hue(30, 0.5, 0.45));
    cairo_fill(cr);
    // right arm and hand: at rest the hand hangs inside (114..150, 242..285)
    if (look.armsUp) {
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, 66 + s * 26, 190);
            cairo_line_to(cr, 66 + s * 58, 150);
            SetColour(cr, robe);
            cairo_set_line_width(cr, 12);
            cairo_stroke(cr);
            cairo_arc(cr, 66 + s * 62, 144, 9, 0, 2 * M_PI);
            SetColour(cr, skin);
            cairo_fill(cr);
        }
    } else if (!look.waving) {
        cairo_move_to(cr, 96, 190);
        // A raised hand shortens the arm by 12 pixels and moves the palm 2 to the right. The thumb
        // is a separate bar above the palm.
        cairo_line_to(cr, 124, look.handUp ? 240 : 252);
        SetColour(cr, robe);
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
        if (look.handUp) {
            cairo_arc(cr, 130, 262, 10, 0, 2 * M_PI);
            SetColour(cr, skin);
            cairo_fill(cr);
            cairo_rectangle(cr, 126, 245, 7, 16);  // thumb up
            cairo_fill(cr);
        } else {
            cairo_arc(cr, 128, 262, 10, 0, 2 * M_PI);
            SetColour(cr, skin);
            cairo_fill(cr);
        }
    }
    if (look.waving) {
        // the greeting arm bent at the shoulder; the raised hand goes on from its end
        cairo_move_to(cr, 96, 190);
        // The elbow end at (116, 172) is also where PaintImp starts the forearm of "hello_hand";
        // the two points must stay equal for the arm to look whole.
        cairo_line_to(cr, 116, 172);
        SetColour(cr, robe);
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
        cairo_arc(cr, 119, 168, 8, 0, 2 * M_PI);
        SetColour(cr, skin);
        cairo_fill(cr);
    }
    // ears, left inside (13..65, 38..96) and right inside (65..118, 38..96)
    for (int s = -1; s <= 1; s += 2) {
        // A raised ear moves only its tip, from y = 58 to y = 40, and the pink inside follows from
        // 62 to 46. The other corners stay put, so the ear keeps its place on the head.
        const bool up = s < 0 ? look.earLeftUp : look.earRightUp;
        const double base = 66 + s * 8;
        cairo_move_to(cr, base, 74);
        cairo_line_to(cr, 66 + s * 48, up ? 40 : 58);
        cairo_line_to(cr, 66 + s * 20, 94);
        cairo_close_path(cr);
        SetColour(cr, skin);
        cairo_fill(cr);
        cairo_move_to(cr, base + s * 4, 78);
        cairo_line_to(cr, 66 + s * 42, up ? 46 : 62);
        cairo_line_to(cr, 66 + s * 20, 88);
        cairo_close_path(cr);
        SetColour(cr, Hue(330, 0.45, 0.8));
        cairo_fill(cr);
    }
    // head
    cairo_arc(cr, 66, 116, 42, 0, 2 * M_PI);
    SetColour(cr, skin);
    cairo_fill(cr);
    // hat
    const double tilt = look.lookAside * 5;
    // The hat leans with the look: its brim moves by the tilt, its star by one and a half times as
    // much and its tip by twice as much. For the turned pose with lookAside -2 that is -10, -15
    // and -20 pixels.
    cairo_move_to(cr, 26 + tilt, 82);
    cairo_line_to(cr, 62 + tilt * 2, 4);
    cairo_line_to(cr, 106 + tilt, 82);
    cairo_close_path(cr);
    SetColour(cr, kViolet);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Star(cr, 64 + tilt * 1.5, 52, 9, 4, 5, 0);
    SetColour(cr, kGold);
    cairo_fill(cr);
    // eyes at (53, 111) and (93, 111), the mouth at (73, 140)
    const double shift = look.lookAside;
    // Both eyes squinting draws bent lids instead of the plain lines of ImpEye; a single squinting
    // eye still goes through ImpEye.
    if (look.eyeLeft == 2 && look.eyeRight == 2) {
        for (int s = -1; s <= 1; s += 2) {
            const double cx = 73 + s * 20;
            cairo_move_to(cr, cx - 8, 109 + s * 0);
            cairo_line_to(cr, cx + 2 * s, 113);
            cairo_line_to(cr, cx + 8, 109);
            SetColour(cr, kNight);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    } else {
        // Eyes and mouth all move by 3 pixels per step of lookAside, so the face shifts as one
        // piece.
        ImpEye(cr, 53 + shift * 3, 111, look.eyeLeft, shift);
        ImpEye(cr, 93 + shift * 3, 111, look.eyeRight, shift);
    }
    const double mx = 73 + shift * 3;
    switch (look.mouth) {
        case 1:
            cairo_save(cr);
            cairo_translate(cr, mx, 140);
            // The scale is in force only while the circle is built, which makes an oval 22.4 wide
            // and 14 high; the fill follows after the restore.
            cairo_scale(cr, 1.6, 1);
            cairo_arc(cr, 0, 0, 7, 0, 2 * M_PI);
            cairo_restore(cr);
            SetColour(cr, kNight);
            cairo_fill(cr);
            break;
        case 2:
            cairo_arc(cr, mx, 141, 6, 0, 2 * M_PI);
            SetColour(cr, kNight);
            cairo_fill(cr);
            break;
        case 3:
            cairo_arc(cr, mx, 134, 13, 0.15, M_PI - 0.15);
            // Closing the arc adds a straight upper lip, and the fill makes an open grin of it.
            cairo_close_path(cr);
            SetColour(cr, kNight);
            cairo_fill(cr);
            break;
        default:
            cairo_arc(cr, mx, 132, 12, 0.5, M_PI - 0.5);
            SetColour(cr, kNight);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
    }
}

// Where each frame of the imp lies on the body sheet, and what it changes.
struct ImpFrameCut {
    // x and y are the corner of the frame on the figure's sheet. A negative y, as for "joy", moves
    // the figure down inside its frame.
    const char* name;
    double x, y;
    ImpLook look;
};

// Returns the table entry for a part, or null for a name that is not in the table, such as
// "quest". The table is static, so the pointer stays valid.
const ImpFrameCut* FindImpFrameCut(const std::string& name) {
    static const ImpFrameCut kCuts[] = {
        {"basic", 0, 0, {}},
        {"hand", 114, 242, {.handUp = true}},
        {"tup", 24, 246, {.footUp = true}},
        {"turn", 0, 1, {.lookAside = -2}},
        {"swing1", 0, 0, {.earLeftUp = true, .lookAside = -1}},
        {"swing2", 0, 0, {.earRightUp = true, .lookAside = 1}},
        {"scared_face", 35, 89, {.eyeLeft = 3, .eyeRight = 3, .mouth = 2}},
        {"ear1", 13, 38, {.earLeftUp = true}},
        {"ear2", 65, 38, {.earRightUp = true}},
        {"blink1", 79, 101, {.eyeRight = 1}},
        {"blink2", 39, 101, {.eyeLeft = 1}},
        {"talk", 50, 132, {.mouth = 1}},
        {"zez", 51, 108, {.eyeLeft = 2, .eyeRight = 2}},
        {"scared", 0, 0, {.eyeLeft = 3, .eyeRight = 3, .mouth = 2}},
        {"joy", 0, -6, {.mouth = 3, .armsUp = true}},
        {"g_joy", 0, -3, {.eyeLeft = 2, .eyeRight = 2, .mouth = 3, .armsUp = true}},
        {"hello", 0, 5, {.mouth = 3, .waving = true}},
        {"hello_hand", 125, 111, {.mouth = 3, .waving = true}},
    };
    for (const ImpFrameCut& c : kCuts) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

void PaintImp(const Frame& f) {
    cairo_t* cr = f.cr;
    const std::string& part = f.label;
    if (const ImpFrameCut* cut = FindImpFrameCut(part)) {
        cairo_save(cr);
        // Brings the cut to the frame's corner. For "blink1", cut at (79, 101), the right eye at
        // (93, 111) comes to lie at (14, 10); the clip removes the rest of the figure.
        cairo_translate(cr, -cut->x, -cut->y);
        if (part == "hello_hand") {
            // only the raised forearm: the hello picture under it holds the rest
            const Rgb robe = Hue(140, 0.5, 0.45);
            // Continues the bent arm that ImpFigure leaves at its waving pose, from the same elbow
            // and with the same width and colour.
            cairo_move_to(cr, 116, 172);
            cairo_line_to(cr, 150, 140);
            SetColour(cr, robe);
            cairo_set_line_width(cr, 12);
            cairo_stroke(cr);
            cairo_arc(cr, 156, 132, 11, 0, 2 * M_PI);
            SetColour(cr, Hue(280, 0.45, 0.7));
            cairo_fill(cr);
            // Four fingers, each 4 wide and 6 apart, starting at x = 147 above the palm.
            for (int k = 0; k < 4; ++k) {
                cairo_rectangle(cr, 147 + k * 6, 112, 4, 16);
                cairo_fill(cr);
            }
        } else {
            ImpFigure(cr, cut->look);
        }
        cairo_restore(cr);
        return;
    }
    if (part == "quest") {
        Parchment(cr, 2, 2, f.w - 4, f.h - 4);
        Text(cr, "?", f.w / 2, f.h / 2, f.h * 0.5, kInk, true, 0, true, false);
        return;
    }
    // A part that matches neither the table nor these two names leaves the frame transparent.
    if (part == "effect") {
        cairo_rectangle(cr, 0, 0, f.w, f.h);
        VerticalGradient(cr, 0, f.h, kGold, kCream, 0.9);
        cairo_fill(cr);
        return;
    }
}

void PaintImpHead(const Frame& f) {
    // The figure grows with the width: a frame 75 wide draws it at 0.5 * 1.2 = 0.6. Its robe would
    // then reach about 168 pixels down, so the frame's clip leaves mostly the head.
    const double scale = f.w / 150.0;
    ImpBody(f.cr, f.w / 2, 8 - 15 * scale, scale * 1.2, "joy");
}

void PaintPortrait(const Frame& f) {
    cairo_t* cr = f.cr;
    const int i = Number(f.label);
    RoundedRect(cr, 0, 0, f.w, f.h, 6);
    VerticalGradient(cr, 0, f.h, Hue(200 + i * 25, 0.4, 0.8), Hue(200 + i * 25, 0.6, 0.35));
    cairo_fill(cr);
    cairo_arc(cr, f.w / 2, f.h * 0.4, f.w * 0.22, 0, 2 * M_PI);
    SetColour(cr, kCream);
    cairo_fill(cr);
    // The shoulders are a circle centred on the bottom edge, of which the frame shows the upper
    // half.
    cairo_arc(cr, f.w / 2, f.h * 1.0, f.w * 0.38, M_PI, 2 * M_PI);
    SetColour(cr, kViolet);
    cairo_fill(cr);
    Star(cr, f.w / 2, f.h * 0.15, 7, 3, 5, 0);
    SetColour(cr, kGold);
    cairo_fill(cr);
}

void PaintBorder(const Frame& f) {
    cairo_t* cr = f.cr;
    const bool up = f.label == "up";
    // The two borders mirror each other: the violet end and the gold line lie at the bottom of the
    // "up" border and at the top of the other.
    VerticalGradient(cr, 0, f.h, up ? kNight : kViolet, up ? kViolet : kNight);
    cairo_paint(cr);
    cairo_rectangle(cr, 0, up ? f.h - 6 : 3, f.w, 3);
    SetColour(cr, kGold);
    cairo_fill(cr);
    // Stars stand every 60 pixels from x = 20, moved 4 pixels away from the gold line's side.
    for (int x = 20; x < f.w; x += 60) {
        Star(cr, x, f.h / 2 + (up ? -4 : 4), 7, 3, 5, 0);
        SetColour(cr, kGold, 0.7);
        cairo_fill(cr);
    }
    if (!up) {
        // The skip button at rest; "skip_hi" is its lit look over the same place.
        cairo_save(cr);
        cairo_translate(cr, 615, 15);
        // Plate and text repeat what PaintWide does for a picture of 177 x 41 placed at (615, 15),
        // in dimmer colours, so that the lit picture can cover it.
        Plate(cr, 1, 1, 175, 39, 19, kNight, kViolet);
        Text(cr, "Skip", 88.5, 20.5, 41 * 0.42, kLilac, true, 177 - 41 * 0.6);
        cairo_restore(cr);
    }
}

void PaintNotes(const Frame& f) {
    cairo_t* cr = f.cr;
    for (int i = 0; i < 2; ++i) {
        const double x = f.w * (0.3 + 0.35 * i), y = f.h * (0.75 - 0.15 * i);
        cairo_arc(cr, x, y, f.w * 0.11, 0, 2 * M_PI);
        SetColour(cr, kGold);
        cairo_fill(cr);
        cairo_rectangle(cr, x + f.w * 0.08, y - f.h * 0.5, 3, f.h * 0.5);
        cairo_fill(cr);
    }
    // The beam joins the upper ends of the stems drawn above, at (0.38 w, 0.25 h) and (0.73 w, 0.1
    // h); moving a note means moving this line too.
    cairo_move_to(cr, f.w * 0.38 + 1, f.h * 0.25);
    cairo_line_to(cr, f.w * 0.73 + 1, f.h * 0.1);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void PaintGhost(const Frame& f) {
    cairo_t* cr = f.cr;
    // Four pairs of frames looking up-left, up-right, down-right and down-left.
    const int look = std::min(f.frame / 2, 3);
    // The eyes shift 3 pixels sideways and 2 up or down towards the direction of the pair. Frames
    // past the eighth would keep the last direction.
    const double ex = (look == 1 || look == 2) ? 3 : -3, ey = look < 2 ? -2 : 2;
    // The hem's swing follows a sine over 8 frames, so the last frame leads back to the first.
    const double wave = 2 * std::sin(f.frame * 2 * M_PI / 8);
    cairo_move_to(cr, 3, f.h - 2);
    cairo_line_to(cr, 3, 12);
    cairo_arc(cr, f.w / 2, 12, f.w / 2 - 3, M_PI, 2 * M_PI);
    cairo_line_to(cr, f.w - 3, f.h - 2);
    for (int k = 3; k >= 0; --k) {
        // The hem runs from right to left in four teeth. Neighbouring teeth swing in opposite
        // directions, and the frame number swaps them, so the cloth seems to ripple.
        cairo_line_to(cr, 3 + (f.w - 6) * (k + 0.5) / 4,
                      f.h - 6 + ((k + f.frame) % 2 ? wave : -wave));
        cairo_line_to(cr, 3 + (f.w - 6) * k / 4, f.h - 2);
    }
    cairo_close_path(cr);
    SetColour(cr, Mix(kCream, kLilac, 0.3), 0.95);
    cairo_fill(cr);
    for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, f.w / 2 + s * 5 + ex, 12 + ey, 2.5, 0, 2 * M_PI);
        SetColour(cr, kNight);
        cairo_fill(cr);
    }
}

void PaintMazeImp(const Frame& f) {
    // 13 frames: standing and two walking frames facing up-left, up-right, down-right and
    // down-left (the last with a third walking frame), the standing frame first.
    cairo_t* cr = f.cr;
    // Frames 0 to 2, 3 to 5 and 6 to 8 belong to directions 0 to 2. The cap at 3 keeps the extra
    // frame 12 with direction 3, where its step becomes 12 - 9 = 3.
    const int dir = std::min(f.frame / 3, 3);
    const int step = f.frame - 3 * dir;  // 0 standing, 1..3 walking
    const bool walking = step > 0;
    const double ax = (dir == 1 || dir == 2) ? 1 : -1, ay = dir < 2 ? -1 : 1;
    // The body leans 2 pixels towards its direction and rises by 1 on odd steps; the legs below
    // swap sides on the same beat.
    ImpBody(cr, f.w / 2 + ax * 2, 2 + (walking && step % 2 ? -1 : 0), 0.15, "joy");
    const double swing = walking ? (step % 2 ? 3 : -3) : 0;
    cairo_move_to(cr, f.w / 2 - 6, f.h - 2);
    cairo_line_to(cr, f.w / 2 - 6 + swing, f.h - 8);
    cairo_move_to(cr, f.w / 2 + 6, f.h - 2);
    cairo_line_to(cr, f.w / 2 + 6 - swing, f.h - 8);
    SetColour(cr, kNight);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The arrow stands 11 pixels off the centre along the diagonal. The angle is taken from the
    // same two signs, so it cannot disagree with the position.
    Arrow(cr, f.w / 2 + ax * 11, f.h / 2 + ay * 11, 5, std::atan2(ay, ax));
    SetColour(cr, kGold);
    cairo_fill(cr);
}

void PaintIceTower(const Frame& f) {
    cairo_t* cr = f.cr;
    const double grow = 0.4 + 0.06 * Number(f.label);
    // The base stays at y = 42 and only the tip rises: label 0 puts it at 52 - 17.6 - 4 = 30.4 and
    // label 9 at about 6.6.
    cairo_move_to(cr, 25.5, 52 - 44 * grow - 4);
    cairo_line_to(cr, 38, 42);
    cairo_line_to(cr, 13, 42);
    cairo_close_path(cr);
    VerticalGradient(cr, 0, 52, {0.9, 0.97, 1}, {0.4, 0.7, 0.95});
    cairo_fill_preserve(cr);
    SetColour(cr, {0.2, 0.4, 0.7});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void PaintFrost(const Frame& f) {
    // The frozen tile: ft is the ice, a0..a5 and a_fin its alpha as it spreads.
    cairo_t* cr = f.cr;
    const bool ice = f.label == "ft";
    // The spread grows in sevenths: label 0 covers 1/7 of the tile's width and height, label 5
    // covers 6/7. Opacity grows with it, from about 0.61 to 0.89; the ice itself fills the tile
    // fully.
    const double cover = ice ? 1.0 : (Number(f.label) + 1) / 7.0;
    Diamond(cr, 25.5, 26, 25.5 * cover, 26 * cover);
    VerticalGradient(cr, 0, 52, {0.85, 0.95, 1}, {0.45, 0.7, 0.95}, ice ? 1.0 : 0.55 + 0.4 * cover);
    cairo_fill(cr);
    if (ice) {
        // Four cracks leave the centre, 1.7 radians apart, and are collected in one path for a
        // single stroke.
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, 25.5, 26);
            cairo_line_to(cr, 25.5 + 18 * cos(i * 1.7), 26 + 18 * sin(i * 1.7));
        }
        SetColour(cr, kCream);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

void PaintMagicOrb(const Frame& f) {
    cairo_t* cr = f.cr;
    const double t = Number(f.label) / 10.0;
    cairo_arc(cr, 25.5, 26, 20, 0, 2 * M_PI);
    // The highlight travels between x = 26 and x = 10 and returns after 10 frames. It stays well
    // inside the disc of radius 20, so the shine looks as if the ball were turning.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(18 + 8 * std::cos(t * 2 * M_PI), 19, 1, 25.5, 26, 20);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 0.4, 0.55, 0.75, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.2, 0.1, 0.6);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void PaintShield(const Frame& f) {
    cairo_t* cr = f.cr;
    const auto parts = Split(f.label);
    const bool metal = parts[0] == "metal";
    // The label is "metal|3" or the like. Without a second part, or with one that is no number,
    // the shield is whole.
    const int stage = parts.size() > 1 ? Number(parts[1], 1) : 1;
    Diamond(cr, 25.5, 26, 25.5, 26);
    if (metal)
        VerticalGradient(cr, 0, 52, {0.85, 0.87, 0.92}, {0.35, 0.38, 0.45});
    else
        VerticalGradient(cr, 0, 52, Hue(30, 0.6, 0.7), Hue(25, 0.7, 0.4));
    cairo_fill_preserve(cr);
    SetColour(cr, kNight);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Frames 2 to 5 break it: more and longer cracks.
    for (int k = 1; k < stage; ++k) {
        // Stage 1 adds no crack and each later stage adds one, so "wood|4" shows three. The
        // earlier cracks keep their angles, and damage seems to build up from frame to frame.
        cairo_move_to(cr, 25.5, 26);
        cairo_line_to(cr, 25.5 + 20 * cos(k * 2.1), 26 + 20 * sin(k * 2.1));
    }
    SetColour(cr, kNight);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The boss is painted after the cracks and hides the point where they meet.
    Diamond(cr, 25.5, 26, 8, 8);
    SetColour(cr, metal ? kLilac : kGold);
    cairo_fill(cr);
}

void PaintQMark(const Frame& f) {
    cairo_arc(f.cr, f.w / 2, f.h / 2, f.w / 2 - 2, 0, 2 * M_PI);
    SetColour(f.cr, kViolet);
    cairo_fill_preserve(f.cr);
    SetColour(f.cr, kGold);
    cairo_set_line_width(f.cr, 3);
    cairo_stroke(f.cr);
    Text(f.cr, "?", f.w / 2, f.h / 2, f.h * 0.6, kGold);
}

void PaintBubble(const Frame& f) {
    // The body holds four lines of text and the button row under them (to about y 590 on
    // the screen); the tail rises up-left towards the imp's mouth.
    cairo_t* cr = f.cr;
    // The body starts at row 14 to leave room for the tail above it, and ends 3 pixels inside the
    // other edges for the rim.
    RoundedRect(cr, 3, 14, f.w - 6, f.h - 17, 22);
    cairo_move_to(cr, 34, 16);
    cairo_line_to(cr, 14, 2);
    cairo_line_to(cr, 62, 16);
    SetColour(cr, kCream);
    cairo_fill_preserve(cr);
    SetColour(cr, kDeepGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void PaintTrumpet(const Frame& f) {
    cairo_t* cr = f.cr;
    const auto parts = Split(f.label);
    // The label is "left" or another side, with "|blow" for the sounding pose.
    const bool left = parts[0] == "left", blow = parts.size() > 1 && parts[1] == "blow";
    // The fanfare draws the trumpets opaque (fading in as a whole) at (159, 205) and
    // (473, 204) over the game screen.
    if (left)
        PaintGameScreenUnder(cr, 159, 205);
    else
        PaintGameScreenUnder(cr, 473, 204);
    if (!left) {
        // Mirrors the drawing for the right-hand trumpet: x becomes w - x. This has to follow the
        // backdrop, which must not be mirrored.
        cairo_translate(cr, f.w, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_move_to(cr, f.w - 10, f.h / 2 - 4);
    cairo_line_to(cr, 50, f.h / 2 - 4);
    cairo_line_to(cr, 10, f.h / 2 - 28);
    cairo_line_to(cr, 10, f.h / 2 + 28);
    cairo_line_to(cr, 50, f.h / 2 + 4);
    cairo_line_to(cr, f.w - 10, f.h / 2 + 4);
    cairo_close_path(cr);
    SetColour(cr, kGold);
    cairo_fill_preserve(cr);
    SetColour(cr, kDeepGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (blow) {
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 4, f.h / 2, 10 + i * 8, M_PI * 0.7, M_PI * 1.3);
            SetColour(cr, kCream, 0.8);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    }
}

void PaintMirror(const Frame& f) {
    cairo_t* cr = f.cr;
    // Drawn opaque at (299, 88) over the game screen, as the stamps are.
    PaintGameScreenUnder(cr, 299, 88);
    cairo_save(cr);
    cairo_translate(cr, f.w / 2, f.h / 2);
    // A unit circle scaled to the frame gives the oval. The scale is undone before the stroke, or
    // the gold line would be thicker along one axis than along the other.
    cairo_scale(cr, f.w / 2 - 3, f.h / 2 - 3);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    VerticalGradient(cr, 0, f.h, Mix(kLilac, kCream, 0.5), kViolet);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void PaintHand(const Frame& f) {
    cairo_t* cr = f.cr;
    const bool down = f.label == "down";
    // the tutorial's pointing hand; the pressing frame shifts the finger down
    cairo_save(cr);
    // The shift applies to palm and finger together, which keeps them joined.
    cairo_translate(cr, 0, down ? 4 : 0);
    RoundedRect(cr, 12, 20, 30, 32, 10);
    SetColour(cr, kCream);
    cairo_fill_preserve(cr);
    SetColour(cr, kNight);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    RoundedRect(cr, 12, 2, 10, 26, 5);
    SetColour(cr, kCream);
    cairo_fill_preserve(cr);
    SetColour(cr, kNight);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A side's name tag: beside the player icon, over the tally's columns (whose first numbers
// start 19 rows below it) and between the Guardian dialog's dots, so it is a low strip.
void PaintSideHead(const Frame& f) {
    // Any label other than "White" gets the dark strip with light, rimmed text.
    const bool white = f.label == "White";
    Plate(f.cr, 1, 1, f.w - 2, f.h - 2, f.h / 2 - 1,
          white ? Rgb{0.95, 0.93, 0.9} : Rgb{0.25, 0.22, 0.3},
          white ? Rgb{0.7, 0.68, 0.66} : Rgb{0.05, 0.05, 0.08}, 1.5);
    Text(f.cr, f.label, f.w / 2, f.h / 2, f.h * 0.68, white ? kNight : kCream, true, f.w - 10, true,
         !white);
}

void PaintDot(const Frame& f) {
    const bool white = f.label == "white";
    cairo_arc(f.cr, f.w / 2, f.h / 2, f.w / 2 - 3, 0, 2 * M_PI);
    RadialGlow(f.cr, f.w * 0.4, f.h * 0.4, f.w / 2, white ? kCream : Rgb{0.2, 0.18, 0.25}, 1, 1);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(f.w * 0.4, f.h * 0.4, 1, f.w / 2, f.h / 2, f.w / 2);
    // The dark stone still has a lighter spot at the upper left, so that it reads as round against
    // its near-black rim.
    const Rgb c = white ? Rgb{0.75, 0.72, 0.7} : Rgb{0.05, 0.04, 0.08};
    cairo_pattern_add_color_stop_rgb(p, 0, white ? 1 : 0.45, white ? 1 : 0.4, white ? 1 : 0.5);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
    cairo_set_source(f.cr, p);
    cairo_pattern_destroy(p);
    cairo_fill_preserve(f.cr);
    SetColour(f.cr, kGold);
    cairo_set_line_width(f.cr, 2);
    cairo_stroke(f.cr);
}

void PaintPlayerIcon(const Frame& f) {
    cairo_t* cr = f.cr;
    if (f.label == "computer") {
        // In proportion to the icon, which sits inside a button strip.
        RoundedRect(cr, f.w * 0.12, f.h * 0.12, f.w * 0.76, f.h * 0.7, f.h * 0.12);
        // Sizes here are shares of the frame, so the face keeps its proportions at any icon size.
        SetColour(cr, {0.7, 0.72, 0.8});
        cairo_fill(cr);
        for (int s = -1; s <= 1; s += 2) {
            cairo_arc(cr, f.w / 2 + s * f.w * 0.16, f.h * 0.4, f.w * 0.08, 0, 2 * M_PI);
            SetColour(cr, Hue(0, 0.8, 0.95));
            cairo_fill(cr);
        }
        cairo_rectangle(cr, f.w * 0.35, f.h * 0.6, f.w * 0.3, f.h * 0.08);
        SetColour(cr, kNight);
        cairo_fill(cr);
    } else {
        // The icon lies on the goal scroll's parchment: the head is outlined, not cream.
        cairo_arc(cr, f.w / 2, f.h + 4, f.h * 0.45, M_PI, 2 * M_PI);
        // The shoulders are the top of a circle whose centre lies 4 pixels below the frame. They
        // are drawn before the head, which overlaps them.
        SetColour(cr, kViolet);
        cairo_fill(cr);
        cairo_arc(cr, f.w / 2, f.h * 0.35, f.h * 0.22, 0, 2 * M_PI);
        SetColour(cr, {0.94, 0.74, 0.56});
        cairo_fill_preserve(cr);
        SetColour(cr, kNight);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// "Label" centred near the top, or "Label|x|y|width" centred on (x, y) within width: the
// duel's score board keeps its label clear of the two scores the game writes on its left
// half, the duel scroll below the board's corner pearl.
void PaintParchment(const Frame& f) {
    Parchment(f.cr, 0, 0, f.w, f.h);
    const auto parts = Split(f.label);
    // "Duel|120|30|90" writes the label centred on (120, 30) and shrinks it to fit 90 pixels. With
    // fewer than four parts the whole label is taken as text, separators included.
    if (parts.size() >= 4) {
        Text(f.cr, parts[0], Number(parts[1]), Number(parts[2]), std::min(20.0, f.h * 0.4), kInk,
             true, Number(parts[3]), true, false);
        return;
    }
    Text(f.cr, f.label, f.w / 2, std::min(24.0, f.h / 2), std::min(20.0, f.h * 0.4), kInk, true,
         f.w - 12, true, false);
}

void PaintWand(const Frame& f) {
    cairo_t* cr = f.cr;
    cairo_move_to(cr, 6, 8);
    cairo_line_to(cr, f.w - 4, f.h - 3);
    SetColour(cr, Hue(30, 0.6, 0.45));
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The star is centred on the upper end of the stick and covers its rounded tip.
    Star(cr, 7, 8, 7, 3, 5, 0);
    SetColour(cr, kGold);
    cairo_fill(cr);
}

void PaintCursor(const Frame& f) {
    // 10 frames: the pointer's gem twinkles as it clicks.
    cairo_t* cr = f.cr;
    const double t = f.frame / 10.0;
    // The pointer's tip is at (2, 2). The outline is the same in every frame, so the pointer does
    // not move while the gem changes.
    cairo_move_to(cr, 2, 2);
    cairo_line_to(cr, 24, 20);
    cairo_line_to(cr, 14, 22);
    cairo_line_to(cr, 20, 36);
    cairo_line_to(cr, 15, 38);
    cairo_line_to(cr, 9, 24);
    cairo_line_to(cr, 2, 30);
    cairo_close_path(cr);
    SetColour(cr, kGold);
    cairo_fill_preserve(cr);
    SetColour(cr, kNight);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The gem's outer radius swells from 4 to 7 at frame 5 and falls back to about 4.9 at frame 9,
    // turning a little with each frame.
    Star(cr, 26, 8, 4 + 3 * std::sin(t * M_PI), 1.5, 4, t);
    SetColour(cr, kCream);
    cairo_fill(cr);
}

void PaintSmallText(const Frame& f) {
    Text(f.cr, f.label, f.w / 2, f.h / 2, f.h * 0.85, kGold, true, f.w);
}

void PaintIceChunk(const Frame& f) {
    cairo_t* cr = f.cr;
    cairo_move_to(cr, 1, f.h * 0.3);
    cairo_line_to(cr, f.w * 0.6, 0.5);
    cairo_line_to(cr, f.w - 0.5, f.h * 0.6);
    cairo_line_to(cr, f.w * 0.3, f.h - 0.5);
    cairo_close_path(cr);
    SetColour(cr, {0.8, 0.93, 1});
    cairo_fill(cr);
}

void PaintRankSymbol(const Frame& f) {
    const int i = Number(f.label);
    cairo_t* cr = f.cr;
    const Rgb c = Hue(40 + i * 50, 0.7, 0.95);
    // Shape and hue change together: three shapes in turn, with the hue moving 50 degrees per
    // rank, so ranks that share a shape differ in colour.
    switch (i % 3) {
        case 0:
            Star(cr, f.w / 2, f.h / 2, f.w / 2 - 1, f.w / 5, 5, 0);
            break;
        case 1:
            Diamond(cr, f.w / 2, f.h / 2, f.w / 2 - 1, f.h / 2 - 1);
            break;
        default:
            cairo_arc(cr, f.w / 2, f.h / 2, f.w / 2 - 1, 0, 2 * M_PI);
            break;
    }
    SetColour(cr, c);
    cairo_fill_preserve(cr);
    SetColour(cr, kNight);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PaintPFrame(const Frame& f) {
    cairo_t* cr = f.cr;
    const int i = Number(f.label);
    // The number selects one of three groups: arrows here, round pieces for 0 and 5, and rails for
    // the remaining numbers.
    if (i == 7 || i == 8 || i == 11 || i == 9 || i == 10 || i == 12) {
        // the list's up (7, 8, 11) and down (9, 10, 12) arrows: normal, pressed, disabled
        const bool up = i == 7 || i == 8 || i == 11;
        const Rgb c = (i == 11 || i == 12)  ? Rgb{0.45, 0.42, 0.5}
                      : (i == 8 || i == 10) ? kCream
                                            : kGold;
        // One triangle serves both directions: the tip and the base swap rows for the down arrow.
        cairo_move_to(cr, f.w / 2, up ? 1 : f.h - 1);
        cairo_line_to(cr, f.w - 1, up ? f.h - 1 : 1);
        cairo_line_to(cr, 1, up ? f.h - 1 : 1);
        cairo_close_path(cr);
        SetColour(cr, c);
        cairo_fill(cr);
        return;
    }
    if (i == 0 || i == 5) {
        cairo_arc(cr, f.w / 2, f.h / 2, f.w / 2 - 2, 0, 2 * M_PI);
        SetColour(cr, kGold);
        cairo_fill(cr);
        cairo_arc(cr, f.w / 2, f.h / 2, f.w / 4, 0, 2 * M_PI);
        SetColour(cr, kViolet);
        cairo_fill(cr);
        return;
    }
    // rails of the list box
    cairo_rectangle(cr, 0, 0, f.w, f.h);
    VerticalGradient(cr, 0, f.h, kViolet, kNight);
    cairo_fill(cr);
    // The frame's own shape decides how the gold line runs: tall pieces get a vertical one, wide
    // or square pieces a horizontal one.
    const bool vertical = f.h > f.w;
    if (vertical)
        cairo_rectangle(cr, f.w / 2 - 1.5, 0, 3, f.h);
    else
        cairo_rectangle(cr, 0, f.h / 2 - 1.5, f.w, 3);
    SetColour(cr, kGold);
    cairo_fill(cr);
}

void PaintBorder4(const Frame& f) {
    // Outline pieces along the diamond's edges: b4_1 lies on the edges facing the j
    // neighbours (top left to bottom right on the screen), b4_2 on those facing the i
    // neighbours (bottom left to top right).
    cairo_t* cr = f.cr;
    // Label "1" falls from left to right and other labels rise. The ends lie 2 pixels inside the
    // corners, leaving room for the round caps.
    if (f.label == "1") {
        cairo_move_to(cr, 2, 2);
        cairo_line_to(cr, f.w - 2, f.h - 2);
    } else {
        cairo_move_to(cr, 2, f.h - 2);
        cairo_line_to(cr, f.w - 2, 2);
    }
    SetColour(cr, kGold, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void PaintChainArrow(const Frame& f) {
    // arrow1 toward smaller j (up-right), 2 larger i (down-right), 3 larger j (down-left),
    // 4 smaller i (up-left).
    SetColour(f.cr, {1, 0, 1});
    cairo_paint(f.cr);
    const int i = Number(f.label);
    // Label 1 gives -45 degrees, up-right; each further number adds a quarter turn clockwise.
    const double angle = -M_PI / 4 + (i - 1) * M_PI / 2;
    Arrow(f.cr, f.w / 2, f.h / 2, f.w / 2 - 1, angle);
    SetColour(f.cr, kCream);
    cairo_fill(f.cr);
}

void PaintCritter(const Frame& f) {
    cairo_t* cr = f.cr;
    const auto parts = Split(f.label);
    // The label is "direction|step", and a missing or unreadable part counts as 1. Directions are
    // 1 up, 2 right, 3 down and 4 left, as the eye offsets below show.
    const int dir = Number(parts[0], 1), step = parts.size() > 1 ? Number(parts[1], 1) : 1;
    // Odd steps lift the body and the eyes by 3 pixels, even steps leave them on the ground.
    const double hop = (step % 2) * 3;
    cairo_save(cr);
    cairo_translate(cr, 25.5, 28 - hop);
    cairo_rotate(cr, (dir - 1) * M_PI / 2);
    cairo_scale(cr, 1, 0.8);
    cairo_arc(cr, 0, 0, 15, 0, 2 * M_PI);
    // Undoing the flattened scale first keeps the outline equally wide all round; the path itself
    // stays.
    cairo_restore(cr);
    SetColour(cr, Hue(100, 0.7, 0.65));
    cairo_fill_preserve(cr);
    SetColour(cr, kNight);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const double ex = (dir == 2 ? 8 : dir == 4 ? -8 : 0), ey = (dir == 1 ? -8 : dir == 3 ? 8 : 0);
    for (int s = -1; s <= 1; s += 2) {
        // The eyes sit 8 pixels towards the direction of travel and 6 to either side of it: beside
        // each other when facing up or down, one above the other when facing left or right.
        const double px = 25.5 + ex + (ey != 0 ? s * 6 : 0),
                     py = 28 - hop + ey + (ex != 0 ? s * 6 : 0);
        cairo_arc(cr, px, py, 3.5, 0, 2 * M_PI);
        SetColour(cr, kCream);
        cairo_fill(cr);
        cairo_arc(cr, px, py, 1.5, 0, 2 * M_PI);
        SetColour(cr, kNight);
        cairo_fill(cr);
    }
}

void PaintPower(const Frame& f) {
    cairo_t* cr = f.cr;
    // "boost" is green and "freeze" blue; other labels are yellow.
    const Rgb c = f.label == "boost"    ? Hue(120, 0.8, 0.9)
                  : f.label == "freeze" ? Hue(200, 0.7, 1.0)
                                        : Hue(50, 0.8, 1.0);
    cairo_arc(cr, 7, 7, 6.5, 0, 2 * M_PI);
    SetColour(cr, c);
    cairo_fill(cr);
    // The first letter of the label, in upper case, marks the power, so "purge" shows P.
    const std::string letter(1, static_cast<char>(std::toupper(f.label[0])));
    Text(cr, letter, 7, 7, 10, kNight, true, 0, true, false);
}

void PaintDiamondGem(const Frame& f) {
    cairo_t* cr = f.cr;
    const int i = Number(f.label);
    // Three sizes: label 2 has a half height of 9.5, label 1 of 8, and other labels of 6. The
    // width follows at 0.8 of it.
    const double r = i == 2 ? 9.5 : i == 1 ? 8 : 6;
    Diamond(cr, f.w / 2, f.h / 2, r * 0.8, r);
    VerticalGradient(cr, 0, f.h, {0.8, 1, 1}, {0.2, 0.6, 0.9});
    cairo_fill_preserve(cr);
    SetColour(cr, kCream);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PaintDigit(const Frame& f) {
    const auto parts = Split(f.label);
    // "5|mana" gives a pale blue digit with a dark rim; a digit without that mark is plain ink.
    const bool mana = parts.size() > 1 && parts[1] == "mana";
    Text(f.cr, parts[0], f.w / 2, f.h / 2, f.h * 0.9, mana ? Rgb{0.7, 0.85, 1} : kInk, true, f.w,
         true, mana);
}

void PaintPotionTop(const Frame& f) {
    cairo_save(f.cr);
    cairo_translate(f.cr, f.w / 2, f.h / 2);
    // An oval as in PaintMirror, filling the frame from edge to edge since it has no outline.
    cairo_scale(f.cr, f.w / 2, f.h / 2);
    cairo_arc(f.cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(f.cr);
    SetColour(f.cr, {0.95, 0.6, 1.0}, 0.9);
    cairo_fill(f.cr);
}

void PaintPotionOverlay(const Frame& f) {
    cairo_t* cr = f.cr;
    // The glass is mostly transparent, so whatever lies under it stays visible; only its rim is
    // solid.
    RoundedRect(cr, 4, 2, f.w - 8, f.h - 4, 10);
    VerticalGradient(cr, 0, f.h, kCream, kLilac, 0.35);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void PaintUnderline(const Frame& f) {
    cairo_t* cr = f.cr;
    const bool lit = f.label == "lit";
    cairo_move_to(cr, 3, f.h - 6);
    cairo_curve_to(cr, f.w * 0.3, f.h - 12, f.w * 0.7, f.h - 2, f.w - 3, f.h - 8);
    // The lit line is gold, opaque and 4 wide, the resting one faint ink and 2.5 wide. Both use
    // the same curve, so one covers the other.
    SetColour(cr, lit ? kGold : kInk, lit ? 1.0 : 0.7);
    cairo_set_line_width(cr, lit ? 4 : 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void PaintDoneStamp(const Frame& f) {
    cairo_t* cr = f.cr;
    RoundedRect(cr, 2, 2, f.w - 4, f.h - 4, 6);
    // Slightly transparent, so a trace of the ground shows through the stamp.
    SetColour(cr, Hue(130, 0.6, 0.55), 0.9);
    cairo_fill_preserve(cr);
    SetColour(cr, kCream);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Text(cr, f.label, f.w / 2, f.h / 2, f.h * 0.6, kCream, true, f.w - 6);
}

void PaintTick(const Frame& f) {
    cairo_t* cr = f.cr;
    cairo_move_to(cr, 3, f.h * 0.55);
    cairo_line_to(cr, f.w * 0.4, f.h - 3);
    cairo_line_to(cr, f.w - 2, 3);
    SetColour(cr, Hue(120, 0.8, 0.7));
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void PaintBookLabel(const Frame& f) {
    Text(f.cr, f.label, f.w / 2, f.h / 2, f.h * 0.8, kInk, true, f.w - 2, true, false);
}

void PaintBubbleButton(const Frame& f) {
    const auto parts = Split(f.label);
    // "Text|lit" swaps the colours to dark text on gold and drops the rim round the letters.
    const bool lit = parts.size() > 1 && parts[1] == "lit";
    Plate(f.cr, 1, 1, f.w - 2, f.h - 2, f.h / 2 - 1, lit ? kGold : kViolet,
          lit ? kDeepGold : kNight);
    Text(f.cr, parts[0], f.w / 2, f.h / 2, f.h * 0.55, lit ? kNight : kGold, true, f.w - 10, true,
         !lit);
}

void PaintMedal(const Frame& f) {
    const bool gold = f.label == "gold";
    cairo_arc(f.cr, f.w / 2, f.h / 2, f.w / 2 - 1, 0, 2 * M_PI);
    SetColour(f.cr, gold ? kGold : Rgb{0.8, 0.82, 0.86});
    cairo_fill_preserve(f.cr);
    SetColour(f.cr, kNight);
    cairo_set_line_width(f.cr, 1);
    cairo_stroke(f.cr);
}

void PaintMapDot(const Frame& f) {
    // Label "lit" is the red dot, "small" the ink-coloured one, and other labels the resting gold.
    // The disc fills the frame without an outline.
    const Rgb c = f.label == "lit" ? Hue(0, 0.85, 0.95) : f.label == "small" ? kInk : kDeepGold;
    cairo_arc(f.cr, f.w / 2, f.h / 2, f.w / 2, 0, 2 * M_PI);
    SetColour(f.cr, c);
    cairo_fill(f.cr);
}

void PaintFlag(const Frame& f) {
    cairo_t* cr = f.cr;
    // Each frame moves the wave on by 36 degrees, so ten frames make one full cycle.
    const double phase = Number(f.label) * 2 * M_PI / 10;
    cairo_rectangle(cr, 1, 0, 2, f.h);
    SetColour(cr, kInk);
    cairo_fill(cr);
    cairo_move_to(cr, 3, 1);
    // The upper edge is traced to the right and the lower one back to the left, with the same sine
    // on both, so the cloth keeps its height of 10 pixels while it waves.
    for (int x = 3; x <= f.w - 1; ++x) cairo_line_to(cr, x, 1 + 1.5 * std::sin(phase + x * 0.4));
    for (int x = static_cast<int>(f.w) - 1; x >= 3; --x)
        cairo_line_to(cr, x, 11 + 1.5 * std::sin(phase + x * 0.4));
    cairo_close_path(cr);
    SetColour(cr, Hue(0, 0.85, 0.9));
    cairo_fill(cr);
}

void PaintGradient(const Frame& f) {
    // Numbering starts at 1, which is also used when the label is no number. Each step turns the
    // hue by 51 degrees, and the lower colour lies 30 degrees further on.
    const int i = Number(f.label, 1);
    VerticalGradient(f.cr, 0, f.h, Hue(i * 51, 0.55, 0.55), Hue(i * 51 + 30, 0.7, 0.2));
    cairo_paint(f.cr);
}

void PaintNote(const Frame& f) {
    cairo_t* cr = f.cr;
    cairo_arc(cr, f.w * 0.35, f.h * 0.75, f.w * 0.16, 0, 2 * M_PI);
    SetColour(cr, kGold);
    cairo_fill(cr);
    cairo_rectangle(cr, f.w * 0.35 + f.w * 0.12, 4, 3, f.h * 0.72);
    cairo_fill(cr);
    // The tail starts at the top of the stem, which lies at 0.35 + 0.12 = 0.47 of the width.
    cairo_move_to(cr, f.w * 0.47 + 3, 4);
    cairo_curve_to(cr, f.w * 0.8, 10, f.w * 0.7, 20, f.w * 0.85, 24);
    cairo_set_line_width(cr, 3);
    SetColour(cr, kGold);
    cairo_stroke(cr);
}

void PaintStepArrow(const Frame& f) {
    Arrow(f.cr, f.w / 2, f.h / 2, f.w / 2 - 2, 0);
    SetColour(f.cr, kGold);
    cairo_fill_preserve(f.cr);
    SetColour(f.cr, kNight);
    cairo_set_line_width(f.cr, 1.5);
    cairo_stroke(f.cr);
}

void PaintPanel(const Frame& f) {
    // This painter has no key in the Painters table; PaintPicture falls back on it when an entry's
    // style is not found there.
    Plate(f.cr, 1, 1, f.w - 2, f.h - 2, std::min(f.w, f.h) / 4);
    Text(f.cr, f.label, f.w / 2, f.h / 2, std::min(f.h * 0.4, 18.0), kGold, true, f.w - 6);
}

// Draws another style's picture (drawn at ow x oh) into the box (x, y, w, h).
void Inset(const Frame& f, const Painter& paint, double x, double y, double w, double h, double ow,
           double oh, const std::string& label) {
    cairo_save(f.cr);
    cairo_translate(f.cr, x, y);
    // Many painters use fixed pixel places, so the picture is painted at its own size ow x oh and
    // scaled into the box. A 51 x 52 tile in a box of 25.5 x 26 comes out at half size, line
    // widths included. Unequal ratios stretch it.
    cairo_scale(f.cr, w / ow, h / oh);
    cairo_rectangle(f.cr, 0, 0, ow, oh);
    // The clip stands in for the one PaintPicture sets, as painters that call cairo_paint would
    // otherwise flood the whole page.
    cairo_clip(f.cr);
    paint(Frame{f.cr, ow, oh, 0, 1, label});
    cairo_restore(f.cr);
}

// A small board: rows x cols diamonds from (x0, y0), cell size c; `mana` picks blue tiles,
// chain cells get a gold outline.
void MiniBoard(const Frame& f, double x0, double y0, double c, int n, bool mana, bool chain) {
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // (x0, y0) is the box of the top cell. i steps down to the right and j down to the
            // left, half a cell each way, so a board of 5 covers 5 cells in width and in height.
            const double x = x0 + (i - j) * c / 2, y = y0 + (i + j) * c / 2;
            // On a mana board two of every three diagonal rows are blue and the rest stay plain,
            // so both kinds of tile can be seen.
            const bool blue = mana && (i + j) % 3 != 0;
            Inset(f, PaintTile, x, y, c, c, 51, 52, blue ? "mana" : "empty");
            // A fixed formula scatters five kinds without random numbers: cell (1, 2) gives 13 mod
            // 5 = 3, the letter J.
            const int kind = (i * 7 + j * 3) % 5;
            // The chain is the first four cells of row j = 1. They all get kind 2, as the outlined
            // cells must show the same component.
            const bool inChain = chain && j == 1 && i < 4;
            Inset(f, PaintComponent, x + c * 0.2, y + c * 0.2, c * 0.6, c * 0.6, 44, 44,
                  std::to_string(inChain ? 2 : kind) + "|" + "EFSJB"[inChain ? 2 : kind]);
            if (inChain) {
                Diamond(f.cr, x + c / 2, y + c / 2, c / 2, c / 2);
                SetColour(f.cr, kGold);
                cairo_set_line_width(f.cr, 2);
                cairo_stroke(f.cr);
            }
        }
    }
}

// The pictures of the help pages: each shows what its page explains, with the set's own art.
void PaintHelp(const Frame& f) {
    cairo_t* cr = f.cr;
    const std::string& n = f.label;
    // Each help page starts from the parchment; a name not handled below is covered by a landscape
    // at the end.
    Parchment(cr, 0, 0, f.w, f.h);
    const double w = f.w, h = f.h;
    if (n == "2_board" || n == "5_board" || n == "7_board") {
        // The board is 5 cells wide and the shorter side holds 5.2, which leaves a tenth of a cell
        // free at either end. The origin is the top cell's box, half a cell left of the middle and
        // 2.5 cells above it.
        const double c = std::min(w, h) / 5.2;
        MiniBoard(f, w / 2 - c / 2, h / 2 - c * 2.5, c, 5, n == "5_board", n != "5_board");
    } else if (n == "1_scroll" || n == "4_scroll") {
        for (int k = 0; k < 3; ++k) {
            // Three rows share the height within margins of 12. On the "4_scroll" page the first
            // row shows the stamp instead of its number; the others count 12, 8 and 4.
            const double y = 12 + k * (h - 24) / 3;
            const double s = std::min(36.0, (h - 24) / 3 - 4);
            Inset(f, PaintComponent, 14, y, s, s, 44, 44, std::to_string(k * 5) + "|" + "EMR"[k]);
            if (n == "4_scroll" && k == 0)
                Inset(f, PaintDoneStamp, 22 + s, y + s * 0.1, 60, 24, 60, 24, "Done!");
            else
                Text(cr, std::to_string(12 - k * 4), 40 + s, y + s / 2, s * 0.6, kInk, true, 0,
                     true, false);
        }
    } else if (n == "2_mouse") {
        Inset(f, PaintHand, w * 0.3, h * 0.25, w * 0.4, h * 0.45, 50, 58, "down");
        Text(cr, "drag", w / 2, h * 0.85, h * 0.1, kInk, true, w - 10, true, false);
    } else if (n == "3_meter" || n == "4_meter") {
        // The potion is stretched to the page's height, which does it no harm because its colour
        // does not vary from row to row.
        Inset(f, PaintPotion, w / 2 - 12, h * 0.3, 24, h * 0.62, 33, 200, "main");
        Inset(f, PaintOrb, w / 2 - 18, h * 0.05, 36, 36, 44, 44, "violet");
    } else if (n == "5_ball") {
        Inset(f, PaintStaff, 4, 4, h - 8, h - 8, 111, 113, "1");
        Text(cr, "+1", w * 0.75, h / 2, h * 0.3, kInk, true, 0, true, false);
    } else if (n == "6_book") {
        // The open book comes with the piece of game screen that PaintBookOpen paints round it.
        Inset(f, PaintBookOpen, 4, 4, w - 8, h - 8, 240, 149, "Swap|Shuffle");
    } else if (n == "swapspell") {
        const double s = h - 20;
        Inset(f, PaintComponent, 10, 10, s, s, 44, 44, "3|J");
        Inset(f, PaintComponent, w - 10 - s, 10, s, s, 44, 44, "12|S");
        // Two arrows in opposite directions, collected in one path and filled together.
        Arrow(cr, w / 2, h / 2 - 8, std::min(24.0, w / 6), 0);
        Arrow(cr, w / 2, h / 2 + 8, std::min(24.0, w / 6), M_PI);
        SetColour(cr, kDeepGold);
        cairo_fill(cr);
    } else if (n == "7_vuvazev") {
        // The box keeps almost the ratio of the 75 x 82 picture, so the head is not distorted. The
        // bubble takes the rest of the width, and the words are centred over it.
        Inset(f, PaintImpHead, 4, 2, h * 0.9, h * 0.98, 75, 82, "");
        Inset(f, PaintBubble, h, 4, w - h - 6, h - 8, 262, 156, "");
        Text(cr, "Try here!", h + (w - h) / 2, h * 0.38, h * 0.16, kInk, true, w - h - 20, true,
             false);
    } else if (n == "8_features_up" || n == "8_features_down") {
        // the rewards, each above where the page writes its name
        const bool up = n == "8_features_up";
        const int count = up ? 3 : 2;
        for (int k = 0; k < count; ++k) {
            const double cx = up ? (w * (0.15 + 0.4 * k)) : (w * (0.25 + 0.5 * k));
            const double s = h - 8;
            if (up)
                Inset(f, PaintPower, cx - s / 2, 4, s, s, 14, 14,
                      k == 0   ? "purge"
                      : k == 1 ? "freeze"
                               : "boost");
            else if (k == 0)
                Inset(f, PaintChest, cx - s * 0.38, 4, s * 0.76, s, 29, 38, "0");
            else
                Inset(f, PaintMagicOrb, cx - s / 2, 4, s, s, 51, 52, "0");
        }
    } else if (n.rfind("9_", 0) == 0) {
        const double s = std::min(w, h) - 8;
        const double x = (w - s) / 2;
        // The last character of the name picks the picture: 1 and 2 the shields, 3 the critter, 4
        // the ice, 5 the star. Anything else shows the nearly full-grown ice tower.
        switch (n.back()) {
            case '1':
                Inset(f, PaintShield, x, 4, s, s, 51, 52, "wood|1");
                break;
            case '2':
                Inset(f, PaintShield, x, 4, s, s, 51, 52, "metal|1");
                break;
            case '3':
                Inset(f, PaintCritter, x, 4, s, s, 51, 52, "1|1");
                break;
            case '4':
                // The bare tile goes under the ice, which is how the two lie on the board.
                Inset(f, PaintTile, x, 4, s, s, 51, 52, "empty");
                Inset(f, PaintFrost, x, 4, s, s, 51, 52, "ft");
                break;
            case '5':
                Inset(f, PaintFrameStar, x, 4, s, s, 45, 46, "0");
                break;
            default:
                Inset(f, PaintIceTower, x, 4, s, s, 51, 52, "9");
                break;
        }
    } else {
        // The landscape takes the page's name as its title and covers the parchment except at the
        // rounded corners.
        PaintScene(f);
    }
}

const std::map<std::string, Painter>& Painters() {
    // The keys are the style names of the manifest, and a new painter can be reached only once it
    // is listed here. Two names may share a painter, as "orb" and "duelorb" do. The table is built
    // on first use and then kept.
    static const std::map<std::string, Painter> kPainters = {
        {"caption", PaintCaption},
        {"logo", PaintLogo},
        {"scrollcaption", PaintScrollCaption},
        {"cursor", PaintCursor},
        {"stamp", PaintStamp},
        {"badge", PaintBadge},
        {"bookpage", PaintBookPage},
        {"bookclosed", PaintBookClosed},
        {"bookopen", PaintBookOpen},
        {"glowpanel", PaintGlowPanel},
        {"menuitem", PaintMenuItem},
        {"screen", PaintScreen},
        {"staff", PaintStaff},
        {"collect", PaintCollect},
        {"potion", PaintPotion},
        {"orb", PaintOrb},
        {"duelorb", PaintOrb},
        {"sandglass", PaintSandGlass},
        {"particles", PaintParticle},
        {"buttonpiece", PaintButtonPiece},
        {"checkbox", PaintCheckBox},
        {"knob", PaintKnob},
        {"slider", PaintSlider},
        {"dircursor", PaintDirCursor},
        {"mute", PaintMute},
        {"wide", PaintWide},
        {"buttoncaption", PaintButtonCaption},
        {"plate", PaintPlate},
        {"component", PaintComponent},
        {"flash", PaintFlash},
        {"pframe", PaintPFrame},
        {"puff", PaintPuff},
        {"sparkle", PaintSparkle},
        {"chest", PaintChest},
        {"tile", PaintTile},
        {"tileglow", PaintTileGlow},
        {"frameback", PaintFrameBack},
        {"framecorner", PaintFrameCorner},
        {"frameside", PaintFrameSide},
        {"powerstar", PaintFrameStar},
        {"trophy", PaintTrophy},
        {"mapbutton", PaintMapButton},
        {"maplabel", PaintMapLabel},
        {"diffmark", PaintDiffMark},
        {"diffpanel", PaintDiffPanel},
        {"banner", PaintBanner},
        {"playbutton", PaintPlayButton},
        {"mapicon", PaintMapIcon},
        {"scene", PaintScene},
        {"imphead", PaintImpHead},
        {"imp", PaintImp},
        {"portrait", PaintPortrait},
        {"border", PaintBorder},
        {"notes", PaintNotes},
        {"ghost", PaintGhost},
        {"mazeimp", PaintMazeImp},
        {"icetower", PaintIceTower},
        {"frost", PaintFrost},
        {"magicorb", PaintMagicOrb},
        {"shield", PaintShield},
        {"qmark", PaintQMark},
        {"bubble", PaintBubble},
        {"trumpet", PaintTrumpet},
        {"mirror", PaintMirror},
        {"hand", PaintHand},
        {"sidehead", PaintSideHead},
        {"dot", PaintDot},
        {"playericon", PaintPlayerIcon},
        {"parchment", PaintParchment},
        {"wand", PaintWand},
        {"plus5", PaintSmallText},
        {"icechunk", PaintIceChunk},
        {"ranksymbol", PaintRankSymbol},
        {"template", PaintTemplate},
        {"halo", PaintHalo},
        {"border4", PaintBorder4},
        {"chainarrow", PaintChainArrow},
        {"highlight", PaintHighlight},
        {"critter", PaintCritter},
        {"power", PaintPower},
        {"diamond", PaintDiamondGem},
        {"digit", PaintDigit},
        {"potiontop", PaintPotionTop},
        {"potionovl", PaintPotionOverlay},
        {"underline", PaintUnderline},
        {"donestamp", PaintDoneStamp},
        {"tick", PaintTick},
        {"booklabel", PaintBookLabel},
        {"bubblebutton", PaintBubbleButton},
        {"medal", PaintMedal},
        {"mapdot", PaintMapDot},
        {"flag", PaintFlag},
        {"gradient", PaintGradient},
        {"note", PaintNote},
        {"steparrow", PaintStepArrow},
        {"help", PaintHelp},
    };
    return kPainters;
}

}  // namespace

void DrawCaption(cairo_t* cr, const std::string& text, double x, double y, double size) {
    // Light grey, regular weight, without rim or width limit. x is the left edge of the text and y
    // its vertical middle.
    Text(cr, text, x, y, size, {0.9, 0.9, 0.9}, false, 0, false, false);
}

bool IsKnownStyle(const std::string& style) {
    // Tells a caller whether a style has a painter of its own; PaintPicture accepts unknown styles
    // too and paints them as a plain panel.
    return Painters().count(style) != 0;
}

Picture PaintPicture(const ManifestEntry& entry) {
    // cairo shares font and glyph caches between contexts; the pictures are painted one at
    // a time (the encoding, where the time goes, still runs on every core).
    static std::mutex cairoLock;
    std::lock_guard<std::mutex> lock(cairoLock);
    Picture picture(entry.width, entry.height);
    // A new image surface starts fully transparent, so whatever a painter leaves untouched ends up
    // with zero alpha.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.width, entry.height);
    cairo_t* cr = cairo_create(surface);
    const auto& painters = Painters();
    const auto found = painters.find(entry.style);
    // The conditional yields a temporary in both cases, and binding it to a const reference keeps
    // it alive until the function returns.
    const Painter& paint = found != painters.end() ? found->second : Painter(PaintPanel);
    // The same rounding up as in ParseManifest. Entries it accepted divide evenly, so the
    // whole-number divisions below lose nothing.
    const int rows = (entry.frames + entry.columns - 1) / entry.columns;
    const double fw = entry.width / entry.columns, fh = entry.height / rows;
    for (int i = 0; i < entry.frames; ++i) {
        // Each frame gets its own origin and clip, and the restore drops whatever the painter
        // changed: colour, line width, caps, transforms. The current path is not part of that
        // state, so a painter must use up its path, or it would join the next frame's clip.
        cairo_save(cr);
        // Frames run left to right and then down: with 4 columns, frame 5 goes to column 1 of row
        // 1.
        cairo_translate(cr, (i % entry.columns) * fw, (i / entry.columns) * fh);
        cairo_rectangle(cr, 0, 0, fw, fh);
        cairo_clip(cr);
        paint(Frame{cr, fw, fh, i, entry.frames, entry.label});
        cairo_restore(cr);
    }
    // Drawing still pending must reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < entry.height; ++y) {
        // Rows are found through the stride, as cairo may pad them. Each pixel is a 32-bit value
        // in the machine's byte order with alpha on top, so shifts read it the same way on any
        // machine.
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < entry.width; ++x) {
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            uint8_t* q = picture.At(x, y);
            q[3] = static_cast<uint8_t>(a);
            // A fully transparent pixel has no colour to recover, and the division below would be
            // by zero.
            if (a == 0) {
                q[0] = q[1] = q[2] = 0;
                continue;
            }
            // cairo keeps premultiplied colour; the files want it straight
            for (int c = 0; c < 3; ++c) {
                // c = 0, 1, 2 shifts by 16, 8 and 0, which takes red, green and blue in the order
                // the picture stores them.
                const unsigned v = (p >> (16 - 8 * c)) & 0xff;
                // Divides by alpha with rounding: a stored 64 at alpha 128 gives (16320 + 64) /
                // 128 = 128. The limit of 255 keeps the result within a byte.
                q[c] = static_cast<uint8_t>(std::min(255u, (v * 255 + a / 2) / a));
            }
        }
    }
    // The surface is released only now, because the pixel pointer read above belongs to it.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return picture;
}
