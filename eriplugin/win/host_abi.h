// What the plug-in knows of the host viewer's records and function tables: byte offsets and call
// shapes only. Every table slot is called with the C calling convention; 16-bit answers are read
// as 16 bits.
#pragma once
#include <cstdint>

namespace quelda {

static_assert(sizeof(void*) == 4, "the host's records hold 4-byte pointers");

#define QUELDA_CDECL __attribute__((cdecl))

using HostFormatSlot0 = int(QUELDA_CDECL*)(void* table, const char* extension, const char* name, int zero);
using HostFormatSlot = int(QUELDA_CDECL*)(int format, int argument);
using LoadCallback = uint16_t(QUELDA_CDECL*)(const uint8_t* request, void** table);
using HostFormatSlot3 = int(QUELDA_CDECL*)(int format, int argument, LoadCallback load);
using HostFormatSlot5 = int(QUELDA_CDECL*)(int format, const char* extension);

using HostLoadStart = uint16_t(QUELDA_CDECL*)(void** table, uint8_t* image_info);
using HostLoadRow = uint16_t(QUELDA_CDECL*)(void** table, int minus_one, int row, int one);
using HostLoadPalette = int(QUELDA_CDECL*)(void** table, int count, int bits, const uint8_t* triplets);
using HostLoadInit = void(QUELDA_CDECL*)(uint8_t* image_info);

// PluginInfo
constexpr int kPluginFlags = 0;
constexpr uint32_t kPluginWantsTexts = 0x20;
constexpr int kPluginVersion = 4;      // u16 0x0120
constexpr int kPluginReserved = 6;     // u16 0
constexpr int kPluginCapability = 8;   // u32 0x100
constexpr int kPluginName = 12;        // 127 bytes
constexpr int kPluginCopyright = 204;  // 63 bytes

// LoadRequest
constexpr int kRequestPath = 36;

// ImageInfoRecord
constexpr int kImageInfoSize = 348;
constexpr int kInfoType = 0;
constexpr int kInfoWord4 = 4;
constexpr int kInfoRowBuffer = 12;
constexpr int kInfoWidth = 16;
constexpr int kInfoHeight = 20;
constexpr int kInfoPlanes = 24;
constexpr int kInfoDepth = 26;
constexpr int kInfoRowBytes = 28;
constexpr int kInfoName = 218;

// Result codes of the load callback besides the host's own.
constexpr uint16_t kLoadOk = 0;
constexpr uint16_t kLoadNotEri = 2;
constexpr uint16_t kLoadDecodeFailed = 4;

}  // namespace quelda
