// Character references (&amp;, &#233;, &#x10D;) decoded into the ANSI code page (windows-1250), the
// only text form the programs use. A character the code page lacks becomes '?'.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace htmlview {

// Decodes the references of a text or attribute value. When rawOffsets is given it receives, for
// every byte of the result, the offset in raw where the character it came from begins, plus one
// final entry with raw.size(); selections map screen characters back to source positions with it.
// inAttribute: a named reference without ';' that is followed by a letter, a digit or '=' stays
// as written (so "?a=1&copy=2" in an address keeps its "&copy").
std::string DecodeEntities(std::string_view raw, bool inAttribute = false,
                           std::vector<size_t>* rawOffsets = nullptr);

}  // namespace htmlview
