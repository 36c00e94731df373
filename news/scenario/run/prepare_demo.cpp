// Prepares the demonstration of scripts/run dravolin: the entry file of the user "demo" with the
// demo news page and a mailbox on the loopback POP3 server, the mailbox's password stored as the
// entry editor stores it, a term for today and a note, all through the program's own stores; and
// the first shipped skin as the first start chooses it (a page shown again in a new skin keeps no
// mails, so a skin chosen after the first refresh would hide them).
//   prepare_demo.exe FOLDER PAGE_URL POP3_ADDRESS
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dravolin_settings.h"
#include "entry_editor.h"
#include "records.h"
#include "scramble.h"
#include "settings.h"
#include "skins_folder.h"
#include "terms.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: prepare_demo FOLDER PAGE_URL POP3_ADDRESS\n");
        return 2;
    }
    const std::string folder = argv[1], page = argv[2], pop3 = argv[3];
    const std::string user = "demo";

    // The page's template takes each field once: one group of three fields per news item.
    std::string templ, format;
    for (int i = 0; i < 5; ++i) {
        templ += "<div class=\"sprava\"><a href=\"{$}\">{$}</a><p>{$}</p></div>";
        format += "<li><a href=\"{$1}\">{$2}</a> - {$3}";
    }
    std::vector<news::WatchEntry> entries(2);
    entries[0].nazov = "Správy z Dolného Vrbova";
    entries[0].url = page;
    entries[0].sablona = templ;
    entries[0].zobrazenie = format;
    entries[1].nazov = "jana@dolny-vrbov.example";
    entries[1].url = pop3;
    entries[1].sablona = "jana";
    entries[1].prefixKind = 2;
    entries[1].prefix = dravolin::editor::kMailboxPrefix;
    entries[1].ibanove = 1;
    for (auto& e : entries) e.enabled = true;
    if (!news::WriteEntryFile(folder + "\\" + user + ".bin.pat", entries)) {
        std::fprintf(stderr, "prepare_demo: cannot write the entry file\n");
        return 1;
    }
    dravolin::SaveSetting("pass", entries[1].nazov, news::Scramble("tajne", user));

    SYSTEMTIME now;
    GetLocalTime(&now);
    dravolin::calendar::TermFields term;
    term.when = std::to_string(now.wDay) + "." + std::to_string(now.wMonth) + "." + std::to_string(now.wYear) + " 23:30";
    term.text = "Zasadnutie obecného zastupiteľstva";
    term.daysAhead = 3;
    dravolin::SaveSetting("Kalendar", "1", dravolin::calendar::EncodeTerm(term));
    dravolin::SaveSetting("Pozn", "1Bežné", "Vrátiť knihy do knižnice");
    if (dravolin::GetSetting("Skin", "Active", "").empty()) {
        const std::string skins = folder + "\\skins";
        const auto first = dravolin::menus::ChooseSkin(dravolin::menus::ReadSkinDescriptions(skins), "", 0, true);
        if (!first || !dravolin::menus::StoreSkinSettings(skins, *first)) {
            std::fprintf(stderr, "prepare_demo: cannot read the skins\n");
            return 1;
        }
    }
    return 0;
}
