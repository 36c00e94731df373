// Byte sources the decoder reads from: an abstract source, a view of memory, and a file opened by
// path through the C runtime (the DLL uses its own Win32 source instead, see win/).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace eri {

class FileSource {
public:
    virtual ~FileSource() = default;
    // Bytes read; 0 at the end or on failure.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Size() = 0;
    virtual uint32_t Position() = 0;
    // Absolute position from the start.
    virtual void Seek(uint32_t offset) = 0;
};

// Reads a block of memory that it does not own.
class MemorySource final : public FileSource {
public:
    MemorySource(const void* data, size_t size);
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Size() override { return size_; }
    uint32_t Position() override { return position_; }
    void Seek(uint32_t offset) override { position_ = offset < size_ ? offset : size_; }

private:
    uint32_t size_;
    const uint8_t* data_;
    uint32_t position_ = 0;
};

// A file opened by path for reading; closes it when destroyed.
class PathFileSource final : public FileSource {
public:
    PathFileSource() = default;
    ~PathFileSource() override;
    PathFileSource(const PathFileSource&) = delete;
    PathFileSource& operator=(const PathFileSource&) = delete;
    bool Open(const char* path);
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Size() override;
    uint32_t Position() override;
    void Seek(uint32_t offset) override;

private:
    std::FILE* file_ = nullptr;
};

}  // namespace eri
