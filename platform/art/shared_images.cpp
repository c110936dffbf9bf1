/*
 * Holds a fixed set of global image slots and fills or empties them through one table walk.
 * ForEachSlot hands a visitor the slot by reference with its colour path and optional alpha path;
 * loading and freeing differ only in the visitor. A new slot needs an entry there to be both
 * loaded and freed.
 */
#include "platform/art/shared_images.h"

#include <cstdio>
#include <string>

namespace SharedImages {
Image* spellBookFrames[kSpellBookFrameCount] = {};
Image* gameScreen = nullptr;
Image* statWellDone = nullptr;
Image* statNewReward = nullptr;
Image* statFailed = nullptr;
Image* statRecord = nullptr;
Image* impFrames[kImpFrameCount] = {};
Image* sandGlassFull = nullptr;
Image* sandGlass = nullptr;
}  // namespace SharedImages

namespace {

// The position is the frame index: impFrames[3] comes from swing1.bmp. Keep as many names as
// kImpFrameCount, since a missing one would be a null pointer added to a string.
const char* const kImpFrameNames[SharedImages::kImpFrameCount] = {
    "hand",   "tup",  "turn", "swing1", "swing2", "scared_face", "ear1",  "ear2",      "blink1",
    "blink2", "talk", "zez",  "scared", "joy",    "g_joy",       "hello", "hello_hand"};

// Every slot in load order, so loading and freeing walk the same table.
template <typename Visit>
void ForEachSlot(Visit visit) {
    using namespace SharedImages;
    for (int i = 0; i < kSpellBookFrameCount; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "data//sbook//%d.bmp", i);
        visit(spellBookFrames[i], std::string(path), nullptr);
    }
    visit(gameScreen, "data//gamescreen.bmp", nullptr);
    visit(statWellDone, "data//stat//stat_well_done.bmp", nullptr);
    visit(statNewReward, "data//stat//stat_new_reward.bmp", nullptr);
    visit(statFailed, "data//stat//stat_failed.bmp", nullptr);
    visit(statRecord, "data//stat//record.bmp", "data//stat//record_a.bmp");
    for (int i = 0; i < kImpFrameCount; ++i) {
        visit(impFrames[i], std::string("data\\vuvazev\\") + kImpFrameNames[i] + ".bmp", nullptr);
    }
    visit(sandGlassFull, "data\\bonus\\sandglass_full.bmp", nullptr);
    visit(sandGlass, "data\\bonus\\sandglass.bmp", nullptr);
}

}  // namespace

// Images are replaced, not refilled, so a pointer copied from a slot before this call dangles
// after it.
void LoadSharedImages() {
    ForEachSlot([](Image*& slot, const std::string& path, const char* alphaPath) {
        DeleteImage(slot);
        slot = alphaPath ? Image::LoadWithAlpha(path, alphaPath) : Image::Load(path);
    });
}

// Works before any load and when called twice, as deleting a null slot does nothing. The paths are
// built but ignored.
void FreeSharedImages() {
    ForEachSlot([](Image*& slot, const std::string&, const char*) {
        DeleteImage(slot);
        slot = nullptr;
    });
}
