// Quelda.dll in a host of our own, under Wine: the exports, the plug-in record, the format
// registration and the load callback with every way a host may answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "eri_encoder.h"
#include "test_host.h"

namespace {

using eritest::ImageSpec;
using testhost::LoadResult;
using testhost::Script;
using testhost::TestHost;

// Copies 4 bytes from offset in host byte order, which avoids an unaligned cast. Bytes offset to
// offset + 3 must exist, since r[offset] is not bounds-checked.
uint32_t U32(const std::vector<uint8_t>& r, size_t offset) {
    uint32_t v;
    std::memcpy(&v, &r[offset], 4);
    return v;
}
// Reads 2 bytes the same way; bytes offset and offset + 1 must exist.
uint16_t U16(const std::vector<uint8_t>& r, size_t offset) {
    uint16_t v;
    std::memcpy(&v, &r[offset], 2);
    return v;
}

// Each test gets a freshly loaded DLL with its format already registered, so host_.load is set
// before the test body runs. Files written through Save share one per-process folder for the whole
// suite and are removed once, after the last test.
class HostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder_ = testhost::TempFolder(); }
    static void TearDownTestSuite() {
        // Files go first because RemoveDirectoryA removes only an empty folder. A file a test has
        // already deleted simply fails to delete again.
        for (const std::string& file : files_) DeleteFileA(file.c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    void SetUp() override {
        ASSERT_TRUE(host_.Load("Quelda.dll"));
        // With the default arguments, Register returns slot 5's answer of 1.
        ASSERT_EQ(host_.Register(), 1);
        ASSERT_NE(host_.load, nullptr);
    }
    static std::string Save(const std::string& name, const std::vector<uint8_t>& data) {
        // Failing to write the file is only an EXPECT, so the test still goes on with the path.
        std::string path = folder_ + "\\" + name;
        EXPECT_TRUE(testhost::WriteFile(path, data));
        files_.push_back(path);
        return path;
    }

    TestHost host_;
    static std::string folder_;
    static std::vector<std::string> files_;
};
std::string HostTest::folder_;
std::vector<std::string> HostTest::files_;

// Arithmetic images get symbol width 8 and every other architecture gets 1. Blocking degree 2 and
// the four block codes are shared by every host case.
ImageSpec Spec(uint32_t architecture, uint32_t format, uint32_t bits, int32_t width, int32_t height) {
    ImageSpec spec;
    spec.architecture = architecture;
    spec.format_type = format;
    spec.bits_per_pixel = bits;
    spec.symbol_width = architecture == eritest::kArithmetic ? 8 : 1;
    spec.width = width;
    spec.height = height;
    spec.blocking_degree = 2;
    spec.block_codes = {0, 7, 11, 14};
    return spec;
}

// The call log of a load that runs through to the palette. For example, ExpectedCalls(2, "palette
// 0 0 none") gives init, start, row 0, row 1, palette 0 0 none.
std::vector<std::string> ExpectedCalls(int rows, const std::string& palette) {
    std::vector<std::string> calls = {"init", "start"};
    for (int y = 0; y < rows; ++y) calls.push_back("row " + std::to_string(y));
    calls.push_back(palette);
    return calls;
}

// The names of the DLLs a loaded module imports from, in lower case and sorted.
std::vector<std::string> ImportedDlls(HMODULE module) {
    const auto* base = reinterpret_cast<const uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // The headers are read in the 32-bit layout, so these offsets hold only for a 32-bit module.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    // A module with no import directory yields an empty list.
    if (imports.VirtualAddress == 0) return names;
    // The descriptor array ends at an entry whose Name is zero; Name is an offset from the module
    // base to the DLL's name.
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
        std::string name = reinterpret_cast<const char*>(base + d->Name);
        // Lower-casing and then sorting make the comparison independent of the case and order the
        // linker wrote.
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Exports, ImportsOnlyKernel32AndTheCRuntime) {
    HMODULE module = LoadLibraryA("Quelda.dll");
    ASSERT_NE(module, nullptr);
    // Any further imported DLL, or a different runtime, fails this check.
    EXPECT_EQ(ImportedDlls(module), (std::vector<std::string>{"kernel32.dll", "msvcrt.dll"}));
    FreeLibrary(module);
}

TEST(Exports, ByNameAndByOrdinal) {
    HMODULE module = LoadLibraryA("Quelda.dll");
    ASSERT_NE(module, nullptr);
    // The ordinals checked here are the ones TestHost::Load uses: 2 for the plug-in record and 1
    // for the format table.
    EXPECT_EQ(GetProcAddress(module, "gffGetPluginInfo"), GetProcAddress(module, MAKEINTRESOURCEA(2)));
    EXPECT_EQ(GetProcAddress(module, "gffGetFormatInfo"), GetProcAddress(module, MAKEINTRESOURCEA(1)));
    EXPECT_NE(GetProcAddress(module, "gffGetPluginInfo"), nullptr);
    EXPECT_NE(GetProcAddress(module, "gffGetFormatInfo"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "_gffGetPluginInfo"), nullptr) << "names are undecorated";
    FreeLibrary(module);
}

TEST_F(HostTest, PluginRecordBytes) {
    // Exactly these bytes change; with flag 0x20 also the two zero-filled texts.
    for (uint32_t flags : {0x20u, 0x0u, 0xFFFFFFDFu}) {
        // The 0xCC fill marks every byte the plug-in leaves alone. The flags word at offset 0
        // decides whether the texts are written, and it must come back unchanged.
        std::vector<uint8_t> info(400, 0xCC);
        std::memcpy(info.data(), &flags, 4);
        ASSERT_EQ(host_.plugin_info(info.data()), 1);
        EXPECT_EQ(U16(info, 4), 0x0120);
        EXPECT_EQ(U16(info, 6), 0);
        EXPECT_EQ(U32(info, 8), 0x100u);
        EXPECT_EQ(U32(info, 0), flags);
        // Only flags 0x20 has bit 0x20 set; 0 and 0xFFFFFFDF, which has every other bit set, must
        // both leave the texts alone.
        const bool texts = flags & 0x20;
        for (size_t i = 12; i < info.size(); ++i) {
            bool in_name = i < 12 + 127, in_copyright = i >= 204 && i < 204 + 63;
            if (!texts || !(in_name || in_copyright)) {
                ASSERT_EQ(info[i], 0xCC) << "byte " << i << " flags " << flags;
            }
        }
        if (texts) {
            const char name[] = "Halbrin format (read)";
            EXPECT_EQ(std::memcmp(&info[12], name, sizeof name), 0);
            // sizeof name includes the terminator, so this checks the zero padding from just after
            // it up to offset 139.
            for (size_t i = 12 + sizeof name; i < 139; ++i) ASSERT_EQ(info[i], 0) << i;
            size_t length = strnlen(reinterpret_cast<const char*>(&info[204]), 63);
            EXPECT_GT(length, 0u);
            for (size_t i = 204 + length; i < 267; ++i) ASSERT_EQ(info[i], 0) << i;
        }
    }
}

TEST_F(HostTest, FormatRegistration) {
    // 0x4711 is 18193, which is why that number appears in slots 1 to 5. The returned 0x1234 is
    // slot 5's answer passed through.
    EXPECT_EQ(host_.Register(0x4711, 0x1234), 0x1234);
    EXPECT_EQ(host_.format_calls, (std::vector<std::string>{"0 table eri Halbrin (Rasterized Image) 0", "1 18193 1",
                                                            "2 18193 0", "3 18193 2", "5 18193 eri"}));
    // With slot 0 answering id 0, only the add call is made and the registration returns 0.
    EXPECT_EQ(host_.Register(0, 1), 0) << "a refused format registers nothing";
    EXPECT_EQ(host_.format_calls, (std::vector<std::string>{"0 table eri Halbrin (Rasterized Image) 0"}));
}

TEST_F(HostTest, EveryFormatRowByRow) {
    std::vector<uint8_t> palette(1024);
    // Entry bytes i * 13 + 1, wrapped to 8 bits, differ from their neighbours, so swapped channels
    // or shifted entries show up.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 13 + 1);
    struct Case {
        const char* name;
        ImageSpec spec;
        bool with_palette;
        // type is the expected 32-bit value at record offset 0, and depth the 16-bit value at
        // offset 26.
        uint32_t type, depth;
    } cases[] = {
        {"rgb24.eri", Spec(eritest::kGamma, 1, 24, 13, 9), false, 32, 24},
        {"rgb24_arith_flipped.eri", Spec(eritest::kArithmetic, 1, 24, 10, -7), false, 32, 24},
        {"rgba32.eri", Spec(eritest::kArithmetic, 0x04000001, 32, 6, 5), false, 32, 32},
        {"rgb32.eri", Spec(eritest::kGamma, 1, 32, 7, 4), false, 32, 32},
        {"rgb555.eri", Spec(eritest::kGamma, 1, 16, 9, 3), false, 32, 16},
        {"grey.eri", Spec(eritest::kArithmetic, 2, 8, 11, 6), false, 0, 8},
        {"grey_rows.eri", Spec(eritest::kGamma, 2, 8, 11, 6), false, 0, 8},
        {"palette_rows.eri", Spec(eritest::kArithmetic, 1, 8, 9, 5), true, 0, 8},
    };
    // Indexes 6 and 7 are grey_rows and palette_rows, the two byte-row cases, so reordering the
    // array changes which cases get mode 2.
    cases[6].spec.mode = 2;
    cases[7].spec.mode = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pixels = eritest::TestPicture(c.spec, 5, 30);
        std::string path = Save(c.name, eritest::EncodeFile(c.spec, pixels, c.with_palette ? palette : std::vector<uint8_t>{}));
        LoadResult r = host_.LoadImage(path);
        ASSERT_EQ(r.code, 0);
        // A negative height marks upside-down storage; the record and the row count use its
        // magnitude, so -7 gives 7 rows.
        const uint32_t height = uint32_t(std::abs(c.spec.height));
        const uint32_t row_bytes = eritest::HostRowBytes(c.spec);
        // Only an 8-bit colour image sends 256 entries of 8 bits. Every other image sends count 0
        // with a null pointer, logged as "none".
        bool colour_palette = c.depth == 8 && c.spec.format_type == 1;
        EXPECT_EQ(r.calls, ExpectedCalls(int(height), colour_palette ? "palette 256 8" : "palette 0 0 none"));
        EXPECT_EQ(U32(r.record, 0), c.type);
        EXPECT_EQ(U16(r.record, 4), 16);
        EXPECT_EQ(U32(r.record, 16), uint32_t(c.spec.width));
        EXPECT_EQ(U32(r.record, 20), height);
        EXPECT_EQ(U16(r.record, 24), 1);
        EXPECT_EQ(U16(r.record, 26), c.depth);
        EXPECT_EQ(U32(r.record, 28), row_bytes);
        // Offset 218 holds a NUL-terminated name string.
        EXPECT_STREQ(reinterpret_cast<const char*>(&r.record[218]), "Halbrin");
        // The plug-in never writes offset 8, so the 0x5A left there by LoadInit must survive.
        EXPECT_EQ(r.record[8], 0x5A) << "fields the plug-in does not own keep the host's values";
        std::vector<uint8_t> expected = eritest::Expected(c.spec, pixels);
        ASSERT_EQ(r.rows.size(), height);
        // Each captured row holds buffer_size bytes and is compared with the slice of expected
        // that starts at y * row_bytes.
        for (uint32_t y = 0; y < height; ++y)
            EXPECT_TRUE(std::equal(r.rows[y].begin(), r.rows[y].end(), expected.begin() + size_t(y) * row_bytes))
                << "row " << y;
        EXPECT_TRUE(r.guard_intact);
        if (colour_palette) {
            ASSERT_EQ(r.palette.size(), 768u);
            for (size_t i = 0; i < 256; ++i) {
                // The file stores 4 bytes per entry and the host receives 3-byte triplets with the
                // first and third bytes swapped: host byte 0 is file byte 2, and file byte 3 is
                // dropped.
                EXPECT_EQ(r.palette[3 * i], palette[4 * i + 2]);
                EXPECT_EQ(r.palette[3 * i + 1], palette[4 * i + 1]);
                EXPECT_EQ(r.palette[3 * i + 2], palette[4 * i + 0]);
            }
        }
    }
}

