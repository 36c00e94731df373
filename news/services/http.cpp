#include "http.h"

#include <windows.h>
#include <wininet.h>

#include <memory>

#include "home.h"
#include "host.h"
#include "options.h"
#include "progress.h"
#include "pump.h"
#include "url.h"

namespace dravolin {
namespace {

struct InternetCloser {
    void operator()(void* handle) const { InternetCloseHandle(static_cast<HINTERNET>(handle)); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

constexpr DWORD kNoCacheWrite = 0x04000000;  // INTERNET_FLAG_NO_CACHE_WRITE
constexpr DWORD kReload = 0x80000000;        // INTERNET_FLAG_RELOAD
constexpr DWORD kAddReplace = 0xA0000000;    // HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE

bool QueryNumber(HINTERNET request, DWORD what, DWORD& number) {
    DWORD size = sizeof number, index = 0;
    return HttpQueryInfoA(request, what | HTTP_QUERY_FLAG_NUMBER, &number, &size, &index) != FALSE;
}

// The reply is usable only with a 2xx status. Without a status line (a non-HTTP answer) there is
// nothing to trust either.
bool StatusIsSuccess(HINTERNET request) {
    DWORD status = 0;
    return QueryNumber(request, HTTP_QUERY_STATUS_CODE, status) && status >= 200 && status < 300;
}

// A body that ended before the length the server announced was cut off.
bool BodyIsComplete(HINTERNET request, size_t received) {
    DWORD announced = 0;
    return !QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, announced) || received >= announced;
}

}  // namespace

std::string HttpGet(const std::string& url, int32_t expectedLength, int16_t entry, int16_t entryCount) {
    Host& host = CurrentHost();
    InternetHandle session(InternetOpenA("wininet", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!session) return "";
    const std::string address = WithHttpPrefix(url);
    InternetHandle request(InternetOpenUrlA(static_cast<HINTERNET>(session.get()), address.c_str(), nullptr, 0,
                                            kNoCacheWrite, 0));
    if (!request) {
        vbrt::DoEvents();
        return "";
    }
    if (!StatusIsSuccess(static_cast<HINTERNET>(request.get()))) return "";

    std::string page;
    bool first = true;
    for (;;) {
        char chunk[128];
        DWORD got = 0;
        if (!InternetReadFile(static_cast<HINTERNET>(request.get()), chunk, sizeof chunk, &got)) return "";
        page.append(chunk, got);
        if (!first) {
            host.Cakaj(GetSliderSetting(false) * 10L);
            if (IsMainWindowActive()) {
                if (const auto position = DownloadProgress(static_cast<int64_t>(page.size()), expectedLength, entry,
                                                           entryCount))
                    host.SetProgress(*position);
            }
            std::string size = ReceivedSizeText(static_cast<int64_t>(page.size()));
            host.SetStatus1(size, 3);
        }
        first = false;
        if (got == 0) break;
    }
    if (!BodyIsComplete(static_cast<HINTERNET>(request.get()), page.size())) return "";
    return page;
}

std::string HttpPost(const std::string& path, const std::string& formData) {
    Host& host = CurrentHost();
    if (StartsWithNoCase(path, "http://")) {
        std::string message = "POST Error";
        host.Msg(message);
        return "";
    }
    const std::string address = StartsWithNoCase(path, "www.") ? "http://" + path : HomeAddress() + path;

    InternetHandle session(InternetOpenA("dravolin", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return "";
    InternetHandle connection(InternetConnectA(static_cast<HINTERNET>(session.get()), UrlHost(address).c_str(), 80, "",
                                               "", INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return "";
    const std::string object = UrlPath(address);
    InternetHandle request(HttpOpenRequestA(static_cast<HINTERNET>(connection.get()), "POST", object.c_str(),
                                            "HTTP/1.0", nullptr, nullptr, kReload, 0));
    if (!request) return "";
    HINTERNET req = static_cast<HINTERNET>(request.get());
    const std::string header = "Content-Type:  application/x-www-form-urlencoded\r\n";
    HttpAddRequestHeadersA(req, header.c_str(), static_cast<DWORD>(header.size()), kAddReplace);
    std::string body = formData;  // the send call takes a non-const buffer
    if (!HttpSendRequestA(req, nullptr, 0, body.empty() ? nullptr : body.data(), static_cast<DWORD>(body.size())))
        return "";
    if (!StatusIsSuccess(req)) return "";

    std::string reply;
    for (;;) {
        char chunk[2048];
        DWORD got = 0;
        if (!InternetReadFile(req, chunk, sizeof chunk, &got)) return "";
        if (got == 0) break;
        reply.append(chunk, got);
        host.Cakaj(50);
    }
    if (!BodyIsComplete(req, reply.size())) return "";
    return reply;
}

}  // namespace dravolin
