// Text that arrives in another charset (UTF-8 pages and mail, ISO-8859-2, windows-1252) turned into
// windows-1250, the only text form the programs keep. The conversion is exact: a character that
// windows-1250 has comes out as its byte, any other character as '?', and so does every byte that
// does not decode (a broken UTF-8 sequence gives one '?' per maximal bad part, as browsers do).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace text1250 {

enum class Charset {
    Unknown,      // no label, or one this module does not convert: bytes stay as they are
    Windows1250,  // the programs' own: nothing to convert
    Ascii,        // 7-bit text: nothing to convert (bytes above 127 stay as they are)
    Utf8,
    Iso88592,
    Windows1252,  // also "iso-8859-1" and "latin1", which browsers read as windows-1252
    Utf16Le,
    Utf16Be,
};

// The charset a label names ("utf-8", "UTF8", "iso-8859-2", "latin2", "windows-1250", "cp1250",
// "iso-8859-1", "us-ascii", ...), compared ignoring case and surrounding blanks and quotes.
Charset CharsetFromLabel(std::string_view label);

// The Unicode code point of a windows-1250 byte; 0xFFFD for the five unassigned bytes.
uint32_t CodePointOf(unsigned char c);
// The windows-1250 byte of a code point, or '?' when the code page has none.
char CodePointToAnsi(uint32_t codePoint);

// bytes in charset from, as windows-1250. Unknown, Windows1250 and Ascii give the bytes unchanged.
// A byte-order mark at the start of UTF-8 or UTF-16 text is dropped.
std::string ToWindows1250(std::string_view bytes, Charset from);

// True when bytes are valid UTF-8 and hold at least one multi-byte sequence: text that only UTF-8
// explains. A sequence cut off at the very end counts as valid (a page read in pieces may end in one).
bool LooksLikeUtf8(std::string_view bytes);

// The charset a byte-order mark at the start of bytes names (Utf8, Utf16Le, Utf16Be), else Unknown.
Charset CharsetFromByteOrderMark(std::string_view bytes);

}  // namespace text1250
