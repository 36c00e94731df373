/*
 * Tests the upload rules: deriving a site root and a form body, cutting names, one pass of sends
 * over watched entries, and copying results back onto current records by name.
 */
#include "upload_logic.h"

#include <gtest/gtest.h>

namespace news::library {
namespace {

// Builds an enabled entry with the given name and pass count.
WatchEntry Own(std::string name, int16_t passes) {
    WatchEntry e;
    e.nazov = std::move(name);
    e.enabled = true;
    e.url = "http://www.sme.sk/spravy/";
    e.sablona = "<b>{$}</b>";
    e.zobrazenie = "<li>{$}";
    e.pocetzob = passes;
    return e;
}

TEST(Upload, SiteRootAndBody) {
    EXPECT_EQ(SiteRootUrl("HTTP://www.sme.sk/spravy/x.htm"), "http://www.sme.sk/");
    EXPECT_EQ(SiteRootUrl("www.sme.sk"), "http://www.sme.sk/");
    EXPECT_EQ(SiteRootUrl("https://a.sk/b"), "http://https:/");
    // Fields are percent-encoded byte by byte with spaces as "+", CR LF is dropped from the
    // pattern, and "domena" is the site root of the address.
    EXPECT_EQ(UploadBody("Správy & Šport", "http://a.sk/?a=1&b=2", "x+y%20\r\nz", "<li>{$}&nbsp;", *MakeDate({2026, 12, 1})),
              "nazov=Spr%E1vy+%26+%8Aport&url=http%3A%2F%2Fa.sk%2F%3Fa%3D1%26b%3D2&patt=x%2By%2520z"
              "&zobraz=%3Cli%3E%7B%24%7D%26nbsp%3B&date=2026-12-01&domena=http%3A%2F%2Fa.sk%2F");
    // A 40-character name is cut to 30 characters.
    EXPECT_EQ(SentName(std::string(40, 'n')), std::string(30, 'n'));
}

TEST(Upload, PassSendsFromTwentyOneUntilOneIsAccepted) {
    // B is already sent, so it is skipped.
    std::vector<WatchEntry> entries = {Own("mail@x.sk", 30), Own("A", 20), Own("B", 20), Own("C", 20), Own("D", 5)};
    entries[2].poslane = true;
    std::vector<std::string> replies = {"fail", "Ok, dakujem"};
    std::vector<std::string> sent;
    std::string log;
    // Each pass raises the counts: A and C reach 21 and are sent in order until C's reply is taken
    // as accepted; D only rises to 6.
    EXPECT_TRUE(UploadPass(entries, [&](const WatchEntry& e) {
        sent.push_back(e.nazov);
        std::string reply = replies.front();
        replies.erase(replies.begin());
        return reply;
    }, log));
    EXPECT_EQ(sent, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(log, "Posielanie:A\r\n:fail\r\n..fail\r\nPosielanie:C\r\n:Ok, dakujem\r\n..ok\r\n");
    EXPECT_EQ(entries[0].pocetzob, 30);  // a mailbox is never counted
    EXPECT_FALSE(entries[1].poslane);
    EXPECT_EQ(entries[1].trytopost, 1);
    EXPECT_TRUE(entries[3].poslane);
    EXPECT_EQ(entries[4].pocetzob, 6);
}

TEST(Upload, SixthRefusalGivesUpAndCountersSaturate) {
    // At 32767 the count stays put rather than overflowing.
    std::vector<WatchEntry> entries = {Own("A", 32767)};
    int sends = 0;
    std::string log;
    // Every reply is empty and refused, so after the sixth refusal the entry is marked sent and
    // later passes skip it.
    for (int pass = 0; pass < 8; ++pass) UploadPass(entries, [&](const WatchEntry&) { ++sends; return std::string(); }, log);
    EXPECT_EQ(sends, 6);
    EXPECT_TRUE(entries[0].poslane);
    EXPECT_EQ(entries[0].pocetzob, 32767);
}

TEST(Upload, CountersGoOnlyToRecordsThatStillMatch) {
    std::vector<WatchEntry> passed = {Own("A", 21), Own("B", 21)};
    passed[0].poslane = true;
    passed[1].trytopost = 1;
    // "Nový" has no match in the passed list and stays untouched; B keeps its own count of 20.
    std::vector<WatchEntry> current = {Own("A", 20), Own("Nový", 0), Own("B", 20)};
    ApplyUploadCounters(current, passed);
    EXPECT_TRUE(current[0].poslane);
    EXPECT_EQ(current[1].pocetzob, 0);
    EXPECT_EQ(current[2].pocetzob, 20);
}

}  // namespace
}  // namespace news::library
