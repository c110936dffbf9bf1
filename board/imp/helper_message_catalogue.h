#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/art/bitmap_font.h"
#include "platform/graphics/surface.h"

// Everything the helper imp says in its bubble: one row per message, one to four lines,
// and whether the text sits higher to leave room for a button under it.

// The ids that mean "no message" for the bubble's page and for the shown or pending text.
constexpr int kNoHelperPage = 126;
constexpr int kNoHelperMessage = 666;

// Rows whose lines carry numbers or pick a variant when drawn.
enum class HelperMessageFill : uint8_t {
    kNone,
    kOrbVariant,    // no more moves, but the magic orb can help
    kSpellVariant,  // no more moves, cast a spell
    kGoalCounts,    // completed and open goal entries
    kPercentDone,   // the goal scroll's percentage
    kMagicPoints,   // the current player's magic points
};

struct HelperMessage {
    int32_t id;
    int8_t lineCount;
    bool buttonRoom;
    const char* lines[4];
    HelperMessageFill fill = HelperMessageFill::kNone;
};

// What the numbered rows are filled in with, read from the owner's goal scroll and staff.
struct HelperMessageNumbers {
    int done = 0;
    int notDone = 0;
    int percentDone = 0;
    int magicPoints = 0;
};

// Set by the story level when the only move left needs the magic orb; the orb variant of
// the no-more-moves message clears it once drawn.
extern uint8_t orbCanHelp;

std::span<const HelperMessage> HelperMessageCatalogue();
// The row of an id (for the no-more-moves message, the variant asked for); null for ids
// outside the catalogue.
const HelperMessage* FindHelperMessage(int id, bool orbVariant = false);
// The message's lines with the numbers written in.
std::array<std::string, 4> FormatHelperMessage(const HelperMessage& message,
                                               const HelperMessageNumbers& numbers);

// Bubble layout: lines centred on x 165; the row at which line `index` is drawn.
constexpr int kBubbleTextCentreX = 165;
int HelperLineY(int lineCount, bool buttonRoom, int index);
int HelperLineX(const BitmapFont& font, const char* line);
void DrawMessageLines(const BitmapFont* font, Surface* target, int lineCount, bool buttonRoom,
                      const char* const lines[4]);
// Draws the message (choosing and clearing the orb variant by orbCanHelp); false when the
// id draws nothing.
bool DrawHelperMessage(const BitmapFont* font, Surface* target, int id,
                       const HelperMessageNumbers& numbers);
