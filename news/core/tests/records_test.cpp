// The record codecs against bytes written out by hand from the file layout.
#include <gtest/gtest.h>

#include "files.h"
#include "records.h"
#include "scratch_folder.h"

using namespace news;

namespace {

// Builds a string byte by byte from ints, so expected layouts can be written as numbers; values
// from 128 to 255 arrive as those same bytes through the char conversion.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Every field differs from its zero value except sablona, poslane and spare, so a field written in
// the wrong place or dropped shows in the byte comparison.
WatchEntry SampleEntry() {
    return WatchEntry{.nazov = "N", .enabled = true, .sablona = "", .url = "u", .zobrazenie = "z",
                      .poslane = false, .date = 1.0, .pocetzob = 21, .prefix = "p", .trytopost = -2,
                      .prefixKind = 2, .ibanove = 1, .spare = ""};
}

// Each text is a 16-bit little-endian length followed by its bytes. Each boolean and small number
// is a 16-bit little-endian word, with true written as -1, and the date is an 8-byte double. That
// makes 36 bytes in all.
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

// Each case is checked both ways: encoding must give exactly the bytes, and decoding the bytes
// alone must give back that one record. The NUL inside the second key shows that lengths, not
// terminators, bound the texts.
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

// Bytes 3 and 4 are enabled's word, right after the three bytes of nazov. Writing 1 there shows
// the decoder tests for non-zero, not for -1.
TEST(WatchEntryCodec, AnyNonZeroBooleanReadsTrue) {
    std::string bytes = kSampleEntryBytes;
    bytes[3] = 1;  // enabled stored as 1 instead of -1
    bytes[4] = 0;
    const auto entries = DecodeWatchEntries(bytes);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].enabled);
}

// Every prefix of two entries decodes only the entries it holds whole. With 36-byte entries, a cut
// at 35 gives none, cuts at 36 to 71 give one, and only the full 72 give two.
TEST(RecordCodec, OnlyWholeRecordsCount) {
    const std::string two = kSampleEntryBytes + kSampleEntryBytes;
    for (size_t cut = 0; cut <= two.size(); ++cut) {
        const size_t whole = cut / kSampleEntryBytes.size();
        EXPECT_EQ(DecodeWatchEntries(two.substr(0, cut)).size(), whole) << "cut at " << cut;
    }
    std::string stores;
    AppendStoreRecord(stores, {"key", "value"});
    AppendStoreRecord(stores, {"k2", std::string(300, 'v')});
    // The first store record is 2 + 3 + 2 + 5 = 12 bytes, so cuts below 12 give nothing and every
    // later cut short of the end gives only that record.
    for (size_t cut = 0; cut < stores.size(); ++cut)
        EXPECT_EQ(DecodeStoreRecords(stores.substr(0, cut)).size(), cut < 12 ? 0u : 1u) << "cut at " << cut;
}

