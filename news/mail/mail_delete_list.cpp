/*
 * Holds the deletion list and the set of box names written during the run, both as function-local
 * statics that live for the whole run. RememberWrittenMailBoxes only ever adds names.
 * BuildMailDeleteList keeps a ticked name only if it is in that set.
 */
#include "mail_delete_list.h"

#include <set>

namespace news::mail {

namespace {
// std::less<> lets count look up a string_view without first building a std::string.
std::set<std::string, std::less<>>& Written() {
    static std::set<std::string, std::less<>> names;
    return names;
}
}  // namespace

std::string& MailDeleteList() {
    static std::string list;
    return list;
}

bool IsWrittenMailBox(std::string_view name) { return Written().count(name) != 0; }

void RememberWrittenMailBoxes(const std::vector<std::string>& names) {
    for (const auto& name : names) Written().insert(name);
}

std::string BuildMailDeleteList(const std::vector<std::string>& tickedNames) {
    std::string list;
    for (const auto& name : tickedNames)
        if (IsWrittenMailBox(name)) list += name + "\r\n";
    return list;
}

}  // namespace news::mail
