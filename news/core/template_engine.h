// Cuts news items out of a page by a template pair. The template is the page's HTML around the
// wanted texts with "{$}" for a captured text and "{*}" for a skip; the display format lays the
// captures out as "<li>" items, "{$}" for the next field and "{$d}" for field d of the item.
// Plain substring search, case-insensitive, no HTML parsing.
#pragma once
#include <string>
#include <string_view>

namespace news {

// The HTML of the block. The template is changed in place (CR LF pairs removed, lower case) and
// so is the display format (completed with "<li>{$}" per missing field, "<li>" put in front, or
// emptied when more than 40 per cent of the fields are missing, which gives
// "<li>Nesprávna šablóna !"). A template without "{$" returns the page unchanged.
std::string ApplyTemplate(std::string_view page, std::string& templ, std::string& format);

// The template wizard's variant: every capture stands between NUL characters, removed tags become
// NUL characters, no charset repair and no "&nbsp;" or "> " clean-up. A rejected template gives
// "Nesprávna šablóna !" (no "<li>"). The wizard only reads the preview, so the pair is taken by
// value: the caller's template and display format stay as they were.
std::string ApplyWizardTemplate(std::string_view page, std::string templ, std::string format);

// Non-overlapping occurrences of part in text, ignoring case; 0 for an empty part.
int CountOccurrences(std::string_view text, std::string_view part);

// Removes every CR LF pair; a lone CR or LF stays.
void RemoveCrLf(std::string& text);

}  // namespace news
