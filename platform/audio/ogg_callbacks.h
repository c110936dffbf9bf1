#pragma once
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/data/datastream.h"

// The decoder reads its file through a DataStream, so sounds and music come through the
// scramble like every other data file. The stream record is the decoder's data source.
size_t OggReadCallback(void* buffer, size_t size, size_t count, void* stream);
int OggSeekCallback(void* stream, ogg_int64_t offset, int whence);
int OggCloseCallback(void* stream);
long OggTellCallback(void* stream);

ov_callbacks DataStreamOggCallbacks();

// Opens the decoder over the stream. On failure the stream is closed here (the decoder
// does not close what it could not open) and false is returned; on success ov_clear
// closes it.
bool OpenOggDecoder(OggVorbis_File* decoder, DataStream* stream);
