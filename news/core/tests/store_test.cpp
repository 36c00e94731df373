// The key/value stores and the entry file in a scratch program folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#ifdef _WIN32
#include <windows.h>
#endif

#include "files.h"
#include "records.h"
#include "scratch_folder.h"
#include "store.h"

using namespace news;

namespace {

// Each test runs as identity "jan", so the user's files are jan.bin and jan.bin.pat, and starts
// with an empty used-key list. TearDown clears the identity source so later tests do not inherit
// it.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUserIdentitySource([] { return std::string("jan"); });
        ResetUsedStoreKeys();
    }
    void TearDown() override { SetUserIdentitySource(nullptr); }

    std::vector<StoreRecord> UserRecords() const { return ReadStoreFile(DataFilePath(true)); }
    // An ASSERT inside a void helper ends only this helper, not the calling test.
    void SeedUserStore(const std::vector<StoreRecord>& records) const {
        ASSERT_TRUE(WriteStoreFile(DataFilePath(true), records));
    }

    // The member is built before SetUp, so every path already points into a fresh folder. Its
    // destructor removes that folder after TearDown.
    ScratchFolder dir;
};

}  // namespace

TEST_F(StoreTest, FileNamesFollowTheIdentity) {
    // The user store is named by the identity and the shared one is dv; the entry file adds .pat
    // to either.
    EXPECT_EQ(DataFilePath(true), dir.File("jan.bin"));
    EXPECT_EQ(DataFilePath(false), dir.File("dv.bin"));
    EXPECT_EQ(EntryFilePath(true), dir.File("jan.bin.pat"));
    EXPECT_EQ(EntryFilePath(false), dir.File("dv.bin.pat"));
    // A program folder given with a trailing separator must not produce a doubled separator.
    SetProgramFolder(dir.path() + kPathSeparator);
    EXPECT_EQ(DataFilePath(false), dir.File("dv.bin"));
}

// Characters that could leave the folder or are not allowed in a name become "_":
// "..\\..\\windows\\x" loses six of them (two dots and a backslash, twice). Device names get "_"
// right after the device part, even before an extension or blank. "com0", "console" and "nuly" are
// not devices and stay as they are.
TEST(SafeFileStem, KeepsPlainNamesAndDefusesTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"jan", "jan"},
        {"Ján Novák", "Ján Novák"},
        {"j.novak", "j.novak"},
        {"..\\..\\windows\\x", "______windows_x"},
        {"../etc/passwd", "___etc_passwd"},
        {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"name.", "name_"},
        {std::string("a\0b\tc", 5), "a_b_c"},
        {"CON", "CON_"},
        {"lpt1", "lpt1_"},
        {"console", "console"},
        // Windows takes a device name followed by any extension, or by blanks, for the device.
        {"con.smith", "con_.smith"},
        {"Nul.x.y", "Nul_.x.y"},
        {"aux .a", "aux_ .a"},
        {"nul ", "nul_ "},
        {"com1.a", "com1_.a"},
        {"conout$", "conout$_"},
        {"com0", "com0"},
        {"nuly.x", "nuly.x"},
        {"", "_"},
    };
    for (const auto& [identity, stem] : cases) EXPECT_EQ(SafeFileStem(identity), stem) << identity;
}

TEST_F(StoreTest, ASlovakIdentityNamesTheFileInTheSystemCodePage) {
    // On Windows the listing comes back as UTF-8, so matching u8"Ján Novák.bin" shows the name
    // passed through windows-1250. Elsewhere the identity's bytes are expected unchanged.
    SetUserIdentitySource([] { return std::string("Ján Novák"); });  // windows-1250 bytes
    ASSERT_TRUE(StorePut(true, "k", "v"));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::u8string name = e.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
#ifdef _WIN32
    // Windows shows the name in Unicode: windows-1250 must have been the code page it came through.
    const std::u8string utf8 = u8"Ján Novák.bin";
    const std::string expected(utf8.begin(), utf8.end());
#else
    const std::string expected = "Ján Novák.bin";
#endif
    EXPECT_EQ(names, std::vector<std::string>{expected});
    EXPECT_EQ(StoreGet(true, "k"), "v");
}

