/*
 * Turns file paths into file: addresses and back, and resolves a link's href against a page
 * address the way a browser would. SchemeLength is the shared test for an absolute address:
 * ResolveUrl applies it to both href and base, and PathFromFileUrl uses it to recognise file:. A
 * relative href is split into its path and its query or fragment. The path is merged with the base
 * path and passed through RemoveDotSegments, which leaves the first keep characters alone so that
 * a file address's drive stays part of the root.
 */
#include "url.h"

#include <vector>

#include "cp1250.h"

namespace htmlview {
namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

size_t SchemeLength(std::string_view s) {
    if (s.empty() || !IsAlpha(s[0])) return 0;
    size_t i = 1;
    while (i < s.size() && (IsAlpha(s[i]) || (s[i] >= '0' && s[i] <= '9') || s[i] == '+' || s[i] == '-' || s[i] == '.'))
        ++i;
    // One letter before ':' is a drive ("C:\x"), not a scheme.
    return i < s.size() && s[i] == ':' && i >= 2 ? i : 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Removes "." and ".." segments of a path that starts with '/'.
std::string RemoveDotSegments(std::string_view path, size_t keep) {
    // The first keep characters ("/" or "/C:") are copied untouched and the rest is split on '/'.
    // A ".." drops the last kept segment, but never the empty one in front of a leading slash, and
    // a path ending in "." or ".." gets a trailing '/'. For example, "/a/b/.." with keep 1 gives
    // "/a/", and "/C:/x/../.." with keep 3 gives "/C:/".
    std::string head(path.substr(0, keep));
    std::vector<std::string_view> segments;
    std::string_view rest = path.substr(keep);
    size_t start = 0;
    bool trailingSlash = false;
    while (start <= rest.size()) {
        size_t slash = rest.find('/', start);
        std::string_view seg = rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        bool last = slash == std::string_view::npos;
        if (seg == "..") {
            if (!segments.empty() && !(segments.size() == 1 && segments[0].empty())) segments.pop_back();
            trailingSlash = true;
        } else if (seg == ".") {
            trailingSlash = true;
        } else {
            segments.push_back(seg);
            trailingSlash = false;
        }
        if (last) break;
        start = slash + 1;
    }
    std::string out = head;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i) out += '/';
        out += segments[i];
    }
    if (trailingSlash && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

}  // namespace

bool HasScheme(std::string_view address) { return SchemeLength(address) > 0; }

bool IsNetworkPath(std::string_view path) {
    auto slash = [](char c) { return c == '/' || c == '\\'; };
    return path.size() >= 2 && slash(path[0]) && slash(path[1]);
}

std::string FileUrlFromPath(std::string_view path) {
    std::string p(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.rfind("//", 0) == 0) return "file:" + p;
    if (p.empty() || p[0] != '/') p = "/" + p;
    return "file://" + p;
}

std::string PathFromFileUrl(std::string_view url) {
    if (SchemeLength(url) != 4 || !text1250::EqualsNoCase(url.substr(0, 4), "file")) return {};
    std::string_view rest = url.substr(5);
    size_t cut = rest.find_first_of("?#");
    if (cut != std::string_view::npos) rest = rest.substr(0, cut);
    std::string path;
    // Three slashes mean an empty authority; two mean a host, kept in the path as "//server/x";
    // with neither, "file:x" gives "x".
    if (rest.rfind("///", 0) == 0) {
        rest.remove_prefix(3);
        // "file:///C:/x" names a drive; "file:///tmp/x" an absolute path without one.
        bool drive = rest.size() >= 2 && IsAlpha(rest[0]) && (rest[1] == ':' || rest[1] == '|');
        if (!drive) path = "/";
    } else if (rest.rfind("//", 0) == 0) {
        path = "//";
        rest.remove_prefix(2);
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        // Percent escapes with two hex digits are decoded, so "a%20b" gives "a b"; a '%' not
        // followed by two hex digits is copied as it is.
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
            path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

std::string ResolveUrl(std::string_view base, std::string_view hrefIn) {
    // Browsers drop surrounding blanks and any tab or line break inside an address.
    std::string href;
    size_t b = 0, e = hrefIn.size();
    while (b < e && static_cast<unsigned char>(hrefIn[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(hrefIn[e - 1]) <= ' ') --e;
    for (size_t i = b; i < e; ++i)
        if (hrefIn[i] != '\t' && hrefIn[i] != '\r' && hrefIn[i] != '\n') href += hrefIn[i];

    if (HasScheme(href)) return href;
    size_t schemeLen = SchemeLength(base);
    if (schemeLen == 0) return href;
    std::string_view withoutFragment = base.substr(0, base.find('#'));
    if (href.empty()) return std::string(withoutFragment);
    if (href[0] == '#') return std::string(withoutFragment) + href;

    std::string_view afterScheme = base.substr(schemeLen + 1);
    if (afterScheme.rfind("//", 0) != 0) return href;  // "about:blank" and the like have no path

    bool file = PathFromFileUrl(base).size() > 0;
    if (file)
        for (char& c : href)
            if (c == '\\') c = '/';

    std::string scheme(base.substr(0, schemeLen + 1));
    if (href.rfind("//", 0) == 0) return scheme + href;

    // Authority: up to the path; a file address keeps its drive as part of the root.
    size_t authEnd = afterScheme.find_first_of("/?#", 2);
    if (authEnd == std::string_view::npos) authEnd = afterScheme.size();
    std::string_view authority = afterScheme.substr(0, authEnd);
    std::string_view path = afterScheme.substr(authEnd);
    path = path.substr(0, path.find_first_of("?#"));
    std::string root = scheme + std::string(authority);
    size_t keep = 1;
    if (file && path.size() >= 3 && path[0] == '/' && IsAlpha(path[1]) && (path[2] == ':' || path[2] == '|')) keep = 3;

    if (href[0] == '?') return root + std::string(path) + href;

    std::string suffix;
    // The href's query and fragment are set aside so that dot removal touches only its path; they
    // are appended unchanged afterwards.
    size_t q = href.find_first_of("?#");
    if (q != std::string::npos) {
        suffix = href.substr(q);
        href.resize(q);
    }
    std::string merged;
    // A root-relative href keeps only the base's drive, if any. Any other href is appended to the
    // base path up to its last '/': base path "/dir/a.htm" with "b.htm" gives "/dir/b.htm", and an
    // empty base path gives "/b.htm".
    if (!href.empty() && href[0] == '/') {
        merged = std::string(path.substr(0, keep == 3 ? 3 : 0)) + href;
        if (keep == 3 && merged.size() > 3 && merged[3] != '/') merged.insert(3, "/");
    } else {
        size_t slash = path.rfind('/');
        merged = (slash == std::string_view::npos ? std::string("/") : std::string(path.substr(0, slash + 1))) + href;
    }
    if (merged.empty() || merged[0] != '/') merged = "/" + merged;
    return root + RemoveDotSegments(merged, keep) + suffix;
}

}  // namespace htmlview
