#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "board/rules/board_cell.h"
#include "platform/art/image.h"

// One item kind of a level (a story "component"): its picture on the board, the plain
// picture clipped to the tile, where each is drawn inside the 51 x 52 tile, and its halo
// colour.
struct ItemKind {
    std::unique_ptr<Image> image;       // the haloed picture after BuildItemGlowImages
    std::unique_ptr<Image> plainImage;  // the picture clipped to the tile
    Image* clippedImage = nullptr;      // the same as plainImage
    int8_t offX = 0;
    int8_t offY = 0;
    int8_t plainOffX = 0;
    int8_t plainOffY = 0;
    uint8_t rgb[3] = {255, 255, 255};
};

// The item kinds of a game screen. The game screen's AddItemKind (and AddItemKindDuel) is
// AddItemKind here followed by the goal scroll's entry (both sides' entries in a duel) for
// the index it returns; BuildItemGlowImages follows the last one.
class ItemKinds {
  public:
    // Loads "<imageBase>.bmp" with the alpha picture "<alphaBase>_a.bmp" (of imageBase when
    // alphaBase is null), centres it in the tile and reads the optional side files: the
    // offsets "<alphaBase or imageBase>.off" and the halo colour "<imageBase>.col".
    // Returns the new kind's index, or -1 when six kinds exist: the goal scroll and the
    // collected counters have room for six.
    int AddItemKind(std::string_view imageBase, const char* alphaBase);

    // Clips every picture to the tile and gives it its halo, from the tile template
    // "data\tiles\tile_template.png" and the halo "data\tiles\glow.png".
    void BuildItemGlowImages();
    // The same with the two pictures given; either may be null (no clipping to the
    // diamond, no halo).
    void BuildItemGlowImages(const Surface* tileTemplate, const Surface* glow);

    ItemKind itemKinds[kMaxItemKinds];
    uint8_t kindCount = 0;
};

// The side files: plain text, one integer per line. A missing file or a line without a
// number keeps the default; lines are read up to 100 characters.
// Offsets are added to offX and offY and kept within one tile (-51..51); colours are kept
// within 0..255.
void ReadItemOffsetFile(std::string_view path, int8_t& offX, int8_t& offY);
void ReadItemColourFile(std::string_view path, uint8_t rgb[3]);
