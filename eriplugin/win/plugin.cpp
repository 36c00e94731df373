// The plug-in's face to the host viewer: the two exports that describe the plug-in and register
// the "eri" format, and the load callback that hands an image to the host row by row.
#include <cstring>
#include <memory>

#include "disk_file_source.h"
#include "eri_image.h"
#include "host_abi.h"

using namespace quelda;

namespace {

const char kFormatExtension[] = "eri";
const char kFormatName[] = "Halbrin (Rasterized Image)";
const char kPluginNameText[] = "Halbrin format (read)";
const char kCopyrightText[] = "Quelda ERI plug-in, copyright (c) the Quelda authors";
static_assert(sizeof(kCopyrightText) <= 64);

void Put16(uint8_t* record, int offset, uint16_t value) { std::memcpy(record + offset, &value, 2); }
void Put32(uint8_t* record, int offset, uint32_t value) { std::memcpy(record + offset, &value, 4); }
uint32_t Get32(const uint8_t* record, int offset) {
    uint32_t value;
    std::memcpy(&value, record + offset, 4);
    return value;
}

// Copies text with a limit, filling the rest of the field with zero bytes.
void PutText(uint8_t* record, int offset, const char* text, size_t limit) {
    size_t length = std::strlen(text);
    if (length > limit) length = limit;
    std::memcpy(record + offset, text, length);
    std::memset(record + offset + length, 0, limit - length);
}

std::unique_ptr<eri::EriImageHandle> Open(const char* path, eri::ImageGeometry* geometry) {
    auto source = std::make_unique<eri::DiskFileSource>();
    if (!source->Open(path)) return nullptr;
    return eri::OpenEriImage(std::move(source), geometry);
}

uint16_t QUELDA_CDECL LoadEriImage(const uint8_t* request, void** table) {
    auto start = reinterpret_cast<HostLoadStart>(table[0]);
    auto row = reinterpret_cast<HostLoadRow>(table[1]);
    auto palette = reinterpret_cast<HostLoadPalette>(table[2]);
    auto init = reinterpret_cast<HostLoadInit>(table[3]);

    // The path is stored inline; it is read up to its terminator, but never beyond MAX_PATH bytes.
    char path[MAX_PATH + 1] = {};
    const char* stored = reinterpret_cast<const char*>(request + kRequestPath);
    std::memcpy(path, stored, strnlen(stored, MAX_PATH));
    eri::ImageGeometry geometry;
    std::unique_ptr<eri::EriImageHandle> image;
    try {
        image = Open(path, &geometry);
    } catch (...) {
        image = nullptr;
    }
    if (!image) return kLoadNotEri;

    alignas(8) uint8_t info[kImageInfoSize] = {};
    init(info);
    const bool deep = geometry.bits_per_pixel > 8;
    Put32(info, kInfoType, deep ? 32 : 0);
    Put16(info, kInfoWord4, 16);
    Put32(info, kInfoWidth, geometry.width);
    Put32(info, kInfoHeight, geometry.height);
    Put16(info, kInfoPlanes, 1);
    Put16(info, kInfoDepth, static_cast<uint16_t>(deep ? geometry.bits_per_pixel : 8));
    Put32(info, kInfoRowBytes, geometry.row_bytes);
    std::memcpy(info + kInfoName, "Halbrin", 8);

    uint16_t code = start(table, info);
    if (code == kLoadOk) {
        // The host may change the row count, the row buffer and the row size between rows; all
        // are read again each time, and neither the count nor the size is taken beyond the
        // image's own.
        for (uint32_t y = 0; y < Get32(info, kInfoHeight) && y < geometry.height; ++y) {
            auto* destination = reinterpret_cast<uint8_t*>(uintptr_t(Get32(info, kInfoRowBuffer)));
            if (!eri::ReadEriRow(image.get(), y, destination, Get32(info, kInfoRowBytes))) {
                code = kLoadDecodeFailed;
                break;
            }
            code = row(table, -1, static_cast<int>(y), 1);
            if (code != kLoadOk) break;
        }
        uint8_t triplets[768] = {};
        if (!deep && eri::GetEriPalette(image.get(), triplets)) palette(table, 256, 8, triplets);
        else palette(table, 0, 0, nullptr);
    }
    eri::CloseEriImage(std::move(image));
    return code;
}

}  // namespace

extern "C" {

__declspec(dllexport) int QUELDA_CDECL gffGetPluginInfo(uint8_t* info) {
    const bool texts = (Get32(info, kPluginFlags) & kPluginWantsTexts) != 0;
    Put16(info, kPluginVersion, 0x0120);
    Put16(info, kPluginReserved, 0);
    Put32(info, kPluginCapability, 0x100);
    if (texts) {
        PutText(info, kPluginName, kPluginNameText, 127);
        PutText(info, kPluginCopyright, kCopyrightText, 63);
    }
    return 1;
}

__declspec(dllexport) int QUELDA_CDECL gffGetFormatInfo(void** table) {
    auto add_format = reinterpret_cast<HostFormatSlot0>(table[0]);
    int format = add_format(table, kFormatExtension, kFormatName, 0);
    if (format == 0) return 0;
    reinterpret_cast<HostFormatSlot>(table[1])(format, 1);
    reinterpret_cast<HostFormatSlot>(table[2])(format, 0);
    reinterpret_cast<HostFormatSlot3>(table[3])(format, 2, LoadEriImage);
    return reinterpret_cast<HostFormatSlot5>(table[5])(format, kFormatExtension);
}

}  // extern "C"