TEST_F(HostTest, HostAnswers) {
    ImageSpec spec = Spec(eritest::kGamma, 1, 24, 8, 6);
    std::vector<uint8_t> pixels = eritest::TestPicture(spec, 8, 30);
    std::string path = Save("answers.eri", eritest::EncodeFile(spec, pixels));

    Script start;
    // A non-zero start answer ends the load with that code before any row or palette call.
    start.start_answer = 7;
    LoadResult r = host_.LoadImage(path, start);
    EXPECT_EQ(r.code, 7);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"init", "start"})) << "no rows and no palette";

    Script row3;
    // Row 3 answers 9, so rows 0 to 3 are delivered and the palette call still follows.
    row3.stop_row = 3;
    row3.row_answer = 9;
    r = host_.LoadImage(path, row3);
    EXPECT_EQ(r.code, 9);
    EXPECT_EQ(r.calls, ExpectedCalls(4, "palette 0 0 none")) << "rows 0 to 3, then the palette call";

    // Answers are 16-bit: bits above them are not part of the answer.
    Script high;
    high.start_answer = 0xABCD0000;
    high.other_row_answers = 0x12340000;
    high.stop_row = 4;
    // The low 16 bits are 5, so the load stops at row 4 with code 5. The start answer 0xABCD0000
    // and the other rows' 0x12340000 are zero below bit 16, so they let the load continue.
    high.row_answer = 0x00010005;
    r = host_.LoadImage(path, high);
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.calls, ExpectedCalls(5, "palette 0 0 none"));
    // The low half is now 3, so the load ends at start with code 3.
    high.start_answer = 0x00020003;
    EXPECT_EQ(host_.LoadImage(path, high).code, 3);

    // The file is closed after every load: it can be deleted at once.
    std::string copy = Save("closed.eri", eritest::EncodeFile(spec, pixels));
    // The load stops early at row 3, and the file must still be closed.
    host_.LoadImage(copy, row3);
    EXPECT_TRUE(DeleteFileA(copy.c_str()));
}

