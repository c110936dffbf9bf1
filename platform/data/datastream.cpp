/*
 * Implements DataStream as a set of function pointers with two back ends: files, whose bytes pass
 * through ScrambleBytes, and read-only memory, taken as it is. The open functions choose the back
 * end and allocate the FileHolder, which belongs to one stream at a time and is freed by
 * CloseStream. Once the holder is gone, reads and writes return 0 and seeks return -1. Positions
 * are returned as int32_t, so larger ones are reported as failures.
 */
#include "platform/data/datastream.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/data/scramble_key.h"
#include "platform/host/path_resolver.h"

namespace {

// Returns the new position rather than fseeko's 0, which is why Tell can be a seek by 0 from
// SEEK_CUR.
int32_t FileSeek(DataStream* stream, int32_t offset, int whence) {
    FileHolder* holder = stream->fileHolder;
    if (!holder || !holder->file) return -1;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    if (fseeko(holder->file, offset, whence) != 0) return -1;
    off_t position = ftello(holder->file);
    if (position < 0 || position > std::numeric_limits<int32_t>::max()) return -1;
    return int32_t(position);
}

int32_t FileRead(DataStream* stream, void* buffer, size_t size, size_t count) {
    FileHolder* holder = stream->fileHolder;
    if (!holder || !holder->file || size == 0 || count == 0 || !buffer) return 0;
    // The first test keeps the returned item count within int32_t; the second uses a division
    // because size * count itself could wrap.
    if (count > std::numeric_limits<int32_t>::max() ||
        size > std::numeric_limits<size_t>::max() / count) {
        return 0;
    }
    // Taken before fread moves it: ScrambleBytes needs the file offset of the buffer's first byte.
    // FileWrite passes offsets in the same way, and the two must keep agreeing.
    off_t position = ftello(holder->file);
    if (position < 0) return 0;
    size_t bytes = fread(buffer, 1, size * count, holder->file);
    ScrambleBytes(static_cast<unsigned char*>(buffer), bytes, uint64_t(position));
    // A partial item is left in the buffer but not counted, as fread does.
    return int32_t(bytes / size);
}

int32_t FileWrite(DataStream* stream, const void* buffer, size_t size, size_t count) {
    FileHolder* holder = stream->fileHolder;
    if (!holder || !holder->file || size == 0 || count == 0 || !buffer) return 0;
    if (count > std::numeric_limits<int32_t>::max() ||
        size > std::numeric_limits<size_t>::max() / count) {
        return 0;
    }
    off_t position = ftello(holder->file);
    if (position < 0) return 0;
    const unsigned char* source = static_cast<const unsigned char*>(buffer);
    const size_t total = size * count;
    // The caller's bytes are const, so they are scrambled in a local copy, one chunk at a time.
    unsigned char chunk[4096];
    size_t written = 0;
    while (written < total) {
        size_t n = std::min(total - written, sizeof chunk);
        for (size_t i = 0; i < n; ++i) chunk[i] = source[written + i];
        // Each chunk continues at its own file offset: 10000 bytes written at position 100 go out
        // as 4096, 4096 and 1808 bytes, scrambled from offsets 100, 4196 and 8292.
        ScrambleBytes(chunk, n, uint64_t(position) + written);
        size_t done = fwrite(chunk, 1, n, holder->file);
        written += done;
        // A short write ends the loop, and only the whole items that got out are counted.
        if (done != n) break;
    }
    return int32_t(written / size);
}

int32_t MemorySeek(DataStream* stream, int32_t offset, int whence) {
    FileHolder* holder = stream->fileHolder;
    if (!holder || !holder->isMemory) return -1;
    // An unknown whence gives -1, which no valid base can be. The 64-bit type keeps the sum with
    // offset from overflowing.
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? int64_t(holder->memoryPosition)
                   : whence == SEEK_END ? int64_t(holder->memorySize)
                                        : -1;
    if (base < 0) return -1;
    int64_t target = base + offset;
    // A target past the end is accepted: in 100 bytes, a seek to 120 succeeds and the next read
    // returns 0.
    if (target < 0 || target > std::numeric_limits<int32_t>::max()) return -1;
    holder->memoryPosition = size_t(target);
    return int32_t(target);
}

int32_t MemoryRead(DataStream* stream, void* buffer, size_t size, size_t count) {
    FileHolder* holder = stream->fileHolder;
    if (!holder || !holder->isMemory || size == 0 || count == 0 || !buffer) return 0;
    if (count > std::numeric_limits<int32_t>::max() ||
        size > std::numeric_limits<size_t>::max() / count) {
        return 0;
    }
    // The comparison guards the unsigned subtraction, which would wrap to a huge size when the
    // position lies past the end.
    size_t available = holder->memoryPosition < holder->memorySize
                           ? holder->memorySize - holder->memoryPosition
                           : 0;
    // Like fread: every byte that is there is delivered, only whole items are counted.
    size_t copied = std::min(available, size * count);
    unsigned char* target = static_cast<unsigned char*>(buffer);
    for (size_t i = 0; i < copied; ++i) target[i] = holder->memory[holder->memoryPosition + i];
    holder->memoryPosition += copied;
    return int32_t(copied / size);
}

// Memory streams are read-only, so no item is ever written.
int32_t MemoryWrite(DataStream*, const void*, size_t, size_t) {
    return 0;
}

int32_t CloseStream(DataStream* stream) {
    FileHolder* holder = stream->fileHolder;
    // Cleared before the holder is deleted, so a second close, including the destructor's, finds
    // null and returns 0.
    stream->fileHolder = nullptr;
    if (!holder) return 0;
    int result = 0;
    // A memory stream has no file, and its bytes stay with the caller; only the holder is deleted.
    if (holder->file && fclose(holder->file) != 0) result = -1;
    delete holder;
    return result;
}

}  // namespace

DataStream::DataStream(DataStream&& other) noexcept
    : seek(other.seek),
      read(other.read),
      write(other.write),
      close(other.close),
      fileHolder(other.fileHolder) {
    // The source keeps its function pointers but no holder, so its destructor closes nothing and
    // the file has one owner.
    other.fileHolder = nullptr;
}

DataStream& DataStream::operator=(DataStream&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed first, or its holder would leak. The self-assignment test
        // above keeps a stream from closing the file it should keep.
        if (close) close(this);
        seek = other.seek;
        read = other.read;
        write = other.write;
        close = other.close;
        fileHolder = other.fileHolder;
        other.fileHolder = nullptr;
    }
    return *this;
}

DataStream::~DataStream() {
    // A default-constructed stream has no close function to call.
    if (close) close(this);
}

DataStream OpenDataStream(std::string_view path, bool forReading) {
    DataStream stream;
    stream.seek = FileSeek;
    stream.read = FileRead;
    stream.write = FileWrite;
    stream.close = CloseStream;
    stream.fileHolder = new FileHolder;
    std::string real = ResolveGamePath(path);
    stream.fileHolder->file = fopen(real.c_str(), forReading ? "rb" : "wb");
    return stream;
}

DataStream OpenMemoryDataStream(const void* bytes, size_t size) {
    DataStream stream;
    stream.seek = MemorySeek;
    stream.read = MemoryRead;
    stream.write = MemoryWrite;
    stream.close = CloseStream;
    stream.fileHolder = new FileHolder;
    stream.fileHolder->memory = static_cast<const unsigned char*>(bytes);
    // A null pointer counts as empty whatever the size, so MemoryRead never reads through it.
    stream.fileHolder->memorySize = bytes ? size : 0;
    stream.fileHolder->isMemory = true;
    return stream;
}
