/*
 * Builds and shows the runtime's two modal prompts, each owned by the active form while it is
 * still a window. MsgBox calls MessageBoxA directly. InputBox writes a four-control dialog
 * template in memory and passes an InputBoxState through DialogBoxIndirectParamA to InputBoxProc.
 * The procedure fills in every text at WM_INITDIALOG and copies the edit field's text into the
 * state on OK.
 */
#include "dialogs.h"

#include <cstring>
#include <vector>

#include "active_form.h"
#include "app.h"
#include "dispatch_guard.h"

namespace vbrt {
namespace {

// Control id of the prompt text, kept apart from IDOK, IDCANCEL and kInputBoxEditId so that each
// control is found by its own id.
constexpr int kPromptId = 1000;

// A form handle that is no longer a window would make a bad owner, so the dialog then has none.
HWND Owner() {
    HWND owner = ActiveForm();
    return owner && IsWindow(owner) ? owner : nullptr;
}

// An in-memory dialog template; texts are set at WM_INITDIALOG through the "A" functions, so the
// template itself carries only empty strings.
class TemplateBuilder {
public:
    // Writes the header, then the menu, class and title words, then the font size and the face
    // name, widened byte by byte into 16-bit characters as DS_SETFONT asks; items must equal the
    // number of Item calls that follow.
    void Dialog(DWORD style, short cx, short cy, WORD items) {
        DLGTEMPLATE header{};
        header.style = style;
        header.cdit = items;
        header.cx = cx;
        header.cy = cy;
        Append(&header, sizeof header);
        Word(0);  // no menu
        Word(0);  // default class
        Word(0);  // empty title
        Word(8);  // font size (DS_SETFONT)
        for (const char* p = "MS Shell Dlg"; *p; ++p) Word(static_cast<unsigned char>(*p));
        Word(0);
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom) {
        Align();
        DLGITEMTEMPLATE item{};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        Append(&item, sizeof item);
        // 0xFFFF says the next word is a predefined class atom rather than a class name.
        Word(0xFFFF);
        Word(classAtom);
        Word(0);  // empty text
        Word(0);  // no creation data
    }
    // The pointer stays valid only while this builder lives and gets no more words.
    const DLGTEMPLATE* get() {
        Align();
        return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
    }

private:
    void Word(WORD w) { words_.push_back(w); }
    void Append(const void* data, size_t size) {
        const size_t at = words_.size();
        // Rounds the byte size up to whole words, so an odd-sized block leaves its last byte as
        // the zero that resize put there.
        words_.resize(at + (size + 1) / 2);
        memcpy(words_.data() + at, data, size);
    }
    void Align() {
        if (words_.size() % 2) Word(0);  // DWORD alignment
    }
    std::vector<WORD> words_;
};

struct InputBoxState {
    const std::string* prompt;
    const std::string* title;
    const std::string* defaultText;
    std::string answer;
};

INT_PTR CALLBACK InputBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Zero until WM_INITDIALOG stores it, so messages the dialog gets before then fall through
    // without touching state.
    auto* state = reinterpret_cast<InputBoxState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<InputBoxState*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetWindowTextA(dialog, state->title->c_str());
        SetDlgItemTextA(dialog, kPromptId, state->prompt->c_str());
        SetDlgItemTextA(dialog, IDOK, "OK");
        SetDlgItemTextA(dialog, IDCANCEL, "Zrušiť");
        HWND edit = GetDlgItem(dialog, kInputBoxEditId);
        SetWindowTextA(edit, state->defaultText->c_str());
        SendMessageA(edit, EM_SETSEL, 0, -1);
        SetFocus(edit);
        return FALSE;  // focus set here
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            HWND edit = GetDlgItem(dialog, kInputBoxEditId);
            // One byte more than the length for the terminator, then cut to the count actually
            // copied.
            std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
            text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
            state->answer = std::move(text);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        // Escape and the close box arrive as IDCANCEL too.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

}  // namespace

int MsgBox(const std::string& prompt, UINT flags, const std::string& title) {
    const std::string caption = title.empty() ? app::Title() : title;
    return MessageBoxA(Owner(), prompt.c_str(), caption.c_str(), flags);
}

std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                    const std::string& defaultText) {
    const std::string caption = title.empty() ? app::Title() : title;
    // The state points at the caller's strings and the local caption, and all of them outlive the
    // modal call.
    InputBoxState state{&prompt, &caption, &defaultText, {}};
    TemplateBuilder dialog;
    dialog.Dialog(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 260, 96, 4);
    dialog.Item(SS_LEFT, 7, 7, 190, 56, kPromptId, 0x0082);
    dialog.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 203, 7, 50, 14, IDOK, 0x0080);
    dialog.Item(BS_PUSHBUTTON | WS_TABSTOP, 203, 25, 50, 14, IDCANCEL, 0x0080);
    dialog.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 72, 246, 14, kInputBoxEditId, 0x0081);
    const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), dialog.get(), Owner(),
                                                   GuardedDialogProc<InputBoxProc>,
                                                   reinterpret_cast<LPARAM>(&state));
    // Cancel and a dialog that could not be created (-1) both give nothing.
    if (result != IDOK) return std::nullopt;
    return state.answer;
}

}  // namespace vbrt
