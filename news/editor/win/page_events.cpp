/*
 * Handles what the user does in the HTML view of the news window and its editor pages: clicks,
 * context menus, mouse moves and keys. A click on a link either runs a command address, which
 * RunPageCommand parses and checks against the kind of page shown before RunCommand dispatches its
 * word to an editor action, a settings change or one of the Seams() callbacks, or it opens the
 * address in the browser. Windows of other parts run inside Modal, so the main window's topmost
 * state is suspended around them. Commands share state through EditedKey(), MailDeleteList() and
 * the settings.
 */
#include "page_events.h"

#include <windows.h>
#include <shlobj.h>

#include <optional>

// OpenInBrowser; the HTML view has a header of the same name.
#include "../../services/browser.h"
#include "cp1250.h"
#include "dom.h"
#include "dravolin_settings.h"
#include "edit_form.h"
#include "editor_actions.h"
#include "htmlview_control.h"
#include "mail_marks.h"
#include "menu_ids.h"
#include "online.h"
#include "options.h"
#include "page_commands.h"
#include "page_state.h"
#include "page_text.h"
#include "pump.h"
#include "dialogs.h"
#include "records.h"
#include "store.h"
#include "template_engine.h"
#include "../../services/url.h"

namespace dravolin::editor {
namespace {

// How many times the click handler yields while it waits for a page that a command rebuilt.
constexpr int kReadyWaitPasses = 500;

// Null when the window has no view or the view has no document yet; every caller checks for that.
htmlview::Document* ShownDocument(MainWindow& window) {
    htmlview::HtmlView* view = window.View();
    return view ? view->document() : nullptr;
}

htmlview::Node* ActiveElement(MainWindow& window) {
    htmlview::Document* doc = ShownDocument(window);
    return doc ? doc->activeElement() : nullptr;
}

// withSelect lets SELECT count as a field: the context menu and mouse moves treat lists as fields,
// clicks and keys do not.
bool IsField(const htmlview::Node* n, bool withSelect) {
    return n && (n->is("INPUT") || n->is("TEXTAREA") || (withSelect && n->is("SELECT")));
}

// The news page is told from the editor pages only by the window caption.
bool NewsCaption(MainWindow& window) { return window.Caption() == kNewsCaption; }

// Topmost off around a modal window of another group.
template <class F>
void Modal(MainWindow& window, F&& f) {
    // 0 suspends topmost before the other window runs; -1 restores it after f returns.
    window.SuspendTopmost(0);
    f();
    window.SuspendTopmost(-1);
}

std::string WithoutMailto(std::string address) {
    if (StartsWithNoCase(address, "mailto:")) address.erase(0, 7);
    return address;
}

// The address of the active element when it is a link, else the empty text.
std::string ActiveAddress(MainWindow& window) {
    htmlview::Node* active = ActiveElement(window);
    return active && active->is("A") ? active->toString() : std::string();
}

// Needs the online state, since the deletion happens in the mailbox check that
// window.Obnov("mail") starts.
void DeleteTickedMails(MainWindow& window) {
    if (!IsOnline()) {
        std::string text = "Maily sa dajú mazať len keď ste online.";
        window.Msg(text);
        return;
    }
    htmlview::Document* doc = ShownDocument(window);
    if (!doc) return;
    const std::string list = TickedMailNames(*doc, news::ReadEntryFile(news::EntryFilePath(true)), Seams().isWrittenMailBox);
    // The count shown in the question is the number of CR LF pairs in the list of ticked names.
    const int count = static_cast<int>(news::CountOccurrences(list, "\r\n"));
    std::string question = DeleteMailsQuestion(count, GetSettingInt("Options", "mailtop", 30));
    if (window.Msg(question, MB_YESNO) == IDYES) {
        MailDeleteList() = list;
        window.Obnov("mail");
    } else {
        // A refusal leaves nothing behind that a later mailbox check could delete.
        MailDeleteList().clear();
    }
}

// A word that takes a number gets it from the argument; an argument that does not parse drops the
// whole command silently. Other words keep number at 0.
void RunCommand(MainWindow& window, const PageCommand& command) {
    const std::string& word = command.word;
    int16_t number = 0;
    if (TakesNumber(word)) {
        const std::optional<int16_t> n = NumberArgument(command.argument);
        if (!n) return;
        number = *n;
    }
    CommandSeams& seams = Seams();
    // Read once before dispatch; the add commands take their form fields from it and do nothing
    // when there is no document.
    htmlview::Document* doc = ShownDocument(window);
    if (word == "backmain") {
        window.BackToMain();
    } else if (word == "sabinet" || word == "vybrat") {
        Modal(window, [&] {
            // "vybrat" opens the template library with 1, "sabinet" with 2.
            if (seams.templateLibrary) seams.templateLibrary(word == "vybrat" ? 1 : 2);
        });
    } else if (word == "pridajstranku") {
        if (!doc) return;
        std::string name = InputValue(*doc, "nazov"), url = InputValue(*doc, "url");
        AddPage(window, name, url);
    } else if (word == "pridajemail") {
        if (!doc) return;
        std::string email = InputValue(*doc, "email"), server = InputValue(*doc, "pop3");
        std::string user = InputValue(*doc, "meno"), password = InputValue(*doc, "heslo");
        AddMailAccount(window, email, server, user, password);
    } else if (word == "zmaz") {
        DeleteEntry(window, number);
    } else if (word == "edituj") {
        // The number is kept so that the later "backedit" saves to the same entry that was opened
        // here.
        EditedKey() = number;
        EditEntry(window, number);
    } else if (word == "backedit") {
        SaveEditedEntry(window, EditedKey());
    } else if (word == "kalendar") {
        EditedKey() = number;
        Modal(window, [&] {
            if (seams.editTerm) seams.editTerm(number);
        });
    } else if (word == "pridajkalendar") {
        Modal(window, [&] {
            if (seams.newTerm) seams.newTerm();
        });
    } else if (word == "kalendarzmaz") {
        // Unlike "kalendar", this refreshes the page only when editTerm reports a change.
        EditedKey() = number;
        bool changed = false;
        Modal(window, [&] {
            if (seams.editTerm) changed = seams.editTerm(number);
        });
        if (changed) window.Obnov("skn");
    } else if (word == "poznzmaz") {
        Modal(window, [&] {
            if (seams.editNote) seams.editNote(command.argument);
        });
    } else if (word == "poznnova") {
        Modal(window, [&] {
            if (seams.newNote) seams.newNote("");
        });
    } else if (word == "sabtest") {
        Modal(window, [&] {
            if (seams.templateTest) seams.templateTest();
        });
    } else if (word == "zmazoznmaily") {
        DeleteTickedMails(window);
    } else if (word == "vzdyonline") {
        SaveSetting("Options", "net", "online");
        window.Obnov("skn");
    } else if (word == "diakritika") {
        SaveSetting("Options", "niediakritika", "1");
        // The option is saved first, so anything built after this call already follows it.
        StripFormCaptions(window.Handle());
    }
}

// Scrolls to the nearest item marker above the link (the first tag of the skin's item marker).
void ScrollToMarker(htmlview::Document& doc, const htmlview::Node* link) {
    // Takes the first tag name of the skin's item marker; for "<tr class=x>" it finds "tr class=x"
    // and keeps "tr". With no '<', or no '>' after it, gt stays npos and nothing scrolls.
    const std::string semili = GetSetting("Skin", "semili");
    const size_t lt = semili.find('<');
    const size_t gt = lt == std::string::npos ? lt : semili.find('>', lt);
    if (gt == std::string::npos) return;
    std::string tag = semili.substr(lt + 1, gt - lt - 1);
    tag = tag.substr(0, tag.find(' '));
    if (tag.empty()) return;
    htmlview::Node* last = nullptr;
    // Nodes come in document order, so the loop stops at the first marker past the link and last
    // is the nearest one before it.
    for (htmlview::Node* n : doc.getElementsByTagName(tag)) {
        if (n->sourceIndex() > link->sourceIndex()) break;
        last = n;
    }
    if (last) last->scrollIntoView(true);
}

std::optional<std::string> FavouritesFolder() {
    char path[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE makes the folder when it does not exist; any failure gives nullopt.
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_FAVORITES | CSIDL_FLAG_CREATE, nullptr, 0, path))) return std::nullopt;
    return std::string(path);
}

