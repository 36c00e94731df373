// The refresh (Obnov): walks the user's entries once, fetches each watched page (or takes its
// stored copy), cuts its items out by the entry's template or reports what changed, checks the
// mailboxes, puts the calendar in front, stores the composed page and its comparison copies and
// shows the page. It runs on the GUI thread and yields to the message loop between entries and
// inside downloads, so a second refresh asked for meanwhile returns at once.
#include <cmath>

#include "dates.h"
#include "dispatch_guard.h"
#include "dravolin_settings.h"
#include "editor_actions.h"
#include "files.h"
#include "frm_main.h"
#include "frm_main_seams.h"
#include "host.h"
#include "online.h"
#include "page_cache.h"
#include "page_difference.h"
#include "pump.h"
#include "refresh_blocks.h"
#include "sounds.h"
#include "store.h"
#include "template_engine.h"
#include "text_helpers.h"

namespace dravolin {
namespace {

// Ends a refresh on every path: the flags cleared and the menu items back.
class RefreshGuard {
public:
    RefreshGuard(bool& busy, bool& full, bool& mail, std::function<void()> atEnd)
        : busy_(busy), full_(full), mail_(mail), atEnd_(std::move(atEnd)) {}
    ~RefreshGuard() {
        busy_ = full_ = mail_ = false;
        try {
            atEnd_();
        } catch (...) {
        }
    }
    RefreshGuard(const RefreshGuard&) = delete;
    RefreshGuard& operator=(const RefreshGuard&) = delete;

private:
    bool &busy_, &full_, &mail_;
    std::function<void()> atEnd_;
};

// Said once at the end of a refresh that could not read or write the store or another record file
// (the items it showed count as new again at the next refresh: the comparison copies were not kept).
constexpr char kRefreshNotSaved[] =
    "Pri obnovení sa nepodarilo uložiť údaje, preto sa pri ďalšom obnovení môžu tie isté položky znova ukázať ako nové.";

// A step's failure, of whatever kind, is skipped (and logged): the refresh always comes to its end.
template <typename F>
void Step(F&& f) {
    vbrt::RunGuarded("refresh step", f);
}

int16_t Clamp16(size_t n) { return static_cast<int16_t>(n > 32767 ? 32767 : n); }

std::string Today() {
    return news::FormatDate(std::floor(CurrentHost().Now()));
}

}  // namespace

std::string FrmMain::PageEntryBlock(const news::WatchEntry& entry, char digit, const std::string& prefix,
                                    bool online, const std::string& mode, int16_t index, int16_t count) {
    const std::string& url = entry.url;
    const std::string previous = StoredPage(url);
    DownloadOutcome outcome;
    const std::string page =
        (mode == "mail" || !online) ? previous : GetPageCached(url, previous, index, count, &outcome);
    if (!entry.sablona.empty()) {
        if (!page.empty()) {
            SetProgress(count > 0 ? ((index - 1) * 100 + 75) / count : 0);
            std::string templ = entry.sablona, format = entry.zobrazenie;
            const std::string items = news::ApplyTemplate(page, templ, format);
            if (items == kBadTemplateLine) return PageMessageBlock(prefix, entry.nazov, url, items);
            return PageBlock(digit, prefix, entry.nazov, url, RewriteLinks(*this, items, url));
        }
        return PageMessageBlock(prefix, entry.nazov, url, online ? FailedDownloadLine(url, outcome) : OfflinePageLine(url));
    }
    if (previous.empty() && !online) return PageMessageBlock(prefix, entry.nazov, url, kNoTemplateOfflineLine);
    if (!page.empty() || !online) {
        const std::string difference = news::PageDifference(page, previous, [this] { Cakaj(10); });
        return PageMessageBlock(prefix, entry.nazov, url,
                                kChangeReportLine + RewriteLinks(*this, difference, url));
    }
    return PageMessageBlock(prefix, entry.nazov, url, FailedDownloadLine(url, outcome));
}

void FrmMain::Refresh(std::string& mode) {
    EnableRefreshMenus(false);
    if (refreshBusy_) return;

    const bool online = IsOnline();
    refreshBusy_ = true;
    fullRefreshFlag_ = online && IsFullRefreshMode(mode);
    mailRefreshFlag_ = online && mode == "mail";
    RefreshGuard guard(refreshBusy_, fullRefreshFlag_, mailRefreshFlag_, [this, online] {
        EnableRefreshMenus(true);
        if (online) PlayNewsSound(2);
    });
    // Every record file this refresh cannot read or write (each page's copy, the comparison copies,
    // the exchange's files) is told once, at its end.
    news::FileFailures failures;
    const bool shorten = GetSettingBool("Options", "skrat300", true);
    PlayMailSound(0);
    PlayNewsSound(0);

    std::string body;
    std::string storedBody;  // a re-render's stored page, before this run's mails are put back
    bool rerender = false;
    if ((mode == "skn" || !online) && mode != "menu" && mode != "mail") {
        body = news::StoreGet(true, "ct.htm");
        if (!body.empty()) {
            rerender = true;
            storedBody = body;
            // The mails fetched in this run stay on the page, although the stored page has none.
            Step([&] { body = WithLastMailLists(body, shorten); });
        } else {
            mode.clear();
        }
    }

    if (!rerender) {
        // The progress display.
        Step([&] {
            ShowStatusBar(true);
            SetProgress(0);
            progressShown_ = true;
            ShowWindow(progressBar_, SW_SHOWNA);
            Form_Resize();
            RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            SetTrayImage(trayBusy_);
            vbrt::DoEvents();
        });

        // The entry file is read whole before the walk: commands that run while the walk yields may
        // rewrite it, and the walk must not read half of an old file and half of a new one.
        std::vector<news::WatchEntry> entries;
        Step([&] {
            if (auto bytes = news::ReadFileBytes(news::EntryFilePath(true))) entries = news::DecodeWatchEntries(*bytes);
        });
        size_t enabledCount = 0;
        for (const news::WatchEntry& e : entries) enabledCount += e.enabled ? 1 : 0;
        const int16_t count = Clamp16(enabledCount);
        news::ResetUsedStoreKeys();

        size_t i = 0;
        for (const news::WatchEntry& entry : entries) {
            Step([&] {
                std::string empty;
                SetStatus(empty, 3);
                if (!entry.enabled) return;
                ++i;
                currentEntry_ = entry;
                const std::string prefix = EntryPrefix(entry);
                const char digit = DisplayDigit(entry, shorten);
                std::string name = entry.nazov;
                SetStatus(name);
                if (!IsMailboxEntry(entry)) {
                    body += PageEntryBlock(entry, digit, prefix, online, mode, Clamp16(i), count);
                } else if (online) {
                    body += MailBlock(digit, prefix, entry.nazov, CheckMailbox(*this, entry));
                } else {
                    body += OfflineMailBlock(prefix, entry.nazov);
                }
            });
            if (enabledCount > 0) SetProgress(static_cast<int>(i * 100 / enabledCount));
            vbrt::DoEvents();
        }

        Step([&] {
            std::string empty, state = online ? "online" : "offline";
            SetStatus(empty, 1);
            SetStatus(empty, 3);
            SetStatus(state, 2);
        });
        Step([&] {
            if (!exchangeDone_) HomeExchange(*this, true);
        });
        progressShown_ = false;
        ShowWindow(progressBar_, SW_HIDE);
        Form_Resize();
        SetTrayImage(trayResting_);
    }

    Step([&] {
        std::string empty, state = online ? "online" : "offline";
        SetStatus(empty, 1);
        SetStatus(empty, 3);
        SetStatus(state, 2);
    });

    bool firstRun = false;
    Step([&] {
        if (!body.empty()) return;
        firstRun = true;
        if (!news::ReadFileBytes(news::EntryFilePath(true))) body = news::StoreGet(false, "intro");
        if (body.empty()) body = news::StoreGet(false, "prazdne") + news::StoreGet(false, "intro");
    });

    news::MarkStoreKeyUsed("ct.htm");
    news::MarkStoreKeyUsed("oldct.htm");
    news::MarkStoreKeyUsed("oldct.htm-date");

    std::string storedCollapsed;
    Step([&] {
        const std::string plain = WithoutMailLists(rerender ? storedBody : body);
        const std::string stored = news::StoreGet(true, "ct.htm");
        storedCollapsed = news::CollapseWhitespace(stored);
        if (!IsFullRefreshMode(mode)) return;
        const auto writes = ComparisonWrites(plain, WithoutMailLists(stored), storedCollapsed, Today(),
                                             news::StoreGet(true, "oldct.htm-date"));
        // One rewrite of the store, so that the copies never get out of step.
        auto w = [&](size_t k) { return std::pair<std::string_view, std::string_view>(writes[k].first, writes[k].second); };
        if (writes.size() == 4) {
            news::StorePutAll(true, {w(0), w(1), w(2), w(3)});
        } else if (writes.size() == 2) {
            news::StorePutAll(true, {w(0), w(1)});
        } else if (writes.size() == 1) {
            news::StorePutAll(true, {w(0)});
        }
    });

    Step([&] {
        FillNoteCategories(*this);
        std::string cal = CalendarText(*this);
        if (!cal.empty()) cal = "<dvcaption0>" + cal;
        body = cal + "\r\n" + body;
    });
    Step([&] { WriteMailLog(); });
    Step([&] {
        RenderBlocks(*this, body, news::StoreGet(true, "oldct.htm"), storedCollapsed);
        // While the editor is shown (a change made from it, such as a note confirmed in a term's
        // dialog, ends here) the news page is not written under the editor's caption: the editor's
        // main page is shown again, and an entry being edited is left as it is.
        if (Caption() != "Dravolin") {
            if (EditorMainPageShown(*this)) ShowEditorPage();
            return;
        }
        ShowNewsPage(*this, body, firstRun);
    });

    Step([&] {
        if (mode != "skn" && mode != "mail" && online && !exchangeDone_ && DrawOneInFive() == 0) news::CompactStore();
    });
    Step([&] {
        if (mode == "skn" || !online) return;
        if (DrawOneInFive() == 0 && !uploadDone_) {
            UploadOwnTemplates(*this);
            uploadDone_ = true;
        }
        if (!exchangeDone_) {
            HomeExchange(*this, false);
            exchangeDone_ = true;
        }
    });
    Step([&] {
        std::string empty;
        SetStatus(empty);
        if (!GetSettingBool("Options", "ShowSB", true)) {
            ShowStatusBar(false);
            Form_Resize();
        }
    });
    // Still busy while the box is open: a timer's refresh does not start under it.
    Step([&] { editor::TellFileFailures(kRefreshNotSaved, failures.list()); });
}

}  // namespace dravolin
