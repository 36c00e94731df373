/*
 * Rules of the entry editor, worked on plain vectors of records: the entry table and edit page
 * text, checks and builders for new page and mailbox entries, and the save and delete plans.
 * Messages are CR LF separated lines meant to be shown as they stand. Entry numbers are 1-based
 * positions in the file as read; EntryTable writes these numbers into its links, and PlanSave and
 * PlanDelete take them back. PlanSave uses MoveEntry for the reordering.
 */
#include "entry_editor.h"

#include <cmath>

#include "convert.h"
#include "cp1250.h"
#include "mail_render.h"
#include "neutralise.h"
#include "pop3_result.h"
#include "url.h"

namespace dravolin::editor {
namespace {

constexpr char kCrLf[] = "\r\n";

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The record to skip is matched by address, so except must point into entries itself. Names
// compare without case, so "Sme" and "SME" clash.
bool NameTaken(const std::vector<news::WatchEntry>& entries, const std::string& name, const news::WatchEntry* except) {
    for (const news::WatchEntry& e : entries)
        if (&e != except && text1250::EqualsNoCase(e.nazov, name)) return true;
    return false;
}

bool BadEmail(const std::string& email) {
    // The empty test stands before front() and back(), which an empty string does not allow.
    return Contains(email, " ") || Contains(email, ",") || Contains(email, "//") || Contains(email, ":") ||
           email.empty() || email.front() == '.' || email.back() == '.' || !Contains(email, "@");
}

// A mailbox's POP3 server: an address as UpravURL completes it, or a host, ":" and a port as the
// check reads them (POP3 over TLS on that port), completed the same way with the port kept after
// the host.
bool UpravMailServer(std::string& server) {
    const std::string rest = news::mail::NormalisedMailServer(server);
    // With no colon left after normalising, the server is taken as an address and completed by
    // UpravURL as given.
    if (rest.find(':') == std::string::npos) return UpravURL(server);
    const auto address = news::mail::ParsePop3Server(rest);
    if (!address) return false;
    std::string host = address->host;
    if (host.find('/') != std::string::npos || !UpravURL(host)) return false;
    // The port text goes in just before the completed host's last character.
    host.insert(host.size() - 1, ":" + std::to_string(address->port));
    server = host;
    return true;
}

void AddLine(std::string& message, std::string_view line) {
    // Lines are joined by CR LF, with none after the last.
    if (!message.empty()) message += kCrLf;
    message += line;
}

}  // namespace

bool IsMailbox(const news::WatchEntry& entry) { return Contains(entry.nazov, "@"); }

std::string EntryTable(const std::vector<news::WatchEntry>& entries) {
    std::string rows;
    int n = 0;
    for (const news::WatchEntry& e : entries) {
        // The numbers count every record, named or not, so they match the file indexes that
        // PlanSave and PlanDelete take.
        const std::string number = std::to_string(++n);
        rows += "<tr><td><a href=dravolin:edituj:" + number + ">" + news::EscapeText(e.nazov) +
                "</a></td><td> - </td><td><a href=dravolin:zmaz:" + number + ">[zmaž]</a></td></tr>" + kCrLf;
    }
    return (rows.empty() ? std::string("(žiadne položky)<br>") : "<table>" + rows + "</table>") + "<br>";
}

std::string ComposeEditPage(std::string page, const std::string& entryTable, const std::string& termsTable) {
    // Both places are found before either is filled, so a table can never supply the other's
    // placeholder.
    const size_t table = page.find("<dravolin-edituj>");
    const size_t terms = page.find("<dravolin-kalendar>");
    struct Fill {
        size_t at;
        size_t length;
        const std::string* with;
    };
    Fill fills[2] = {{table, sizeof "<dravolin-edituj>" - 1, &entryTable},
                     {terms, sizeof "<dravolin-kalendar>" - 1, &termsTable}};
    // With edituj found at 10 and kalendar at 50, 50 is filled first, so 10 still points at its
    // placeholder. A missing one is npos, sorts first here and is skipped.
    if (fills[0].at < fills[1].at) std::swap(fills[0], fills[1]);  // from the back, positions stay valid
    for (const Fill& f : fills)
        if (f.at != std::string::npos) page.replace(f.at, f.length, *f.with);
    return page;
}

std::string CheckNewPage(const std::string& name, std::string& url, const std::vector<news::WatchEntry>& entries) {
    std::string message;
    // UpravURL runs before any check, so the caller's url is completed even when the entry is
    // refused.
    const bool valid = UpravURL(url);
    if (name.empty() || !valid || url.empty()) message += std::string("Najprv napíšte názov a zadajte správnu url.") + kCrLf;
    if (Contains(name, "@") || Contains(url, "@")) message += std::string("Názov ani URL nesmie obsahovať @") + kCrLf;
    if (NameTaken(entries, name, nullptr)) message += "Tento názov už existuje!";
    return message;
}

news::WatchEntry NewPageEntry(const std::string& name, const std::string& url, news::DayNumber today) {
    news::WatchEntry e;
    e.nazov = name;
    e.url = url;
    e.enabled = true;
    // Only the whole day of today is stored.
    e.date = std::floor(today);
    return e;
}

std::string CheckNewMailbox(const std::string& email, std::string& server, const std::string& user,
                            const std::string& password, const std::vector<news::WatchEntry>& entries,
                            const WebmailTest& isWebmail) {
    std::string message;
    if (password.empty() || server.empty() || email.empty() || user.empty() || email == "@")
        message += std::string("Najprv vyplňte formulár.") + kCrLf;
    // An empty isWebmail counts as no webmail. The server must then pass UpravMailServer, which
    // completes it in place.
    const bool webmail = isWebmail && isWebmail(email, server);
    if (!webmail && !UpravMailServer(server)) message += std::string("Nesprávna adresa POP servera.") + kCrLf;
    if (BadEmail(email)) message += "Nesprávna e-mail adresa";
    // A duplicate address replaces the other messages instead of adding to them.
    if (NameTaken(entries, email, nullptr)) message = "Tento email už existuje!";
    return message;
}

news::WatchEntry NewMailboxEntry(const std::string& email, const std::string& server, const std::string& user,
                                 news::DayNumber today) {
    news::WatchEntry e;
    e.nazov = email;
    e.enabled = true;
    // The login is kept in sablona and the POP server in url.
    e.sablona = user;
    e.url = server;
    e.date = std::floor(today);
    e.prefixKind = 2;
    e.prefix = kMailboxPrefix;
    e.ibanove = 1;
    return e;
}

SavePlan PlanSave(const std::vector<news::WatchEntry>& file, int number, const EditForm& form, news::DayNumber today,
                  const WebmailTest& isWebmail) {
    SavePlan plan;
    // The plan stays Ignored unless number names a record of the file that has a name.
    if (number < 1 || static_cast<size_t>(number) > file.size() || file[number - 1].nazov.empty()) return plan;

    // Records without a name are dropped; the edited one is found by where it stands among the rest.
    std::vector<news::WatchEntry> kept;
    size_t index = 0;
    for (size_t i = 0; i < file.size(); ++i) {
        if (file[i].nazov.empty()) continue;
        // For example, with file [A, "", B, C] and number 3, B is met when kept holds only A. So
        // index is 1, and kept becomes [A, B, C].
        if (i == static_cast<size_t>(number - 1)) index = kept.size();
        kept.push_back(file[i]);
    }
    const news::WatchEntry& old = kept[index];
    plan.mailbox = IsMailbox(old);

    const std::optional<int16_t> position = vbrt::ToInt16(form.position);
    if (!position || *position < 1 || static_cast<size_t>(*position) > kept.size()) {
        plan.outcome = SavePlan::Outcome::Rejected;
        plan.message = "Pozícia nesmie byť väčšia ako 1 a menšia ako " + std::to_string(kept.size() + 1);
        return plan;
    }

    news::WatchEntry edited = old;
    edited.nazov = form.name;
    edited.url = form.url;
    edited.sablona = form.templateText;
    edited.zobrazenie = form.display;
    if (form.enabled) edited.enabled = *form.enabled;
    if (form.ibanove) edited.ibanove = *form.ibanove;
    // An emptied prefix field takes the prefix away.
    edited.prefixKind = form.prefix.empty() ? 0 : 2;
    edited.prefix = form.prefix.empty() ? std::string() : form.prefix;
    // An emptied field clears only a kind-2 prefix. A prefix of any other kind, which the field
    // never showed, stays as it was.
    if (form.prefix.empty() && old.prefixKind != 2) {
        edited.prefixKind = old.prefixKind;
        edited.prefix = old.prefix;
    }

    std::string message;
    // old refers into kept, so NameTaken skips the edited record itself and finds clashes with the
    // other records only.
    const news::WatchEntry* self = &old;
    if (!plan.mailbox) {
        if (edited.nazov.empty() || edited.url.empty()) AddLine(message, "Najprv vyplňte formulár");
        if (!edited.nazov.empty() && NameTaken(kept, edited.nazov, self)) AddLine(message, "Tento názov už existuje!");
        if (!edited.url.empty() && !UpravURL(edited.url)) AddLine(message, "Nesprávna URL");
        if (Contains(edited.nazov, "@") || Contains(edited.url, "@"))
            AddLine(message, "Názov ani URL nesmie obsahovať znak @");
    } else {
        // On a mailbox page display carries the password, so it must be filled too.
        if (edited.nazov.empty() || edited.url.empty() || edited.sablona.empty() || form.display.empty())
            AddLine(message, "Najprv vyplňte formulár");
        if (BadEmail(edited.nazov)) AddLine(message, "Nesprávna e-mail adresa");
        if (NameTaken(kept, edited.nazov, self)) AddLine(message, "Tento email už existuje!");
        const bool webmail = isWebmail && isWebmail(edited.nazov, edited.url);
        if (!webmail && !edited.url.empty() && !UpravMailServer(edited.url)) AddLine(message, "Nesprávna adresa POP servera");
    }
    if (edited.prefixKind == 2 && Contains(edited.prefix, "@"))
        AddLine(message, "Položka HTML na začiatku nesmie obsahovať znak @");
    if (!message.empty()) {
        plan.outcome = SavePlan::Outcome::Rejected;
        plan.message = message;
        return plan;
    }

    const size_t target = static_cast<size_t>(*position - 1);
    // target == index is part of the test, so a move on its own still counts as a change.
    const bool same = edited.nazov == old.nazov && edited.enabled == old.enabled && edited.url == old.url &&
                      edited.sablona == old.sablona && edited.zobrazenie == old.zobrazenie && target == index &&
                      edited.prefixKind == old.prefixKind && edited.prefix == old.prefix &&
                      edited.ibanove == old.ibanove;
    if (same) {
        plan.outcome = SavePlan::Outcome::Unchanged;
        return plan;
    }
    if (plan.mailbox) {
        // The password lives scrambled in the settings, never in the record.
        plan.password = edited.zobrazenie;
        edited.zobrazenie.clear();
    }
    plan.oldName = old.nazov;
    plan.newName = edited.nazov;
    edited.date = std::floor(today);
    // The edited record is written at its old place and then moved. For example, index 1 with
    // position 1 turns [A, B, C] into [B, A, C].
    kept[index] = edited;
    MoveEntry(kept, index, target);
    plan.entries = std::move(kept);
    plan.outcome = SavePlan::Outcome::Changed;
    return plan;
}

std::optional<DeletePlan> PlanDelete(const std::vector<news::WatchEntry>& file, int number) {
    // Unlike PlanSave, any record may be removed, named or not, and numbers count unnamed records.
    if (number < 1 || static_cast<size_t>(number) > file.size()) return std::nullopt;
    DeletePlan plan;
    plan.removed = file[number - 1];
    plan.entries = file;
    plan.entries.erase(plan.entries.begin() + (number - 1));
    return plan;
}

std::string DeleteQuestion(const news::WatchEntry& entry) {
    return std::string("Naozaj chcete zmazať túto položku?") + kCrLf + entry.nazov + kCrLf + entry.url;
}

void MoveEntry(std::vector<news::WatchEntry>& entries, size_t from, size_t to) {
    // Indexes out of range do nothing. For example, from 0 to 2 in [A, B, C] erases A to give [B,
    // C], then inserts it at 2, giving [B, C, A].
    if (from >= entries.size() || to >= entries.size() || from == to) return;
    news::WatchEntry moving = std::move(entries[from]);
    entries.erase(entries.begin() + from);
    entries.insert(entries.begin() + to, std::move(moving));
}

}  // namespace dravolin::editor
