/*
 * Loads a page into a Browser from "about:blank" or a local file and hands it to the window.
 * Navigate turns the address into a file path, reads the file whole, parses it and passes the
 * Document to Replace. Replace detaches the old document from its host, clears the busy flag, then
 * calls onDocumentReplaced and the two completion handlers in that order.
 */
#include "browser.h"

#include <cstdio>
#include <memory>

#include "cp1250.h"
#include "url.h"

namespace htmlview {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool ReadWholeFile(const std::string& path, std::string& out) {
    // The deleter runs on every return path; unique_ptr does not call it when fopen returned null.
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) out.append(buffer, n);
    // After a read error, out keeps the bytes appended so far; Navigate discards them when this
    // returns false.
    return !std::ferror(f.get());
}

}  // namespace

const std::shared_ptr<Document>& Browser::document() {
    if (!doc_) doc_ = Document::Parse("", "about:blank");
    return doc_;
}

void Browser::Replace(std::shared_ptr<Document> doc) {
    // Detached so that the old document, which a caller may still hold, stops calling into the
    // window.
    if (doc_) doc_->setHost(nullptr);
    doc_ = std::move(doc);
    busy_ = false;
    if (onDocumentReplaced) onDocumentReplaced(doc_);
    // Copies of the address and of each handler, because a handler may navigate again (changing
    // url_) or reassign itself while it runs.
    std::string url = url_;
    if (auto h = onNavigateComplete) h(url);
    if (auto h = onDocumentComplete) h(url);
}

void Browser::Load(std::string_view html, std::string url) {
    url_ = std::move(url);
    Replace(Document::Parse(html, url_));
}

bool Browser::Navigate(std::string_view address) {
    busy_ = true;
    std::string html, url;
    bool ok = true;
    if (text1250::EqualsNoCase(address, "about:blank")) {
        url = "about:blank";
    } else {
        std::string path = PathFromFileUrl(address);
        // An address in neither file: form nor with a scheme is taken as a path as written.
        if (path.empty() && !HasScheme(address)) path = std::string(address);
        if (path.empty() || IsNetworkPath(path)) {
            url = "about:blank";
            ok = false;
        } else {
            url = FileUrlFromPath(path);
            ok = ReadWholeFile(path, html);
            if (!ok) html.clear();
        }
    }
    // Set before Replace so that handlers reading LocationURL see the new address.
    url_ = url;
    Replace(Document::Parse(html, url));
    return ok;
}

}  // namespace htmlview
