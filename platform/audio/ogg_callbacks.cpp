/*
 * Adapts a DataStream to the callbacks that vorbisfile reads through and opens a decoder over one.
 * The stream's address becomes the decoder's data source and comes back to each callback, so the
 * DataStream must stay where it is until ov_clear.
 */
#include "platform/audio/ogg_callbacks.h"

#include <cstring>
#include <limits>

size_t OggReadCallback(void* buffer, size_t size, size_t count, void* stream) {
    int32_t read = static_cast<DataStream*>(stream)->Read(buffer, size, count);
    // A negative result turned into size_t would look like a huge read, so it becomes 0 items.
    return read > 0 ? size_t(read) : 0;
}

int OggSeekCallback(void* stream, ogg_int64_t offset, int whence) {
    // Data files are far below 2 GiB; an offset that does not fit is a bad request.
    if (offset < std::numeric_limits<int32_t>::min() ||
        offset > std::numeric_limits<int32_t>::max()) {
        return -1;
    }
    // Seek returns the new position, while vorbisfile expects 0 for success and -1 for failure.
    return static_cast<DataStream*>(stream)->Seek(int32_t(offset), whence) < 0 ? -1 : 0;
}

int OggCloseCallback(void* stream) {
    static_cast<DataStream*>(stream)->Close();
    return 1;
}

long OggTellCallback(void* stream) {
    return static_cast<DataStream*>(stream)->Tell();
}

ov_callbacks DataStreamOggCallbacks() {
    ov_callbacks callbacks;
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.read_func = OggReadCallback;
    callbacks.seek_func = OggSeekCallback;
    callbacks.close_func = OggCloseCallback;
    callbacks.tell_func = OggTellCallback;
    return callbacks;
}

bool OpenOggDecoder(OggVorbis_File* decoder, DataStream* stream) {
    std::memset(decoder, 0, sizeof *decoder);
    if (!stream->IsOpen() ||
        ov_open_callbacks(stream, decoder, nullptr, 0, DataStreamOggCallbacks()) != 0) {
        stream->Close();
        return false;
    }
    return true;
}
