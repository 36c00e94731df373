// The record codecs against bytes written out by hand from the file layout.
#include <gtest/gtest.h>

#include "files.h"
#include "records.h"
#include "scratch_folder.h"

using namespace news;

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

WatchEntry SampleEntry() {
    return WatchEntry{.nazov = "N", .enabled = true, .sablona = "", .url = "u", .zobrazenie = "z",
                      .poslane = false, .date = 1.0, .pocetzob = 21, .prefix = "p", .trytopost = -2,
                      .prefixKind = 2, .ibanove = 1, .spare = ""};
}

const std::string kSampleEntryBytes = Bytes({
    0x01, 0x00, 'N',                                  // nazov
    0xFF, 0xFF,                                       // enabled: -1
    0x00, 0x00,                                       // sablona: empty
    0x01, 0x00, 'u',                                  // url
    0x01, 0x00, 'z',                                  // zobrazenie
    0x00, 0x00,                                       // poslane: 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,   // date: 1.0 as a little-endian double
    0x15, 0x00,                                       // pocetzob: 21
    0x01, 0x00, 'p',                                  // prefix
    0xFE, 0xFF,                                       // trytopost: -2
    0x02, 0x00,                                       // prefix kind
    0x01, 0x00,                                       // ibanove
    0x00, 0x00,                                       // spare text
});

}  // namespace

TEST(StoreRecordCodec, WritesAndReadsTheByteLayout) {
    struct Case {
        StoreRecord record;
        std::string bytes;
    } cases[] = {
        {{"ab", ""}, Bytes({2, 0, 'a', 'b', 0, 0})},
        {{std::string("u\0date", 6), "x"}, Bytes({6, 0, 'u', 0, 'd', 'a', 't', 'e', 1, 0, 'x'})},
        {{"", ""}, Bytes({0, 0, 0, 0})},
        {{"\x9A", "\xE1"}, Bytes({1, 0, 0x9A, 1, 0, 0xE1})},  // windows-1250 bytes as they are
    };
    for (const auto& c : cases) {
        std::string out;
        AppendStoreRecord(out, c.record);
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(DecodeStoreRecords(c.bytes), std::vector<StoreRecord>{c.record});
    }
}

TEST(WatchEntryCodec, WritesAndReadsTheByteLayout) {
    std::string out;
    AppendWatchEntry(out, SampleEntry());
    EXPECT_EQ(out, kSampleEntryBytes);
    EXPECT_EQ(DecodeWatchEntries(kSampleEntryBytes), std::vector<WatchEntry>{SampleEntry()});
}

TEST(WatchEntryCodec, AnyNonZeroBooleanReadsTrue) {
    std::string bytes = kSampleEntryBytes;
    bytes[3] = 1;  // enabled stored as 1 instead of -1
    bytes[4] = 0;
    const auto entries = DecodeWatchEntries(bytes);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].enabled);
}

TEST(RecordCodec, OnlyWholeRecordsCount) {
    const std::string two = kSampleEntryBytes + kSampleEntryBytes;
    for (size_t cut = 0; cut <= two.size(); ++cut) {
        const size_t whole = cut / kSampleEntryBytes.size();
        EXPECT_EQ(DecodeWatchEntries(two.substr(0, cut)).size(), whole) << "cut at " << cut;
    }
    std::string stores;
    AppendStoreRecord(stores, {"key", "value"});
    AppendStoreRecord(stores, {"k2", std::string(300, 'v')});
    for (size_t cut = 0; cut < stores.size(); ++cut)
        EXPECT_EQ(DecodeStoreRecords(stores.substr(0, cut)).size(), cut < 12 ? 0u : 1u) << "cut at " << cut;
}

TEST(RecordCodec, LongTextsUseTheEscapedLength) {
    const std::string shorter(65534, 's'), limit(65535, 'l'), longer(200000, 'x');
    std::string out;
    AppendStoreRecord(out, {shorter, limit});
    AppendStoreRecord(out, {"", longer});
    EXPECT_EQ(out.substr(0, 2), Bytes({0xFE, 0xFF}));
    EXPECT_EQ(out.substr(2 + 65534, 6), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    const size_t second = 2 + 65534 + 6 + 65535;
    EXPECT_EQ(out.substr(second, 8), Bytes({0, 0, 0xFF, 0xFF, 0x40, 0x0D, 0x03, 0x00}));
    const auto back = DecodeStoreRecords(out);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].key, shorter);
    EXPECT_EQ(back[0].value, limit);
    EXPECT_EQ(back[1].value, longer);
    // An escaped length that runs past the end is a cut-off record, not a crash.
    EXPECT_TRUE(DecodeStoreRecords(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'})).empty());
}

TEST(RecordFiles, MissingFileReadsEmptyAndIsNotCreated) {
    ScratchFolder dir;
    const std::string path = dir.File("none.bin");
    EXPECT_TRUE(ReadStoreFile(path).empty());
    EXPECT_TRUE(ReadEntryFile(path).empty());
    EXPECT_FALSE(ReadFileBytes(path).has_value());
}

TEST(RecordFiles, EntryFileRoundTripsThroughTheDisk) {
    ScratchFolder dir;
    const std::string path = dir.File("x.bin.pat");
    WatchEntry second = SampleEntry();
    second.nazov = "mail@example.sk";
    second.spare = std::string("a\0b", 3);
    ASSERT_TRUE(WriteEntryFile(path, {SampleEntry(), second}));
    EXPECT_EQ(*ReadFileBytes(path), kSampleEntryBytes + [&] {
        std::string s;
        AppendWatchEntry(s, second);
        return s;
    }());
    EXPECT_EQ(ReadEntryFile(path), (std::vector<WatchEntry>{SampleEntry(), second}));
}
