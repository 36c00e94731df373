/*
 * Byte sources over a block of memory or a stdio file, all addressed by 32-bit offsets from the
 * start.
 */
#include "file_source.h"

#include <cstring>
#include <limits>

namespace eri {

MemorySource::MemorySource(const void* data, size_t size)
    // Sources address 32-bit offsets; a larger block is read as its first 4 GiB.
    : size_(size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                        : static_cast<uint32_t>(size)),
      data_(static_cast<const uint8_t*>(data)) {}

uint32_t MemorySource::Read(void* buffer, uint32_t count) {
    // Seek and Read keep position_ at most size_, so available cannot wrap; at the end it is 0 and
    // nothing is copied.
    uint32_t available = size_ - position_;
    if (count > available) count = available;
    if (count > 0) std::memcpy(buffer, data_ + position_, count);
    position_ += count;
    return count;
}

PathFileSource::~PathFileSource() {
    if (file_) std::fclose(file_);
}

bool PathFileSource::Open(const char* path) {
    // A second Open on a source that already holds a file fails and leaves the first file open.
    if (file_) return false;
    file_ = std::fopen(path, "rb");
    return file_ != nullptr;
}

uint32_t PathFileSource::Read(void* buffer, uint32_t count) {
    if (!file_) return 0;
    return static_cast<uint32_t>(std::fread(buffer, 1, count, file_));
}

uint32_t PathFileSource::Size() {
    if (!file_) return 0;
    // The position is restored afterwards, so Size can be asked between reads.
    long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    long end = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    // An ftell failure reports a size of 0.
    return end < 0 ? 0 : static_cast<uint32_t>(end);
}

uint32_t PathFileSource::Position() {
    if (!file_) return 0;
    long here = std::ftell(file_);
    return here < 0 ? 0 : static_cast<uint32_t>(here);
}

void PathFileSource::Seek(uint32_t offset) {
    if (file_) std::fseek(file_, static_cast<long>(offset), SEEK_SET);
}

}  // namespace eri
