#pragma once
#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"

// Starts at the stream's current position and leaves the stream open. The library works in
// memory only, so a decode never leaves a temporary file behind.
Surface* LoadJpeg(DataStream* stream);
