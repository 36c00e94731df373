// A host viewer of our own that loads Quelda.dll the way the viewer does: it asks for the
// plug-in's description, registers its format through a table of C functions, and loads images
// through the registered callback, answering each call as a test scripts it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testhost {

#define HOST_CDECL __attribute__((cdecl))

using GetPluginInfoFn = int(HOST_CDECL*)(uint8_t* info);
using GetFormatInfoFn = int(HOST_CDECL*)(void** table);
using LoadFn = uint16_t(HOST_CDECL*)(const uint8_t* request, void** table);

// Offsets of the image information record, written down here independently of the plug-in.
constexpr size_t kRecordSize = 348;

struct Script {
    uint32_t start_answer = 0;        // 32 bits: only the low 16 may count
    int stop_row = -1;                // the row whose answer is row_answer
    uint32_t row_answer = 0;
    uint32_t other_row_answers = 0;   // e.g. 0xABCD0000: non-zero only above bit 15
    bool swap_buffers = false;        // a fresh row buffer before every row
    int change_rows_at = -1;          // at this row, set the record's row count to new_row_count
    uint32_t new_row_count = 0;
    uint32_t row_bytes_override = 0;  // written over the record's row size at the start, if non-zero
                                      // (a smaller one also shrinks the row buffers)
};

struct LoadResult {
    uint16_t code = 0;
    std::vector<std::string> calls;  // "init", "start", "row N", "palette C B"
    std::vector<uint8_t> record;     // the image information record as the start call saw it
    std::vector<std::vector<uint8_t>> rows;  // each delivered row, read from the buffer it went to
                                             // (as many bytes as the host's buffers hold)
    std::vector<uint8_t> palette;
    bool guard_intact = true;        // nothing written behind a row buffer's size
};

class TestHost {
public:
    bool Load(const char* dll_name);
    ~TestHost();

    HMODULE module() const { return module_; }
    GetPluginInfoFn plugin_info = nullptr;
    GetFormatInfoFn format_info = nullptr;

    // Registers the format; returns gffGetFormatInfo's result. format_id is slot 0's answer.
    int Register(int format_id = 0x4711, int slot5_answer = 1);
    std::vector<std::string> format_calls;
    LoadFn load = nullptr;

    LoadResult LoadImage(const std::string& path, const Script& script = {});

private:
    HMODULE module_ = nullptr;
};

std::string TempFolder();
bool WriteFile(const std::string& path, const std::vector<uint8_t>& data);

}  // namespace testhost
