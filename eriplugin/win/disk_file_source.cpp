/*
 * Implements the byte source over a Windows file handle. The destructor closes the handle only
 * when Open created it, so a handle given to the constructor stays open for whoever passed it.
 */
#include "disk_file_source.h"

namespace eri {

DiskFileSource::~DiskFileSource() {
    if (opened_here_) CloseHandle(file_);
}

bool DiskFileSource::Open(const char* path) {
    // A second Open is refused, so the handle opened first is neither replaced nor leaked.
    if (opened_here_) return false;
    file_ = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    opened_here_ = file_ != INVALID_HANDLE_VALUE;
    return opened_here_;
}

uint32_t DiskFileSource::Read(void* buffer, uint32_t count) {
    DWORD read = 0;
    if (!ReadFile(file_, buffer, count, &read, nullptr)) return 0;
    return read;
}

uint32_t DiskFileSource::Size() {
    DWORD size = GetFileSize(file_, nullptr);
    // A failure reports 0, the same as an empty file.
    return size == INVALID_FILE_SIZE ? 0 : size;
}

uint32_t DiskFileSource::Position() {
    DWORD position = SetFilePointer(file_, 0, nullptr, FILE_CURRENT);
    return position == INVALID_SET_FILE_POINTER ? 0 : position;
}

void DiskFileSource::Seek(uint32_t offset) {
    SetFilePointer(file_, static_cast<LONG>(offset), nullptr, FILE_BEGIN);
}

}  // namespace eri
