#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

// The open file behind a data stream. `file` is null when the open failed. A stream over
// memory (tests and fuzzing) holds its bytes here instead, unscrambled.
struct FileHolder {
    FILE* file = nullptr;
    const unsigned char* memory = nullptr;
    size_t memorySize = 0;
    size_t memoryPosition = 0;
    bool isMemory = false;
};

// A data file read or written through the scramble. Every caller holds the one record and
// passes its address; the record cannot be copied, so a file can only be closed once, and
// a second Close of the same record does nothing.
struct DataStream {
    int32_t (*seek)(DataStream* stream, int32_t offset, int whence) = nullptr;
    int32_t (*read)(DataStream* stream, void* buffer, size_t size, size_t count) = nullptr;
    int32_t (*write)(DataStream* stream, const void* buffer, size_t size, size_t count) = nullptr;
    int32_t (*close)(DataStream* stream) = nullptr;
    FileHolder* fileHolder = nullptr;

    DataStream() = default;
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;
    DataStream(DataStream&& other) noexcept;
    DataStream& operator=(DataStream&& other) noexcept;
    ~DataStream();

    int32_t Seek(int32_t offset, int whence) { return seek(this, offset, whence); }
    int32_t Read(void* buffer, size_t size, size_t count) {
        return read(this, buffer, size, count);
    }
    [[nodiscard]] int32_t Write(const void* buffer, size_t size, size_t count) {
        return write(this, buffer, size, count);
    }
    int32_t Close() { return close(this); }
    int32_t Tell() { return seek(this, 0, SEEK_CUR); }
    bool IsOpen() const { return fileHolder && (fileHolder->file || fileHolder->isMemory); }
};

// Opens a game path ("data\\x.png", any case) through the path resolver, for reading ("rb")
// or writing ("wb"). Never fails: a file that cannot be opened gives a stream whose reads
// and writes return 0 and whose seeks return -1.
DataStream OpenDataStream(std::string_view path, bool forReading);

// A read-only stream over bytes that stay owned by the caller. The bytes are taken as they
// are (no scramble), for feeding decoders from memory.
DataStream OpenMemoryDataStream(const void* bytes, size_t size);
