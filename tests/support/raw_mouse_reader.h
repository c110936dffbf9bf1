#pragma once
#include <cstdint>

#include "platform/input/raw_mouse.h"

// What the message pump and the window procedure do with one waiting report: take it from
// the host and read it into the mouse records. False when nothing was waiting or the
// report could not be read; `mouse` gets the index of the mouse it came from.
inline bool ReadNextRawReport(int* mouse = nullptr) {
    RawMousePacket p;
    switch (RawMouseTakePacket(&p)) {
        case RawMouseRead::kEmpty:
            return false;
        case RawMouseRead::kError:
            return RawMouseReadInput(0, mouse);
        case RawMouseRead::kPacket:
            break;
    }
    return RawMouseReadInput(reinterpret_cast<uintptr_t>(&p), mouse);
}
