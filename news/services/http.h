// Every byte Dravolin exchanges with a web server: page downloads (GET) and form submissions
// (POST), paced so that the window stays usable. The network steps run on a thread of their own
// while the calling (window's) thread waits in its message loop; a call still returns the whole
// body, byte for byte, or as text in the reply's charset (page_charset.h) for the callers that
// read text. A page that cannot be opened, a reply that is no whole HTTP/1 reply (see
// http_reply.h), a compressed reply, an HTTP status other than 2xx, or a transfer beyond its limits
// is a failed download: the empty text, and why it failed for the callers that tell the user.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "download_failure.h"

namespace dravolin {

// Bounds that keep a misbehaving server (one that stalls, trickles, redirects or never stops
// sending) from holding a refresh: such a transfer is a failed one (the empty text). The head of a
// reply is bounded at 64 KB and redirects at five hops.
struct HttpLimits {
    unsigned long waitMilliseconds = 30000;       // longest silence of the server in one step
    unsigned long transferMilliseconds = 120000;  // the whole exchange: connections, requests, every
                                                  // redirect, heads and bodies; the paced taking of
                                                  // the body does not count
    size_t maxBytes = 4 * 1024 * 1024;            // longest body accepted
};
void SetHttpLimits(const HttpLimits& limits);
HttpLimits CurrentHttpLimits();

// GET with the agent "wininet" and direct access; "http://" is put in front of an address without
// it ("https://" addresses stay as they are). Redirects are followed (at most five, only to http
// and https addresses). The body is taken in 128-byte chunks; after every read but the first it
// waits Slider x 10 ms, moves the progress bar (when the main window is the active form showing
// "Dravolin" and expectedLength >= 1) and shows the received size in the status line's panel 3.
// expectedLength, entry and entryCount only drive the progress bar (zeros: no progress).
struct HttpReply {
    std::string body;         // the bytes as they came; empty when the download failed
    std::string contentType;  // the reply's Content-Type
    DownloadOutcome outcome;  // why it failed (None for a page)
};
HttpReply HttpGetReply(const std::string& url, int32_t expectedLength, int16_t entry, int16_t entryCount);
// The body's bytes as they came (a file, such as the template library).
std::string HttpGet(const std::string& url, int32_t expectedLength, int16_t entry, int16_t entryCount);
// The body as text in its charset (a page read as text, such as a webmail page).
std::string HttpGetText(const std::string& url, int32_t expectedLength, int16_t entry, int16_t entryCount);

// POST of formData (sent as it is: this function does not encode it) to the home address followed
// by path, or to "http://" + path when path begins with "www.". A full "http://" address is refused
// with the message "POST Error". Agent "dravolin", port 80, "HTTP/1.0", header
// "Content-Type:  application/x-www-form-urlencoded". Returns the reply body as text in its
// charset (every reply posted for is text), taken in 2048-byte chunks with 50 ms after each.
std::string HttpPost(const std::string& path, const std::string& formData);

}  // namespace dravolin
