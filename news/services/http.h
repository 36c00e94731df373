// Every byte Dravolin exchanges with a web server: page downloads (GET) and form submissions
// (POST) over WinINet, paced so that the window stays usable. Bodies are returned byte for byte.
// A page that cannot be opened, an HTTP status other than 2xx, or a transfer that fails or ends
// short of its announced length is a failed download: the empty text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace dravolin {

// Bounds that keep a misbehaving server (one that stalls, trickles, or never stops sending) from
// holding a refresh forever: such a transfer is a failed one (the empty text).
struct HttpLimits {
    unsigned long waitMilliseconds = 30000;       // longest wait for the server in one step
    unsigned long transferMilliseconds = 120000;  // all waiting for the server; the paced waits do not count
    size_t maxBytes = 4 * 1024 * 1024;            // longest body accepted
};
void SetHttpLimits(const HttpLimits& limits);
HttpLimits CurrentHttpLimits();

// GET with the agent "wininet", direct access and no writing into WinINet's cache; "http://" is
// put in front of an address without it ("https://" addresses stay as they are). Read in 128-byte
// chunks; after every read but the first it waits Slider x 10 ms, moves the progress bar (when the
// main window is the active form showing "Dravolin" and expectedLength >= 1) and shows the received
// size in the status line's panel 3.
// expectedLength, entry and entryCount only drive the progress bar (zeros: no progress).
std::string HttpGet(const std::string& url, int32_t expectedLength, int16_t entry, int16_t entryCount);

// POST of formData (sent as it is: this function does not encode it) to the home address followed
// by path, or to "http://" + path when path begins with "www.". A full "http://" address is refused
// with the message "POST Error". Agent "dravolin", the system's configured access, port 80,
// "HTTP/1.0", header "Content-Type:  application/x-www-form-urlencoded". Returns the reply body.
std::string HttpPost(const std::string& path, const std::string& formData);

}  // namespace dravolin
