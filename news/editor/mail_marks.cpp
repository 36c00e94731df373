#include "mail_marks.h"

#include "cp1250.h"
#include "dom.h"
#include "url.h"

namespace dravolin::editor {
namespace {

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string NormalisedServer(std::string_view server) {
    if (StartsWithNoCase(server, "http://")) server.remove_prefix(7);
    if (!server.empty() && server.back() == '/') server.remove_suffix(1);
    return std::string(server);
}

}  // namespace

bool IsOwnMailBoxName(std::string_view name, const std::vector<news::WatchEntry>& entries) {
    // "@" login "@" server "@" size "@" number; the login holds no "@", the server neither.
    if (name.empty() || name[0] != '@') return false;
    std::vector<std::string_view> parts;
    size_t start = 1;
    for (;;) {
        const size_t at = name.find('@', start);
        parts.push_back(name.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    if (parts.size() != 4 || parts[0].empty() || parts[1].empty() || !AllDigits(parts[2]) || !AllDigits(parts[3]))
        return false;
    for (const news::WatchEntry& e : entries) {
        const size_t at = e.nazov.find('@');
        if (!e.enabled || at == std::string::npos) continue;
        const std::string server = NormalisedServer(e.url);
        if (text1250::EqualsNoCase(server, "webmail")) continue;
        if (std::string_view(e.nazov).substr(0, at) == parts[0] && text1250::EqualsNoCase(server, parts[1])) return true;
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
        for (const htmlview::Node* other : inputs) same += other->name() == name;
        if (same == 1) list += name + "\r\n";
    }
    return list;
}

std::string DeleteMailsQuestion(int count, int mailtop) {
    std::string text = "Naozaj zmazať :" + std::to_string(count) + " e-mailov?";
    if (mailtop >= 1) text += "\r\nSťahuje sa len prvých " + std::to_string(mailtop) + " riadkov!";
    return text;
}

}  // namespace dravolin::editor