TEST_F(StoreTest, AnIdentityLikeADeviceNameStillKeepsItsStore) {
    // "nul.x.bin" would be the NUL device on Windows: every write would vanish.
    SetUserIdentitySource([] { return std::string("nul.x"); });
    // is_regular_file confirms the store landed in a real file.
    ASSERT_TRUE(StorePut(true, "k", "v"));
    EXPECT_EQ(StoreGet(true, "k"), "v");
    EXPECT_TRUE(std::filesystem::is_regular_file(DataFilePath(true)));
}

TEST_F(StoreTest, MissingStoreReadsEmptyAndTheFirstWriteCreatesIt) {
    EXPECT_EQ(StoreGet(true, "a"), "");
    EXPECT_EQ(CountStoreRecords(true), 0);
    // Reading a missing store must not create it.
    EXPECT_FALSE(std::filesystem::exists(DataFilePath(true)));
    ASSERT_TRUE(StorePut(true, "a", "1"));
    EXPECT_EQ(StoreGet(true, "a"), "1");
    // The new file holds one record: length 1, "a", length 1, "1".
    EXPECT_EQ(*ReadFileBytes(DataFilePath(true)), std::string("\x01\x00" "a" "\x01\x00" "1", 6));
}

TEST_F(StoreTest, DuplicateKeysReadTheFirstAndWriteAll) {
    // Key k appears twice. StoreGet returns the first, and StorePut rewrites every record with
    // that key in place, keeping the order.
    SeedUserStore({{"k", "first"}, {"other", "o"}, {"k", "second"}});
    EXPECT_EQ(StoreGet(true, "k"), "first");
    ASSERT_TRUE(StorePut(true, "k", "new"));
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"k", "new"}, {"other", "o"}, {"k", "new"}}));
}

TEST_F(StoreTest, KeysAreExactBytesIncludingCaseAndNul) {
    const std::string pageKey = "http://a.sk/";
    const std::string dateKey = pageKey + std::string(1, '\0') + "date";
    ASSERT_TRUE(StorePut(true, pageKey, "page"));
    ASSERT_TRUE(StorePut(true, dateKey, "24.12.2003"));
    ASSERT_TRUE(StorePut(true, "HTTP://A.SK/", "upper"));
    EXPECT_EQ(StoreGet(true, pageKey), "page");
    EXPECT_EQ(StoreGet(true, dateKey), "24.12.2003");
    EXPECT_EQ(StoreGet(true, "HTTP://A.SK/"), "upper");
    // A key with a trailing NUL is a different key, and so is one in other case, so three records
    // exist.
    EXPECT_EQ(StoreGet(true, pageKey + std::string(1, '\0')), "");
    EXPECT_EQ(CountStoreRecords(true), 3);
}

TEST_F(StoreTest, ShorterValueLeavesNoTraceAndNoTemporaryFile) {
    ASSERT_TRUE(StorePut(true, "k", std::string(1000, 'x')));
    // Nothing of the 1000-byte value remains: the file is exactly the 6 bytes of the new record.
    ASSERT_TRUE(StorePut(true, "k", "y"));
    EXPECT_EQ(*ReadFileBytes(DataFilePath(true)), std::string("\x01\x00" "k" "\x01\x00" "y", 6));
    EXPECT_FALSE(std::filesystem::exists(DataFilePath(true) + ".new"));
}

TEST_F(StoreTest, FailedWriteKeepsTheOldStore) {
    SeedUserStore({{"k", "old"}});
    std::filesystem::create_directory(DataFilePath(true) + ".new");  // the temporary file cannot be made
    FileFailures failures;
    // The failed write leaves the store as it was and is noted as a write (reading false).
    EXPECT_FALSE(StorePut(true, "k", "new"));
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"k", "old"}}));
    // Named by the store, not by its temporary file.
    ASSERT_EQ(failures.list().size(), 1u);
    EXPECT_EQ(failures.list()[0].path, DataFilePath(true));
    EXPECT_FALSE(failures.list()[0].reading);
#ifndef _WIN32
    // On POSIX systems the reason is the system's text for the error met at the temporary file.
    EXPECT_EQ(failures.list()[0].cause, FileFailureCause::Other);
    EXPECT_EQ(failures.list()[0].systemReason, "Is a directory");
#endif
}

