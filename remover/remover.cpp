#include "remover.h"

namespace vortel {

namespace {

// MB_YESNOCANCEL | MB_DEFBUTTON2: No is the default, so Enter alone deletes nothing.
constexpr unsigned kQuestionFlags = 0x103;
constexpr unsigned kSuccessFlags = 0x0;      // MB_OK
constexpr unsigned kNotRemovedFlags = 0x10;  // MB_OK | MB_ICONHAND
constexpr unsigned kDravolinRunsFlags = 0x30;  // MB_OK | MB_ICONEXCLAMATION

constexpr char kReportTitle[] = "Dravolin bol odinštalovaný";

MessageBoxRequest Question() {
    return {"Naozaj zmazať register s nastaveniami Dravolin \r\nkalendár, e-mailové účty, a ďalšie nastavenia?",
            "Odinštalovať Dravolin?", kQuestionFlags};
}

}  // namespace

Outcome RunRemover(const RemoverOperations& operations, const std::string& programFolder) {
    if (operations.ask(Question()) != kAnswerYes) return Outcome::Declined;

    // The deletion's own result decides: a key that was missing and one that could not be deleted
    // both land here as "not removed".
    switch (operations.deleteSettings()) {
        case Deletion::Removed:
            operations.report({"Teraz môžete zmazať súbory v adresári " + programFolder, kReportTitle, kSuccessFlags});
            return Outcome::Removed;
        case Deletion::DravolinRunning:
            // A running Dravolin writes its settings again (its windows' places when it ends), so a
            // removal now would not last.
            operations.report({"Dravolin je spustený. Najprv ho ukončite (Koniec v ponuke jeho ikony v oblasti "
                               "oznámení) a potom spustite odinštalovanie znova.",
                               "Dravolin nebol odinštalovaný", kDravolinRunsFlags});
            return Outcome::DravolinRunning;
        case Deletion::NotRemoved:
            break;
    }
    operations.report({"Dravolin už (ešte) nie je nainštalovaný.", kReportTitle, kNotRemovedFlags});
    return Outcome::NotRemoved;
}

}  // namespace vortel
