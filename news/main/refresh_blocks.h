// The text of one refresh: the block of each entry (caption tag pair, then its items or one
// message line), the message lines, and which comparison copies a full refresh stores. The page
// composition reads these blocks back, so their bytes are fixed. Portable.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "download_failure.h"
#include "records.h"

namespace dravolin {

// The display digit of an entry's block: '1' (only new items), '5' when shortening is on, one
// more when the entry always shows all items (ibanove not 0).
char DisplayDigit(const news::WatchEntry& entry, bool shorten);
// The entry's own HTML in front of its caption: its prefix when the prefix kind is 2.
std::string EntryPrefix(const news::WatchEntry& entry);
// A mailbox entry's name holds "@".
bool IsMailboxEntry(const news::WatchEntry& entry);

// The name and the address come from outside when a library record set them. The name keeps
// harmless markup but no live link, field or block tag. The address is shown as it is fetched
// (with "http://" in front when it has no scheme) and percent-encodes every blank, control, quote
// and angle bracket, so that it stands unquoted in an attribute; every address the editor accepts
// stays byte for byte as it was. The visible text of a link is escaped.
std::string CaptionName(std::string_view name);
std::string CaptionAddress(std::string_view url);

// CR LF "<dvcaption" D ">" P N " <a title=" U " href=" U ">[..]</a></dvcaption>" CR LF items CR LF
std::string PageBlock(char digit, const std::string& prefix, const std::string& name, const std::string& url,
                      const std::string& items);
// The same without digit, and with one message line instead of items.
std::string PageMessageBlock(const std::string& prefix, const std::string& name, const std::string& url,
                             const std::string& line);
// CR LF "<dvcaption" D ">" P N "</dvcaption>" mails CR LF
std::string MailBlock(char digit, const std::string& prefix, const std::string& name, const std::string& mails);
std::string OfflineMailBlock(const std::string& prefix, const std::string& name);

// A re-render's page: the stored page with each mailbox block put back as the refresh wrote it for
// an enabled mailbox entry of the same caption whose last check in this run lastLines gives (the
// stored page holds no mails unless the user keeps them, and a stored block has lost its digit);
// the blocks of mailboxes not checked in this run stay as stored.
std::string WithLastMailBlocks(std::string_view stored, const std::vector<news::WatchEntry>& entries, bool shorten,
                               const std::function<std::optional<std::string>(const news::WatchEntry&)>& lastLines);

// The message lines of a page block.
inline constexpr char kBadTemplateLine[] = "<li>Nesprávna šablóna !";
inline constexpr char kNoTemplateOfflineLine[] =
    "<li>Ste offline. Aby ste mohli nastaviť šablónu, musíte sa pripojiť na internet.";
inline constexpr char kChangeReportLine[] =
    "<li>Stránka bola stiahnutá, spôsob zobrazenia nastavíte v menu Nastavenia\\Pridať..\\editovať";
// The line of a page that did not come, followed by why when there is a reason to tell.
std::string FailedDownloadLine(const std::string& url, const DownloadOutcome& outcome = {});
std::string OfflinePageLine(const std::string& url);

// The comparison copies a full refresh ("" or "menu") stores, in one write: plain is the new body
// without mail lists, plainStored the stored "ct.htm" without mail lists, storedCollapsed the stored
// "ct.htm" with its white space collapsed. "ct.htm" always; "todct.htm" when the page changed;
// "oldct.htm" and its date when it changed on a day other than storedDate.
std::vector<std::pair<std::string, std::string>> ComparisonWrites(const std::string& plain,
                                                                  const std::string& plainStored,
                                                                  const std::string& storedCollapsed,
                                                                  const std::string& today,
                                                                  const std::string& storedDate);

// True for the modes that build and store the page ("" and "menu").
bool IsFullRefreshMode(std::string_view mode);

}  // namespace dravolin
