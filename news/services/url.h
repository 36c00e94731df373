// Splitting and checking web addresses. Portable.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace dravolin {

// The host of an address that begins with "http://": the text after those seven characters up to
// the first "/" (all of it when there is none).
std::string UrlHost(std::string_view url);
// The path of such an address from the first "/" after the host on ("/" included); empty when
// there is none.
std::string UrlPath(std::string_view url);
// The address with "http://" in front unless it already begins with "http://" or "https://" (in
// any case).
std::string WithHttpPrefix(std::string_view url);
// True when text begins with prefix, ignoring case (windows-1250 letters).
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// The address as one quoted command-line argument for the external browser, or nothing when it
// must not be handed over: only "http://", "https://" and "mailto:" addresses are opened (a link in
// a downloaded page must not start local programs). Quotes and control characters inside are
// percent-encoded so that the address stays one argument.
std::optional<std::string> BrowserArgument(std::string_view url);
// Completes a typed web address in place: a leading "http://" (any case) is removed, then the
// address is refused (false, left as it is from then on) when it holds no ".", a blank, ",", "//",
// "@" or ":", or begins or ends with "."; otherwise "/" is appended when it holds none and
// "http://" put in front.
bool UpravURL(std::string& address);
// The folder of an address: its scheme ("http://", or "https://" for a secure one) is removed in
// the caller's variable, the rest is cut before its last "/", and the result is the scheme, that
// rest and "/". A bare host name gives "http://host/".
std::string Domena(std::string& address);

// The program path quoted for a command line (surrounding quotes the user typed are not doubled).
std::string QuotedProgram(std::string_view path);

}  // namespace dravolin
