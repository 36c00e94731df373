/*
 * Stands in for the viewer. It loads the plug-in's two exports by ordinal, hands gffGetFormatInfo
 * a six-entry table of cdecl callbacks and the load function a four-entry one, and logs every
 * callback into format_calls or the current LoadResult. The callbacks take no context, so one
 * global Session carries the host, the active Script and result, the image record and the row
 * buffers. Register resets all of Session, and LoadImage sets its load fields around exactly one
 * call to the plug-in's load function, then clears them. Each row buffer ends in a 0xEE guard
 * tail, and LoadRow checks that tail after every row.
 */
#include "test_host.h"

#include <cstring>
#include <fstream>
#include <memory>

namespace testhost {
namespace {

// The host's tables call back into plain C functions; they find the test's state here. One
// load at a time, on one thread, as the viewer does it.
struct Session {
    TestHost* host = nullptr;
    int format_id = 0;
    int slot5_answer = 0;
    // Address of the table passed in Register, which FormatAdd compares against. It points at a
    // stack array and means something only while Register runs.
    void* format_table = nullptr;

    const Script* script = nullptr;
    LoadResult* result = nullptr;
    // The plug-in's record as seen by LoadStart. Later row calls find the current buffer through
    // its offset 12 and apply script changes to it.
    uint8_t* record = nullptr;
    // Owns every buffer handed out during one load. They stay alive until the load returns, so an
    // address the plug-in still holds from an earlier row remains valid.
    std::vector<std::unique_ptr<uint8_t[]>> buffers;
    // Bytes the host counts as one row. A captured row is this long, and the guard begins right
    // after it.
    uint32_t buffer_size = 0;
};
Session session;

// Bytes of 0xEE placed after each row buffer; any other value there afterwards means a write past
// the row.
constexpr uint32_t kGuard = 64;

uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Allocates buffer_size plus the guard, all set to 0xEE, and publishes the address as 32 bits at
// record offset 12. That offset holds a full address only in a 32-bit process.
uint8_t* NewRowBuffer() {
    auto buffer = std::make_unique<uint8_t[]>(session.buffer_size + kGuard);
    std::memset(buffer.get(), 0xEE, session.buffer_size + kGuard);
    uint8_t* raw = buffer.get();
    session.buffers.push_back(std::move(buffer));
    uint32_t address = uint32_t(reinterpret_cast<uintptr_t>(raw));
    std::memcpy(session.record + 12, &address, 4);
    return raw;
}

bool GuardIntact(const uint8_t* buffer) {
    for (uint32_t i = 0; i < kGuard; ++i)
        if (buffer[session.buffer_size + i] != 0xEE) return false;
    return true;
}

// Format table
int HOST_CDECL FormatAdd(void* table, const char* extension, const char* name, int zero) {
    // Logs "table" only when the plug-in passes back the very table Register handed it. The
    // returned format id is what the later slot calls receive.
    session.host->format_calls.push_back("0 " + std::string(table == session.format_table ? "table" : "other") + " " +
                                         extension + " " + name + " " + std::to_string(zero));
    return session.format_id;
}
int HOST_CDECL FormatSlot1(int id, int argument) {
    session.host->format_calls.push_back("1 " + std::to_string(id) + " " + std::to_string(argument));
    return 0x5555;
}
int HOST_CDECL FormatSlot2(int id, int argument) {
    session.host->format_calls.push_back("2 " + std::to_string(id) + " " + std::to_string(argument));
    return 0x5555;
}
int HOST_CDECL FormatSlot3(int id, int argument, LoadFn load) {
    session.host->format_calls.push_back("3 " + std::to_string(id) + " " + std::to_string(argument));
    // The only place the load callback is captured; HostTest::SetUp relies on this to find
    // host_.load non-null.
    session.host->load = load;
    return 0x5555;
}
int HOST_CDECL FormatSlot4(int, int) {
    session.host->format_calls.push_back("4");
    return 0;
}
int HOST_CDECL FormatSlot5(int id, const char* extension) {
    session.host->format_calls.push_back("5 " + std::to_string(id) + " " + extension);
    // Whatever slot 5 answers is what Register later returns, as FormatRegistration shows with
    // 0x1234.
    return session.slot5_answer;
}

// Load table
uint32_t HOST_CDECL LoadStart(void** table, uint8_t* record) {
    (void)table;
    LoadResult& r = *session.result;
    r.calls.push_back("start");
    session.record = record;
    // The copy is taken before any override, so tests see the record exactly as the plug-in filled
    // it.
    r.record.assign(record, record + kRecordSize);
    session.buffer_size = Get32(record + 28);
    // A host may set its own row size: a longer one than announced must not make the plug-in
    // write more than a row holds; a shorter one is the size of the host's buffers from now on.
    const uint32_t override = session.script->row_bytes_override;
    if (override) {
        std::memcpy(record + 28, &override, 4);
        // A larger override leaves buffer_size alone, so the guard still catches writes past the
        // announced row size. A smaller one shrinks every later buffer.
        if (override < session.buffer_size) session.buffer_size = override;
    }
    // The first buffer must exist before the start answer returns, because the first row call
    // reads its address from the record.
    NewRowBuffer();
    return session.script->start_answer;
}

uint32_t HOST_CDECL LoadRow(void** table, int minus_one, int row, int one) {
    (void)table;
    LoadResult& r = *session.result;
    r.calls.push_back("row " + std::to_string(row) + (minus_one == -1 && one == 1 ? "" : " bad arguments"));
    // The address is reread on every row, so a buffer swapped in after the previous row is the one
    // captured.
    auto* buffer = reinterpret_cast<uint8_t*>(uintptr_t(Get32(session.record + 12)));
    r.rows.emplace_back(buffer, buffer + session.buffer_size);
    if (!GuardIntact(buffer)) r.guard_intact = false;
    const Script& s = *session.script;
    // The new count is written after this row is delivered, so it can only affect later rows. With
    // change_rows_at 2 and count 4, rows 0 to 3 arrive.
    if (s.change_rows_at == row) std::memcpy(session.record + 20, &s.new_row_count, 4);
    if (s.swap_buffers) NewRowBuffer();
    return row == s.stop_row ? s.row_answer : s.other_row_answers;
}

int HOST_CDECL LoadPalette(void** table, int count, int bits, const uint8_t* triplets) {
    (void)table;
    LoadResult& r = *session.result;
    r.calls.push_back("palette " + std::to_string(count) + " " + std::to_string(bits) +
                      (triplets ? "" : " none"));
    // A null pointer or a zero count leaves the palette empty; otherwise 3 * count bytes are
    // copied.
    if (triplets && count > 0) r.palette.assign(triplets, triplets + 3 * count);
    return 0x7777;
}

void HOST_CDECL LoadInit(uint8_t* record) {
    session.result->calls.push_back("init");
    std::memset(record, 0x5A, kRecordSize);  // what the viewer's own initialisation leaves
}

}  // namespace

bool TestHost::Load(const char* dll_name) {
    module_ = LoadLibraryA(dll_name);
    if (!module_) return false;
    plugin_info = reinterpret_cast<GetPluginInfoFn>(GetProcAddress(module_, MAKEINTRESOURCEA(2)));
    format_info = reinterpret_cast<GetFormatInfoFn>(GetProcAddress(module_, MAKEINTRESOURCEA(1)));
    return plugin_info && format_info;
}

TestHost::~TestHost() {
    if (module_) FreeLibrary(module_);
}

int TestHost::Register(int format_id, int slot5_answer) {
    void* table[6] = {reinterpret_cast<void*>(FormatAdd),   reinterpret_cast<void*>(FormatSlot1),
                      reinterpret_cast<void*>(FormatSlot2), reinterpret_cast<void*>(FormatSlot3),
                      reinterpret_cast<void*>(FormatSlot4), reinterpret_cast<void*>(FormatSlot5)};
    // Resetting the whole Session also drops any script, result or buffers left from a previous
    // host.
    session = {};
    session.host = this;
    session.format_id = format_id;
    session.slot5_answer = slot5_answer;
    session.format_table = table;
    format_calls.clear();
    return format_info(table);
}

LoadResult TestHost::LoadImage(const std::string& path, const Script& script) {
    LoadResult result;
    // Bytes 0 to 35 are 0x33 filler, and the NUL-terminated path starts at offset 36. The path
    // plus its terminator must fit in MAX_PATH + 64 bytes.
    std::vector<uint8_t> request(36 + MAX_PATH + 64, 0x33);
    std::memcpy(request.data() + 36, path.c_str(), path.size() + 1);
    void* table[4] = {reinterpret_cast<void*>(LoadStart), reinterpret_cast<void*>(LoadRow),
                      reinterpret_cast<void*>(LoadPalette), reinterpret_cast<void*>(LoadInit)};
    session.script = &script;
    session.result = &result;
    session.buffers.clear();
    // The load function returns only 16 bits, which is why script answers above bit 15 cannot show
    // up in the code.
    result.code = load(request.data(), table);
    // Cleared after the call, so nothing keeps pointing at the local result or at buffers that are
    // about to be freed.
    session.script = nullptr;
    session.result = nullptr;
    session.record = nullptr;
    session.buffers.clear();
    return result;
}

std::string TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // The process id in the name keeps concurrent test runs in separate folders.
    std::string folder = std::string(base) + "quelda_host_test_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // The stream's state after the write reports any open or write failure.
    return bool(out);
}

}  // namespace testhost
