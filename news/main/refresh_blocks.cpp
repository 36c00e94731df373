/*
 * Builds the text pieces a refresh writes into its page: caption blocks for pages and mailboxes,
 * message lines, and the list of comparison copies to store. Names pass through CaptionName and
 * addresses through CaptionAddress before they enter any block. WithLastMailBlocks reuses
 * MailBlock and DisplayDigit, so a re-rendered mailbox block has the same bytes as one the refresh
 * wrote. ComparisonWrites only chooses keys and values; the caller does the writing.
 */
#include "refresh_blocks.h"

#include "mail_render.h"
#include "neutralise.h"
#include "text_helpers.h"
#include "url.h"

namespace dravolin {

char DisplayDigit(const news::WatchEntry& entry, bool shorten) {
    // Example: shorten off and ibanove 0 gives '1'; shorten on and ibanove 3 gives '5' + 1 = '6'.
    // Only whether ibanove is zero counts, not its value.
    return static_cast<char>((shorten ? '5' : '1') + (entry.ibanove != 0 ? 1 : 0));
}

// Every other prefix kind yields an empty prefix, so the entry's prefix text is then ignored.
std::string EntryPrefix(const news::WatchEntry& entry) { return entry.prefixKind == 2 ? entry.prefix : std::string(); }

// Only the name is tested, so any entry whose name holds '@' is handled as a mailbox.
bool IsMailboxEntry(const news::WatchEntry& entry) { return entry.nazov.find('@') != std::string::npos; }

std::string CaptionAddress(std::string_view url) { return news::EncodeLinkAddress(WithHttpPrefix(url)); }

std::string CaptionName(std::string_view name) { return news::NeutraliseHtml(name); }

namespace {
std::string CaptionLink(const std::string& url) {
    const std::string u = CaptionAddress(url);
    // The same encoded address serves as both title and href, unquoted.
    return " <a title=" + u + " href=" + u + ">[..]</a>";
}
}  // namespace

std::string PageBlock(char digit, const std::string& prefix, const std::string& name, const std::string& url,
                      const std::string& items) {
    // The digit goes in as one character between "<dvcaption" and ">"; the name is escaped here,
    // while prefix and items go in exactly as given.
    return "\r\n<dvcaption" + std::string(1, digit) + ">" + prefix + CaptionName(name) + CaptionLink(url) + "</dvcaption>\r\n" +
           items + "\r\n";
}

std::string PageMessageBlock(const std::string& prefix, const std::string& name, const std::string& url,
                             const std::string& line) {
    return "\r\n<dvcaption>" + prefix + CaptionName(name) + CaptionLink(url) + "</dvcaption>\r\n" + line + "\r\n";
}

std::string MailBlock(char digit, const std::string& prefix, const std::string& name, const std::string& mails) {
    // Unlike a page block there is no link, and the mails follow the closing tag with no line
    // break in between.
    return "\r\n<dvcaption" + std::string(1, digit) + ">" + prefix + CaptionName(name) + "</dvcaption>" + mails + "\r\n";
}

std::string OfflineMailBlock(const std::string& prefix, const std::string& name) {
    return "\r\n<dvcaption>" + prefix + CaptionName(name) + "</dvcaption><li>Maily sa nedajú stiahnuť, pretože ste offline.\r\n";
}

std::string WithLastMailBlocks(std::string_view stored, const std::vector<news::WatchEntry>& entries, bool shorten,
                               const std::function<std::optional<std::string>(const news::WatchEntry&)>& lastLines) {
    // ReplaceMailBlocks asks the lambda once per stored mailbox caption; returning nullopt leaves
    // that block as stored.
    return news::mail::ReplaceMailBlocks(stored, [&](std::string_view caption) -> std::optional<std::string> {
        // The stored caption is the block's own with its white space collapsed, after the ">" of
        // its digit when it had one.
        for (const news::WatchEntry& e : entries) {
            // Disabled entries and page entries are skipped, so their stored blocks are never
            // replaced.
            if (!e.enabled || !IsMailboxEntry(e)) continue;
            const std::string own = news::CollapseWhitespace(EntryPrefix(e) + CaptionName(e.nazov));
            if (caption != own && caption != ">" + own) continue;
            // A matching entry without a last check does not end the search, so a later entry with
            // the same caption can still supply the block; the first one with lines wins.
            if (auto lines = lastLines(e)) return MailBlock(DisplayDigit(e, shorten), EntryPrefix(e), e.nazov, *lines);
        }
        return std::nullopt;
    });
}

std::string FailedDownloadLine(const std::string& url, const DownloadOutcome& outcome) {
    std::string line =
        "<li>Nepodarilo sa stiahnuť stránku <a href=" + CaptionAddress(url) + ">" + news::EscapeText(url) + "</a>";
    const std::string reason = DownloadFailureReason(outcome);
    // A reason is appended only when there is one, followed by a period.
    if (!reason.empty()) line += ": " + news::EscapeText(reason) + ".";
    return line;
}

std::string OfflinePageLine(const std::string& url) {
    return "<li>Stránka <a href=" + CaptionAddress(url) + ">" + news::EscapeText(url) +
           "</a> nie je prístupná, pretože ste offline.";
}

std::vector<std::pair<std::string, std::string>> ComparisonWrites(const std::string& plain,
                                                                  const std::string& plainStored,
                                                                  const std::string& storedCollapsed,
                                                                  const std::string& today,
                                                                  const std::string& storedDate) {
    std::vector<std::pair<std::string, std::string>> writes;
    // An unchanged page produces ct.htm alone; a changed page on a new day produces four writes in
    // this order: oldct.htm, oldct.htm-date, todct.htm, ct.htm.
    if (plain != plainStored) {
        if (today != storedDate) {
            // The old and today copies both take the previously stored body, while ct.htm receives
            // the new body.
            writes.emplace_back("oldct.htm", storedCollapsed);
            writes.emplace_back("oldct.htm-date", today);
        }
        writes.emplace_back("todct.htm", storedCollapsed);
    }
    writes.emplace_back("ct.htm", news::CollapseWhitespace(plain));
    return writes;
}

// Any mode other than empty or "menu" is not a full refresh.
bool IsFullRefreshMode(std::string_view mode) { return mode.empty() || mode == "menu"; }

}  // namespace dravolin
