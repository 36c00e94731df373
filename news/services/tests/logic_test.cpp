/*
 * Unit tests for the downloader's pure logic: splitting and completing addresses, quoting browser
 * arguments, judging HTTP status and length, a streaming reply reader with size bounds, progress
 * positions, the freshness of stored download times, sound playing, failure texts, redirects,
 * cookies and proxy choice. Most tests are table-driven: a local Case struct lists an input and
 * its expected result, and a loop checks each row, streaming the input into the failure message so
 * a failing row names itself. The ReadReply helper feeds a ReplyReader both whole and byte by
 * byte, so both paths must reach the same verdict. The freshness sequences carry one stored string
 * across clock readings and rewrite it only when a download happens.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "download_failure.h"
#include "freshness.h"
#include "http_reply.h"
#include "progress.h"
#include "sound_state.h"
#include "url.h"

using namespace dravolin;

TEST(Url, HostAndPath) {
    struct Case {
        std::string url, host, path;
    };
    const Case cases[] = {
        {"http://www.sme.sk/spravy/index.html?x=1", "www.sme.sk", "/spravy/index.html?x=1"},
        {"http://www.sme.sk", "www.sme.sk", ""},
        {"http://www.sme.sk/", "www.sme.sk", "/"},
        {"http://127.0.0.1/dv/post.php", "127.0.0.1", "/dv/post.php"},
        {"http://", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlHost(c.url), c.host) << c.url;
        EXPECT_EQ(UrlPath(c.url), c.path) << c.url;
    }
    EXPECT_EQ(WithHttpPrefix("www.sme.sk"), "http://www.sme.sk");
    EXPECT_EQ(WithHttpPrefix("HTTP://www.sme.sk"), "HTTP://www.sme.sk");
    EXPECT_EQ(WithHttpPrefix("https://www.sme.sk"), "https://www.sme.sk");
    EXPECT_TRUE(StartsWithNoCase("HTTP://x", "http://"));
    EXPECT_FALSE(StartsWithNoCase("http:/", "http://"));
}

// BrowserArgument wraps the address in double quotes only for http, https (any case) and mailto;
// every other form yields nullopt, including a bare host with no scheme. Inside the quotes, the
// quote mark, CR, LF and backslash are percent-encoded ('"' becomes %22, CR %0D), so the text can
// never close the quotes and start a second argument. Spaces stay raw because the quotes already
// hold them together.
TEST(Url, OnlyWebAndMailAddressesReachTheBrowserAsOneArgument) {
    struct Case {
        std::string url;
        std::optional<std::string> argument;
    };
    const Case cases[] = {
        {"http://www.sme.sk/a b", "\"http://www.sme.sk/a b\""},
        {"HTTPS://x.sk/", "\"HTTPS://x.sk/\""},
        {"mailto:jano@x.sk", "\"mailto:jano@x.sk\""},
        {"http://x.sk/\" -new-window \"file:c", "\"http://x.sk/%22 -new-window %22file:c\""},
        {"http://x.sk/\r\nline", "\"http://x.sk/%0D%0Aline\""},
        {"http://x.sk\\", "\"http://x.sk%5C\""},
        {"file:///C:/Windows/notepad.exe", std::nullopt},
        {"C:\\Windows\\notepad.exe", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"www.sme.sk", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(BrowserArgument(c.url), c.argument) << c.url;
    // A program path with spaces is quoted so it stays one token; a path that is already quoted is
    // returned as it is instead of gaining a second pair of quotes.
    EXPECT_EQ(QuotedProgram("C:\\Program Files\\B\\b.exe"), "\"C:\\Program Files\\B\\b.exe\"");
    EXPECT_EQ(QuotedProgram("\"C:\\b.exe\""), "\"C:\\b.exe\"");
}

// IsSuccessStatus accepts the 2xx range from 200 to 299, except for 206. BodyIsComplete compares
// the raw Content-Length value with the number of bytes received.
TEST(HttpReply, OnlyA2xxReplyWithItsWholeAnnouncedBodyIsUsed) {
    EXPECT_TRUE(IsSuccessStatus(200));
    EXPECT_TRUE(IsSuccessStatus(299));
    // A part of a page is no page: the program never asks for a range.
    for (unsigned long status : {0ul, 199ul, 206ul, 300ul, 302ul, 404ul, 500ul}) EXPECT_FALSE(IsSuccessStatus(status)) << status;

    struct Case {
        // The raw header text, or nullopt when the reply announced no length at all.
        std::optional<std::string_view> announced;
        size_t received;
        bool complete;
    };
    // The rules these rows pin down: a missing header counts as complete, and receiving at least
    // the announced length is complete (5001 ≥ 5000). Surrounding spaces are allowed, but only
    // plain decimal digits of at most 19 characters are read. A comma list must repeat one value
    // with no empty members. Signs, hex, inner spaces and a NUL are refused. "9999999999999999999"
    // parses, but 4u << 20 = 4194304 bytes is far short of it.
    const Case cases[] = {
        {std::nullopt, 0, true},  // no length announced (a chunked or closed-off body)
        {"5000", 5000, true},
        {"5000", 5001, true},
        {"5000", 1000, false},  // the server closed early
        {"  5000 ", 5000, true},
        {"0", 0, true},
        {"0000000000000000012", 12, true},  // 19 digits
        {"00000000000000000012", 12, false},  // 20 digits: beyond what the check reads
        {"9999999999999999999", 4u << 20, false},
        {"", 10, false},
        {"   ", 10, false},
        {"-1", 10, false},
        {"+10", 10, false},
        {"10, 10", 10, true},  // the same length listed twice (two headers folded into one)
        {"10,10,\t10 ", 10, true},
        {"10, 10", 9, false},
        {"10, 11", 11, false},  // lengths that disagree
        {"10,", 10, false},
        {",10", 10, false},
        {"10,,10", 10, false},
        {"0x10", 100, false},
        {"1 0", 100, false},
        {std::string_view("1\0" "0", 3), 100, false},  // a NUL inside
    };
    // The announced value is printed as "(none)" when absent, so rows without a header still
    // identify themselves.
    for (const Case& c : cases)
        EXPECT_EQ(BodyIsComplete(c.announced, c.received), c.complete)
            << (c.announced ? std::string(*c.announced) : "(none)") << " / " << c.received;
}

// DownloadProgress gives each entry a band of 100 divided by count. The entry being read adds
// received / expected × 75, capped at 67.5 (90 % of 75), and half values round to even. For
// example, 50000 of 1000 for entry 2 of 4 is capped at 67.5, then 100 + 67.5 = 167.5 rounds to
// 168, and 168 / 4 = 42. A zero expected length or a zero count yields nullopt.
TEST(Progress, EachEntryFillsAtMostItsShareTimesThreeQuarters) {
    struct Case {
        int64_t received, expected;
        int entry, count;
        std::optional<int> position;
    };
    // Entry 3 of 3 at 1000/1000 reaches the cap: 67.5 rounds to even 68, and (200 + 68) / 3 =
    // 89.33 gives 89, so even a finished entry never shows 100.
    const Case cases[] = {
        {0, 1000, 1, 1, 0},
        {500, 1000, 1, 1, 38},        // 37.5 rounds to even 38
        {300, 1000, 1, 1, 22},        // 22.5 rounds to even 22
        {900, 1000, 1, 1, 68},        // 67.5 -> 68
        {50000, 1000, 1, 1, 68},      // capped at 90 per cent
        {50000, 1000, 2, 4, 42},      // (100 + 67.5 rounds to 168) / 4
        {1000, 1000, 3, 3, 89},       // (200 + 68) / 3
        {10, 0, 1, 1, std::nullopt},  // no expected length: no progress
        {10, 100, 1, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadProgress(c.received, c.expected, c.entry, c.count), c.position)
            << c.received << "/" << c.expected << " entry " << c.entry << " of " << c.count;
    // Never beyond the entry's share ((entry - 1) * 100 + 67.5) / count, but for the rounding of the half.
    for (int count = 1; count <= 7; ++count)
        for (int entry = 1; entry <= count; ++entry)
            for (int64_t received : {0, 1, 899, 900, 901, 5000})
                EXPECT_LE(*DownloadProgress(received, 1000, entry, count), ((entry - 1) * 100 + 67.5) / count + 0.5);
    // Sizes are shown in whole units of 1024 bytes, truncated: 1023 bytes is "0 kb" and 6143 bytes
    // is still "5 kb".
    EXPECT_EQ(ReceivedSizeText(1023), "0 kb");
    EXPECT_EQ(ReceivedSizeText(5 * 1024 + 1023), "5 kb");
}

TEST(Freshness, EveryMinsSplitAndTheDateWindow) {
    // SplitEveryMins splits a minute count into hours and the remaining minutes: 90 becomes 1 hour
    // and 30 minutes, and 120 becomes 2 hours with 0 minutes left.
    EXPECT_EQ(SplitEveryMins(90).hours, 1);
    EXPECT_EQ(SplitEveryMins(90).minutes, 30);
    EXPECT_EQ(SplitEveryMins(30).hours, 0);
    EXPECT_EQ(SplitEveryMins(30).minutes, 30);
    EXPECT_EQ(SplitEveryMins(120).minutes, 0);

    // DayNumber counts days with a fraction for the time of day; as a later check shows, one
    // second is 1/86400.
    const news::DayNumber now = *news::MakeDate({2026, 12, 12, 20, 0, 0});
    const FreshnessWindow w = SplitEveryMins(90);
    // DateWithin is true only while the stored time is younger than the window. With 1 h 30 min
    // from 20:00 the limit is 18:30: 18:31 passes, while 18:30 itself and anything earlier fail.
    // Text produced by FormatDate reads back as the same time.
    EXPECT_TRUE(DateWithin(news::FormatDate(now), now, 0, w.hours, w.minutes));
    EXPECT_TRUE(DateWithin("12.12.2026 18:31:00", now, 0, w.hours, w.minutes));
    EXPECT_FALSE(DateWithin("12.12.2026 18:30:00", now, 0, w.hours, w.minutes));  // exactly the limit
    EXPECT_FALSE(DateWithin("12.12.2026 18:29:00", now, 0, w.hours, w.minutes));
    EXPECT_FALSE(DateWithin("", now, 0, 0, 30));
    EXPECT_FALSE(DateWithin("nie je dátum", now, 0, 0, 30));
    // The third argument adds whole days: 11.12. 21:00 is 23 hours old, within a window of 1 day
    // and 0 hours.
    EXPECT_TRUE(DateWithin("11.12.2026 21:00:00", now, 1, 0, 0));
}

namespace {
// Dereferences MakeDate's optional without a check, so callers pass only valid calendar dates.
news::DayNumber At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *news::MakeDate({y, mo, d, h, mi, s}); }
}  // namespace

// How a stored download time is read: the day-first date ("d.m.yyyy", "/" or "-" between the
// numbers, leading zeros allowed, a two-digit year 0-29 as 20xx and 30-99 as 19xx), then an optional
// "h:mm" or "h:mm:ss"; a date alone (what a download at exactly 0:00:00 stores) is its midnight.
// Anything else is no date and counts as stale.
TEST(Freshness, StoredTimesOfEveryFormAgainstTheWindow) {
    const news::DayNumber now = At(2026, 12, 12, 20, 0, 0);
    // A 30-minute window, so a stored time counts as fresh from 19:30:00 (exclusive) up to the
    // clock's 20:00:00.
    const FreshnessWindow window = SplitEveryMins(30);
    struct Case {
        const char* stored;
        bool fresh;
    };
    // Traced against 20:00 with 30 minutes: 19:45 is 15 minutes old and fresh, and the two-digit
    // year 26 reads as 2026. 19:30 is exactly the limit and stale. Any time ahead of the clock is
    // stale, so a clock set back forces a download. "12.12.2026" alone is its midnight, 20 hours
    // old. In "12/31/2026" the 31 lands in the month position and is refused. A time with no date
    // falls on day 0 and is always far too old.
    const Case cases[] = {
        {"12.12.2026 19:45:00", true},
        {"12.12.2026 19:45", true},
        {"12.12.26 19:45", true},
        {" 12/12/2026 19:45:00 ", true},
        {"12-12-2026 19:45:00", true},
        {"12.12.2026 20:00:00", true},    // downloaded in this second
        {"12.12.2026 19:30:00", false},   // exactly the limit
        {"12.12.2026 20:00:01", false},   // ahead of the clock
        {"12.12.2026 20:15", false},
        {"13.12.2026", false},            // midnight ahead
        {"12.12.2026", false},            // this day's midnight: 20 hours old
        {"12/31/2026 19:45:00", false},   // month first: no 31st month
        {"12.12.2026 7:45:00 PM", false}, // no time of the day-first form
        {"19:45:00", false},              // a time alone is on day 0
        {"", false},                      // nothing stored yet
        {"nie je dátum", false},
    };
    for (const Case& c : cases) EXPECT_EQ(StoredCopyFresh(c.stored, now, window), c.fresh) << c.stored;
    // The stored text keeps whole seconds, rounded: a download late in a second stores the next one.
    const news::DayNumber lateInTheSecond = now + 0.6 / 86400;
    EXPECT_EQ(news::FormatDate(lateInTheSecond), "12.12.2026 20:00:01");
    // That stored text must still be fresh at the same clock, unlike the row one whole second
    // ahead; otherwise every download made late in a second would be repeated at once.
    EXPECT_TRUE(StoredCopyFresh(news::FormatDate(lateInTheSecond), lateInTheSecond, window));
}

// The cached fetch's decision over sequences of clock readings (`everymins` 30): at each reading
// the page is downloaded unless the stored time says it is fresh, and a download stores the
// clock's time as the cache writes it. A time ahead of the clock, stored before the clock went
// back, is stale.
TEST(Freshness, AfterTheClockWentBackThePageIsDownloadedAgain) {
    struct Reading {
        news::DayNumber clock;
        // Whether the page should be downloaded at this reading, given what the earlier readings
        // stored.
        bool download;
    };
    struct Case {
        const char* what;
        std::vector<Reading> readings;
    };
    // First row traced: at 2:50 nothing is stored, so it downloads and stores 2:50. At 2:30 the
    // stored 2:50 is 20 minutes ahead, so it downloads again and stores 2:30. At 2:59 that is 29
    // minutes old and fresh. At 3:15 it is 45 minutes old, so it downloads. In the midnight row
    // the stored date alone reads as 0:00, which keeps 0:29:59 fresh.
    const Case cases[] = {
        {"autumn switch: 2:50 summer time, then 2:30 winter time (40 minutes later), 3:15 (85)",
         {{At(2026, 10, 25, 2, 50), true}, {At(2026, 10, 25, 2, 30), true}, {At(2026, 10, 25, 2, 59), false},
          {At(2026, 10, 25, 3, 15), true}}},
        {"back by 40 minutes, forward again",
         {{At(2027, 3, 9, 12, 0), true}, {At(2027, 3, 9, 11, 20), true}, {At(2027, 3, 9, 11, 45), false},
          {At(2027, 3, 9, 12, 5), true}}},
        {"back by 85 minutes, forward again",
         {{At(2027, 3, 9, 12, 0), true}, {At(2027, 3, 9, 10, 35), true}, {At(2027, 3, 9, 10, 50), false},
          {At(2027, 3, 9, 12, 0), true}}},
        {"back by a day (a clock that ran fast at start-up), an hour and ten hours after",
         {{At(2027, 3, 10, 12, 0), true}, {At(2027, 3, 9, 13, 0), true}, {At(2027, 3, 9, 13, 20), false},
          {At(2027, 3, 9, 22, 0), true}}},
        {"back by 10 minutes, forward within the window and past it",
         {{At(2027, 3, 9, 12, 0), true}, {At(2027, 3, 9, 11, 50), true}, {At(2027, 3, 9, 12, 10), false},
          {At(2027, 3, 9, 12, 21), true}}},
        {"forward by a day and back to the download's minute",
         {{At(2027, 3, 9, 12, 0), true}, {At(2027, 3, 10, 12, 0), true}, {At(2027, 3, 9, 12, 1), true},
          {At(2027, 3, 9, 12, 20), false}}},
        {"a download at midnight stores the date alone, read as its midnight",
         {{At(2027, 1, 1), true}, {At(2027, 1, 1, 0, 29, 59), false}, {At(2026, 12, 31, 23, 40), true},
          {At(2027, 1, 1, 0, 5), false}}},
    };
    const FreshnessWindow window = SplitEveryMins(30);
    for (const Case& c : cases) {
        // An empty stored string reads as no date, so the first reading of every sequence
        // downloads.
        std::string stored;  // nothing stored yet
        for (const Reading& r : c.readings) {
            const bool download = !StoredCopyFresh(stored, r.clock, window);
            EXPECT_EQ(download, r.download) << c.what << ", at " << news::FormatDate(r.clock) << ", stored " << stored;
            // The stored time changes only on a download, and it is written through FormatDate
            // exactly as the cache text would be, rounding included.
            if (download) stored = news::FormatDate(r.clock);
        }
    }
}

TEST(Sounds, OneMailSoundPerRoundNewsSoundOnlyAfterAChange) {
    std::string setting = "mail.wav";
    std::vector<std::string> played;
    // SoundState takes the kind, a getter for the configured file name and a callback that plays a
    // file; the lambdas capture setting and played by reference, so changing setting later is seen
    // by the getter.
    SoundState mail(SoundState::Kind::Mail, [&] { return setting; }, [&](const std::string& f) { played.push_back(f); });
    mail.Act(1);
    // A second action 1 without an action 0 in between plays nothing: one mail sound per round.
    mail.Act(1);
    EXPECT_EQ(played, std::vector<std::string>{"mail.wav"});
    mail.Act(0);
    setting = "new.wav";
    mail.Act(1);  // the file name is kept until action 9
    mail.Act(0);
    // Until action 9, the name read earlier is still used, which is why the second mail sound is
    // still mail.wav; after it, the next mail sound plays new.wav.
    mail.Act(9);
    mail.Act(1);
    mail.Act(2);  // not a mail action
    EXPECT_EQ(played, (std::vector<std::string>{"mail.wav", "mail.wav", "new.wav"}));

    played.clear();
    setting = "news.wav";
    SoundState news(SoundState::Kind::News, [&] { return setting; }, [&](const std::string& f) { played.push_back(f); });
    // An opening action 2 plays nothing. Of the later 2 actions, only two produce sound, as the
    // check below counts.
    news.Act(2);
    EXPECT_TRUE(played.empty());
    news.Act(1);
    news.Act(2);
    news.Act(2);
    news.Act(0);
    news.Act(2);
    EXPECT_EQ(played, (std::vector<std::string>{"news.wav", "news.wav"}));

    // No sound chosen: nothing is played.
    played.clear();
    setting = "";
    // With an empty file name configured, actions are taken but no file is handed to the player.
    SoundState silent(SoundState::Kind::Mail, [&] { return setting; }, [&](const std::string& f) { played.push_back(f); });
    silent.Act(1);
    EXPECT_TRUE(played.empty());
}

TEST(Url, TypedAddressesAreCompletedOrRefused) {
    struct Case {
        std::string typed;
        bool accepted;
        std::string after;  // the caller's variable afterwards
    };
    const Case cases[] = {
        {"www.sme.sk", true, "http://www.sme.sk/"},
        {"HTTP://www.sme.sk/spravy/", true, "http://www.sme.sk/spravy/"},
        {"www.sme.sk/a.html", true, "http://www.sme.sk/a.html"},
        {"localhost", false, "localhost"},
        {"http://localhost", false, "localhost"},
        {"www.sme .sk", false, "www.sme .sk"},
        {".sme.sk", false, ".sme.sk"},
        {"sme.sk.", false, "sme.sk."},
        {"a,b.sk", false, "a,b.sk"},
        {"a.sk//b", false, "a.sk//b"},
        {"user@a.sk", false, "user@a.sk"},
        {"a.sk:8080/", false, "a.sk:8080/"},
        {"https://a.sk/", false, "https://a.sk/"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        // A copy is made because UpravURL rewrites its argument, and the row's typed text must
        // stay intact for the failure message.
        std::string address = c.typed;
        EXPECT_EQ(UpravURL(address), c.accepted) << c.typed;
        EXPECT_EQ(address, c.after) << c.typed;
    }
}

TEST(Url, FolderOfAnAddress) {
    struct Case {
        std::string address, folder, after;
    };
    const Case cases[] = {
        {"http://www.sme.sk/spravy/index.html", "http://www.sme.sk/spravy/", "www.sme.sk/spravy/index.html"},
        {"HTTP://www.sme.sk", "http://www.sme.sk/", "www.sme.sk"},
        {"www.sme.sk/", "http://www.sme.sk/", "www.sme.sk/"},
        {"https://secure.sk/a/b", "https://secure.sk/a/", "secure.sk/a/b"},
        {"", "http:///", ""},
    };
    for (const Case& c : cases) {
        std::string address = c.address;
        EXPECT_EQ(Domena(address), c.folder) << c.address;
        EXPECT_EQ(address, c.after) << c.address;
    }
}

namespace {
// The reply fed whole and then byte by byte (every split of the stream must read the same), then
// the server's close unless the reply is still open.
struct Read {
    ReplyReader::State state;
    std::string body;
    int status;
};
// When fed byte by byte, the body is drained after every byte, so TakeBody must hand each piece
// out exactly once. A final TakeBody collects whatever End released.
Read ReadReply(std::string_view bytes, bool byteByByte, bool chunkedAllowed = true, bool close = true,
               ReplyBounds bounds = {}) {
    ReplyReader reader(bounds, chunkedAllowed);
    std::string body;
    if (byteByByte) {
        for (char c : bytes) {
            // Stops at the first failure, so later bytes are never fed to a reader that has
            // already failed.
            if (reader.Feed(std::string_view(&c, 1)) == ReplyReader::State::Failed) break;
            body += reader.TakeBody();
        }
    } else {
        reader.Feed(bytes);
    }
    // End marks the server's close. A body framed only by the close finishes here; without it the
    // reader stays in Body, as the "never closed" row expects.
    if (close) reader.End();
    body += reader.TakeBody();
    return {reader.state(), body, reader.status()};
}
}  // namespace

TEST(ReplyReader, OnlyAWholeHttp1ReplyIsComplete) {
    using S = ReplyReader::State;
    struct Case {
        const char* what;
        std::string bytes;
        S state;
        std::string body;
        bool close = true;
        bool chunkedAllowed = true;
    };
    // The head of a chunked reply, used as the prefix of every chunked row.
    const std::string cut = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Rows by rule. A body shorter than its length fails at the close. Bytes past the length, the
    // last chunk or a reply with no body are dropped. A length of 20 digits, or two different
    // lengths, fail, while a repeated equal length passes. Chunk sizes are hex ("A" is 10) and may
    // carry ";" extensions and a trailer. Chunked framing fails when chunkedAllowed is false. Only
    // HTTP/1.0 or 1.1 with a code from 100 to 599 is read, and a 1xx reply is skipped.
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", S::Complete, "hello"},
        {"length, kept open", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", S::Complete, "hello", false},
        {"length, LF only", "HTTP/1.0 200 OK\nContent-Length: 2\n\nab", S::Complete, "ab"},
        {"cut before its length", "HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\nxyz", S::Failed, ""},
        // Bytes after a whole body are the connection's, not the page's: dropped with it, however
        // they arrive.
        {"more than its length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabXYZ", S::Complete, "ab"},
        {"more than its length, kept open", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabXYZ", S::Complete, "ab",
         false},
        {"more than its chunks", cut + "2\r\nab\r\n0\r\n\r\nXYZ", S::Complete, "ab"},
        {"more than no body", "HTTP/1.1 304 Not Modified\r\n\r\nXYZ", S::Complete, ""},
        {"length no number", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nabc", S::Failed, ""},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabc", S::Failed, ""},
        {"one length twice", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc", S::Complete,
         "abc"},
        {"a list of one length", "HTTP/1.1 200 OK\r\nContent-Length: 3, 3\r\n\r\nabc", S::Complete, "abc"},
        {"a list of two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 3, 4\r\n\r\nabc", S::Failed, ""},
        {"until close", "HTTP/1.0 200 OK\r\n\r\nto the end", S::Complete, "to the end"},
        {"until close, never closed", "HTTP/1.0 200 OK\r\n\r\nto the end", S::Body, "", false},
        {"chunked", cut + "5;x=1\r\nhello\r\nA\r\n, world!!!\r\n0\r\nX-T: 1\r\n\r\n", S::Complete, "hello, world!!!"},
        {"chunked, kept open", cut + "2\r\nab\r\n0\r\n\r\n", S::Complete, "ab", false},
        {"chunked, cut inside a chunk", cut + "10\r\nhello", S::Failed, ""},
        {"chunked, no last chunk", cut + "5\r\nhello\r\n", S::Failed, ""},
        {"chunked, last chunk without its end", cut + "5\r\nhello\r\n0\r\n", S::Failed, ""},
        {"chunked, size ffffffff", cut + "ffffffff\r\nabc", S::Failed, ""},
        {"chunked, size -5", cut + "-5\r\nabc\r\n0\r\n\r\n", S::Failed, ""},
        {"chunked, size empty", cut + "\r\nabc\r\n0\r\n\r\n", S::Failed, ""},
        {"chunked, data not ended by its line end", cut + "3\r\nabcX\r\n0\r\n\r\n", S::Failed, ""},
        {"chunked to an HTTP/1.0 request", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
         S::Failed, "", true, false},
        {"another coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", S::Failed, ""},
        {"no status line", "Welcome to the server\r\n\r\n<html>page</html>", S::Failed, ""},
        {"no status line, no head at all", "<html>page</html>", S::Failed, ""},
        {"HTTP/2 status", "HTTP/2 200 OK\r\n\r\npage", S::Failed, ""},
        {"status without a number", "HTTP/1.1 OK\r\n\r\npage", S::Failed, ""},
        {"status of no class", "HTTP/1.0 032 Found\r\n\r\npage", S::Failed, ""},
        {"status beyond the classes", "HTTP/1.0 600 Odd\r\n\r\npage", S::Failed, ""},
        {"ended inside the head", "HTTP/1.1 200 OK\r\nContent-Le", S::Failed, ""},
        {"nothing at all", "", S::Failed, ""},
        {"interim reply skipped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nz", S::Complete, "z"},
        {"no body", "HTTP/1.1 204 No Content\r\n\r\n", S::Complete, "", false},
    };
    for (const Case& c : cases) {
        for (bool byteByByte : {false, true}) {
            const Read r = ReadReply(c.bytes, byteByByte, c.chunkedAllowed, c.close);
            EXPECT_EQ(r.state, c.state) << c.what << (byteByByte ? " (byte by byte)" : "");
            // The body is compared only on Complete, since a failed reader's body is not part of
            // the contract.
            if (r.state == S::Complete) {
                EXPECT_EQ(r.body, c.body) << c.what;
            }
        }
    }
    EXPECT_EQ(ReadReply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false).status, 404);
    ReplyReader reader;
    // The reply carries no length and the reader is never closed, yet HeadDone is already true:
    // headers can be read before the body is settled.
    reader.Feed("HTTP/1.1 302 Found\r\nlocation:  http://x/y \r\nX: a\r\n\r\n");
    EXPECT_TRUE(reader.HeadDone());
    // Header finds the name without regard to case and trims the spaces around its value.
    EXPECT_EQ(reader.Header("Location"), "http://x/y");
    EXPECT_EQ(reader.Header("Set-Cookie"), std::nullopt);
    // The status line alone is judged as soon as its first bytes are in.
    ReplyReader banner;
    // "220 " does not begin like an HTTP status line, so the reader fails on these four bytes
    // without waiting for the line to end.
    EXPECT_EQ(banner.Feed("220 "), ReplyReader::State::Failed);
}

// A reply that is no page says why, for the user's line: cut, too large, compressed or no
// HTTP reply at all.
TEST(ReplyReader, AFailedReplyTellsWhy) {
    using F = ReplyReader::Failure;
    struct Case {
        std::string bytes;
        F failure;
    };
    // Small bounds, 200 bytes of head and 10 of body, so that a few bytes can cross them.
    ReplyBounds bounds;
    bounds.maxHeadBytes = 200;
    bounds.maxBodyBytes = 10;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // Cut covers any early end, empty input included. BodyTooLarge covers an announced length of
    // 11, an 11-byte body read until close, and a chunk size of ff (255). Encoded covers a
    // Content-Encoding naming compression, in any case or inside a list, and any transfer coding
    // besides chunked alone. "none", "UTF-8", an empty value and identity pass. A 304 reply has no
    // body, so gzip changes nothing there.
    const Case cases[] = {
        {ok + "Content-Length: 5\r\n\r\nhello", F::None},
        {ok + "Content-Length: 5\r\n\r\nhel", F::Cut},
        {ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", F::Cut},
        {ok + "Content-Le", F::Cut},
        {"", F::Cut},
        {ok + "Content-Length: 11\r\n\r\n", F::BodyTooLarge},
        {ok + "\r\n" + std::string(11, 'x'), F::BodyTooLarge},
        {ok + "Transfer-Encoding: chunked\r\n\r\nff\r\n", F::BodyTooLarge},
        {ok + "Content-Encoding: gzip\r\nContent-Length: 3\r\n\r\n\x1f\x8b\x08", F::Encoded},
        {ok + "Content-Encoding: identity, br\r\n\r\nabc", F::Encoded},
        {ok + "Content-Encoding: x-gzip, identity\r\n\r\nabc", F::Encoded},
        {ok + "content-encoding: DEFLATE\r\n\r\nabc", F::Encoded},
        // A value that names no compression changes no byte, and browsers show such a page as it
        // is: "none" is what scripts send to keep a server from compressing.
        {ok + "Content-Encoding: none\r\n\r\nabc", F::None},
        {ok + "Content-Encoding: UTF-8\r\n\r\nabc", F::None},
        {ok + "Transfer-Encoding: gzip, chunked\r\n\r\n", F::Encoded},
        {ok + "Content-Encoding: identity\r\nContent-Encoding:\r\n\r\nabc", F::None},
        {"HTTP/1.1 304 Not Modified\r\nContent-Encoding: gzip\r\n\r\n", F::None},
        {"Welcome\r\n", F::NotHttp},
        {ok + "Content-Length: x\r\n\r\nabc", F::BadFraming},
        {ok + "X: " + std::string(300, 'a'), F::HeadTooLarge},
    };
    for (const Case& c : cases) {
        ReplyReader reader(bounds);
        reader.Feed(c.bytes);
        // End is always called, so a reply cut inside its head or body is judged as Cut rather
        // than left waiting.
        reader.End();
        EXPECT_EQ(reader.failure(), c.failure) << c.bytes;
        // failure() is None exactly when the state is not Failed; the two must never disagree.
        EXPECT_EQ(reader.state() == ReplyReader::State::Failed, c.failure != F::None) << c.bytes;
    }
}

TEST(DownloadFailure, EveryReasonIsAFewWordsOfItsOwn) {
    std::vector<std::string> seen;
    // The loop walks every enumerator from None to Cancelled, so it relies on their values being
    // contiguous.
    for (int f = static_cast<int>(DownloadFailure::None); f <= static_cast<int>(DownloadFailure::Cancelled); ++f) {
        const auto failure = static_cast<DownloadFailure>(f);
        const std::string reason = DownloadFailureReason({failure, 404});
        if (failure == DownloadFailure::None || failure == DownloadFailure::Cancelled) {
            EXPECT_EQ(reason, "") << f;
            continue;
        }
        // The Secure reason is skipped here because it is checked together with each TlsFailure
        // below.
        if (failure == DownloadFailure::Secure) continue;  // told by its TLS reason, below
        EXPECT_FALSE(reason.empty()) << f;
        EXPECT_LT(reason.size(), 60u) << reason;
        // Each reason stays on one line and carries none of the characters <, >, &, " or a line
        // break.
        EXPECT_EQ(reason.find_first_of("<>&\"\r\n"), std::string::npos) << reason;
        // Each reason must differ from every earlier one, so the user can tell the failures apart.
        for (const std::string& other : seen) EXPECT_NE(reason, other);
        seen.push_back(reason);
    }
    // A refused secure connection is told by the TLS reason, each a few words of its own too.
    for (int t = static_cast<int>(dravolin::TlsFailure::UnknownAuthority); t <= static_cast<int>(dravolin::TlsFailure::Broken); ++t) {
        // For Secure, the reason is exactly TlsFailureText of the TLS cause, and it must also
        // differ from every other reason seen.
        const std::string reason = DownloadFailureReason({DownloadFailure::Secure, 0, static_cast<dravolin::TlsFailure>(t)});
        EXPECT_EQ(reason, dravolin::TlsFailureText(static_cast<dravolin::TlsFailure>(t)));
        EXPECT_LT(reason.size(), 60u) << reason;
        for (const std::string& other : seen) EXPECT_NE(reason, other);
        seen.push_back(reason);
    }
    // Status texts carry the code, with different wording for 404 and for 300.
    EXPECT_EQ(DownloadFailureReason({DownloadFailure::Status, 404}), "server odpovedal chybou 404");
    EXPECT_EQ(DownloadFailureReason({DownloadFailure::Status, 300}), "server odpovedal kódom 300");
    // The reply reader's verdicts, as the user reads them.
    using F = ReplyReader::Failure;
    EXPECT_EQ(FromReplyFailure(F::Cut), DownloadFailure::Cut);
    EXPECT_EQ(FromReplyFailure(F::BodyTooLarge), DownloadFailure::TooLarge);
    EXPECT_EQ(FromReplyFailure(F::Encoded), DownloadFailure::Compressed);
    // Head size, a bad status line and bad framing all reach the user as one InvalidReply.
    for (F f : {F::NotHttp, F::HeadTooLarge, F::BadFraming}) EXPECT_EQ(FromReplyFailure(f), DownloadFailure::InvalidReply);
}

TEST(ReplyReader, HeadAndBodyStayWithinTheirBounds) {
    using S = ReplyReader::State;
    ReplyBounds bounds;
    // 1024 bytes of head and 100 of body.
    bounds.maxHeadBytes = 1024;
    bounds.maxBodyBytes = 100;
    // Header lines without end, and one header line without end: failed once past the bound,
    // before any more is kept.
    std::string endless = "HTTP/1.1 200 OK\r\n";
    // 100 lines of 32 bytes ("X-Filler: " is 10, plus 20 and CRLF) come to over 3200 bytes with no
    // blank line; the reader must fail while reading, not at the close, which is never sent.
    for (int i = 0; i < 100; ++i) endless += "X-Filler: " + std::string(20, 'a') + "\r\n";
    EXPECT_EQ(ReadReply(endless, false, true, false, bounds).state, S::Failed);
    // A single unending 2000-byte header line, fed byte by byte, must also fail once it passes the
    // bound.
    EXPECT_EQ(ReadReply("HTTP/1.1 200 OK\r\nX: " + std::string(2000, 'a'), true, true, false, bounds).state, S::Failed);
    // A head just within the bound is read.
    std::string fits = "HTTP/1.1 200 OK\r\nX: " + std::string(1024 - 24, 'a') + "\r\n\r\n";
    // The 17-byte status line, 3 for "X: ", the 1000 filler bytes and the 4 closing CR LF CR LF
    // make exactly 1024; ASSERT stops the test if that sum drifts.
    ASSERT_EQ(fits.size(), 1024u);
    EXPECT_EQ(ReadReply(fits + "ok", false, true, true, bounds).state, S::Complete);
    // Bodies: exactly the bound is read; one byte more, whatever the framing, is failed.
    EXPECT_EQ(ReadReply("HTTP/1.0 200 OK\r\n\r\n" + std::string(100, 'b'), false, true, true, bounds).state, S::Complete);
    // 101 bytes with no close: the reader fails as soon as the body passes 100, without waiting
    // for the end.
    EXPECT_EQ(ReadReply("HTTP/1.0 200 OK\r\n\r\n" + std::string(101, 'b'), false, true, false, bounds).state, S::Failed);
    // An announced length of 101 fails from the head alone, before any body byte arrives.
    EXPECT_EQ(ReadReply("HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n", false, true, false, bounds).state, S::Failed);
    // A chunk size of 0x65 is 101, so the bound fails at the size line as well.
    EXPECT_EQ(ReadReply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n65\r\n", false, true, false, bounds).state,
              S::Failed);
    // A chunk size line or a trailer without end is bounded too.
    EXPECT_EQ(ReadReply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(5000, '0'), false, true,
                        false, bounds).state,
              S::Failed);
}

TEST(WebAddressRules, SplitAndRedirects) {
    // SplitWebAddress accepts the scheme in any case, drops the user info and fragment, and keeps
    // the explicit port.
    const auto a = SplitWebAddress("HTTP://user:pw@www.sme.sk:8080/a/b.htm?x=1#frag");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->secure);
    EXPECT_EQ(a->host, "www.sme.sk");
    EXPECT_EQ(a->port, 8080);
    EXPECT_EQ(a->target, "/a/b.htm?x=1");
    const auto s = SplitWebAddress("https://www.sme.sk");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->secure);
    // With no port given, https uses 443, and an empty path becomes "/".
    EXPECT_EQ(s->port, 443);
    EXPECT_EQ(s->target, "/");
    // A query right after the host still gets the leading "/", giving "/?q".
    EXPECT_EQ(SplitWebAddress("http://www.sme.sk?q")->target, "/?q");
    // The request target goes out as a browser sends the address: bytes a request line cannot
    // carry raw are percent-encoded, what is already encoded and the reserved characters stay.
    struct Target {
        const char* address;
        const char* target;
    };
    const Target targets[] = {
        {"http://h/t/enc\x9e?q=\xe8&r=\xff", "/t/enc%9E?q=%E8&r=%FF"},
        {"https://h/t/enc\x9e?q=\xe8", "/t/enc%9E?q=%E8"},
        {"http://h/a b?c d", "/a%20b?c%20d"},
        {"http://h/\"<>{}^\\`", "/%22%3C%3E%7B%7D%5E%5C%60"},
        {"http://h/a%20b%C5%zz%?x=%41&y=a/b;c:d@e!$'()*+,=~|[]", "/a%20b%C5%zz%?x=%41&y=a/b;c:d@e!$'()*+,=~|[]"},
        {"http://h?\x80", "/?%80"},
    };
    for (const Target& t : targets) {
        const auto split = SplitWebAddress(t.address);
        ASSERT_TRUE(split) << t.address;
        EXPECT_EQ(split->target, t.target) << t.address;
    }
    // RequestTarget also encodes control bytes, 0x01, 0x7F, CR and LF, so a target can never split
    // the request line.
    EXPECT_EQ(RequestTarget("/dv/\x9e \x01\x7f\r\n"), "/dv/%9E%20%01%7F%0D%0A");
    // Refused: non-web schemes, an empty host, ports of 0, above 65535 or containing letters, and
    // a space in the host.
    for (const char* bad : {"ftp://x/", "file:///C:/x", "http://", "http://:80/", "http://x:0/", "http://x:70000/",
                            "http://x:8a/", "mailto:a@b", "dravolin:zmaz:1", "http://a b/"})
        EXPECT_FALSE(SplitWebAddress(bad)) << bad;

    struct Case {
        const char* location;
        std::optional<std::string> target;
    };
    const Case cases[] = {
        {"http://other.example/x", "http://other.example/x"},
        {"HTTPS://secure.example/", "HTTPS://secure.example/"},
        {"//cdn.example/p", "http://cdn.example/p"},
        {"/root?a=1", "http://www.sme.sk:8080/root?a=1"},
        {"next.htm", "http://www.sme.sk:8080/a/next.htm"},
        {"?page=2", "http://www.sme.sk:8080/a/b.htm?page=2"},  // the same document, another query
        {"#top", "http://www.sme.sk:8080/a/b.htm?x=1#top"},  // the same document
        // A ":" after the start of the path is no scheme.
        {"/list?t=10:30", "http://www.sme.sk:8080/list?t=10:30"},
        {"next.htm?a=b:c", "http://www.sme.sk:8080/a/next.htm?a=b:c"},
        {"?t=10:30", "http://www.sme.sk:8080/a/b.htm?t=10:30"},
        {"c/d:e.htm", "http://www.sme.sk:8080/a/c/d:e.htm"},
        {"ftp://x/", std::nullopt},
        {"file:///C:/Windows/win.ini", std::nullopt},
        {"dravolin:vzdyonline", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"", std::nullopt},
        {"http://x/\r\nX: y", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RedirectTarget("http://www.sme.sk:8080/a/b.htm?x=1", c.location), c.target) << c.location;
    for (int status : {301, 302, 303, 307, 308}) EXPECT_TRUE(IsRedirectStatus(status)) << status;
    // 300, 304 and 305 are not followed; only 301, 302, 303, 307 and 308 are.
    for (int status : {200, 300, 304, 305, 404}) EXPECT_FALSE(IsRedirectStatus(status)) << status;
}

TEST(WebAddressRules, CookiesSetOnTheWayAreSentBackOnlyToTheirHost) {
    CookieJar jar;
    EXPECT_EQ(jar.HeaderFor("a.sk"), "");
    // Take keeps name=value, drops the attributes after ";" and trims the spaces around "=". It
    // ignores entries with no "=", an empty name or a line break.
    jar.Take("a.sk", {"session=1; Path=/; HttpOnly", "lang = sk", "broken", "=novalue", "x=a\r\nInjected: 1"});
    jar.Take("b.sk", {"other=2"});
    jar.Take("a.sk", {"session=3"});
    // session=3 replaces the value of session=1 but keeps its first place ahead of lang. Cookies
    // are joined with "; ", and hosts are matched without regard to case.
    EXPECT_EQ(jar.HeaderFor("a.sk"), "session=3; lang=sk");
    EXPECT_EQ(jar.HeaderFor("A.SK"), "session=3; lang=sk");
    EXPECT_EQ(jar.HeaderFor("b.sk"), "other=2");
    EXPECT_EQ(jar.HeaderFor("c.sk"), "");
    ReplyReader reader;
    reader.Feed("HTTP/1.1 302 Found\r\nSet-Cookie: a=1\r\nset-cookie: b=2\r\n\r\n");
    // Headers returns every value of a repeated header in arrival order, matching the name without
    // case.
    EXPECT_EQ(reader.Headers("Set-Cookie"), (std::vector<std::string>{"a=1", "b=2"}));
}

TEST(WebAddressRules, TheSystemsProxyForAnHttpRequest) {
    struct Case {
        const char* host;
        const char* proxies;
        const char* bypass;
        std::optional<std::string> proxy;  // host:port
    };
    const Case cases[] = {
        {"www.sme.sk", "", "", std::nullopt},
        {"www.sme.sk", "proxy.firma.sk:3128", "", "proxy.firma.sk:3128"},
        {"www.sme.sk", "proxy.firma.sk", "", "proxy.firma.sk:80"},
        {"www.sme.sk", "ftp=f:21;http=h:8080;https=s:443", "", "h:8080"},
        {"www.sme.sk", "https=s:443", "", std::nullopt},
        {"www.sme.sk", "http://h:8080", "", "h:8080"},
        {"www.sme.sk", "h:8080", "<local>", "h:8080"},
        {"intranet", "h:8080", "<local>", std::nullopt},
        {"www.sme.sk", "h:8080", "*.sk;10.*", std::nullopt},
        {"10.1.2.3", "h:8080", "*.sk 10.*", std::nullopt},
        {"WWW.SME.SK", "h:8080", "www.sme.sk", std::nullopt},
        {"www.sme.cz", "h:8080", "*.sk", "h:8080"},
        {"www.sme.sk", "h:notaport", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<WebAddress> proxy = HttpProxyFor(c.host, c.proxies, c.bypass);
        // The proxy is printed as host:port so that each row can compare it with a single string.
        const std::optional<std::string> got =
            proxy ? std::optional<std::string>(proxy->host + ":" + std::to_string(proxy->port)) : std::nullopt;
        EXPECT_EQ(got, c.proxy) << c.host << " / " << c.proxies << " / " << c.bypass;
    }
}