TEST_F(HostTest, RowBufferAndRecordChangesBetweenRows) {
    ImageSpec spec = Spec(eritest::kArithmetic, 1, 24, 9, 8);
    std::vector<uint8_t> pixels = eritest::TestPicture(spec, 3, 30);
    std::vector<uint8_t> expected = eritest::Expected(spec, pixels);
    std::string path = Save("changes.eri", eritest::EncodeFile(spec, pixels));
    const uint32_t row_bytes = eritest::HostRowBytes(spec);
    // Only as many bytes as each captured row holds are compared, so this also works for the
    // shortened rows below.
    auto rows_match = [&](const LoadResult& r) {
        for (size_t y = 0; y < r.rows.size(); ++y)
            if (!std::equal(r.rows[y].begin(), r.rows[y].end(), expected.begin() + y * row_bytes)) return false;
        return true;
    };

    Script swap;
    // After every row a fresh buffer is published in the record, so each row lands in a different
    // buffer.
    swap.swap_buffers = true;
    LoadResult r = host_.LoadImage(path, swap);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.rows.size(), 8u);
    EXPECT_TRUE(rows_match(r)) << "each row goes to the buffer the record names at that moment";

    Script fewer;
    // Shrinking the row count to 4 after row 2 ends the load after row 3 with code 0.
    fewer.change_rows_at = 2;
    fewer.new_row_count = 4;
    r = host_.LoadImage(path, fewer);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.calls, ExpectedCalls(4, "palette 0 0 none"));

    Script more;
    more.change_rows_at = 1;
    more.new_row_count = 1000;
    // Both values are larger than the image's own; the plug-in must keep to 8 rows and to its own
    // row size.
    more.row_bytes_override = 100000;
    r = host_.LoadImage(path, more);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.calls, ExpectedCalls(8, "palette 0 0 none")) << "never beyond the image's own height";
    EXPECT_TRUE(r.guard_intact) << "never more than the image's own row size";
    EXPECT_TRUE(rows_match(r));

    // A host that shrinks the row size gets that many bytes of each row, and no more.
    Script shorter;
    // With 7 bytes fewer, each buffer is that much shorter, and the guard sits right behind the
    // shortened row.
    shorter.row_bytes_override = row_bytes - 7;
    r = host_.LoadImage(path, shorter);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.calls, ExpectedCalls(8, "palette 0 0 none"));
    EXPECT_TRUE(r.guard_intact) << "never more than the host's row size";
    ASSERT_EQ(r.rows.size(), 8u);
    EXPECT_EQ(r.rows[0].size(), row_bytes - 7);
    EXPECT_TRUE(rows_match(r));
}