// A store that cannot be written, made so for real: the write says why, the store keeps its bytes
// and no temporary file stays behind.
TEST_F(StoreTest, AStoreThatCannotBeWrittenSaysWhyAndKeepsItsBytes) {
    // temp is where a replacement of the store would be written first.
    const std::string path = DataFilePath(true), temp = path + ".new";
    struct Case {
        const char* how;
        std::function<void()> make, undo;
        FileFailure expected;
    };
#ifdef _WIN32
    // The full disk's folder (see CMakeLists.txt) holds the store there: its temporary file is a
    // link to /dev/full.
    const std::string fullDisk = std::string(FULL_DISK_FOLDER) + kPathSeparator + "jan.bin";
    HANDLE held = INVALID_HANDLE_VALUE;
    // Returns a lambda that opens the store with the given sharing. sharing is captured by value
    // because the parameter is gone once hold returns; held and path are captured by reference.
    auto hold = [&](DWORD sharing) {
        return [&, sharing] { held = CreateFileA(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr); };
    };
    auto release = [&] { CloseHandle(held); };
    // Holding the file without sharing blocks even reading, so that failure has reading true.
    // Sharing for read lets the store be read but not replaced.
    const Case cases[] = {
        {"the read-only attribute", [&] { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY); },
         [&] { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); }, {path, false, FileFailureCause::ReadOnly, ""}},
        {"held open without sharing", hold(0), release, {path, true, FileFailureCause::InUse, ""}},
        {"held open for reading, not for replacing", hold(FILE_SHARE_READ), release, {path, false, FileFailureCause::InUse, ""}},
        {"a full disk", [&] { SetProgramFolder(FULL_DISK_FOLDER); }, [&] { SetProgramFolder(dir.path()); },
         {fullDisk, false, FileFailureCause::DiskFull, ""}},
    };
#else
    const Case cases[] = {
        // Every write there fails: no space left on the device.
        {"a full disk", [&] { std::filesystem::create_symlink("/dev/full", temp); }, [] {},
         {path, false, FileFailureCause::DiskFull, ""}},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // In the Windows full-disk case the store lives in another folder, so its path differs
        // from path.
        const std::string& store = c.expected.path;
#ifdef _WIN32
        if (store != path) {
            // Wine gives a device no attributes; the folder's listing shows the link.
            WIN32_FIND_DATAA found;
            const HANDLE link = FindFirstFileA((store + ".new").c_str(), &found);
            // Without the link the case is reported as failed and skipped, not run.
            if (link == INVALID_HANDLE_VALUE) {
                ADD_FAILURE() << "no link to /dev/full: run the test through ctest";
                continue;
            }
            FindClose(link);
        }
#endif
        // Written in place: a replacement would go through the temporary file.
        std::string before;
        AppendStoreRecord(before, {"k", "old"});
        std::ofstream(store, std::ios::binary) << before;
        // The damage is set up after the old bytes are written and undone before they are
        // compared, so the comparison reads the file normally.
        c.make();
        {
            FileFailures failures;
            // The 70000-byte value needs the escaped length. The failure list is open only around
            // this write, so it holds exactly this case's failure.
            EXPECT_FALSE(StorePutAll(true, {{"k", std::string(70000, 'n')}, {"other", "o"}}));
            EXPECT_EQ(failures.list(), std::vector<FileFailure>{c.expected});
        }
        c.undo();
        EXPECT_TRUE(ReadFileBytes(store) == before);  // not printed: 70 kB
        // symlink_status looks at the link itself, so a leftover link to /dev/full counts even
        // though it is no regular file.
        if (store == path) EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp)));
    }
}

// Failures go to the innermost open list, each file and cause once, and nowhere when none is open.
TEST_F(StoreTest, FailuresAreNotedInTheInnermostOpenListOnceEach) {
    SeedUserStore({{"k", "old"}});
    std::filesystem::create_directory(DataFilePath(true) + ".new");
    // No failure list is open yet, so this failure is noted nowhere.
    EXPECT_FALSE(StorePut(true, "k", "unnoted"));
    FileFailures outer;
    {
        FileFailures inner;
        // The temporary file still cannot be made, so compaction fails too, and its failure goes
        // to inner only.
        EXPECT_FALSE(CompactStore());
        EXPECT_EQ(inner.list().size(), 1u);
    }
    EXPECT_TRUE(outer.list().empty());
    // Writing below jan.bin.pat fails, since no folder of that name exists.
    const std::string nowhere = EntryFilePath(true) + std::string(1, kPathSeparator) + "x";
    EXPECT_FALSE(WriteEntryFile(nowhere, {}));
    // Three failures of the same store with the same cause are noted once. The list keeps
    // first-failure order, so the entry path comes first.
    for (const char* value : {"a", "b", "c"}) EXPECT_FALSE(StorePut(true, "k", value));
    ASSERT_EQ(outer.list().size(), 2u);
    EXPECT_EQ(outer.list()[0].path, nowhere);
    EXPECT_EQ(outer.list()[1].path, DataFilePath(true));
}

