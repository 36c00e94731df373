/*
 * Holds the page commands' state in one function-local static, created on first use and shared by
 * every accessor; ShowPage records a page's kind only after the page is written.
 */
#include "page_state.h"

namespace dravolin::editor {
namespace {

struct State {
    CommandSeams seams;
    int16_t editedKey = 0;
    std::string mailDeleteList;
    PageKind shown = PageKind::Unknown;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

CommandSeams& Seams() { return TheState().seams; }
int16_t& EditedKey() { return TheState().editedKey; }
std::string& MailDeleteList() {
    State& state = TheState();
    return state.seams.mailDeleteList ? state.seams.mailDeleteList() : state.mailDeleteList;
}
PageKind ShownPageKind() { return TheState().shown; }
void NotePageShown(PageKind kind) { TheState().shown = kind; }

bool ShowPage(MainWindow& window, const std::string& html, PageKind kind) {
    const CommandSeams& seams = TheState().seams;
    // With the seam set, the kind is noted inside the written callback, so a failed write leaves
    // the recorded kind unchanged.
    if (seams.writePage) return seams.writePage(html, [kind] { NotePageShown(kind); });
    window.Output(html);
    NotePageShown(kind);
    return true;
}

}  // namespace dravolin::editor
