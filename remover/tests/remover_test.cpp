// The remover's flow against recorded message boxes and a scripted deletion result.
#include "program_folder.h"
#include "remover.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vortel::Deletion;
using vortel::MessageBoxRequest;
using vortel::Outcome;

// The question RunRemover must ask exactly once in every case, compared whole against what the ask
// callback receives: text, title and the number.
const MessageBoxRequest kQuestion{
    "Naozaj zmazať register s nastaveniami Dravolin \r\nkalendár, e-mailové účty, a ďalšie nastavenia?",
    "Odinštalovať Dravolin?", 0x103};
const std::string kFolder = "C:\\Programy\\Dravolin čítačka";
// The text is the fixed sentence followed by kFolder, so this checks that RunRemover appends the
// folder it is given unchanged, Slovak letters and space included.
const MessageBoxRequest kRemoved{"Teraz môžete zmazať súbory v adresári C:\\Programy\\Dravolin čítačka",
                                 "Dravolin bol odinštalovaný", 0x0};
const MessageBoxRequest kNotInstalled{"Dravolin už (ešte) nie je nainštalovaný.", "Dravolin bol odinštalovaný",
                                      0x10};
const MessageBoxRequest kDravolinRuns{
    "Dravolin je spustený. Najprv ho ukončite (Koniec v ponuke jeho ikony v oblasti oznámení) a potom spustite "
    "odinštalovanie znova.",
    "Dravolin nebol odinštalovaný", 0x30};

// One scripted run: the answer the ask callback returns, the result the delete callback returns,
// and what the run must do then.
struct Case {
    const char* name;
    int answer;          // IDYES 6, IDNO 7, IDCANCEL 2; 0 when the box could not be shown
    Deletion deletion;
    bool expectDelete;
    // nullopt means the report callback must never be called.
    std::optional<MessageBoxRequest> expectReport;
    Outcome expectOutcome;
};

// Only answer 6 deletes. In the declined cases the scripted result is Removed, so a wrong deletion
// would also show up as a report.
TEST(RunRemover, AsksThenDeletesOnlyOnYesAndReportsTheDeletionsOwnResult) {
    const std::vector<Case> cases = {
        {"yes, key deleted", 6, Deletion::Removed, true, kRemoved, Outcome::Removed},
        {"yes, key missing or not deletable", 6, Deletion::NotRemoved, true, kNotInstalled, Outcome::NotRemoved},
        {"yes, Dravolin runs", 6, Deletion::DravolinRunning, true, kDravolinRuns, Outcome::DravolinRunning},
        {"no", 7, Deletion::Removed, false, std::nullopt, Outcome::Declined},
        {"cancel or closed", 2, Deletion::Removed, false, std::nullopt, Outcome::Declined},
        {"box failed", 0, Deletion::Removed, false, std::nullopt, Outcome::Declined},
        {"ok is not yes", 1, Deletion::Removed, false, std::nullopt, Outcome::Declined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MessageBoxRequest> asked, reported;
        int deletions = 0;
        // The callbacks are given in the order ask, delete, report, and each captures this case's
        // vectors and counter by reference.
        vortel::RemoverOperations operations{
            [&](const MessageBoxRequest& box) {
                asked.push_back(box);
                return c.answer;
            },
            [&] {
                ++deletions;
                return c.deletion;
            },
            [&](const MessageBoxRequest& box) {
                // Fails when the report comes before the deletion, or after more than one.
                EXPECT_EQ(deletions, 1) << "reported before deleting";
                reported.push_back(box);
            },
        };

        EXPECT_EQ(vortel::RunRemover(operations, kFolder), c.expectOutcome);

        // An ASSERT failure returns from the whole test, so the cases after it do not run.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], kQuestion);
        EXPECT_EQ(deletions, c.expectDelete ? 1 : 0);
        if (c.expectReport) {
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported[0], *c.expectReport);
        } else {
            EXPECT_TRUE(reported.empty());
        }
    }
}

// A root keeps its backslash ("C:\"), a forward slash also separates, and a bare file name gives
// an empty folder.
TEST(FolderOf, DropsTheFileNameAndTheBackslashBeforeIt) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\Programy\\Dravolin\\Vortel.exe", "C:\\Programy\\Dravolin"},
        {"C:\\Programy\\Čítačka správ\\Vortel.exe", "C:\\Programy\\Čítačka správ"},
        {"C:\\Vortel.exe", "C:\\"},
        {"\\\\server\\share\\Vortel.exe", "\\\\server\\share"},
        {"Z:/work/Vortel.exe", "Z:/work"},
        {"Vortel.exe", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(vortel::FolderOf(c.path), c.folder) << c.path;
}

}  // namespace
