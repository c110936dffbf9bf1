#pragma once
#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"

// Starts at the stream's current position and leaves the stream open.
Surface* LoadPng(DataStream* stream);
