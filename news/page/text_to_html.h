// Plain text (mail bodies, notes, server messages) turned into HTML with live web and mail links,
// and the small position helpers the page code shares. Portable.
#pragma once
#include <string>
#include <string_view>

namespace news {

// Of two positions (1-based, 0 or less = not found), the smaller of those above 0; 0 when neither is.
long long mensie(long long a, long long b);
// The larger of two values (a when they are equal).
long long vacsie(long long a, long long b);
// Of three positions, the smallest of those above 0; 0 when none is.
long long najmensie(long long a, long long b, long long c);

// Plain text as HTML: "&", "<", ">" and quotes escaped, line breaks as "<br>" (at most two in a
// row, none at the ends), "http://" addresses (written in lower or upper case) and mail addresses
// made links, and one blank appended. An address ends at a blank, a quote, "<", "&lt;" or any
// control character, so nothing in the text can add an attribute to the link written for it.
std::string NahradZahtml(std::string_view text);

}  // namespace news
