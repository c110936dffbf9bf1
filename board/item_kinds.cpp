/*
 * Loads the pictures of the item kinds and prepares two images of each: one clipped to the tile
 * shape and one with a coloured glow blended behind it. AddItemKind fills the next slot with the
 * picture, a centred offset and a tint, and optional text files adjust the last two.
 * BuildItemGlowImages comes after that and works on the slots filled so far; it skips those
 * already built, so it can run again once more kinds are added. A text file that can't be opened
 * leaves the defaults in place.
 */
#include "board/item_kinds.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/art/image.h"
#include "platform/graphics/surface.h"
#include "platform/host/path_resolver.h"

namespace {

constexpr int kTileW = 51;
constexpr int kTileH = 52;
// Centred on the tile, the glow leaves (51 - 35) / 2 = 8 pixels at the side and (52 - 36) / 2 = 8
// above. That is the 8 used when the glow images are built, so these sizes and that number must
// change together.
constexpr int kGlowW = 35;
constexpr int kGlowH = 36;

// Reads one line of at most 100 characters; the rest of a longer line is skipped.
bool ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    int ch;
    // Tells an empty line from the end of the file: a lone newline returns true with an empty
    // string.
    bool any = false;
    while ((ch = std::fgetc(file)) != EOF) {
        any = true;
        if (ch == '\n') break;
        if (line.size() < 100) line.push_back(char(ch));
    }
    return any;
}

// The leading integer of a line (spaces, a sign, digits), or none.
std::optional<long> LineValue(const std::string& line) {
    size_t k = 0;
    while (k < line.size() && std::isspace(static_cast<unsigned char>(line[k]))) ++k;
    bool negative = false;
    if (k < line.size() && (line[k] == '-' || line[k] == '+')) negative = line[k++] == '-';
    // No digit means no value, which callers treat as "keep what you have"; a written 0 is a real
    // value.
    if (k >= line.size() || !std::isdigit(static_cast<unsigned char>(line[k]))) return {};
    long value = 0;
    for (; k < line.size() && std::isdigit(static_cast<unsigned char>(line[k])); ++k) {
        value = std::min(value * 10 + (line[k] - '0'), long(INT_MAX));
    }
    return negative ? -value : value;
}

std::FILE* OpenText(std::string_view path) {
    return std::fopen(ResolveGamePath(path).c_str(), "r");
}

struct Rgba {
    uint8_t r, g, b, a;
};

Rgba PixelAt(const Surface* s, int x, int y) {
    Rgba p{};
    GetRgba(s->format, GetSurfacePixel(s, x, y), &p.r, &p.g, &p.b, &p.a);
    return p;
}

// The image's surface as 32-bit ARGB (converted in place when it is not), or null.
Surface* ToArgb(Image& image) {
    Surface* s = image.GetSurface();
    if (!s || !s->format) return nullptr;
    // A surface that already has an alpha channel keeps it. Others are converted and made fully
    // opaque below.
    if (s->format->bytesPerPixel == 4 && s->format->aMask != 0) return s;
    PixelFormat* argb = CreatePixelFormat(32, 0xff0000, 0xff00, 0xff, 0xff000000);
    if (!argb) return nullptr;
    Surface* converted = ConvertSurface(s, argb, kSurfaceAlpha);
    FreePixelFormat(argb);
    if (!converted) return nullptr;
    for (int y = 0; y < converted->h; ++y)
        for (int x = 0; x < converted->w; ++x)
            PutSurfacePixel(converted, GetSurfacePixel(converted, x, y) | 0xff000000, x, y);
    // The old surface is released before its pointer is overwritten. The image now holds the
    // converted one, so callers must use the returned pointer, not one fetched earlier.
    image.FreeSurface();
    image.surface = converted;
    return converted;
}

}  // namespace

// The first line is added to x and the second to y: an offset of 5 with "-3" in the file becomes
// 2. A line without a number uses up its turn and changes nothing.
void ReadItemOffsetFile(std::string_view path, int8_t& offX, int8_t& offY) {
    std::FILE* file = OpenText(path);
    if (!file) return;
    std::string line;
    int8_t* targets[2] = {&offX, &offY};
    for (int8_t* target : targets) {
        if (!ReadLine(file, line)) break;
        if (const auto value = LineValue(line)) {
            *target = int8_t(std::clamp<long>(*target + *value, -kTileW, kTileW));
        }
    }
    std::fclose(file);
}

// Unlike the offsets, these values replace the old ones, one line per channel, limited to 0 to
// 255. A short file leaves the remaining channels as they were.
void ReadItemColourFile(std::string_view path, uint8_t rgb[3]) {
    std::FILE* file = OpenText(path);
    if (!file) return;
    std::string line;
    for (int k = 0; k < 3; ++k) {
        if (!ReadLine(file, line)) break;
        if (const auto value = LineValue(line)) rgb[k] = uint8_t(std::clamp<long>(*value, 0, 255));
    }
    std::fclose(file);
}

