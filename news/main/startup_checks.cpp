/*
 * Runs the start-up installation checks in a fixed order and turns the first problem found into a
 * message and its box flags. StartupChecks chains these steps, and only the None result lets
 * start-up go on.
 */
#include "startup_checks.h"

#include <windows.h>

#include "app.h"
#include "dialogs.h"
#include "files.h"
#include "shipped_pages.h"

namespace dravolin {

InstallationProblem CheckInstallation(const std::string& folder) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const std::string path = folder + "\\dv.bin";
    // A directory named dv.bin, or a path whose attributes cannot be read, counts as missing.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return InstallationProblem::MissingPages;
    }
    // Both halves of the 64-bit size must be zero for the empty case.
    if (data.nFileSizeLow == 0 && data.nFileSizeHigh == 0) return InstallationProblem::EmptyPages;
    // A cut, overwritten or otherwise damaged file would show blank pages and an editor without a
    // way back: the program refuses it as it refuses a missing one.
    std::string bytes;
    // A read that fails after the attributes were read is reported as damage rather than as
    // missing.
    if (!news::ReadFileIfPresent(path, bytes) || !MissingShippedPages(bytes).empty())
        return InstallationProblem::DamagedPages;
    // This test comes last, so a faulty dv.bin is reported even while another copy is running.
    if (vbrt::app::PrevInstance()) return InstallationProblem::AlreadyRunning;
    return InstallationProblem::None;
}

std::string InstallationMessage(InstallationProblem problem) {
    const std::string rest =
        "\r\nAk robíte quick update, nahraďte starší exe súbor novším.\r\n"
        "Ak pretrvávajú problémy, znova nainštalujte Dravolin.";
    switch (problem) {
        case InstallationProblem::MissingPages: return "Chýba súbor dv.bin." + rest;
        case InstallationProblem::EmptyPages: return "Prázdny súbor dv.bin." + rest;
        case InstallationProblem::DamagedPages: return "Poškodený súbor dv.bin." + rest;
        case InstallationProblem::AlreadyRunning: return "Dravolin už beží!";
        case InstallationProblem::None: break;
    }
    // None yields an empty string.
    return {};
}

unsigned InstallationMessageFlags(InstallationProblem problem) {
    // Only the already-running box has no stop icon.
    return problem == InstallationProblem::AlreadyRunning ? MB_OK : MB_OK | MB_ICONSTOP;
}

bool StartupChecks() {
    const InstallationProblem problem = CheckInstallation(vbrt::app::Path());
    if (problem == InstallationProblem::None) return true;
    vbrt::MsgBox(InstallationMessage(problem), InstallationMessageFlags(problem));
    return false;
}

}  // namespace dravolin
