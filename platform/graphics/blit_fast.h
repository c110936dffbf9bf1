#pragma once
#include "platform/graphics/blit.h"

// The blitters that have vector fast paths, in their plain per-pixel form. The fast paths
// must give the same bytes; tests compare them on random pixels.
void BlitArgbFastReference(BlitInfo* info);
void BlitConstantAlphaReference(BlitInfo* info);
void BlitConvertReference(BlitInfo* info);
void BlitConvertKeyedReference(BlitInfo* info);
void BlitPerPixelAlphaReference(BlitInfo* info);
void BlitKeyedConstantAlphaReference(BlitInfo* info);

bool CpuHasSse2();
bool CpuHasAvx2();

// Row loops of the fast paths; each needs the instructions its name says.
void ArgbBlendSse2(const BlitInfo* info);
void ArgbBlendAvx2(const BlitInfo* info);
void ConstantAlphaSse2(const BlitInfo* info);
// Needs 8-bit source channels and the destination's colour in its low three bytes.
void PerPixelAlphaAvx2(const BlitInfo* info);
// Needs source and destination colour in the same low three bytes.
void KeyedConstantAlphaSse2(const BlitInfo* info, uint32_t extra);
// 32-bit copies that keep the bits under keep, or in extra, and skip source pixels equal
// to key when keyed.
void MaskedCopySse2(const BlitInfo* info, uint32_t keep, uint32_t extra, bool keyed, uint32_t key);
void MaskedCopyAvx2(const BlitInfo* info, uint32_t keep, uint32_t extra, bool keyed, uint32_t key);
