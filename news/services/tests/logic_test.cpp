#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
    EXPECT_EQ(QuotedProgram("C:\\Program Files\\B\\b.exe"), "\"C:\\Program Files\\B\\b.exe\"");
    EXPECT_EQ(QuotedProgram("\"C:\\b.exe\""), "\"C:\\b.exe\"");
}

TEST(HttpReply, OnlyA2xxReplyWithItsWholeAnnouncedBodyIsUsed) {
    EXPECT_TRUE(IsSuccessStatus(200));
    EXPECT_TRUE(IsSuccessStatus(299));
    for (unsigned long status : {0ul, 199ul, 300ul, 302ul, 404ul, 500ul}) EXPECT_FALSE(IsSuccessStatus(status)) << status;

    struct Case {
        std::optional<std::string_view> announced;
        size_t received;
        bool complete;
    };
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
        {"10, 10", 10, false},  // two lengths folded into one header
        {"0x10", 100, false},
        {"1 0", 100, false},
        {std::string_view("1\0" "0", 3), 100, false},  // a NUL inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(BodyIsComplete(c.announced, c.received), c.complete)
            << (c.announced ? std::string(*c.announced) : "(none)") << " / " << c.received;
}

TEST(Progress, EachEntryFillsAtMostItsShareTimesThreeQuarters) {
    struct Case {
        int64_t received, expected;
        int entry, count;
        std::optional<int> position;
    };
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
    EXPECT_EQ(ReceivedSizeText(1023), "0 kb");
    EXPECT_EQ(ReceivedSizeText(5 * 1024 + 1023), "5 kb");
}

TEST(Freshness, EveryMinsSplitAndTheDateWindow) {
    EXPECT_EQ(SplitEveryMins(90).hours, 1);
    EXPECT_EQ(SplitEveryMins(90).minutes, 30);
    EXPECT_EQ(SplitEveryMins(30).hours, 0);
    EXPECT_EQ(SplitEveryMins(30).minutes, 30);
    EXPECT_EQ(SplitEveryMins(120).minutes, 0);

    const news::DayNumber now = *news::MakeDate({2026, 12, 12, 20, 0, 0});
    const FreshnessWindow w = SplitEveryMins(90);
    EXPECT_TRUE(DateWithin(news::FormatDate(now), now, 0, w.hours, w.minutes));
    EXPECT_TRUE(DateWithin("12.12.2026 18:31:00", now, 0, w.hours, w.minutes));
    EXPECT_FALSE(DateWithin("12.12.2026 18:30:00", now, 0, w.hours, w.minutes));  // exactly the limit
    EXPECT_FALSE(DateWithin("12.12.2026 18:29:00", now, 0, w.hours, w.minutes));
    EXPECT_FALSE(DateWithin("", now, 0, 0, 30));
    EXPECT_FALSE(DateWithin("nie je dátum", now, 0, 0, 30));
    EXPECT_TRUE(DateWithin("11.12.2026 21:00:00", now, 1, 0, 0));
}

TEST(Sounds, OneMailSoundPerRoundNewsSoundOnlyAfterAChange) {
    std::string setting = "mail.wav";
    std::vector<std::string> played;
    SoundState mail(SoundState::Kind::Mail, [&] { return setting; }, [&](const std::string& f) { played.push_back(f); });
    mail.Act(1);
    mail.Act(1);
    EXPECT_EQ(played, std::vector<std::string>{"mail.wav"});
    mail.Act(0);
    setting = "new.wav";
    mail.Act(1);  // the file name is kept until action 9
    mail.Act(0);
    mail.Act(9);
    mail.Act(1);
    mail.Act(2);  // not a mail action
    EXPECT_EQ(played, (std::vector<std::string>{"mail.wav", "mail.wav", "new.wav"}));

    played.clear();
    setting = "news.wav";
    SoundState news(SoundState::Kind::News, [&] { return setting; }, [&](const std::string& f) { played.push_back(f); });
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