// Writes the shortcut under a name not yet taken; never replaces a file.
bool WriteShortcut(const std::string& folder, const std::string& name, const std::string& contents) {
    // Tries "name.url", then "name (2).url" up to "name (99).url". CREATE_NEW fails with
    // ERROR_FILE_EXISTS on a taken name, which moves on; any other error gives up.
    for (int i = 1; i < 100; ++i) {
        const std::string file = folder + "\\" + name + (i == 1 ? "" : " (" + std::to_string(i) + ")") + ".url";
        HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;
        }
        DWORD written = 0;
        const bool ok = WriteFile(h, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
                        written == contents.size();
        CloseHandle(h);
        // A short or failed write leaves no partial shortcut behind.
        if (!ok) DeleteFileA(file.c_str());
        return ok;
    }
    return false;
}

std::string Caption(const char* text) { return OptionalStripDiacritics(text); }

// Pops a menu of the given items at the mouse; the chosen id, or 0.
int PopUp(HWND owner, std::initializer_list<std::pair<int, std::string>> items) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return 0;
    for (const auto& [id, caption] : items) AppendMenuA(menu, MF_STRING, id, caption.c_str());
    POINT at{};
    GetCursorPos(&at);
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead
    // of posting WM_COMMAND to the owner.
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr);
    DestroyMenu(menu);
    return chosen;
}

}  // namespace

