/*
 * Tests of the container reader: each builds a file from FileParts with the encoder helpers, edits
 * one piece, opens it from memory and checks whether opening succeeds and what the palette, text
 * records and frame reads give. Opened ties the bytes, a MemorySource over them and the reader
 * into one object, opened in its constructor. Tests read reader results only after checking ok,
 * except where a refused file's palette is checked on purpose.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "container_reader.h"
#include "eri_encoder.h"

namespace {

using eritest::FileParts;
using eritest::ImageSpec;
using eritest::Record;

// The smallest image the tests need: 3 x 2, 8-bit grey, blocking degree 1, symbol width 1.
ImageSpec SmallGrey() {
    ImageSpec spec;
    spec.format_type = 2;
    spec.bits_per_pixel = 8;
    spec.width = 3;
    spec.height = 2;
    spec.blocking_degree = 1;
    spec.symbol_width = 1;
    return spec;
}

// Encodes test picture 1 of SmallGrey and splits the file into its records, so a test can change
// one record before BuildFile joins them again.
FileParts SmallParts() {
    ImageSpec spec = SmallGrey();
    return eritest::PartsFor(spec, eritest::EncodeFrame(spec, eritest::TestPicture(spec, 1)));
}

struct Opened {
    explicit Opened(std::vector<uint8_t> data) : bytes(std::move(data)), source(bytes.data(), bytes.size()) {
        ok = reader.OpenContainer(&source, true);
    }
    // Declared before source because members are initialised in declaration order: source is built
    // from bytes.data() and bytes.size(), which must already hold the moved-in data.
    std::vector<uint8_t> bytes;
    eri::MemorySource source;
    eri::EriContainerReader reader;
    bool ok = false;
};

// Little-endian bytes of v, lowest first: 0x00020101 gives 01 01 02 00, the layout the ImageInf
// edits below copy over its fields.
std::vector<uint8_t> Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// One edit per case against a file that opens; the ImageInf cases overwrite the words at offsets
// 0, 4 and 8, and the short cases cut FileHdr to 19 and ImageInf to 67 bytes.
TEST(Container, HeaderChecks) {
    struct Case {
        const char* what;
        void (*change)(FileParts&);
        bool accepted;
    } cases[] = {
        {"sound file", [](FileParts&) {}, true},
        {"FileHdr version above 0x00020100", [](FileParts& p) { p.file_hdr = eritest::FileHdrRecordData(0x00020101); }, false},
        {"FileHdr version 0x00020100", [](FileParts& p) { p.file_hdr = eritest::FileHdrRecordData(0x00020100); }, true},
        {"FileHdr flags bit 0 clear", [](FileParts& p) { p.file_hdr = eritest::FileHdrRecordData(0x00020100, 2); }, false},
        {"FileHdr word 12 zero", [](FileParts& p) { p.file_hdr = eritest::FileHdrRecordData(0x00020100, 1, 0); }, false},
        {"FileHdr short", [](FileParts& p) { p.file_hdr.resize(19); }, false},
        {"ImageInf version above", [](FileParts& p) { std::memcpy(p.image_inf.data(), Le32(0x00020101).data(), 4); }, false},
        {"ImageInf transformation", [](FileParts& p) { std::memcpy(p.image_inf.data() + 4, Le32(0x03020001).data(), 4); }, false},
        {"ImageInf architecture 16", [](FileParts& p) { std::memcpy(p.image_inf.data() + 8, Le32(16).data(), 4); }, false},
        {"ImageInf architecture 32", [](FileParts& p) { std::memcpy(p.image_inf.data() + 8, Le32(32).data(), 4); }, true},
        {"ImageInf short", [](FileParts& p) { p.image_inf.resize(67); }, false},
        {"unknown record between Header and Stream",
         [](FileParts& p) { p.between.push_back({"Unknown", {1, 2, 3}}); }, true},
        {"unknown records around ImageFrm",
         [](FileParts& p) { p.stream_before.push_back({"Other", std::vector<uint8_t>(40, 7)}); }, true},
    };
    // Each case starts from fresh parts, so edits never pile up across cases.
    for (const Case& c : cases) {
        FileParts parts = SmallParts();
        c.change(parts);
        Opened o(eritest::BuildFile(parts));
        EXPECT_EQ(o.ok, c.accepted) << c.what;
    }
}

TEST(Container, FileHeaderAndMissingRecords) {
    std::vector<uint8_t> sound = eritest::BuildFile(SmallParts());
    EXPECT_TRUE(Opened(sound).ok);
    // A file cut to 63 bytes, one bit flipped in byte 8 and byte 5 set to 0 must each be refused.
    EXPECT_FALSE(Opened(std::vector<uint8_t>(sound.begin(), sound.begin() + 63)).ok);
    std::vector<uint8_t> wrong_word = sound;
    wrong_word[8] ^= 1;
    EXPECT_FALSE(Opened(wrong_word).ok);
    std::vector<uint8_t> wrong_magic = sound;
    wrong_magic[5] = 0;
    EXPECT_FALSE(Opened(wrong_magic).ok);

    // A "Stream  " record without an image frame.
    std::vector<uint8_t> no_frame = eritest::FileHeader();
    // The Header holds FileHdr and ImageInf, but the Stream holds only a palette, so opening fails
    // for want of an image frame.
    std::vector<uint8_t> header = eritest::RecordBytes({"FileHdr", eritest::FileHdrRecordData()});
    std::vector<uint8_t> info = eritest::RecordBytes({"ImageInf", eritest::ImageInfRecordData(SmallGrey())});
    header.insert(header.end(), info.begin(), info.end());
    for (auto& part : {eritest::RecordBytes({"Header", header}),
                       eritest::RecordBytes({"Stream", eritest::RecordBytes({"Palette", std::vector<uint8_t>(1024, 1)})})})
        no_frame.insert(no_frame.end(), part.begin(), part.end());
    EXPECT_FALSE(Opened(no_frame).ok);
}

TEST(Container, PaletteRecords) {
    FileParts parts = SmallParts();
    std::vector<uint8_t> half(512);
    // Odd values (i | 1) are never zero, so they stand apart from the zero entries left after the
    // 512 bytes.
    for (size_t i = 0; i < half.size(); ++i) half[i] = uint8_t(i | 1);
    parts.stream_before.push_back({"Palette", half});
    parts.stream_after.push_back({"Palette", std::vector<uint8_t>(1024, 0xEE)});
    Opened o(eritest::BuildFile(parts));
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.reader.palette()[0], 1);
    EXPECT_EQ(o.reader.palette()[511], uint8_t(511 | 1));
    // The 0xEE palette after the frame must not fill these entries, so only the record before the
    // frame is used.
    for (size_t i = 512; i < 1024; ++i) ASSERT_EQ(o.reader.palette()[i], 0) << "entries 128 to 255 stay zero";

    // A longer palette record gives only its first 1024 bytes.
    FileParts big = SmallParts();
    std::vector<uint8_t> long_palette(1500, 0x11);
    // Marks the last byte kept, showing the cut falls right after index 1023.
    long_palette[1023] = 0x22;
    big.stream_before.push_back({"Palette", long_palette});
    Opened b(eritest::BuildFile(big));
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.reader.palette()[1023], 0x22);
}

TEST(Container, TextRecords) {
    FileParts parts = SmallParts();
    std::vector<uint8_t> wide = {0xFF, 0xFE, 'E', 0, 'r', 0, 'i', 0, 0x60, 0x01};  // "Eri" and U+0160
    parts.header_extra.push_back({"descript", wide});
    // No byte-order mark here, and the byte 0xE9 comes back unchanged.
    parts.header_extra.push_back({"cpyright", {'(', 'c', ')', ' ', 0xE9}});
    Opened o(eritest::BuildFile(parts));
    ASSERT_TRUE(o.ok);
#ifdef _WIN32
    EXPECT_EQ(o.reader.description().str(), "Eri\x8A");  // the ANSI code page of the tests is 1250
#else
    EXPECT_EQ(o.reader.description().str(), "Eri?");  // the native build keeps ASCII only
#endif
    EXPECT_EQ(o.reader.copyright().str(), "(c) \xE9");
}

TEST(Container, ReadingStopsAtTheRecordEnd) {
    FileParts parts = SmallParts();
    // The frame record is replaced by five bytes, and a trailer record follows the stream's frame.
    parts.frame = {1, 2, 3, 4, 5};
    parts.stream_after.push_back({"Trailer", std::vector<uint8_t>(100, 9)});
    Opened o(eritest::BuildFile(parts));
    ASSERT_TRUE(o.ok);
    // Size, Read and Seek cover only the frame record: reads stop after 5 bytes despite the
    // trailer, a second read gives 0, and a seek to 1000 leaves the position at 5.
    EXPECT_EQ(o.reader.Size(), 5u);
    uint8_t buffer[64];
    EXPECT_EQ(o.reader.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(buffer[4], 5);
    EXPECT_EQ(o.reader.Read(buffer, sizeof buffer), 0u);
    o.reader.Seek(3);
    EXPECT_EQ(o.reader.Position(), 3u);
    EXPECT_EQ(o.reader.Read(buffer, sizeof buffer), 2u);
    o.reader.Seek(1000);
    EXPECT_EQ(o.reader.Position(), 5u);
}

TEST(Container, HostileRecordLengths) {
    // A length near 4 GiB must not wrap to an end before its start: the walk would go back to the
    // same header for ever. Such a record is cut at its parent's end, so the walk ends.
    for (uint32_t length : {0xFFFFFFF0u, 0xFFFFFFFFu, 0xFFFFFF00u, 0x80000000u}) {
        FileParts parts = SmallParts();
        // The third field is the length written in the record header in place of the real four
        // bytes.
        parts.between.push_back({"Unknown", {1, 2, 3, 4}, length});
        Opened o(eritest::BuildFile(parts));
        EXPECT_FALSE(o.ok) << "the unknown record swallows the stream";

        // A text record claiming 4 GiB is read only as far as its parent holds.
        FileParts text = SmallParts();
        text.header_extra.push_back({"cpyright", {'a', 'b'}, length});
        Opened t(eritest::BuildFile(text));
        EXPECT_TRUE(t.ok);
        EXPECT_EQ(t.reader.copyright().str(), "ab");
    }
    // A record claiming more than its parent holds is cut at the parent's end.
    FileParts parts = SmallParts();
    // Claiming 5000 bytes, the palette runs over the frame, so opening fails, yet its 16 real
    // bytes are still read.
    parts.stream_before.push_back({"Palette", std::vector<uint8_t>(16, 3), 5000});
    Opened o(eritest::BuildFile(parts));
    EXPECT_FALSE(o.ok) << "the palette swallows the frame";
    EXPECT_EQ(o.reader.palette()[15], 3);
}

}  // namespace
