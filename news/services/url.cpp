#include "url.h"

#include "cp1250.h"

namespace dravolin {
namespace {
constexpr std::string_view kHttp = "http://";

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

std::optional<std::string> BrowserArgument(std::string_view url) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://") && !StartsWithNoCase(url, "mailto:"))
        return std::nullopt;
    static const char kHex[] = "0123456789ABCDEF";
    std::string argument = "\"";
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || byte < 0x20 || byte == 0x7F) {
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
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    std::string quoted = "\"";
    quoted.append(path);
    quoted += '"';
    return quoted;
}

}  // namespace dravolin
