#include "board/item_kinds.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

#include "platform/art/image.h"
#include "platform/graphics/surface.h"
#include "platform/host/path_resolver.h"

namespace {

constexpr int kTileW = 51;
constexpr int kTileH = 52;
constexpr int kGlowW = 35;
constexpr int kGlowH = 36;

// Reads one line of at most 100 characters; the rest of a longer line is skipped.
bool ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    int ch;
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

bool IsArgb(const Surface* s) {
    return s && s->format && s->format->bytesPerPixel == 4 && s->format->aMask != 0;
}

}  // namespace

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

ItemKinds::~ItemKinds() {
    for (ItemKind& kind : itemKinds) {
        if (kind.image != kind.plainImage) DeleteImage(kind.image);
        DeleteImage(kind.plainImage);
    }
}

int ItemKinds::AddItemKind(std::string_view imageBase, const char* alphaBase) {
    if (kindCount >= kMaxItemKinds) return -1;
    const std::string base(imageBase);
    const std::string sideBase = alphaBase ? std::string(alphaBase) : base;
    ItemKind& kind = itemKinds[kindCount];
    const std::string alphaPath = sideBase + "_a.bmp";
    kind.image = Image::LoadWithAlpha(base + ".bmp", alphaPath.c_str());
    const Surface* picture = kind.image->GetSurface();
    const int w = picture ? picture->w : 0;
    const int h = picture ? picture->h : 0;
    kind.offX = int8_t(std::clamp((kTileW - w) / 2, -kTileW, kTileW));
    kind.offY = int8_t(std::clamp((kTileH - h) / 2, -kTileW, kTileW));
    kind.rgb[0] = kind.rgb[1] = kind.rgb[2] = 255;
    ReadItemOffsetFile(sideBase + ".off", kind.offX, kind.offY);
    ReadItemColourFile(base + ".col", kind.rgb);
    return kindCount++;
}

void ItemKinds::BuildItemGlowImages() {
    Image* tileTemplate = Image::Load("data\\tiles\\tile_template.png");
    Image* glow = Image::Load("data\\tiles\\glow.png");
    BuildItemGlowImages(tileTemplate->GetSurface(), glow->GetSurface());
    DeleteImage(tileTemplate);
    DeleteImage(glow);
}

void ItemKinds::BuildItemGlowImages(const Surface* tileTemplate, const Surface* glow) {
    for (int k = 0; k < kindCount; ++k) {
        ItemKind& kind = itemKinds[k];
        if (!kind.image || kind.plainImage) continue;
        Surface* picture = kind.image->GetSurface();
        if (!IsArgb(picture)) {
            kind.plainImage = kind.clippedImage = kind.image;
            kind.plainOffX = kind.offX;
            kind.plainOffY = kind.offY;
            continue;
        }
        // The picture keeps only what lies on the tile's diamond.
        for (int py = 0; py < picture->h; ++py) {
            for (int px = 0; px < picture->w; ++px) {
                const int tx = px + kind.offX;
                const int ty = py + kind.offY;
                bool inside = tx >= 0 && tx < kTileW && ty >= 0 && ty < kTileH;
                if (inside && tileTemplate && tx < tileTemplate->w && ty < tileTemplate->h) {
                    const Rgba t = PixelAt(tileTemplate, tx, ty);
                    inside = t.r == 0 && t.g == 0 && t.b == 0;
                }
                if (!inside) PutSurfacePixel(picture, 0, px, py);
            }
        }
        const int hx = std::min<int>(kind.offX, 8);
        const int hy = std::min<int>(kind.offY, 8);
        const int w = std::max(picture->w, kGlowW);
        const int h = std::max(picture->h, kGlowH);
        Image* haloed = Image::CreateBlank(w, h, true);
        Surface* out = haloed->GetSurface();
        if (!out) {
            DeleteImage(haloed);
            kind.plainImage = kind.clippedImage = kind.image;
            kind.plainOffX = kind.offX;
            kind.plainOffY = kind.offY;
            continue;
        }
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                int alpha = 0;
                const int gx = px + hx - 8;
                const int gy = py + hy - 8;
                if (glow && gx >= 0 && gx < kGlowW && gy >= 0 && gy < kGlowH && gx < glow->w &&
                    gy < glow->h) {
                    alpha = PixelAt(glow, gx, gy).r * 100 / 140;
                }
                int channel[3] = {kind.rgb[0], kind.rgb[1], kind.rgb[2]};
                const int qx = px + hx - kind.offX;
                const int qy = py + hy - kind.offY;
                if (qx >= 0 && qx < picture->w && qy >= 0 && qy < picture->h) {
                    const Rgba p = PixelAt(picture, qx, qy);
                    const int a = p.a;
                    const int pc[3] = {p.r, p.g, p.b};
                    alpha = std::min(alpha + a, 255);
                    for (int c = 0; c < 3; ++c) {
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
        kind.plainImage = kind.clippedImage = kind.image;
        kind.plainOffX = kind.offX;
        kind.plainOffY = kind.offY;
        kind.image = haloed;
        kind.offX = int8_t(hx);
        kind.offY = int8_t(hy);
    }
}
