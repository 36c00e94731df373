// One open ERI image: the file source, the container reader positioned at the image frame, and
// the pixels, decoded whole at the first row request. Portable; the DLL's load callback drives it
// with a Win32 file source, the native tests with a memory or path source.
#pragma once
#include <cstdint>
#include <memory>

#include "container_reader.h"
#include "file_source.h"
#include "image_decoder.h"

namespace eri {

// The largest pixel buffer and side an image may claim: a file of a few bytes can state any size,
// and an image of no width may still claim millions of rows for the host to take.
constexpr uint64_t kMaxPixelBytes = uint64_t(256) << 20;
constexpr uint32_t kMaxSide = 1u << 20;

struct ImageGeometry {
    uint32_t width = 0;
    uint32_t height = 0;  // absolute value
    uint32_t bits_per_pixel = 0;
    uint32_t row_bytes = 0;  // bits per pixel / 8 x width above 8 bits per pixel, else width
    uint32_t stride = 0;     // of the decoded frame, a multiple of 4
};

struct EriImageHandle {
    std::unique_ptr<FileSource> source;
    EriContainerReader reader;
    ImageGeometry geometry;  // checked at opening; row_bytes is what the host is told a row holds
    FrameDescriptor frame;
    std::unique_ptr<uint8_t[]> pixels;
    bool decoded = false;
    bool failed = false;
};

// False when the sizes cannot be held: a negative width, a side above kMaxSide, a depth that
// does not fit the host's 16-bit field, or more than kMaxPixelBytes.
bool ComputeGeometry(const ImageInfo& info, ImageGeometry* geometry);

// Checks the headers and leaves the reader at the image frame; none when the source is not an
// ERI image that can be decoded here.
std::unique_ptr<EriImageHandle> OpenEriImage(std::unique_ptr<FileSource> source, ImageGeometry* geometry);
// Copies row y into destination: as many bytes as the host's row size field says, but never more
// than a decoded row holds. 1, or 0 when decoding failed.
int ReadEriRow(EriImageHandle* handle, uint32_t y, uint8_t* destination, uint32_t host_row_bytes = UINT32_MAX);
// 256 RGB triplets into destination; 0 (nothing written) for a grey image.
int GetEriPalette(const EriImageHandle* handle, uint8_t* destination);
int CloseEriImage(std::unique_ptr<EriImageHandle> handle);

}  // namespace eri
