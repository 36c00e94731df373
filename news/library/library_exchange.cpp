#include "library_exchange.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "calendar.h"
#include "dravolin_settings.h"
#include "exchange_logic.h"
#include "files.h"
#include "home.h"
#include "host.h"
#include "http.h"
#include "library_records.h"
#include "main_window.h"
#include "online.h"
#include "options.h"
#include "pump.h"
#include "records.h"
#include "store.h"
#include "sync_log.h"
#include "upload_logic.h"
#include "app.h"

namespace dravolin::library {
namespace {

using namespace news::library;

constexpr char kLibraryFile[] = "dv.bin.pat";
constexpr char kDownloadFile[] = "tmpdv.bin.pat";
constexpr char kLogFile[] = "synclog.txt";
constexpr char kNotesCategory[] = "Dravolin Info";

// What the light stage of this run received (with a line end), for the full stage and the log.
std::string keptReply;
bool firstCall = true;

void Status(const std::string& text) {
    std::string shown = text;
    if (MainWindow* window = CurrentMainWindow()) window->SetStatus(shown);
}

news::DayNumber Today() { return std::floor(CurrentHost().Now()); }
std::string TodayText() { return news::FormatDate(Today()); }

bool LibraryPresent() { return news::FileSizeIfExists(news::InProgramFolder(kLibraryFile)) > 0; }

// Marks each new message and then stores it as a note, so that a note is never written twice.
void TakeMessages(const std::vector<std::string>& messages) {
    size_t taken = 0;
    for (const std::string& message : messages) {
        if (taken >= kMaxNewMessages) break;
        if (GetSetting("PoznB", message) == "1") continue;
        ++taken;
        if (!SaveSetting("PoznB", message, "1")) continue;
        calendar::Calendar().ZapisPozn(kNotesCategory, message);
    }
}

void LightStage(StageProgress& p) {
    std::string& log = p.log;
    if (!InfoRequestDue(GetSetting("Options", "minSync"), LibraryPresent(), Today(), mx2())) return;
    log = std::string(kLogLight) + std::string(kCrLf);
    Status("Synchronizácia.");
    const vbrt::VersionFacts& version = vbrt::app::Version();
    const std::string reply = HttpPost("dvpat/info.php3", "vermaj=" + std::to_string(version.major) + "&vermin=" +
                                                              std::to_string(version.minor) + "&verrev=" +
                                                              std::to_string(version.revision) + "&id=" + GetUserId());
    Status("Synchronizácia..");
    const std::optional<InfoReply> info = ParseInfoReply(reply);
    if (!info) {
        // A failed request or a page that is no reply (a portal, a proxy's error page): nothing of
        // it is taken, and the next refresh asks again.
        keptReply = std::string(kCrLf);
        log = FailureText(log, 0, kErrUnreadable, reply + std::string(kCrLf));
        return;
    }
    keptReply = reply + std::string(kCrLf);
    TakeMessages(info->messages);
    SaveSetting("Options", "minSync", TodayText());
}

void FullStage(StageProgress& p) {
    std::string& log = p.log;
    int& step = p.step;
    if (keptReply.empty() || GetSetting("Options", "Sync") == "0") return;
    const std::string sync = GetSetting("Options", "Sync");
    step = 1;
    const std::vector<std::string> lines = ReplyLines(keptReply);
    log = std::string(kLogFull) + std::string(kCrLf) + std::string(kLogNewest) + (lines.empty() ? "" : lines[0]) +
          std::string(kCrLf) + std::string(kLogCurrent) + sync + std::string(kCrLf);
    const std::optional<InfoReply> info = ParseInfoReply(keptReply);
    if (!info) {
        log = FailureText(log, step, kErrUnreadable, keptReply);
        return;
    }
    ++step;
    if (!DownloadNeeded(sync, LibraryPresent(), info->newest, Today(), mx14())) {
        log += std::string(kLogNotNeeded) + std::string(kCrLf);
        return;
    }
    ++step;
    log += std::string(kLogDownloading) + std::string(kCrLf);
    Status("Synchronizácia...");
    // Only a whole reply is a library: a cut or broken one is a failed download, which is empty.
    const std::string body = HttpGet(HomeAddress() + "dvpat/" + info->name, 0, 0, 0);
    if (body.size() < kMinLibraryBytes) {
        log += std::string(kLogShort) + std::string(kCrLf);
        return;
    }
    ++step;
    const std::string download = news::InProgramFolder(kDownloadFile);
    // Whatever happens below, a download that did not become the library leaves no file behind.
    struct RemoveDownload {
        const std::string& path;
        ~RemoveDownload() { std::remove(path.c_str()); }
    } removeDownload{download};
    if (!news::ReplaceFileContents(download, body)) {
        log = FailureText(log, step, kErrFile, keptReply);
        return;
    }
    vbrt::DoEvents();
    ++step;
    const std::optional<std::string> written = news::ReadFileBytes(download);
    if (!written || !IsAcceptableLibrary(*written)) {
        log += std::string(kLogFewRecords) + std::string(kCrLf);
        return;
    }
    ++step;
    // The checked download becomes the library in one step; only then is it counted as done.
    if (!news::ReplaceFileContents(news::InProgramFolder(kLibraryFile), *written)) {
        log = FailureText(log, step, kErrFile, keptReply);
        return;
    }
    SaveSetting("Options", "Sync", TodayText());
    log += std::string(kLogOk) + std::string(kCrLf);
}

}  // namespace

void DropUnsoundLibrary() {
    const std::string path = news::InProgramFolder(kLibraryFile);
    const std::optional<std::string> bytes = news::ReadFileBytes(path);
    if (bytes && !IsAcceptableLibrary(*bytes)) std::remove(path.c_str());
}

void ForgetExchangeState() {
    keptReply.clear();
    firstCall = true;
}

void zapislog(const std::string& text) {
    const std::string path = news::InProgramFolder(kLogFile);
    const std::optional<std::string> old = DecodeSyncLog(news::ReadFileBytes(path).value_or(""));
    const std::string log = PrependSyncLogEntry(old.value_or(""), CurrentHost().Now(), OptionalStripDiacritics(text));
    news::ReplaceFileContents(path, EncodeSyncLog(log));
}

void DownDVPat(bool first) {
    // The library window's check runs at the first exchange of a run as well: a library of five
    // records or fewer is removed, which makes the next exchange download one.
    if (firstCall) {
        firstCall = false;
        DropUnsoundLibrary();
    }
    if (!IsOnline()) return;
    // A failure inside a stage ends it with the failure entry, the kept reply behind it.
    const std::string log = RunStage([first](StageProgress& p) { first ? LightStage(p) : FullStage(p); }, keptReply);
    if (!log.empty()) zapislog(log);
}

bool UploadOwnTemplates() {
    if (!IsOnline() || GetSetting("Options", "Sync") == "0") return false;
    const std::string path = news::EntryFilePath(true);
    std::string bytes;
    if (!news::ReadFileIfPresent(path, bytes) || bytes.empty()) return false;
    std::vector<news::WatchEntry> entries = news::DecodeWatchEntries(bytes);
    bool sent = false;
    std::string log;
    const bool changed = UploadPass(entries, [&](const news::WatchEntry& e) {
        Status("Synchronizácia...");
        sent = true;
        return HttpPost("sync/input.php3", UploadBody(e.nazov, e.url, e.sablona, e.zobrazenie, e.date));
    }, log);
    if (changed) {
        // The sends let the window work: the entry file may have changed meanwhile, so the
        // counters go to the file as it is now.
        // A file damaged meanwhile is kept beside it before the counters are written back.
        std::vector<news::WatchEntry> current;
        if (news::ReadEntryFileForRewrite(path, current) && !current.empty()) {
            ApplyUploadCounters(current, entries);
            news::WriteEntryFile(path, current);
        }
    }
    if (!log.empty()) zapislog(log);
    return sent;
}

}  // namespace dravolin::library
