/*
 * Opens an ERI image, checks its stated sizes against fixed limits, and serves the host rows and a
 * palette. OpenEriImage keeps the source, the container reader and the checked geometry together
 * in one handle. The first ReadEriRow decodes the whole frame into the handle's buffer, and later
 * calls only copy rows from it. CloseEriImage destroys everything.
 */
#include "eri_image.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace eri {

bool ComputeGeometry(const ImageInfo& info, ImageGeometry* geometry) {
    if (info.width < 0 || info.height == INT32_MIN || info.bits_per_pixel > 0xFFFF) return false;
    const uint64_t width = uint64_t(info.width);
    const uint64_t height = uint64_t(info.height < 0 ? -int64_t(info.height) : int64_t(info.height));
    if (width > kMaxSide || height > kMaxSide) return false;
    // Worked examples: width 5 at 16 bits gives stride (80/8 + 3) & ~3 = 12 and row_bytes 10,
    // while width 5 at 4 bits gives stride (20/8 + 3) & ~3 = 4 and row_bytes 5.
    const uint64_t stride = ((width * info.bits_per_pixel) / 8 + 3) & ~uint64_t(3);
    const uint64_t row_bytes = info.bits_per_pixel > 8 ? uint64_t(info.bits_per_pixel / 8) * width : width;
    if (stride > kMaxPixelBytes || row_bytes > kMaxPixelBytes) return false;
    if (height != 0 && stride > kMaxPixelBytes / height) return false;
    geometry->width = static_cast<uint32_t>(width);
    geometry->height = static_cast<uint32_t>(height);
    geometry->bits_per_pixel = info.bits_per_pixel;
    geometry->row_bytes = static_cast<uint32_t>(row_bytes);
    geometry->stride = static_cast<uint32_t>(stride);
    return true;
}

std::unique_ptr<EriImageHandle> OpenEriImage(std::unique_ptr<FileSource> source, ImageGeometry* geometry) {
    if (!source) return nullptr;
    try {
        auto handle = std::make_unique<EriImageHandle>();
        handle->source = std::move(source);
        // The source is moved in first, so the pointer the reader keeps lives as long as the
        // handle; a null return destroys both together.
        if (!handle->reader.OpenContainer(handle->source.get(), true)) return nullptr;
        if (!ComputeGeometry(handle->reader.image_info(), &handle->geometry)) return nullptr;
        *geometry = handle->geometry;
        return handle;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

bool Decode(EriImageHandle* handle) {
    const ImageInfo info = handle->reader.image_info();
    const ImageGeometry& sizes = handle->geometry;
    FrameDescriptor& frame = handle->frame;
    frame.format_type = info.format_type;
    frame.width = sizes.width;
    frame.height = sizes.height;
    frame.bits_per_pixel = sizes.bits_per_pixel;
    frame.stride = sizes.stride;
    handle->pixels = std::make_unique_for_overwrite<uint8_t[]>(size_t(sizes.stride) * sizes.height + 1);
    frame.buffer = handle->pixels.get();

    EriStreamBitReader bits(&handle->reader, 4096);
    EriImageDecoder decoder;
    if (decoder.SetImageInfo(info) != 0) return false;
    // DecodeImage itself flips the frame when the stated height is negative, so flip stays false
    // here.
    return decoder.DecodeImage(frame, bits, false) == 0;
}

}  // namespace

int ReadEriRow(EriImageHandle* handle, uint32_t y, uint8_t* destination, uint32_t host_row_bytes) {
    if (!handle || !destination) return 0;
    if (!handle->decoded) {
        // Set before decoding, so a failed or throwing decode is not tried again on later rows.
        handle->decoded = true;
        try {
            handle->failed = !Decode(handle);
        } catch (...) {  // out of memory for a large image: a failed decoding, nothing more
            handle->failed = true;
        }
    }
    if (handle->failed || y >= handle->frame.height) return 0;
    // The host may change its row size field between rows: a smaller value is what its buffer
    // holds, a larger one must not make the copy read past the decoded row.
    size_t count = std::min(host_row_bytes, handle->geometry.row_bytes);
    // Below 8 bits per pixel row_bytes can exceed the stride: width 9 at 1 bit gives row_bytes 9
    // but stride 4, so only 4 bytes are copied.
    if (count > size_t(handle->frame.stride)) count = size_t(handle->frame.stride);
    std::memcpy(destination, handle->pixels.get() + size_t(y) * size_t(handle->frame.stride), count);
    return 1;
}

int GetEriPalette(const EriImageHandle* handle, uint8_t* destination) {
    // Any format other than grey writes 768 bytes: the first three bytes of each 4-byte palette
    // entry, in reverse order.
    if (!handle || handle->reader.image_info().format_type == kFormatGrey) return 0;
    const auto& palette = handle->reader.palette();
    for (size_t i = 0; i < 256; ++i) {
        destination[3 * i + 0] = palette[4 * i + 2];
        destination[3 * i + 1] = palette[4 * i + 1];
        destination[3 * i + 2] = palette[4 * i + 0];
    }
    return 1;
}

int CloseEriImage(std::unique_ptr<EriImageHandle> handle) {
    if (!handle) return 0;
    // Members are destroyed in reverse order of declaration, so the reader goes before the source
    // it reads from.
    handle.reset();
    return 1;
}

}  // namespace eri
