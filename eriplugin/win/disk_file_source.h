// A file of the Windows file system as a byte source: opened for reading with read sharing, or an
// existing handle that is left open.
#pragma once
#include <windows.h>

#include "file_source.h"

namespace eri {

class DiskFileSource final : public FileSource {
public:
    DiskFileSource() = default;
    explicit DiskFileSource(HANDLE existing) : file_(existing) {}
    ~DiskFileSource() override;
    DiskFileSource(const DiskFileSource&) = delete;
    DiskFileSource& operator=(const DiskFileSource&) = delete;

    bool Open(const char* path);
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Size() override;
    uint32_t Position() override;
    void Seek(uint32_t offset) override;

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool opened_here_ = false;
};

}  // namespace eri
