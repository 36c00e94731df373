// Expansion of environment references in command lines, on a given environment so that it can be
// tested without the process's own.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The "name=value" entries of an environment block (NUL-terminated entries, ended by an empty
// entry), in block order. The whole block is walked, however long; an entry cut off by the end of
// the data is dropped.
std::vector<std::string> ParseEnvironmentBlock(std::string_view block);

// Applies each variable of the environment once, in its order: the first "%name%" (case-sensitive)
// is replaced by the value; without one, a text that starts with "\name" (the NT driver path form,
// as in "\SystemRoot\System32\...") gets the value in place of that start. The text behind a
// replaced reference is kept up to 1,024 characters. A value inserted by one variable is open to
// the variables after it. Entries without "=" or with a blank name are skipped.
std::string ExpandEnvironmentRefs(std::string_view text, const std::vector<std::string>& environment);