TEST_F(HostTest, ResultCodes) {
    // A missing file and a file that is not ERI both end with code 2, before any host call beyond
    // init.
    EXPECT_EQ(host_.LoadImage(folder_ + "\\missing.eri").code, 2);
    EXPECT_EQ(host_.LoadImage(Save("text.eri", {'n', 'o', 't', ' ', 'e', 'r', 'i'})).code, 2);

    ImageSpec spec = Spec(eritest::kGamma, 1, 24, 8, 6);
    std::vector<uint8_t> pixels = eritest::TestPicture(spec, 2, 30);
    std::vector<uint8_t> file = eritest::EncodeFile(spec, pixels);
    // Dropping the last 10 bytes cuts into the frame. The load then fails with 4 before any row
    // call, and the palette call still comes.
    std::vector<uint8_t> cut(file.begin(), file.end() - 10);
    LoadResult r = host_.LoadImage(Save("cut.eri", cut));
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.calls, ExpectedCalls(0, "palette 0 0 none")) << "the whole image is decoded at the first row";

    // A 4-bit colour image: announced as 8 bits, fails at the first row, still gets the palette.
    eritest::FileParts parts = eritest::PartsFor(spec, eritest::EncodeFrame(spec, pixels));
    // Offset 24 of the information record is bits per pixel.
    parts.image_inf[24] = 4;
    parts.stream_before.push_back({"Palette", std::vector<uint8_t>(1024, 9)});
    r = host_.LoadImage(Save("four.eri", eritest::BuildFile(parts)));
    EXPECT_EQ(r.code, 4);
    // The record announces 8 bits, and the row size for width 8 is 8 bytes.
    EXPECT_EQ(U16(r.record, 26), 8);
    EXPECT_EQ(U32(r.record, 28), 8u);
    EXPECT_EQ(r.calls, ExpectedCalls(0, "palette 256 8"));

    // Height 0: the host is asked to start, no row, the empty palette, success.
    ImageSpec empty = Spec(eritest::kGamma, 1, 24, 8, 0);
    r = host_.LoadImage(Save("empty.eri", eritest::EncodeFile(empty, {})));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.calls, ExpectedCalls(0, "palette 0 0 none"));

    // An image far larger than any pixel buffer the plug-in will hold.
    eritest::FileParts huge = eritest::PartsFor(spec, eritest::EncodeFrame(spec, pixels));
    // Offsets 16 and 20 are width and height. At 2^30 each the image is refused with code 2.
    uint32_t big = 0x40000000;
    std::memcpy(&huge.image_inf[16], &big, 4);
    std::memcpy(&huge.image_inf[20], &big, 4);
    EXPECT_EQ(host_.LoadImage(Save("huge.eri", eritest::BuildFile(huge))).code, 2);
}

}  // namespace