// Lengths up to 65534 take two bytes; 65535 and above are written as the escape FF FF followed by
// the length as four little-endian bytes.
TEST(RecordCodec, LongTextsUseTheEscapedLength) {
    const std::string shorter(65534, 's'), limit(65535, 'l'), longer(200000, 'x');
    std::string out;
    AppendStoreRecord(out, {shorter, limit});
    AppendStoreRecord(out, {"", longer});
    EXPECT_EQ(out.substr(0, 2), Bytes({0xFE, 0xFF}));
    // The value length 65535, after the 65534-byte key, is the escape followed by FF FF 00 00.
    EXPECT_EQ(out.substr(2 + 65534, 6), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    const size_t second = 2 + 65534 + 6 + 65535;
    // The second record starts with its empty key (0 0), then the escape and 200000 as 40 0D 03
    // 00.
    EXPECT_EQ(out.substr(second, 8), Bytes({0, 0, 0xFF, 0xFF, 0x40, 0x0D, 0x03, 0x00}));
    const auto back = DecodeStoreRecords(out);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].key, shorter);
    EXPECT_EQ(back[0].value, limit);
    EXPECT_EQ(back[1].value, longer);
    // An escaped length that runs past the end is a cut-off record, not a crash.
    EXPECT_TRUE(DecodeStoreRecords(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'})).empty());
}

// A missing file reads as no records for both kinds, and ReadFileBytes returns no value for it.
TEST(RecordFiles, MissingFileReadsEmptyAndIsNotCreated) {
    ScratchFolder dir;
    const std::string path = dir.File("none.bin");
    EXPECT_TRUE(ReadStoreFile(path).empty());
    EXPECT_TRUE(ReadEntryFile(path).empty());
    EXPECT_FALSE(ReadFileBytes(path).has_value());
}

// The second entry carries a NUL inside spare. The file must hold both encodings back to back and
// read back equal to what was written.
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

namespace {

// Four entries as the editor writes them, and the byte offset where each begins.
struct FourEntries {
    std::string bytes;
    std::vector<size_t> starts;
    std::vector<WatchEntry> entries;
};

// Entries differ in name and url, so a dropped or shifted record fails the comparison. starts
// records each entry's offset for the damage done below.
FourEntries MakeFourEntries() {
    FourEntries f;
    for (int i = 1; i <= 4; ++i) {
        WatchEntry e = SampleEntry();
        e.nazov = "blok " + std::to_string(i);
        e.url = "http://" + std::to_string(i) + ".sk/";
        f.starts.push_back(f.bytes.size());
        AppendWatchEntry(f.bytes, e);
        f.entries.push_back(e);
    }
    return f;
}

}  // namespace

TEST(RecordCodec, TellsWhetherTheDecodingReachedTheEnd) {
    const FourEntries f = MakeFourEntries();
    std::string lyingLength = f.bytes;
    // Length bytes FF 7F make 32767, far more than the bytes left, so decoding stops after entry
    // 1.
    lyingLength[f.starts[1]] = '\xFF';  // record 2's name length 0x7FFF: runs past the end
    lyingLength[f.starts[1] + 1] = '\x7F';
    std::string flippedHighByte = f.bytes;
    // XOR 1 on the high byte of entry 3's name length adds 256, so entry 3 cannot decode and only
    // two entries come back.
    flippedHighByte[f.starts[2] + 1] ^= 0x01;  // record 3's name length 256 more than its bytes
    struct Case {
        const char* damage;
        std::string bytes;
        size_t whole;
        bool reachedEnd;
    } cases[] = {
        {"none", f.bytes, 4, true},
        {"empty file", "", 0, true},
        {"a lying length", lyingLength, 1, false},
        {"a record cut short", f.bytes.substr(0, f.starts[3] + 10), 3, false},
        {"a flipped byte", flippedHighByte, 2, false},
        {"stray bytes", f.bytes + "xyz", 4, false},
        {"one stray byte", f.bytes + "x", 4, false},
        {"zeros", f.bytes + std::string(32 * 5, '\0'), 4, false},
        {"zeros shorter than a record", f.bytes + std::string(7, '\0'), 4, false},
        {"zeros in front", std::string(32, '\0') + f.bytes, 0, false},
        // An entry of empty texts and zero numbers is no entry, however its lengths are written.
        {"an empty entry with escaped lengths", f.bytes + Bytes({0xFF, 0xFF, 0, 0, 0, 0}) + std::string(30, '\0'), 4, false},
    };
    for (const auto& c : cases) {
        // Starting the flag at the opposite of the expected value proves the decoder writes it in
        // every case instead of leaving it as it was.
        bool reachedEnd = !c.reachedEnd;
        const auto entries = DecodeWatchEntries(c.bytes, reachedEnd);
        EXPECT_EQ(reachedEnd, c.reachedEnd) << c.damage;
        EXPECT_EQ(entries, std::vector<WatchEntry>(f.entries.begin(), f.entries.begin() + c.whole)) << c.damage;
        // The overload without the flag must decode the same entries.
        EXPECT_EQ(DecodeWatchEntries(c.bytes), entries) << c.damage;
    }

    // The three store records are 6, 4 and 305 bytes, so whole records end at 6, 10 and the full
    // size. The flag is true only at those cuts and at 0.
    std::string store;
    AppendStoreRecord(store, {"a", "1"});
    // Unlike an entry of empty texts and zero numbers, an empty store record counts as a record.
    AppendStoreRecord(store, {"", ""});  // what compaction writes when it keeps nothing: a record
    AppendStoreRecord(store, {"b", std::string(300, 'v')});
    for (size_t cut = 0; cut <= store.size(); ++cut) {
        bool reachedEnd = false;
        const size_t whole = DecodeStoreRecords(store.substr(0, cut), reachedEnd).size();
        EXPECT_EQ(reachedEnd, cut == 0 || cut == 6 || cut == 10 || cut == store.size()) << "cut at " << cut;
        EXPECT_EQ(whole, cut < 6 ? 0u : cut < 10 ? 1u : cut < store.size() ? 2u : 3u) << "cut at " << cut;
    }
}

TEST(RecordCodec, ARecordFileHoldsAtMost32767Records) {
    // A count the 16-bit counters of the program can hold; what lies beyond is damage.
    std::string bytes;
    // Each record {"k", ""} is 5 bytes. 32768 of them decode to 32767 with the flag false, and
    // dropping the last 5 bytes leaves exactly 32767 with the flag true.
    for (int i = 0; i < 32768; ++i) AppendStoreRecord(bytes, {"k", ""});
    bool reachedEnd = true;
    EXPECT_EQ(DecodeStoreRecords(bytes, reachedEnd).size(), 32767u);
    EXPECT_FALSE(reachedEnd);
    EXPECT_EQ(DecodeStoreRecords(std::string_view(bytes).substr(0, bytes.size() - 5), reachedEnd).size(), 32767u);
    EXPECT_TRUE(reachedEnd);
}

TEST(RecordFiles, AWriteOfMoreRecordsThanAReaderTakesIsRefusedAndTheFileStays) {
    // A file of a 32768th record would read back as damaged: its last record lost and the file
    // kept aside again at every later rewrite.
    ScratchFolder dir;
    const std::string stores = dir.File("tester.bin"), entries = dir.File("dv.bin.pat");
    ASSERT_TRUE(WriteStoreFile(stores, {{"k", "v"}}));
    ASSERT_TRUE(WriteEntryFile(entries, {SampleEntry()}));
    const std::string storeBytes = *ReadFileBytes(stores), entryBytes = *ReadFileBytes(entries);

    {
        FileFailures failures;
        // Both writes ask for one record more than kMaxRecords. Each is refused and noted once as
        // TooManyRecords.
        EXPECT_FALSE(WriteStoreFile(stores, std::vector<StoreRecord>(kMaxRecords + 1, {"k", "v"})));
        EXPECT_FALSE(WriteEntryFile(entries, std::vector<WatchEntry>(kMaxRecords + 1, SampleEntry())));
        EXPECT_EQ(failures.list(), (std::vector<FileFailure>{{stores, false, FileFailureCause::TooManyRecords, ""},
                                                             {entries, false, FileFailureCause::TooManyRecords, ""}}));
    }
    EXPECT_EQ(*ReadFileBytes(stores), storeBytes);
    EXPECT_EQ(*ReadFileBytes(entries), entryBytes);

    // Exactly kMaxRecords records are accepted and read back whole.
    ASSERT_TRUE(WriteStoreFile(stores, std::vector<StoreRecord>(kMaxRecords, {"k", "v"})));
    bool reachedEnd = false;
    EXPECT_EQ(DecodeStoreRecords(*ReadFileBytes(stores), reachedEnd).size(), kMaxRecords);
    EXPECT_TRUE(reachedEnd);
}

TEST(RecordCodec, LengthsAndNumbersAboveOneByteReadBackAsWritten) {
    // Every text length and 16-bit number whose high byte matters, in both record kinds.
    for (size_t length : {128u, 255u, 256u, 300u, 4097u, 32767u, 32768u, 40000u, 65280u, 65533u}) {
        const std::string text(length, 't');
        StoreRecord record{text, text + "v"};
        std::string bytes;
        AppendStoreRecord(bytes, record);
        // A key of length L and a value of length L + 1 give 2 + L + 2 + L + 1 = 2L + 5 bytes. The
        // longest value here, 65534, stays below the escaped range.
        EXPECT_EQ(bytes.size(), 2 * length + 5) << length;
        bool reachedEnd = false;
        EXPECT_EQ(DecodeStoreRecords(bytes, reachedEnd), std::vector<StoreRecord>{record}) << length;
        EXPECT_TRUE(reachedEnd) << length;

        WatchEntry entry = SampleEntry();
        entry.nazov = entry.sablona = entry.url = entry.zobrazenie = entry.prefix = entry.spare = text;
        // The numbers are the length cast to 16 bits, so 32768 and above turn negative and both
        // sign and high byte are exercised; ibanove gets a mixed bit pattern of its own.
        const int16_t number = static_cast<int16_t>(length);
        entry.pocetzob = number;
        entry.trytopost = static_cast<int16_t>(-number);
        entry.prefixKind = number;
        entry.ibanove = static_cast<int16_t>(number ^ 0x5A5A);
        bytes.clear();
        AppendWatchEntry(bytes, entry);
        EXPECT_EQ(DecodeWatchEntries(bytes, reachedEnd), std::vector<WatchEntry>{entry}) << length;
        EXPECT_TRUE(reachedEnd) << length;
    }
}
