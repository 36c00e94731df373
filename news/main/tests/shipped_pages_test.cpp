// The start-up's check of "dv.bin": the five pages the program shows must be there, whole and
// not empty, however the file was damaged.
#include <gtest/gtest.h>

#include <random>

#include "records.h"
#include "shipped_pages.h"

namespace dravolin {
namespace {

using Missing = std::vector<std::string>;

std::string File(const std::vector<news::StoreRecord>& records) {
    std::string bytes;
    for (const news::StoreRecord& r : records) news::AppendStoreRecord(bytes, r);
    return bytes;
}

std::vector<news::StoreRecord> Shipped() {
    std::vector<news::StoreRecord> records;
    for (std::string_view key : kShippedPages) records.push_back({std::string(key), "<p>" + std::string(key) + "</p>"});
    return records;
}

TEST(ShippedPages, AWholeFileHoldsThemAll) {
    EXPECT_EQ(MissingShippedPages(File(Shipped())), Missing{});
    // Other records and any order do not matter.
    auto records = Shipped();
    std::swap(records[0], records[4]);
    records.insert(records.begin() + 2, {"iny", "x"});
    EXPECT_EQ(MissingShippedPages(File(records)), Missing{});
}

TEST(ShippedPages, DamagedFilesMissSomeOrAll) {
    const std::string whole = File(Shipped());
    // Record 2 starts behind record 1: key length, "intro", value length, "<p>intro</p>".
    const size_t second = 2 + 5 + 2 + 12;
    std::string lying = whole;
    lying[second] = '\xFF';
    lying[second + 1] = '\x7F';
    std::string random(whole.size(), '\0');
    std::mt19937 draw(7);
    for (char& c : random) c = static_cast<char>(draw());
    auto emptied = Shipped();
    emptied[2].value.clear();
    auto doubled = Shipped();
    doubled.insert(doubled.begin(), {"edit", ""});  // the first record of a key is the one read

    struct Case {
        const char* what;
        std::string bytes;
        Missing missing;
    } cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2), {"edit", "editweb", "editmail"}},
        {"last record cut short", whole.substr(0, whole.size() - 1), {"editmail"}},
        {"a lying length", lying, {"prazdne", "edit", "editweb", "editmail"}},
        {"random bytes", random, {"intro", "prazdne", "edit", "editweb", "editmail"}},
        {"an empty page", File(emptied), {"edit"}},
        {"an empty page first", File(doubled), {"edit"}},
        {"nothing", "", {"intro", "prazdne", "edit", "editweb", "editmail"}},
    };
    for (const Case& c : cases) EXPECT_EQ(MissingShippedPages(c.bytes), c.missing) << c.what;
}

}  // namespace
}  // namespace dravolin