TEST(FileFailureMessage, NamesEachFileWhatFailedAndWhy) {
    const std::string folder = std::string("C:") + kPathSeparator + "Dravolín" + kPathSeparator;
    const std::string store = folder + "Kováč.bin", entries = folder + "Kováč.bin.pat";
    const std::pair<FileFailure, const char*> causes[] = {
        {{store, false, FileFailureCause::DiskFull, ""}, "sa nedá zapísať: na disku nie je dosť miesta."},
        {{store, false, FileFailureCause::ReadOnly, ""},
         "sa nedá zapísať: súbor je iba na čítanie alebo k nemu nie je povolený prístup."},
        {{store, true, FileFailureCause::InUse, ""}, "sa nedá prečítať: súbor práve používa iný program."},
        {{store, false, FileFailureCause::TooManyRecords, ""}, "sa nedá zapísať: mal by viac ako 32767 záznamov."},
        {{store, false, FileFailureCause::Other, "Sector not found.\r\n"}, "sa nedá zapísať: systém hlási: Sector not found."},
        {{store, false, FileFailureCause::Other, ""}, "sa nedá zapísať: systém nehlási prečo."},
    };
    for (const auto& [failure, words] : causes) {
        // The quoted name is the path's last part, and the full path follows on its own line. A
        // system reason loses its trailing line break and gains a period; an empty reason gives
        // the wording that the system does not say why.
        EXPECT_EQ(FileFailureMessage("Zmeny sa neuložili.", {failure}, false),
                  "Zmeny sa neuložili.\r\n\r\nSúbor „Kováč.bin“ " + std::string(words) + "\r\n" + store +
                      "\r\n\r\nSúbor zostal taký, aký bol.");
    }
    // Two files; without diacritics only the message's own words lose them.
    EXPECT_EQ(FileFailureMessage("Zmeny sa neuložili.",
                                 {{store, true, FileFailureCause::InUse, ""}, {entries, false, FileFailureCause::Other, "Čudná chyba"}},
                                 true),
              "Zmeny sa neulozili.\r\n\r\nSubor „Kováč.bin“ sa neda precitat: subor prave pouziva iny program.\r\n" + store +
                  "\r\n\r\nSubor „Kováč.bin.pat“ sa neda zapisat: system hlasi: Čudná chyba.\r\n" + entries +
                  "\r\n\r\nSubory zostali take, ake boli.");
}

TEST_F(StoreTest, SharedStoreIsNeverMarked) {
    // The shared store holds "intro" too. Reading it there does not mark the user's "intro", so
    // compaction keeps nothing and writes one empty record.
    ASSERT_TRUE(WriteStoreFile(DataFilePath(false), {{"intro", "<html>"}}));
    SeedUserStore({{"intro", "mine"}, {"x", "y"}});
    EXPECT_EQ(StoreGet(false, "intro"), "<html>");
    ASSERT_TRUE(CompactStore());
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"", ""}}));
}

TEST_F(StoreTest, CompactionKeepsExactlyTheUsedRecords) {
    std::vector<StoreRecord> seed;
    // Twelve keys, so that both key1 and key11 exist.
    for (int i = 1; i <= 12; ++i) {
        const std::string n = std::to_string(i);
        seed.push_back({std::string("key").append(n), std::string("v").append(n)});
    }
    SeedUserStore(seed);
    EXPECT_EQ(StoreGet(true, "key11"), "v11");  // record 11 must not count as record 1
    // Marking twice adds nothing, and marking a missing key keeps nothing. key7 and new count as
    // used by being written, and compaction keeps the file's order: key3, key7, key11, new.
    MarkStoreKeyUsed("key3");
    MarkStoreKeyUsed("key3");
    MarkStoreKeyUsed("missing");
    ASSERT_TRUE(StorePut(true, "key7", "seven"));
    ASSERT_TRUE(StorePut(true, "new", "n"));
    ASSERT_TRUE(CompactStore());
    EXPECT_EQ(UserRecords(),
              (std::vector<StoreRecord>{{"key3", "v3"}, {"key7", "seven"}, {"key11", "v11"}, {"new", "n"}}));
    // Right after compaction the kept records are the used ones; a second compaction keeps them.
    ASSERT_TRUE(CompactStore());
    EXPECT_EQ(UserRecords().size(), 4u);
}

