#pragma once
#include "platform/graphics/blit.h"

// The vector row loops of one instruction set. Each gives exactly the bytes of the plain
// per-pixel form it stands for (blit_fast.h, effect_rows.h); the blitters and effects call
// it only where its conditions hold.
struct FastKernels {
    const char* name;
    Blitter argbBlend;      // BlitArgbFast
    Blitter constantAlpha;  // BlitConstantAlpha
    // BlitPerPixelAlpha from 8-bit source channels onto a destination whose colour lies in
    // its low three bytes.
    Blitter perPixelAlpha;
    // The next three need source and destination colour in the same low three bytes.
    Blitter keyedConstantAlpha;  // BlitKeyedConstantAlpha, surface alpha above 0
    Blitter convert;             // BlitConvert
    Blitter convertKeyed;        // BlitConvertKeyed
    // The effects of effect_rows.h (BrightnessRowsReference and the others).
    void (*brightnessRows)(BlitInfo* rows, int weight);
    void (*alphaScaledRows)(BlitInfo* rows, int weight);
    Blitter additiveRows;
};

// Null where the processor lacks the instructions.
const FastKernels* Sse2Kernels();
const FastKernels* Avx2Kernels();

// The set the blitters and effects use: the widest the processor has, or null for the plain loops.
const FastKernels* ActiveKernels();
// Tests put a set (or null) in place and go back to the processor's choice.
void UseKernels(const FastKernels* kernels);
void UseBestKernels();
