// Vortel's one pass: ask, delete Dravolin's settings on Yes, report. The message boxes and the
// deletion are handed in, so the flow runs the same against the real platform and in tests.
#pragma once

#include <functional>
#include <string>

namespace vortel {

// A message box as the platform shows it: text, title and the MB_* flags (buttons, default button,
// icon).
struct MessageBoxRequest {
    std::string text;
    std::string title;
    unsigned flags = 0;

    bool operator==(const MessageBoxRequest&) const = default;
};

// The platform's answer for the Yes button (IDYES).
inline constexpr int kAnswerYes = 6;

// What the attempt to delete the settings key came to.
enum class Deletion {
    Removed,          // the whole key is gone
    NotRemoved,       // it was not there, or could not be deleted
    DravolinRunning,  // nothing was deleted: Dravolin runs and would write its settings again
};

struct RemoverOperations {
    // Shows the question and returns the button pressed (IDYES, IDNO, IDCANCEL, 0 on failure).
    std::function<int(const MessageBoxRequest&)> ask;
    // Deletes the whole settings key with all its sections and values, unless Dravolin runs.
    std::function<Deletion()> deleteSettings;
    // Shows the closing message.
    std::function<void(const MessageBoxRequest&)> report;
};

enum class Outcome { Declined, Removed, NotRemoved, DravolinRunning };

// programFolder: the folder of Vortel's own file, named in the success message.
Outcome RunRemover(const RemoverOperations& operations, const std::string& programFolder);

}  // namespace vortel