TEST_F(StoreTest, SeveralValuesGoInOneRewriteOrNotAtAll) {
    SeedUserStore({{"page", "old"}, {"unused", "u"}});
    // The existing key is updated in place and the new one appended; both count as used.
    ASSERT_TRUE(StorePutAll(true, {{"page", "new"}, {"page date", "24.12.2003"}}));
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"page", "new"}, {"unused", "u"}, {"page date", "24.12.2003"}}));
    ASSERT_TRUE(CompactStore());  // both written records count as used
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"page", "new"}, {"page date", "24.12.2003"}}));

    std::filesystem::create_directory(DataFilePath(true) + ".new");  // the temporary file cannot be made
    // When the rewrite fails, neither value is written.
    EXPECT_FALSE(StorePutAll(true, {{"page", "newer"}, {"page date", "25.12.2003"}}));
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"page", "new"}, {"page date", "24.12.2003"}}));
}

TEST_F(StoreTest, KeysDifferingInCaseAreMarkedSeparately) {
    SeedUserStore({{"Page", "1"}, {"page", "2"}, {"unused", "3"}});
    // "page" is marked by reading it and "Page" explicitly, so both stay and only "unused" goes.
    EXPECT_EQ(StoreGet(true, "page"), "2");
    MarkStoreKeyUsed("Page");
    ASSERT_TRUE(CompactStore());
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"Page", "1"}, {"page", "2"}}));
}

TEST_F(StoreTest, AnEmptyKeyDoesNotResetTheUsedList) {
    SeedUserStore({{"a", "1"}, {"b", "2"}});
    StoreGet(true, "a");
    // Reading or marking the empty key leaves a's mark standing.
    EXPECT_EQ(StoreGet(true, ""), "");
    MarkStoreKeyUsed("");
    ASSERT_TRUE(CompactStore());
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"a", "1"}}));
    ResetUsedStoreKeys();
    ASSERT_TRUE(CompactStore());
    // Nothing marked: one empty record, four zero bytes.
    EXPECT_EQ(*ReadFileBytes(DataFilePath(true)), std::string(4, '\0'));
}

TEST_F(StoreTest, CompactingAMissingStoreCreatesNothing) {
    // With no store file, compaction succeeds without writing anything.
    EXPECT_TRUE(CompactStore());
    EXPECT_FALSE(std::filesystem::exists(DataFilePath(true)));
}

TEST_F(StoreTest, CountsIgnoreACutOffLastRecord) {
    SeedUserStore({{"a", "1"}, {"b", "2"}});
    std::string bytes = *ReadFileBytes(DataFilePath(true));
    // These bytes claim a 5-byte key with only 2 bytes after it. Counting and reading both ignore
    // them.
    bytes += std::string("\x05\x00" "ab", 4);
    ASSERT_TRUE(ReplaceFileContents(DataFilePath(true), bytes));
    EXPECT_EQ(CountStoreRecords(true), 2);
    EXPECT_EQ(StoreGet(true, "b"), "2");
}

TEST_F(StoreTest, EntryFileCountAndFingerprint) {
    WatchEntry page;
    page.nazov = "Správy";
    page.enabled = true;
    page.sablona = "<b>{$}</b>";
    page.url = "http://a.sk/";
    page.zobrazenie = "<li>{$}";
    page.date = 37979.5;  // 24.12.2003 at noon
    page.pocetzob = 3;
    page.prefix = "<b>";
    page.prefixKind = 2;
    page.ibanove = 1;
    WatchEntry mail;
    mail.nazov = "jan@a.sk";
    mail.url = "pop.a.sk";
    // No entry file exists yet, so nothing is enabled.
    EXPECT_EQ(CountEnabledEntries(), 0);
    ASSERT_TRUE(WriteEntryFile(EntryFilePath(true), {page, mail}));
    EXPECT_EQ(CountEnabledEntries(), 1);
    // Entries are numbered from 1 and printed over four lines each. A zero date prints only as a
    // time, and the dump ends with the number of entries, 2.
    EXPECT_EQ(DumpEntryFile(),
              "1 :Správy  http://a.sk/<li>{$}\r\n"
              "enabled:True, date:24.12.2003 12:00:00\r\n"
              "poslane:False, pocetzob:3, trytopost:0\r\n"
              "prefix:2 <b> ibanove:1\r\n\r\n"
              "2 :jan@a.sk  pop.a.sk\r\n"
              "enabled:False, date:0:00:00\r\n"
              "poslane:False, pocetzob:0, trytopost:0\r\n"
              "prefix:0  ibanove:0\r\n\r\n"
              "\r\n2");
}

