// A mail's subject, sender and first lines of text as a mail client shows them: header fields
// unfolded, encoded words decoded, the body's transfer encoding and charset undone, and of a
// multipart mail its text part. Everything comes out as windows-1250 text that is not yet escaped:
// it is outside content, and the caller escapes it like any other. Portable.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace news::mail {

// A mail (or a part of one) split at its first empty line: the header lines before it and the
// body after it. Lines end in CR LF or LF. Without an empty line it is all header and has no body.
struct MailSections {
    std::string_view header, body;
    bool hasBody = false;
};
MailSections SplitHeader(std::string_view mail);

// The value of the first header field called name (compared ignoring case) with its continuation
// lines unfolded and the blanks around it trimmed; nothing when the header has no such field.
// Lines that are no field (a POP3 status line) are passed over.
std::optional<std::string> HeaderField(std::string_view header, std::string_view name);

// A header value with its encoded words ("=?" charset "?" B or Q "?" text "?=") decoded into
// windows-1250. Blanks between two encoded words that decode are dropped, and the bytes of
// neighbouring words in one charset are joined before they are converted (a character may be split
// between them). An encoded word that does not decode (an unknown charset or encoding, a bad code)
// stays as written, and so does the text around the encoded words.
std::string DecodeEncodedWords(std::string_view value);

// The mail's text as windows-1250 with CR LF line ends: its body, or of a multipart mail the first
// text/plain part (else the first text/html part, as its source), with the transfer encoding
// (quoted-printable, base64) and the charset undone. The body may end anywhere (TOP fetches only
// its first lines): a part that is not closed, a quoted-printable code or a UTF-8 character cut
// off at the end are taken as far as they go. Nothing when the mail declares no MIME content
// (neither Content-Type nor Content-Transfer-Encoding), or when its structure, its transfer
// encoding or its charset cannot be read (no text part, no boundary, an unknown encoding or
// charset, bytes above 127 in a text declared or defaulting to US-ASCII): such a mail is shown
// from its raw lines, as before.
std::optional<std::string> MailBodyText(std::string_view header, std::string_view body);

}  // namespace news::mail
