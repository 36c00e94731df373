// The browser part of the view without a window: navigation to a local file or "about:blank",
// the offline and busy states and the two completion notifications. It never loads anything
// from the network and never navigates by itself.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dom.h"

namespace htmlview {

class Browser {
public:
    // Loads the page at once: "about:blank", a file path or a "file:" address. The file is read
    // whole and closed; its bytes are the ANSI code page's (a meta charset is not consulted).
    // Any other address is refused (no remote loads): false, and the view shows an empty page.
    // A file that cannot be read gives an empty page and false. The notifications follow in
    // both cases, so that code waiting for a document never waits forever.
    bool Navigate(std::string_view address);
    // Shows HTML given as text under the address given (used for tests and generated pages).
    void Load(std::string_view html, std::string url);

    bool Offline() const { return offline_; }
    void setOffline(bool offline) { offline_ = offline; }
    bool Busy() const { return busy_; }
    const std::string& LocationURL() const { return url_; }
    // The current document; never empty (an empty "about:blank" before the first navigation).
    const std::shared_ptr<Document>& document();

    // Called with the new document before the notifications (the window lays it out there).
    std::function<void(const std::shared_ptr<Document>&)> onDocumentReplaced;
    std::function<void(const std::string& url)> onNavigateComplete, onDocumentComplete;

private:
    void Replace(std::shared_ptr<Document> doc);
    std::shared_ptr<Document> doc_;
    std::string url_ = "about:blank";
    bool offline_ = false, busy_ = false;
};

}  // namespace htmlview