TEST_F(StoreTest, WholeFileHelpers) {
    // A bare name is looked up in the program folder.
    EXPECT_EQ(ReadWholeFile("skin.ini"), "");
    // Reading never leaves an empty file behind (a skin or log named by mistake stays absent).
    EXPECT_FALSE(std::filesystem::exists(dir.File("skin.ini")));
    ASSERT_TRUE(ReplaceFileContents(dir.File("skin.ini"), std::string("a\0b", 3)));
    EXPECT_EQ(ReadWholeFile("skin.ini"), std::string("a\0b", 3));
    EXPECT_EQ(FileSizeIfExists(dir.File("skin.ini")), 3);
    // A missing file reports size 0.
    EXPECT_EQ(FileSizeIfExists(dir.File("missing.txt")), 0);
}

namespace {

// Collects what the user is told of damaged files.
struct Notices {
    // Installs the notice callback for the life of this object and removes it in the destructor,
    // so later tests get no notices.
    Notices() {
        SetDamagedFileNotice([this](const DamagedFile& file) { told.push_back(DamagedFileMessage(file, false)); });
    }
    ~Notices() { SetDamagedFileNotice(nullptr); }
    std::vector<std::string> told;
};

// Encodes the records back to back, as a store file holds them.
std::string StoreBytes(const std::vector<StoreRecord>& records) {
    std::string bytes;
    for (const auto& r : records) AppendStoreRecord(bytes, r);
    return bytes;
}

}  // namespace

TEST_F(StoreTest, ARewriteKeepsADamagedStoreBesideItAndSaysSoOnce) {
    const std::string whole = StoreBytes({{"http://a.sk/", "page a"}, {"ct.htm", "composed"}});
    std::string damaged = whole + StoreBytes({{"http://b.sk/", "page b"}, {"http://c.sk/", "page c"}});
    // The low byte of record 3's key length becomes 127, but only 42 bytes follow (its 12-byte
    // key, its value and record 4). Record 3 runs past the end, so only the first two records
    // read.
    damaged[whole.size()] = '\x7F';  // record 3's key length lies
    ASSERT_TRUE(ReplaceFileContents(DataFilePath(true), damaged));
    Notices notices;

    // The readable front still reads.
    EXPECT_EQ(StoreGet(true, "ct.htm"), "composed");
    EXPECT_EQ(CountStoreRecords(true), 2);
    // Reading the damaged file tells the user nothing.
    EXPECT_TRUE(notices.told.empty());

    // The first rewrite keeps the damaged bytes as .poskodeny, writes the readable front plus the
    // new record, and tells the user once.
    ASSERT_TRUE(StorePut(true, "http://d.sk/", "page d"));
    const std::string kept = DataFilePath(true) + ".poskodeny";
    EXPECT_EQ(ReadFileBytes(kept), damaged);
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"http://a.sk/", "page a"}, {"ct.htm", "composed"},
                                                       {"http://d.sk/", "page d"}}));
    ASSERT_EQ(notices.told.size(), 1u);
    EXPECT_NE(notices.told[0].find("je poškodený"), std::string::npos) << notices.told[0];
    EXPECT_NE(notices.told[0].find(DataFilePath(true)), std::string::npos) << notices.told[0];
    EXPECT_NE(notices.told[0].find(kept), std::string::npos) << notices.told[0];

    // The file is whole again: later rewrites say nothing and leave the kept copy as it was.
    ASSERT_TRUE(StorePut(true, "ct.htm", "composed again"));
    ASSERT_TRUE(CompactStore());
    EXPECT_EQ(notices.told.size(), 1u);
    EXPECT_EQ(ReadFileBytes(kept), damaged);
}