// False when the address is no command or the command is not accepted on the page kind shown; true
// once it ran, even when the command itself did nothing.
bool RunPageCommand(MainWindow& window, const std::string& address) {
    const std::optional<PageCommand> command = ParseCommandAddress(address);
    if (!command || !CommandAccepted(command->word, ShownPageKind())) return false;
    RunCommand(window, *command);
    return true;
}

bool PageClick(MainWindow& window) {
    htmlview::Node* active = ActiveElement(window);
    if (!active) return false;
    // Decided before any command runs, since a command may replace the page and its active
    // element.
    const bool result = active->is("INPUT");
    if (active->is("A")) {
        const std::string address = active->toString();
        if (ParseCommandAddress(address)) {
            RunPageCommand(window, address);
        } else if (address.empty() || address.back() != '#') {
            OpenInBrowser(address);
        }
        // A command may have shown another page: wait until it can be read, yielding meanwhile.
        htmlview::Document* doc = nullptr;
        // Waits at most 500 passes, pumping messages each time; with no document by then it
        // returns without scrolling or focusing.
        for (int i = 0; i < kReadyWaitPasses && !doc; ++i) {
            vbrt::DoEvents();
            doc = ShownDocument(window);
        }
        if (!doc) return result;
        htmlview::Node* now = doc->activeElement();
        if (now->is("A") && now->toString().find('#') != std::string::npos) ScrollToMarker(*doc, now);
        // Focus goes to the body only while the window is visible.
        if (IsWindowVisible(window.Handle()) && doc->body()) doc->body()->focus();
    }
    // In the editor nothing outside the fields stays selected.
    if (htmlview::Document* doc = ShownDocument(window)) {
        // On editor pages a click outside INPUT and TEXTAREA also clears the selection.
        if (!IsField(doc->activeElement(), false) && !NewsCaption(window)) doc->emptySelection();
    }
    return result;
}

bool PageContextMenu(MainWindow& window) {
    htmlview::Node* active = ActiveElement(window);
    if (!active) return false;
    // True only when a field, SELECT included, is active; every other path returns false, after
    // its own menu if it showed one.
    if (IsField(active, true)) return true;
    if (!NewsCaption(window)) return false;
    const std::string address = ActiveAddress(window);
    const std::string scheme = text1250::Lower(address.substr(0, 7));
    if (scheme == "http://" || scheme == "mailto:") {
        const int chosen = PopUp(window.Handle(), {
            {menus::kROtvor, Caption("Otvoriť")},
            {menus::kRURL, Caption(scheme == "mailto:" ? "Skopírovať e-mail" : "Skopírovať URL")},
            {menus::kRFav, Caption("Pridať medzi Obľúbené")},
            {menus::kRPozn, Caption("Pridať medzi poznámky")},
        });
        switch (chosen) {
            case menus::kROtvor: OpenActiveLink(window); break;
            case menus::kRURL: CopyActiveLink(window); break;
            case menus::kRFav: AddActiveLinkToFavourites(window); break;
            case menus::kRPozn: AddActiveLinkToNotes(window); break;
            default: break;
        }
        if (htmlview::Document* doc = ShownDocument(window); doc && doc->body()) doc->body()->focus();
    } else if (htmlview::Document* doc = ShownDocument(window); doc && !doc->selectionHtmlText().empty()) {
        const int chosen = PopUp(window.Handle(), {
            {menus::kRSelCopy, Caption("Skopírovať")},
            {menus::kRSelPozn, Caption("Pridať medzi poznámky")},
        });
        if (chosen == menus::kRSelCopy) CopySelection(window);
        if (chosen == menus::kRSelPozn) AddSelectionToNotes(window);
    }
    return false;
}

