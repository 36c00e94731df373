/*
 * Splits, completes and quotes web addresses for the rest of the program. UrlHost and UrlPath cut
 * an address after a fixed seven-character scheme. UpravURL and Domena rewrite the caller's string
 * in place. BrowserArgument and QuotedProgram build quoted command-line arguments. All
 * case-insensitive prefix tests go through StartsWithNoCase.
 */
#include "url.h"

#include "cp1250.h"

namespace dravolin {
namespace {
constexpr std::string_view kHttp = "http://";

// Skips seven characters whatever they are. An address of seven characters or fewer gives an empty
// view, so UrlHost and UrlPath then return empty strings.
std::string_view AfterScheme(std::string_view url) { return url.size() > 7 ? url.substr(7) : std::string_view(); }
}  // namespace

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text1250::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string UrlHost(std::string_view url) {
    const std::string_view rest = AfterScheme(url);
    return std::string(rest.substr(0, rest.find('/')));
}

std::string UrlPath(std::string_view url) {
    const std::string_view rest = AfterScheme(url);
    const size_t slash = rest.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
}

std::string WithHttpPrefix(std::string_view url) {
    // A secure address keeps its scheme: "http://https://..." would name no server.
    if (StartsWithNoCase(url, kHttp) || StartsWithNoCase(url, "https://")) return std::string(url);
    return std::string(kHttp) + std::string(url);
}

bool UpravURL(std::string& address) {
    if (StartsWithNoCase(address, kHttp)) address.erase(0, kHttp.size());
    const std::string_view a = address;
    const bool refused = a.find('.') == std::string_view::npos || a.find(' ') != std::string_view::npos ||
                         a.front() == '.' || a.back() == '.' || a.find(',') != std::string_view::npos ||
                         a.find("//") != std::string_view::npos || a.find('@') != std::string_view::npos ||
                         a.find(':') != std::string_view::npos;
    if (refused) return false;
    if (a.find('/') == std::string_view::npos) address += '/';
    address.insert(0, kHttp);
    return true;
}

std::string Domena(std::string& address) {
    // A secure page's links must stay secure: "http://https:/" would name no server.
    std::string_view scheme = kHttp;
    if (StartsWithNoCase(address, "https://")) scheme = "https://";
    if (StartsWithNoCase(address, scheme)) address.erase(0, scheme.size());
    std::string rest = address;
    const size_t slash = rest.rfind('/');
    if (slash != std::string::npos) rest.resize(slash);
    return std::string(scheme) + rest + "/";
}

std::optional<std::string> BrowserArgument(std::string_view url) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://") && !StartsWithNoCase(url, "mailto:"))
        return std::nullopt;
    static const char kHex[] = "0123456789ABCDEF";
    std::string argument = "\"";
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || byte < 0x20 || byte == 0x7F) {
            // Each byte becomes two hex digits, high nibble first; a quote (0x22) becomes "%22".
            argument += '%';
            argument += kHex[byte >> 4];
            argument += kHex[byte & 15];
        } else {
            argument += c;
        }
    }
    // A trailing backslash would escape the closing quote for the program's argument parser.
    if (argument.back() == '\\') argument.replace(argument.size() - 1, 1, "%5C");
    argument += '"';
    return argument;
}

std::string QuotedProgram(std::string_view path) {
    // Only one surrounding pair is removed; a lone quote of size 1 is kept as it is.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    std::string quoted = "\"";
    quoted.append(path);
    quoted += '"';
    return quoted;
}

}  // namespace dravolin
