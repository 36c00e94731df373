/*
 * Decides which ticked mail boxes on the news page may be deleted. Each box's name is parsed and
 * matched against the user's enabled POP3 entries. TickedMailNames then drops boxes that markup
 * ticked, boxes whose name is not unique, and boxes the written test rejects.
 */
#include "mail_marks.h"

#include "cp1250.h"
#include "dom.h"
#include "mail_render.h"

namespace dravolin::editor {

bool IsOwnMailBoxName(std::string_view name, const std::vector<news::WatchEntry>& entries) {
    const auto fields = news::mail::ParseMailBoxName(name);
    if (!fields) return false;
    for (const news::WatchEntry& e : entries) {
        const size_t at = e.nazov.find('@');
        if (!e.enabled || at == std::string::npos) continue;
        const std::string server = news::mail::NormalisedMailServer(e.url);
        // Webmail entries are skipped, so their mails never count here.
        if (text1250::EqualsNoCase(server, "webmail")) continue;
        // The login compares with exact case, the server without.
        if (e.nazov.substr(0, at) == fields->login && text1250::EqualsNoCase(server, fields->server)) return true;
    }
    return false;
}

std::string TickedMailNames(const htmlview::Document& doc, const std::vector<news::WatchEntry>& entries,
                            const std::function<bool(const std::string& name)>& written) {
    const std::vector<htmlview::Node*> inputs = doc.getElementsByTagName("INPUT");
    std::string list;
    for (const htmlview::Node* input : inputs) {
        // The mailbox check writes its boxes unticked: one that came ticked is not the program's.
        if (input->type() != "checkbox" || !input->checked() || input->hasAttribute("checked")) continue;
        const std::string name = input->name();
        if (!IsOwnMailBoxName(name, entries) || (written && !written(name))) continue;
        // A second field of the same name means one of them is not the program's: neither counts.
        size_t same = 0;
        // Every INPUT counts here, not just checkboxes, and the box itself is among them, so a
        // count of one means the name is unique.
        for (const htmlview::Node* other : inputs) same += other->name() == name;
        if (same == 1) list += name + "\r\n";
    }
    return list;
}

std::string DeleteMailsQuestion(int count, int mailtop) {
    std::string text = "Naozaj zmazať :" + std::to_string(count) + " e-mailov?";
    // A mailtop of zero or below adds no line.
    if (mailtop >= 1) text += "\r\nSťahuje sa len prvých " + std::to_string(mailtop) + " riadkov!";
    return text;
}

}  // namespace dravolin::editor