// The message names the file as the user knows it, counts the whole records that stay in it in
// Slovak, names the copy and at the end the file's full path.
TEST_F(StoreTest, TheDamageMessageNamesTheFileItsWholeRecordsAndTheCopy) {
    std::vector<StoreRecord> seven;
    for (int i = 1; i <= 7; ++i) seven.push_back({"k" + std::to_string(i), "v"});
    // Seven whole records and one stray byte.
    ASSERT_TRUE(ReplaceFileContents(DataFilePath(true), StoreBytes(seven) + "?"));
    Notices notices;
    ASSERT_TRUE(StorePut(true, "k1", "w"));
    const std::string path = DataFilePath(true);
    ASSERT_EQ(notices.told.size(), 1u);
    EXPECT_EQ(notices.told[0], "Súbor „jan.bin“ je poškodený: prečítať sa dá iba jeho začiatok (7 záznamov), ktorý zostáva "
                               "v súbore. Celý pôvodný súbor, aj s tým, čo sa nedalo prečítať, je uschovaný ako\r\n" +
                                   path + ".poskodeny\r\n\r\nSúbor: " + path);
}

TEST(DamagedFileMessage, CountsInSlovakAndStripsOnlyItsOwnWords) {
    const std::string folder = "C:\\Programy\\Dravolín\\";
    // The copy's name ends in 2, as when an earlier copy exists; wholeRecords is replaced per case
    // below.
    const DamagedFile file{folder + "Kováč.bin", folder + "Kováč.bin.poskodeny2", 0};
    const std::pair<size_t, const char*> counts[] = {
        {0, "0 záznamov"}, {1, "1 záznam"}, {2, "2 záznamy"}, {4, "4 záznamy"}, {5, "5 záznamov"}, {7, "7 záznamov"},
        {22, "22 záznamov"}};
    for (const auto& [n, words] : counts) {
        DamagedFile f = file;
        f.wholeRecords = n;
        // 1 takes záznam, 2 and 4 take záznamy, and 0, 5, 7 and 22 take záznamov.
        EXPECT_NE(DamagedFileMessage(f, false).find(std::string("(") + words + "), ktorý"), std::string::npos) << n;
    }
    // With diacritics off, the names and paths stay those of the files that exist.
    EXPECT_EQ(DamagedFileMessage(file, true),
              "Subor „Kováč.bin“ je poskodeny: precitat sa da iba jeho zaciatok (0 zaznamov), ktory zostava v subore. "
              "Cely povodny subor, aj s tym, co sa nedalo precitat, je uschovany ako\r\n" +
                  file.kept + "\r\n\r\nSubor: " + file.path);
}

TEST_F(StoreTest, EveryRewriteOfADamagedStoreKeepsItsBytes) {
    const std::string front = StoreBytes({{"a", "1"}, {"b", "2"}});
    struct Case {
        const char* damage;
        std::string bytes;
    } cases[] = {
        {"a lying length", front + std::string("\xFF\x7F" "key", 5)},
        {"a cut record", front + StoreBytes({{"c", "3"}}).substr(0, 4)},
        {"stray bytes", front + "?"},
        {"a flipped byte", front + std::string("\x01\x01" "c\x01\x00" "3", 6)},
    };
    // The flipped byte makes c's key length 257, past the end. Compaction keeps only b, marked by
    // StoreGet, with its old value. A write keeps the readable front and updates b.
    for (const auto& c : cases) {
        for (const bool compact : {false, true}) {
            SCOPED_TRACE(std::string(c.damage) + (compact ? ", compaction" : ", a write"));
            // The previous copy is removed so this round's copy is again .poskodeny, since an
            // existing copy is never overwritten.
            std::filesystem::remove(DataFilePath(true) + ".poskodeny");
            ASSERT_TRUE(ReplaceFileContents(DataFilePath(true), c.bytes));
            Notices notices;
            // Clears the previous round's marks so only b counts.
            ResetUsedStoreKeys();
            StoreGet(true, "b");
            ASSERT_TRUE(compact ? CompactStore() : StorePut(true, "b", "two"));
            EXPECT_EQ(ReadFileBytes(DataFilePath(true) + ".poskodeny"), c.bytes);
            const std::vector<StoreRecord> expected =
                compact ? std::vector<StoreRecord>{{"b", "2"}} : std::vector<StoreRecord>{{"a", "1"}, {"b", "two"}};
            EXPECT_EQ(UserRecords(), expected);
            EXPECT_EQ(notices.told.size(), 1u);
        }
    }
}