int ItemKinds::AddItemKind(std::string_view imageBase, const char* alphaBase) {
    if (kindCount >= kMaxItemKinds) return -1;
    const std::string base(imageBase);
    // The alpha picture and the offset file follow alphaBase when given, so kinds can share them;
    // the picture and colour file always follow imageBase.
    const std::string sideBase = alphaBase ? std::string(alphaBase) : base;
    ItemKind& kind = itemKinds[kindCount];
    const std::string alphaPath = sideBase + "_a.bmp";
    kind.image.reset(Image::LoadWithAlpha(base + ".bmp", alphaPath.c_str()));
    const Surface* picture = kind.image->GetSurface();
    const int w = picture ? picture->w : 0;
    const int h = picture ? picture->h : 0;
    // A picture 41 wide gets (51 - 41) / 2 = 5; a wider one than the tile gets a negative offset.
    // The clamp keeps the result within int8_t. This must precede reading the offset file, which
    // adds to it.
    kind.offX = int8_t(std::clamp((kTileW - w) / 2, -kTileW, kTileW));
    kind.offY = int8_t(std::clamp((kTileH - h) / 2, -kTileW, kTileW));
    kind.rgb[0] = kind.rgb[1] = kind.rgb[2] = 255;
    ReadItemOffsetFile(sideBase + ".off", kind.offX, kind.offY);
    ReadItemColourFile(base + ".col", kind.rgb);
    return kindCount++;
}

void ItemKinds::BuildItemGlowImages() {
    std::unique_ptr<Image> tileTemplate(Image::Load("data\\tiles\\tile_template.png"));
    std::unique_ptr<Image> glow(Image::Load("data\\tiles\\glow.png"));
    BuildItemGlowImages(tileTemplate->GetSurface(), glow->GetSurface());
}

void ItemKinds::BuildItemGlowImages(const Surface* tileTemplate, const Surface* glow) {
    for (int k = 0; k < kindCount; ++k) {
        ItemKind& kind = itemKinds[k];
        // Once built, image holds the glow version, so a second pass over the same kind would take
        // that as its source.
        if (!kind.image || kind.plainImage) continue;
        // The plain picture is the loaded one, clipped below.
        kind.plainImage = std::move(kind.image);
        kind.clippedImage = kind.plainImage.get();
        kind.plainOffX = kind.offX;
        kind.plainOffY = kind.offY;
        kind.image = std::make_unique<Image>();
        Surface* picture = ToArgb(*kind.plainImage);
        if (!picture) continue;  // nothing to draw for this kind
        // The picture keeps only what lies on the tile's diamond.
        for (int py = 0; py < picture->h; ++py) {
            for (int px = 0; px < picture->w; ++px) {
                const int tx = px + kind.plainOffX;
                const int ty = py + kind.plainOffY;
                bool inside = tx >= 0 && tx < kTileW && ty >= 0 && ty < kTileH;
                // Black template pixels count as inside. Where the template is missing or too
                // small, only the tile's rectangle clips.
                if (inside && tileTemplate && tx < tileTemplate->w && ty < tileTemplate->h) {
                    const Rgba t = PixelAt(tileTemplate, tx, ty);
                    inside = t.r == 0 && t.g == 0 && t.b == 0;
                }
                if (!inside) PutSurfacePixel(picture, 0, px, py);
            }
        }
        // The new image starts at the picture's or the glow's corner, whichever comes first. A
        // centred picture 21 wide has offset 15, so hx is 8 and the width 35.
        const int hx = std::min<int>(kind.plainOffX, 8);
        const int hy = std::min<int>(kind.plainOffY, 8);
        const int w = std::max(picture->w, kGlowW);
        const int h = std::max(picture->h, kGlowH);
        kind.image.reset(Image::CreateBlank(w, h, true));
        kind.offX = int8_t(hx);
        kind.offY = int8_t(hy);
        Surface* out = kind.image->GetSurface();
        if (!out) continue;
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                int alpha = 0;
                const int gx = px + hx - 8;
                const int gy = py + hy - 8;
                if (glow && gx >= 0 && gx < kGlowW && gy >= 0 && gy < kGlowH && gx < glow->w &&
                    gy < glow->h) {
                    // The glow's red channel serves as its strength, scaled down: 140 gives alpha
                    // 100, and 255 gives 182.
                    alpha = PixelAt(glow, gx, gy).r * 100 / 140;
                }
                int channel[3] = {kind.rgb[0], kind.rgb[1], kind.rgb[2]};
                const int qx = px + hx - kind.plainOffX;
                const int qy = py + hy - kind.plainOffY;
                if (qx >= 0 && qx < picture->w && qy >= 0 && qy < picture->h) {
                    const Rgba p = PixelAt(picture, qx, qy);
                    const int a = p.a;
                    const int pc[3] = {p.r, p.g, p.b};
                    alpha = std::min(alpha + a, 255);
                    for (int c = 0; c < 3; ++c) {
                        // Blends the picture over the tint by the picture's alpha: tint 200,
                        // picture 100 and alpha 64 give 174. Clipped pixels have alpha 0, so the
                        // glow shows through there.
                        const float mixed =
                            float(channel[c] * (255 - a) + pc[c] * a) * 0.003921569f;
                        channel[c] = std::min(int(mixed), 255);
                    }
                }
                PutSurfacePixel(out,
                                MapRgba(out->format, uint8_t(channel[0]), uint8_t(channel[1]),
                                        uint8_t(channel[2]), uint8_t(alpha)),
                                px, py);
            }
        }
    }
}
