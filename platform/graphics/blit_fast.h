#pragma once
#include "platform/graphics/blit.h"

// The blitters that have vector fast paths (fast_kernels.h), in their plain per-pixel
// form. The fast paths must give the same bytes; tests compare them on random pixels.
void BlitArgbFastReference(BlitInfo* info);
void BlitConstantAlphaReference(BlitInfo* info);
void BlitConvertReference(BlitInfo* info);
void BlitConvertKeyedReference(BlitInfo* info);
void BlitPerPixelAlphaReference(BlitInfo* info);
void BlitKeyedConstantAlphaReference(BlitInfo* info);