TEST_F(StoreTest, AnEarlierKeptCopyIsNeverOverwritten) {
    const std::string first = StoreBytes({{"a", "1"}}) + "first damage";
    const std::string second = StoreBytes({{"a", "1"}}) + "second damage";
    Notices notices;
    ASSERT_TRUE(ReplaceFileContents(DataFilePath(true), first));
    ASSERT_TRUE(StorePut(true, "a", "2"));
    ASSERT_TRUE(ReplaceFileContents(DataFilePath(true), second));
    ASSERT_TRUE(StorePut(true, "a", "3"));
    // Each later damage is kept under the next free name.
    EXPECT_EQ(ReadFileBytes(DataFilePath(true) + ".poskodeny"), first);
    EXPECT_EQ(ReadFileBytes(DataFilePath(true) + ".poskodeny2"), second);
    ASSERT_EQ(notices.told.size(), 2u);
    EXPECT_NE(notices.told[1].find(DataFilePath(true) + ".poskodeny2"), std::string::npos);

    // A damaged copy that cannot be kept is not rewritten.
    const std::string third = StoreBytes({{"a", "1"}}) + "third damage";
    ASSERT_TRUE(ReplaceFileContents(DataFilePath(true), third));
    // With the copy blocked, neither a write nor compaction touches the store and no notice goes
    // out. The failure is noted once, against the copy's path.
    std::filesystem::create_directory(DataFilePath(true) + ".poskodeny3.new");  // the copy cannot be made
    FileFailures failures;
    EXPECT_FALSE(StorePut(true, "a", "4"));
    EXPECT_FALSE(CompactStore());
    EXPECT_EQ(ReadFileBytes(DataFilePath(true)), third);
    EXPECT_EQ(notices.told.size(), 2u);
    // The user learns which file could not be written: the copy.
    ASSERT_EQ(failures.list().size(), 1u);
    EXPECT_EQ(failures.list()[0].path, DataFilePath(true) + ".poskodeny3");
}

TEST_F(StoreTest, AStoreThatCannotBeReadIsNotRewritten) {
    const std::string path = DataFilePath(true);
#ifdef _WIN32
    // Another program holds the file open and lets nobody read it (it may still be renamed over).
    SeedUserStore({{"a", "1"}});
    // FILE_SHARE_DELETE lets others rename over the file but not open it for reading.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(StorePut(true, "new", "n"));
    EXPECT_FALSE(CompactStore());
    CloseHandle(held);
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"a", "1"}}));
#else
    // A name that cannot be opened for reading (a link to itself) but could be renamed over.
    std::filesystem::create_symlink("jan.bin", path);
    // The link points to itself, so opening it fails while renaming over it would still work. The
    // name stays a link afterwards, so nothing replaced it.
    EXPECT_FALSE(StorePut(true, "new", "n"));
    EXPECT_FALSE(CompactStore());
    EXPECT_TRUE(std::filesystem::is_symlink(path));
#endif
}

TEST_F(StoreTest, CompactionTwiceInOneRunNumbersTheRecordsAfresh) {
    std::vector<StoreRecord> seed;
    for (int i = 1; i <= 6; ++i) seed.push_back({"k" + std::to_string(i), "v"});
    SeedUserStore(seed);
    // Reading marks k2, k5 and k6, which compaction keeps in file order.
    StoreGet(true, "k2");
    StoreGet(true, "k5");
    StoreGet(true, "k6");
    ASSERT_TRUE(CompactStore());
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"k2", "v"}, {"k5", "v"}, {"k6", "v"}}));
    // Records 5 and 6 of the old file are gone: the list now names the three kept records and
    // nothing else, so records that come later under those numbers without being used are dropped.
    SeedUserStore(seed);
    ASSERT_TRUE(CompactStore());
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"k1", "v"}, {"k2", "v"}, {"k3", "v"}}));
    // The refresh's own order: the list emptied, one record used, compaction keeps that one.
    ResetUsedStoreKeys();
    // After the reset, reading k3 marks only that record.
    StoreGet(true, "k3");
    ASSERT_TRUE(CompactStore());
    EXPECT_EQ(UserRecords(), (std::vector<StoreRecord>{{"k3", "v"}}));
}
