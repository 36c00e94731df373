/*
 * These tests check the exchange logic against the home server. They cover reading the info reply,
 * deciding when to ask for info and when to download, keeping the sync log and its stored form,
 * and building failure text. They also check that RunStage turns an exception inside a stage into
 * a failure entry. The `Day` helper gives every date as day, month, year.
 */
#include "exchange_logic.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "sync_log.h"

namespace news::library {
namespace {

// MakeDate takes year, month, day; the result is dereferenced without a check, so each date used
// must be valid.
DayNumber Day(int d, int m, int y) { return *MakeDate({y, m, d}); }

TEST(InfoReply, ReadsEveryLineEnd) {
    // Each reply uses other line ends, one of them mixed, and the empty line between the messages
    // is dropped in every case.
    for (const char* reply : {"1.12.2026\r\nlib1.pat\r\nVitajte\r\n\r\nDruhá\r\n", "1.12.2026\nlib1.pat\nVitajte\n\nDruhá\n",
                              "1.12.2026\rlib1.pat\rVitajte\r\rDruhá\r", "1.12.2026\r\nlib1.pat\nVitajte\r\rDruhá"}) {
        const auto info = ParseInfoReply(reply);
        ASSERT_TRUE(info) << reply;
        EXPECT_EQ(info->newest, Day(1, 12, 2026));
        EXPECT_EQ(info->name, "lib1.pat");
        EXPECT_EQ(info->messages, (std::vector<std::string>{"Vitajte", "Druhá"}));
    }
    // The month/day/year form with slashes is read too, and a reply of date and name alone gives
    // no messages.
    const auto bare = ParseInfoReply("12/20/2026\r\nsub/lib-2.pat");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->newest, Day(20, 12, 2026));
    EXPECT_TRUE(bare->messages.empty());
}

TEST(InfoReply, RefusesWhatIsNoExchangeReply) {
    // Refused are empty and one-line replies, a missing name, other date forms, an HTML page, and
    // names with a query, blank, scheme, leading slash or parent segment.
    for (const char* reply : {"", "1.12.2026", "1.12.2026\r\n\r\n", "2026-12-01\r\nlib.pat\r\n", "abc\r\nlib.pat\r\n",
                              "<html>\r\n<head><title>Login</title></head>\r\n<body>Wi-Fi</body>\r\n</html>\r\n",
                              "1.12.2026\r\n../x.pat\r\n", "1.12.2026\r\nlib.pat?x=1\r\n", "1.12.2026\r\nlib pat\r\n",
                              "1.12.2026\r\nhttp://evil/lib.pat\r\n", "1.12.2026\r\n/abs.pat\r\n", "1.12.2026\r\na/../b\r\n"})
        EXPECT_FALSE(ParseInfoReply(reply)) << reply;
}

TEST(InfoReply, MessagesAreCleanedAndBounded) {
    // The tab and the NUL each become a blank, and the 20000-character line is cut to 1000.
    const std::string hostile = "1.12.2026\r\nlib.pat\r\nPozri http://x/\thref=dravolin:vzdyonline\r\n" + std::string(20000, 'm') +
                                "\r\nnul" + std::string(1, '\0') + "x\r\n";
    const auto info = ParseInfoReply(hostile);
    ASSERT_TRUE(info);
    ASSERT_EQ(info->messages.size(), 3u);
    EXPECT_EQ(info->messages[0], "Pozri http://x/ href=dravolin:vzdyonline");
    EXPECT_EQ(info->messages[1].size(), 1000u);
    EXPECT_EQ(info->messages[2], "nul x");
}

TEST(ExchangeDecisions, DueAndNeeded) {
    const DayNumber today = Day(12, 12, 2026);
    // An empty or "-1" stored date counts as none; with an interval of 2, a one-day gap is not due
    // but a two-day gap is.
    EXPECT_TRUE(InfoRequestDue("", true, today, 2));
    EXPECT_TRUE(InfoRequestDue("-1", true, today, 2));
    EXPECT_TRUE(InfoRequestDue("11.12.2026", false, today, 2));  // no library
    EXPECT_FALSE(InfoRequestDue("11.12.2026", true, today, 2));
    EXPECT_TRUE(InfoRequestDue("10.12.2026", true, today, 2));
    EXPECT_TRUE(InfoRequestDue("1.1.2027", true, today, 2));  // a date after today counts as none

    // From 1.12 to 15.12 is 14 days, not more than 14, so no download; 16.12 is 15 days, so a
    // download is needed.
    EXPECT_TRUE(DownloadNeeded("-1", true, Day(1, 12, 2026), today, 14));
    EXPECT_TRUE(DownloadNeeded("1.12.2026", false, Day(1, 12, 2026), today, 14));
    EXPECT_FALSE(DownloadNeeded("1.12.2026", true, Day(15, 12, 2026), today, 14));  // 14 days newer
    EXPECT_TRUE(DownloadNeeded("1.12.2026", true, Day(16, 12, 2026), today, 14));
    EXPECT_FALSE(DownloadNeeded("1.12.2026", true, Day(16, 12, 2026), today, 30));
    EXPECT_TRUE(DownloadNeeded("20.12.2026", true, Day(16, 12, 2026), today, 14));  // future Sync
}

TEST(SyncLog, EntriesNewestFirstAndBounded) {
    // The added half day shows as 12:00:00.
    const DayNumber now = Day(12, 12, 2026) + 0.5;
    std::string log = PrependSyncLogEntry("", now, "minisynchronizácia..\r\n");
    log = PrependSyncLogEntry(log, now, "synchronizácia..\r\n...OK\r\n");
    EXPECT_EQ(log, "12.12.2026 12:00:00\r\nsynchronizácia..\r\n...OK\r\n\r\n-\r\n"
                   "12.12.2026 12:00:00\r\nminisynchronizácia..\r\n\r\n-\r\n");
    const std::string stored = EncodeSyncLog(log);
    // This holds only while the log is shorter than 256 bytes: the third byte is its length and
    // the fourth is zero.
    EXPECT_EQ(stored.substr(0, 4), std::string("\x08\x00", 2) + static_cast<char>(log.size()) + '\0');
    EXPECT_EQ(DecodeSyncLog(stored), log);
    // The header claims 255 bytes, but only one follows.
    EXPECT_FALSE(DecodeSyncLog(std::string("\x08\x00\xff\x00x", 5)));  // length beyond the file
    EXPECT_FALSE(DecodeSyncLog("\x02\x00\x01\x00x"));

    // Beyond the limit the oldest whole entries go; a huge entry alone is cut.
    std::string big;
    // Two hundred entries of over 500 characters each pass the limit, so the oldest whole entries
    // drop and the text still ends with a separator.
    for (int i = 0; i < 200; ++i) big = PrependSyncLogEntry(big, now, "entry " + std::to_string(i) + std::string(500, '.'));
    EXPECT_LE(big.size(), kMaxSyncLogText);
    EXPECT_EQ(big.rfind("\r\n-\r\n"), big.size() - 5);
    EXPECT_NE(big.find("entry 199"), std::string::npos);
    EXPECT_EQ(big.find("entry 0."), std::string::npos);
    EXPECT_EQ(PrependSyncLogEntry(big, now, std::string(70000, 'x')).size(), kMaxSyncLogText);
}

TEST(SyncLog, FailureText) {
    EXPECT_EQ(FailureText("minisynchronizácia..\r\n", 0, kErrUnreadable, "\r\n"),
              "minisynchronizácia..\r\n\r\nErr(0):Invalid procedure call or argument\"\r\n\r\n\"\r\n");
    // The empty prefix gives 2 + "Err(2):" 7 + message + 3 + reply cut from 5000 to 1000 + 3.
    EXPECT_EQ(FailureText("", 2, kErrFile, std::string(5000, 'p')).size(), 2 + 7 + kErrFile.size() + 3 + 1000 + 3);
}

TEST(SyncLog, AFailureInsideAStageEndsItWithTheFailureEntry) {
    std::string kept = "1.12.2026\r\nlib.pat\r\n\r\n";
    // `kept` is taken by reference, so the failure entry shows the reply with the "x" added just
    // before the throw.
    const auto upTo = [&](int steps, auto failure) {
        return RunStage([&](StageProgress& p) {
            p.log = std::string(kLogFull) + "\r\n";
            for (p.step = 1; p.step < steps; ++p.step) p.log += "step\r\n";
            kept += "x";  // the reply as it is when the failure comes counts
            failure();
        }, kept);
    };
    EXPECT_EQ(upTo(3, [] { throw std::length_error("basic_string::_M_create"); }),
              "synchronizácia..\r\nstep\r\nstep\r\n\r\nErr(3):basic_string::_M_create\"\r\n"
              "1.12.2026\r\nlib.pat\r\n\r\nx\"\r\n");
    // With one step no step line is logged, so the failure follows the header directly.
    EXPECT_EQ(upTo(1, [] { throw std::bad_alloc(); }).find("\r\nErr(1):Out of memory\"\r\n"),
              std::string("synchronizácia..\r\n").size());
    EXPECT_NE(upTo(2, [] { throw 5; }).find("Err(2):Application-defined or object-defined error\""), std::string::npos);
    // Without a failure the stage's own log comes back.
    EXPECT_EQ(RunStage([](StageProgress& p) { p.log = "netreba"; }, kept), "netreba");
    // A stage that leaves its log empty returns an empty string.
    EXPECT_EQ(RunStage([](StageProgress&) {}, kept), "");
}

}  // namespace
}  // namespace news::library
