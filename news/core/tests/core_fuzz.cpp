// Feeds arbitrary bytes to everything in the core that reads outside input: record files, pages
// (as bytes and as downloads turned into text by their charset), templates and dates. The input is also split at 0x01 bytes into page, template and display
// format (or new and old page).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "charset_fixup.h"
#include "dates.h"
#include "page_charset.h"
#include "page_difference.h"
#include "records.h"
#include "template_engine.h"
#include "text_helpers.h"

using namespace news;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);

    // Decoded records encode to bytes that decode to the same records.
    const auto stores = DecodeStoreRecords(input);
    std::string again;
    for (const auto& r : stores) AppendStoreRecord(again, r);
    if (DecodeStoreRecords(again) != stores) std::abort();
    bool reachedEnd = false;
    const auto entries = DecodeWatchEntries(input, reachedEnd);
    again.clear();
    for (const auto& e : entries) AppendWatchEntry(again, e);
    // What a rewrite writes of the whole records reads back whole, to its end.
    if (DecodeWatchEntries(again, reachedEnd).size() != entries.size() || !reachedEnd) std::abort();
    for (const auto& e : entries) FormatDate(e.date);

    std::vector<std::string> parts(3);
    size_t part = 0;
    for (char c : input) {
        if (c == '\x01' && part < 2)
            ++part;
        else
            parts[part].push_back(c);
    }
    std::string templ = parts[1], format = parts[2];
    ApplyTemplate(parts[0], templ, format);
    templ = parts[1], format = parts[2];
    ApplyWizardTemplate(parts[0], templ, format);
    PageDifference(parts[0], parts[1]);
    FixCharset(parts[0], parts[1]);

    // The first part as a download whose reply names the third part as its Content-Type: the text
    // goes on through the engine and the difference, and exact text is never repaired.
    const DecodedPage decoded = DecodePage(parts[0], parts[2]);
    const std::string page = WatchedPageText(parts[0], parts[2]);
    if (!parts[0].empty() && IsExactText(page) != (decoded.exact || IsExactText(decoded.text))) std::abort();
    if (decoded.exact && FixCharset(decoded.text, page) != decoded.text) std::abort();
    templ = parts[1], format = "";
    ApplyTemplate(page, templ, format);
    PageDifference(page, parts[1]);
    PageDifference(page, WatchedPageText(parts[1], parts[2]));
    CollapseWhitespace(input);
    ParseDate(parts[0]);
    IsPlainNumber(parts[0]);
    return 0;
}
