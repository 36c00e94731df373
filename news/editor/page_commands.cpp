/*
 * Parses "dravolin:" command addresses and checks them against a fixed table. For each command
 * word, the table says whether the word takes a number and on which kinds of page the program
 * itself writes it. CommandAccepted refuses a word that is unknown or not written on the page kind
 * it came from. NumberArgument reads a number argument into 16 bits.
 */
#include "page_commands.h"

#include <algorithm>
#include <array>

#include "cp1250.h"

namespace dravolin::editor {
namespace {

constexpr std::string_view kScheme = "dravolin:";

// numeric marks words that take a number argument; the four flags name the page kinds on which the
// word is accepted.
struct CommandRule {
    std::string_view word;
    bool numeric;
    bool news, firstRun, editorList, editorEntry;
};

// Where each command is put by the program itself: the editor pages of "dv.bin" and the entry
// table; the first-run page of "dv.bin"; the calendar, notes and mail blocks of the news page (the
// calendar block also stands in front of the first-run page); the terms table of the editor, the
// only place that writes "kalendar".
constexpr std::array<CommandRule, 17> kRules{{
    // word             num    news   first  list   entry
    {"backmain",        false, false, false, true,  true},
    {"sabinet",         false, false, false, false, true},
    {"vybrat",          false, false, false, true,  false},
    {"pridajstranku",   false, false, false, true,  false},
    {"pridajemail",     false, false, false, true,  false},
    {"zmaz",            true,  false, false, true,  false},
    {"edituj",          true,  false, false, true,  false},
    {"backedit",        false, false, false, false, true},
    {"kalendar",        true,  false, false, true,  false},
    {"pridajkalendar",  false, true,  true,  true,  false},
    {"kalendarzmaz",    true,  true,  true,  false, false},
    {"poznzmaz",        false, true,  true,  false, false},
    {"poznnova",        false, true,  true,  false, false},
    {"sabtest",         false, false, false, false, true},
    {"zmazoznmaily",    false, true,  false, false, false},
    {"vzdyonline",      false, false, true,  false, false},
    {"diakritika",      false, false, true,  false, false},
}};

// Words compare exactly, so callers pass the lowercased word that ParseCommandAddress gives.
const CommandRule* FindRule(std::string_view word) {
    for (const CommandRule& rule : kRules)
        if (rule.word == word) return &rule;
    return nullptr;
}

}  // namespace

std::optional<PageCommand> ParseCommandAddress(std::string_view address) {
    if (address.size() < kScheme.size() || !text1250::EqualsNoCase(address.substr(0, kScheme.size()), kScheme))
        return std::nullopt;
    PageCommand command;
    std::string_view rest = address.substr(kScheme.size());
    // The word runs to the next ":" or to the end and is lowercased, so "DRAVOLIN:Edituj:3" gives
    // "edituj".
    command.word = text1250::Lower(rest.substr(0, rest.find(':')));
    // The argument is everything after the address's last ":", here "3". Without a second colon it
    // is the word itself, so "dravolin:backmain" gives "backmain".
    command.argument = std::string(address.substr(address.rfind(':') + 1));
    return command;
}

bool IsKnownCommand(std::string_view word) { return FindRule(word) != nullptr; }

bool CommandAccepted(std::string_view word, PageKind kind) {
    const CommandRule* rule = FindRule(word);
    if (!rule) return false;
    switch (kind) {
        case PageKind::News: return rule->news;
        case PageKind::FirstRun: return rule->firstRun;
        case PageKind::EditorList: return rule->editorList;
        case PageKind::EditorEntry: return rule->editorEntry;
        case PageKind::Unknown: return false;
    }
    return false;
}

bool TakesNumber(std::string_view word) {
    const CommandRule* rule = FindRule(word);
    return rule && rule->numeric;
}

std::optional<int16_t> NumberArgument(std::string_view argument) {
    size_t i = 0;
    bool negative = false;
    if (i < argument.size() && (argument[i] == '-' || argument[i] == '+')) negative = argument[i++] == '-';
    // Empty text or a lone sign is no number. Any other non-digit, blanks included, refuses the
    // whole argument below.
    if (i == argument.size()) return std::nullopt;
    long value = 0;
    for (; i < argument.size(); ++i) {
        if (argument[i] < '0' || argument[i] > '9') return std::nullopt;
        value = value * 10 + (argument[i] - '0');
        // Stopping above 32768 keeps value from overflowing on long digit strings while still
        // letting "-32768" through. Its 32768 is negated to fit, whereas "32768" fails the range
        // test below.
        if (value > 32768) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<int16_t>(value);
}

}  // namespace dravolin::editor