void PageMouseMove(MainWindow& window) {
    htmlview::Document* doc = ShownDocument(window);
    // Same rule as a click on editor pages, but here SELECT counts as a field too.
    if (doc && !IsField(doc->activeElement(), true) && !NewsCaption(window)) doc->emptySelection();
}

void PageKeyDown(MainWindow& window) {
    htmlview::Document* doc = ShownDocument(window);
    htmlview::Event* event = doc ? doc->event() : nullptr;
    if (!event) return;
    // FilterPageKey makes the decision; this only applies it to the event.
    const KeyDecision d =
        FilterPageKey(event->keyCode, event->ctrlKey, event->altKey, IsField(doc->activeElement(), false), NewsCaption(window));
    // Cancelling sets returnValue false and clears the key code; zeroKeyCode clears the code
    // alone.
    if (d.cancel) {
        event->returnValue = false;
        event->keyCode = 0;
    }
    if (d.zeroKeyCode) event->keyCode = 0;
    if (d.refresh) window.Obnov("skn");
}

void OpenActiveLink(MainWindow& window) { OpenInBrowser(ActiveAddress(window)); }

void CopyActiveLink(MainWindow& window) { PutOnClipboard(window.Handle(), WithoutMailto(ActiveAddress(window))); }

void AddActiveLinkToFavourites(MainWindow& window) {
    htmlview::Node* active = ActiveElement(window);
    if (!active || !active->is("A")) return;
    const std::optional<std::string> contents = InternetShortcut(active->toString());
    const std::optional<std::string> folder = FavouritesFolder();
    if (!contents || !folder) return;
    std::optional<std::string> name;
    Modal(window, [&] {
        // The name offered is made from the link text; the user's answer goes through
        // ShortcutFileName again before it is written.
        name = vbrt::InputBox(OptionalStripDiacritics("Pridať odkaz medzi Obľúbené pod názvom:"), "",
                              ShortcutFileName(active->innerText()));
    });
    // Cancel or an empty name writes nothing and says nothing.
    if (!name || name->empty()) return;
    if (!WriteShortcut(*folder, ShortcutFileName(*name), *contents)) {
        std::string text = "Odkaz sa nepodarilo uložiť do Obľúbených.";
        window.Msg(text, MB_ICONEXCLAMATION);
    }
}

void AddActiveLinkToNotes(MainWindow& window) {
    htmlview::Node* active = ActiveElement(window);
    if (!active || !active->is("A")) return;
    const std::string preset = active->innerText() + " - " + WithoutMailto(active->toString());
    Modal(window, [&] {
        if (Seams().newNote) Seams().newNote(preset);
    });
}

void CopySelection(MainWindow& window) {
    if (htmlview::Document* doc = ShownDocument(window))
        PutOnClipboard(window.Handle(), SelectionLink(doc->selectionHtmlText()));
}

void AddSelectionToNotes(MainWindow& window) {
    htmlview::Document* doc = ShownDocument(window);
    if (!doc) return;
    const std::string text = SelectionLink(doc->selectionHtmlText());
    Modal(window, [&] {
        if (Seams().newNote) Seams().newNote(text);
    });
}

bool PutOnClipboard(HWND owner, const std::string& text) {
    if (!OpenClipboard(owner)) return false;
    // Clears whatever was on the clipboard, even when the allocation below then fails.
    EmptyClipboard();
    bool ok = false;
    // CF_TEXT needs a NUL-terminated block, hence one byte more than the text.
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        if (char* p = static_cast<char*>(GlobalLock(memory))) {
            memcpy(p, text.data(), text.size());
            p[text.size()] = '\0';
            GlobalUnlock(memory);
            ok = SetClipboardData(CF_TEXT, memory) != nullptr;
        }
        // Once SetClipboardData succeeds the system owns the memory, so it is freed here only on
        // failure.
        if (!ok) GlobalFree(memory);
    }
    CloseClipboard();
    return ok;
}

}  // namespace dravolin::editor
