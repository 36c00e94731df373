#include "page_state.h"

namespace dravolin::editor {
namespace {

struct State {
    CommandSeams seams;
    int16_t editedKey = 0;
    std::string mailDeleteList;
    bool firstRun = false;
    PageKind editorPage = PageKind::EditorList;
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
void NoteNewsPageShown(bool firstRun) { TheState().firstRun = firstRun; }
void NoteEditorPageShown(PageKind kind) { TheState().editorPage = kind; }

PageKind ShownPageKind(MainWindow& window) {
    if (window.Caption() != kNewsCaption) return TheState().editorPage;
    return TheState().firstRun ? PageKind::FirstRun : PageKind::News;
}

}  // namespace dravolin::editor
