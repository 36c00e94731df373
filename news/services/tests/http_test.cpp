// HttpGet, HttpPost and GetPageCached against the loopback server of tests/http_server.py, which
// the loopback runner starts: pages on HTTP_TEST_PORT, form posts on port 80, every raw request
// recorded in the folder HTTP_TEST_LOG.
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "active_form.h"
#include "dravolin_settings.h"
#include "files.h"
#include "home.h"
#include "host.h"
#include "http.h"
#include "options.h"
#include "page_cache.h"
#include "page_charset.h"
#include "pump.h"
#include "settings.h"
#include "store.h"
#include "testkit.h"
#include "tls_client.h"

namespace {

std::string Env(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string LastRequest() { return ReadFile(Env("HTTP_TEST_LOG") + "\\last.txt"); }
int RequestCount() { return atoi(ReadFile(Env("HTTP_TEST_LOG") + "\\count.txt").c_str()); }
std::string Page(const std::string& path) { return "http://127.0.0.1:" + Env("HTTP_TEST_PORT") + path; }

// Shortened download limits for one test, given back when it ends, also when an assertion ends it.
class ShortLimits {
public:
    ShortLimits(unsigned long waitMilliseconds, unsigned long transferMilliseconds, size_t maxBytes = 0)
        : saved_(dravolin::CurrentHttpLimits()) {
        dravolin::HttpLimits limits = saved_;
        limits.waitMilliseconds = waitMilliseconds;
        if (transferMilliseconds) limits.transferMilliseconds = transferMilliseconds;
        if (maxBytes) limits.maxBytes = maxBytes;
        dravolin::SetHttpLimits(limits);
    }
    ~ShortLimits() { dravolin::SetHttpLimits(saved_); }
    ShortLimits(const ShortLimits&) = delete;
    ShortLimits& operator=(const ShortLimits&) = delete;

private:
    dravolin::HttpLimits saved_;
};

// The main window's services, recorded; the clock is the test's.
class TestHost : public dravolin::Host {
public:
    void Cakaj(long ms) override {
        waited += ms;
        if (realWaits) Host::Cakaj(ms);
    }
    void SetStatus1(std::string& text, int panel) override {
        status = text;
        statusPanel = panel;
    }
    void SetProgress(int position) override { progress.push_back(position); }
    int Msg(std::string& text, unsigned) override {
        messages.push_back(text);
        return IDOK;
    }
    news::DayNumber Now() override { return now; }

    bool realWaits = true;
    long waited = 0;
    std::string status;
    int statusPanel = 0;
    std::vector<int> progress;
    std::vector<std::string> messages;
    news::DayNumber now = *news::MakeDate({2026, 12, 12, 20, 0, 0});
};

class Http : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Env("HTTP_TEST_PORT").empty()) << "run through run_with_loopback.sh";
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
        dravolin::SaveSetting("Options", "Slider", "1");
        dravolin::GetSliderSetting(true);
        dravolin::SetHost(&host);
        dravolin::OverrideHomeAddress("http://127.0.0.1/");
        folder = testkit::ProgramDir() + "http-test-store";
        CreateDirectoryA(folder.c_str(), nullptr);
        news::SetProgramFolder(folder);
        news::SetUserIdentitySource([] { return std::string("tester"); });
        DeleteFileA(news::DataFilePath(true).c_str());
    }
    void TearDown() override {
        DeleteFileA(news::DataFilePath(true).c_str());
        RemoveDirectoryA(folder.c_str());
        dravolin::SetHost(nullptr);
        dravolin::OverrideHomeAddress("");
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
    }
    TestHost host;
    std::string folder;
};

// The most memory the process has held so far.
SIZE_T PeakMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakPagefileUsage;
}

std::string ServerFile(const std::string& name) { return ReadFile(Env("HTTP_TEST_LOG") + "\\" + name); }
int ServerCount(const std::string& name) { return atoi(ServerFile(name).c_str()); }
std::string Secure(const std::string& host, const char* portFile, const std::string& path) {
    return "https://" + host + ":" + ServerFile(portFile) + path;
}

// The threads this process has now.
int ThreadCount() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count;
}

// The test server's certificate counts as a trusted root (the system's roots cannot be changed from
// a test under Wine); its name is localhost.
void TrustTheServersRoot() { dravolin::TrustRootForTests(ServerFile("tls_cert.der")); }

// The TLS client over a plain blocking socket to the test server's port: the refusal's reason.
class TestSocket : public dravolin::ByteChannel {
public:
    explicit TestSocket(const std::string& port) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        DWORD timeout = 10000;
        setsockopt(s_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<u_short>(atoi(port.c_str())));
        to.sin_addr.s_addr = inet_addr("127.0.0.1");
        connect(s_, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    ~TestSocket() override {
        closesocket(s_);
        WSACleanup();
    }
    bool Send(std::string_view bytes) override {
        return send(s_, bytes.data(), static_cast<int>(bytes.size()), 0) == static_cast<int>(bytes.size());
    }
    int Receive(std::string& out) override {
        char buffer[16384];
        const int n = recv(s_, buffer, sizeof buffer, 0);
        if (n > 0) out.append(buffer, static_cast<size_t>(n));
        return n < 0 ? -1 : n;
    }

private:
    SOCKET s_;
};

dravolin::TlsFailure RefusalOf(const std::string& host, const std::string& portFile) {
    TestSocket raw(ServerFile(portFile));
    dravolin::TlsClient tls(raw);
    EXPECT_FALSE(tls.Handshake(host)) << host << " " << portFile;
    return tls.Failure();
}

bool WaitForPostServer() {
    const std::string ready = Env("HTTP_TEST_LOG") + "\\post_ready";
    for (int i = 0; i < 300; ++i) {
        if (GetFileAttributesA(ready.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(100);
    }
    return false;
}

}  // namespace

TEST_F(Http, GetReturnsShortPageExactlyWithTheAgentAndNoProxy) {
    const std::string page = dravolin::HttpGet(Page("/short"), 0, 0, 0);
    EXPECT_EQ(page, "Krátka stránka: ľščťžýáíé");
    const std::string request = LastRequest();
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /short HTTP/1.1");
    EXPECT_NE(request.find("\r\nUser-Agent: wininet\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nAccept: */*\r\n"), std::string::npos) << request;

    // Without "http://" in front the address still works.
    EXPECT_EQ(dravolin::HttpGet("127.0.0.1:" + Env("HTTP_TEST_PORT") + "/short", 0, 0, 0), page);

    // The query goes out as it was written (the server knows no such page).
    EXPECT_EQ(dravolin::HttpGet(Page("/short?a=1&b=%C5"), 0, 0, 0), "");
    const std::string withQuery = LastRequest();
    EXPECT_EQ(withQuery.substr(0, withQuery.find("\r\n")), "GET /short?a=1&b=%C5 HTTP/1.1");
}

TEST_F(Http, GetOfSeveralKilobytesIsBinaryExactWithPacingProgressAndSize) {
    vbrt::StartActiveFormTracking();
    HWND main = CreateWindowExA(0, "STATIC", "Dravolin", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    vbrt::SetMainForm(main);
    std::string expected;
    for (int i = 0; i < 24; ++i)
        for (int b = 0; b < 256; ++b) expected.push_back(static_cast<char>(b));
    const std::string page = dravolin::HttpGet(Page("/big"), 6144, 2, 4);
    DestroyWindow(main);
    ASSERT_EQ(page.size(), expected.size());
    EXPECT_EQ(page, expected);
    EXPECT_EQ(host.status, "6 kb");
    EXPECT_EQ(host.statusPanel, 3);
    // 48 full chunks and the final empty read; every read but the first waits Slider x 10 ms.
    EXPECT_EQ(host.waited, 48 * 10);
    ASSERT_FALSE(host.progress.empty());
    for (size_t i = 1; i < host.progress.size(); ++i) EXPECT_GE(host.progress[i], host.progress[i - 1]);
    EXPECT_GE(host.progress.front(), 25);  // entry 2 of 4 starts at a quarter
    EXPECT_EQ(host.progress.back(), 42);   // (100 + 67.5, rounded) / 4
}

TEST_F(Http, FailedDownloadsAreEmpty) {
    EXPECT_EQ(dravolin::HttpGet(Page("/missing"), 0, 0, 0), "");  // an error page is no page
    EXPECT_EQ(dravolin::HttpGet(Page("/early"), 0, 0, 0), "");    // cut off before its length
    EXPECT_EQ(dravolin::HttpGet("http://127.0.0.1:1/nothing", 0, 0, 0), "");
}

TEST_F(Http, MisbehavingServersEndInAFailedDownload) {
    // Tight limits, so that each case ends within seconds; the pacing is only counted.
    const ShortLimits limits(1500, 4000, 64 * 1024);
    host.realWaits = false;
    const char* const paths[] = {
        "/stall",          // stops sending in the middle of the body
        "/stall-headers",  // stops sending in the middle of the headers
        "/endless-headers",  // sends header lines without end
        "/trickle",        // one byte at a time, never pausing long enough for a time-out
        "/endless",        // a body that never ends
        "/huge-length",    // announces 4 GB and closes after 3 bytes
        "/bad-length",     // a length that is no 32- or 64-bit number
        "/loop/0",         // redirects without end, each to a new address
        "/away",           // redirects to another host, which sends header lines without end
    };
    const SIZE_T memoryBefore = PeakMemory();
    for (const char* path : paths) {
        const DWORD started = GetTickCount();
        EXPECT_EQ(dravolin::HttpGet(Page(path), 0, 0, 0), "") << path;
        // Within the transfer's limit (and a little for the ending).
        EXPECT_LT(GetTickCount() - started, 6000u) << path;
    }
    EXPECT_LT(PeakMemory() - memoryBefore, 32u << 20) << "memory stays bounded whatever the server sends";
}

// A download that brought no page says why, for the user's line.
TEST_F(Http, AFailedDownloadTellsWhy) {
    const ShortLimits limits(1500, 4000, 64 * 1024);
    host.realWaits = false;
    TrustTheServersRoot();
    using F = dravolin::DownloadFailure;
    struct Case {
        std::string url;
        F failure;
        int status = 0;
    };
    const Case cases[] = {
        {Page("/short"), F::None},
        {Page("/missing"), F::Status, 404},
        {Page("/early"), F::Cut},
        {Page("/chunked-cut"), F::Cut},
        {Page("/stall-headers"), F::Silent},
        {Page("/trickle"), F::TooSlow},
        {Page("/endless"), F::TooLarge},
        {Page("/endless-headers"), F::InvalidReply},
        {Page("/no-status"), F::InvalidReply},
        {Page("/gzip"), F::Compressed},
        {Page("/hop/6"), F::TooManyRedirects},
        {Page("/to-ftp"), F::BadRedirect},
        {"http://127.0.0.1:1/nothing", F::Refused},
        // No route leads there (the system says so at once): the network, not the server.
        {"http://224.0.0.1/", F::Network},
        {"http://a b/", F::BadAddress},
        {Secure("localhost", "other_tls_port", "/short"), F::Secure},
        {Secure("127.0.0.1", "tls_port", "/short"), F::Secure},
    };
    for (const Case& c : cases) {
        const dravolin::HttpReply reply = dravolin::HttpGetReply(c.url, 0, 0, 0);
        EXPECT_EQ(reply.outcome.failure, c.failure) << c.url;
        EXPECT_EQ(reply.outcome.status, c.status) << c.url;
        EXPECT_EQ(reply.body.empty(), c.failure != F::None) << c.url;
    }
    // A refused certificate is told by its own reason.
    const dravolin::DownloadOutcome refused = dravolin::HttpGetReply(Secure("127.0.0.1", "tls_port", "/short"), 0, 0, 0).outcome;
    EXPECT_EQ(refused.tls, dravolin::TlsFailure::OtherName);
    EXPECT_EQ(dravolin::DownloadFailureReason(refused), "certifikát servera je vydaný na iné meno");
}

// Text callers read the reply in its charset; a file stays its bytes whatever its server calls it.
TEST_F(Http, TextIsReadInItsCharsetAndBytesStayBytes) {
    host.realWaits = false;
    std::string big;
    for (int i = 0; i < 24; ++i)
        for (int b = 0; b < 256; ++b) big.push_back(static_cast<char>(b));
    EXPECT_EQ(dravolin::HttpGet(Page("/big-utf8"), 0, 0, 0), big);
    const dravolin::HttpReply reply = dravolin::HttpGetReply(Page("/big-utf8"), 0, 0, 0);
    EXPECT_EQ(reply.body, big);
    EXPECT_EQ(reply.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(dravolin::HttpGetText(Page("/slovak-utf8"), 0, 0, 0), "<li>Obyčajná správa: šťastie, ľúbosť, žaba, Ťava</li>");
    ASSERT_TRUE(WaitForPostServer()) << "port 80 could not be bound";
    EXPECT_EQ(dravolin::HttpPost("utf8.php", "a=1"), "Správa: ľúbosť, Ťava");
}

TEST_F(Http, OnlyAWholeHttpReplyIsAPage) {
    host.realWaits = false;
    EXPECT_EQ(dravolin::HttpGet(Page("/chunked-whole"), 0, 0, 0), "hello world");
    for (const char* path : {"/no-status", "/chunked-cut", "/chunked-huge", "/chunked-negative"})
        EXPECT_EQ(dravolin::HttpGet(Page(path), 0, 0, 0), "") << path;
}

// A server that accepts the connection and then keeps silent in the TLS handshake, or answers it
// a byte at a time without end, is held to the same limits as over plain http; when the download
// returns, its connection is closed and its network thread gone.
TEST_F(Http, HttpsIsHeldToTheSameLimitsAndLeavesNothingBehind) {
    const ShortLimits limits(1500, 4000);
    host.realWaits = false;
    struct Case {
        const char* server;
        DWORD atLeast, below;
    };
    const Case cases[] = {
        {"silent", 1400, 3500},   // the silence limit
        {"trickle", 3900, 6500},  // the whole transfer's limit
    };
    for (const Case& c : cases) {
        const std::string name = c.server;
        const int threads = ThreadCount();
        const DWORD started = GetTickCount();
        EXPECT_EQ(dravolin::HttpGet(Secure("127.0.0.1", (name + "_port").c_str(), "/"), 0, 0, 0), "") << name;
        const DWORD took = GetTickCount() - started;
        EXPECT_GE(took, c.atLeast) << name;
        EXPECT_LT(took, c.below) << name;
        EXPECT_LE(ThreadCount(), threads) << name << ": the network thread outlived the download";
        ASSERT_EQ(ServerCount(name + "_accepted"), 1) << name;
        // The server notices the close within its own polling (0.2 s).
        for (int i = 0; i < 50 && ServerCount(name + "_closed") < 1; ++i) Sleep(20);
        EXPECT_EQ(ServerCount(name + "_closed"), 1) << name << ": the connection outlived the download";
    }
}

// Over https the pages come as over http, from a server whose certificate leads to a trusted root
// and names the host asked for; any other is refused.
TEST_F(Http, HttpsPagesComeOnlyFromATrustedServerOfThatName) {
    host.realWaits = false;
    TrustTheServersRoot();
    const std::string page = Secure("localhost", "tls_port", "/short");
    EXPECT_EQ(dravolin::HttpGet(page, 0, 0, 0), "Krátka stránka: ľščťžýáíé");
    const std::string request = LastRequest();
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /short HTTP/1.1");
    EXPECT_NE(request.find("\r\nHost: localhost:" + ServerFile("tls_port") + "\r\n"), std::string::npos) << request;
    // Every byte of a larger page, over several records.
    EXPECT_EQ(dravolin::HttpGet(Secure("localhost", "tls_port", "/big"), 0, 0, 0).size(), 6144u);

    const int requests = RequestCount();
    EXPECT_EQ(dravolin::HttpGet(Secure("localhost", "other_tls_port", "/short"), 0, 0, 0), "")
        << "a certificate no root vouches for";
    EXPECT_EQ(dravolin::HttpGet(Secure("127.0.0.1", "tls_port", "/short"), 0, 0, 0), "")
        << "a certificate for another name";
    // The chain stops short at a certificate whose authority no one knows, the server sent it
    // alone: the tests' own root vouches only for chains that end in it.
    EXPECT_EQ(dravolin::HttpGet(Secure("localhost", "partial_tls_port", "/short"), 0, 0, 0), "")
        << "a certificate of an unknown authority, sent alone";
    EXPECT_EQ(RequestCount(), requests) << "nothing was asked of any";

    // Each refusal's reason, as a caller can name it.
    EXPECT_EQ(RefusalOf("localhost", "other_tls_port"), dravolin::TlsFailure::UnknownAuthority);
    EXPECT_EQ(RefusalOf("127.0.0.1", "tls_port"), dravolin::TlsFailure::OtherName);
    EXPECT_EQ(RefusalOf("localhost", "partial_tls_port"), dravolin::TlsFailure::UnknownAuthority);
    EXPECT_EQ(dravolin::TlsFailureText(dravolin::TlsFailure::OtherName), "certifikát servera je vydaný na iné meno");
    EXPECT_EQ(dravolin::TlsFailureText(dravolin::TlsFailure::None), "");
}

// TLS records as the server cuts them: split into small pieces (the handshake's too) or joined
// (the reply with the handshake's end), they make the page; a connection that ends inside a record
// ends no page, even one that is read until the close, while the session's end (close_notify)
// ends one.
TEST_F(Http, HttpsRecordsSplitJoinedOrCutAndTheSessionsEnd) {
    host.realWaits = false;
    TrustTheServersRoot();
    std::string body;
    char number[8];
    for (int i = 0; i < 1000; ++i) body.append(number, snprintf(number, sizeof number, "%04d;", i));
    EXPECT_EQ(dravolin::HttpGet(Secure("localhost", "record_tls_port", "/records"), 0, 0, 0), body);
    EXPECT_EQ(dravolin::HttpGet(Secure("localhost", "record_tls_port", "/cut-record"), 0, 0, 0), "");
    // A reply that comes in one piece with the handshake's last bytes (before the request).
    EXPECT_EQ(dravolin::HttpGet(Secure("localhost", "early_tls_port", "/"), 0, 0, 0), "early");
    // The session's end ends a body without length, although the connection stays open (until the
    // server gives up after 10 s, long after the silence limit here).
    const ShortLimits limits(3000, 0);
    EXPECT_EQ(dravolin::HttpGet(Secure("localhost", "record_tls_port", "/session-end"), 0, 0, 0), "ended by the session");
}

// One reply, one verdict, over http and https alike; the request target goes out as a browser
// sends the address.
TEST_F(Http, OneReplyOneVerdictOverHttpAndHttps) {
    host.realWaits = false;
    TrustTheServersRoot();
    struct Case {
        const char* path;
        const char* page;
    };
    const Case cases[] = {
        {"/surplus", "ab"},       // the whole body; what follows it is dropped with the connection
        {"/partial", ""},         // 206: a part of a page is no page
        {"/length-list", "hello"},  // "5, 5"
        {"/length-disagree", ""},   // "5, 6"
    };
    for (const bool secure : {false, true}) {
        for (const Case& c : cases) {
            const std::string url = secure ? Secure("localhost", "tls_port", c.path) : Page(c.path);
            EXPECT_EQ(dravolin::HttpGet(url, 0, 0, 0), c.page) << url;
        }
        const std::string odd = std::string("/t/enc\x9e \"{}|^`\\?q=\xe8&x=%41");
        dravolin::HttpGet(secure ? Secure("localhost", "tls_port", odd) : Page(odd), 0, 0, 0);
        const std::string request = LastRequest();
        EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /t/enc%9E%20%22%7B%7D|%5E%60%5C?q=%E8&x=%41 HTTP/1.1")
            << (secure ? "https" : "http");
    }
}

TEST_F(Http, RedirectsAreFollowedByTheProgramAtMostFiveHopsAndOnlyToWebAddresses) {
    host.realWaits = false;
    EXPECT_EQ(dravolin::HttpGet(Page("/hop/5"), 0, 0, 0), "after the hops");
    EXPECT_EQ(dravolin::HttpGet(Page("/hop/6"), 0, 0, 0), "");
    const std::string request = LastRequest();
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /hop/1 HTTP/1.1") << "five hops followed, not six";
    EXPECT_EQ(dravolin::HttpGet(Page("/to-ftp"), 0, 0, 0), "");
    // A page that sets a cookie on its way and sends the browser back to itself.
    EXPECT_EQ(dravolin::HttpGet(Page("/cookie-wall"), 0, 0, 0), "past the wall");
}

// A window of the downloading thread, asked from another thread while a server keeps silent:
// it answers at once throughout.
TEST_F(Http, TheWindowAnswersWhileTheServerKeepsSilent) {
    const ShortLimits limits(3000, 6000);
    HWND window = CreateWindowExA(0, "STATIC", "probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    struct Probe {
        HWND window;
        volatile LONG stop = 0;
        DWORD worst = 0;
        int answers = 0;
    } probe{window};
    volatile LONG probing = 1;
    std::thread asker([&] {
        while (!probe.stop) {
            const DWORD started = GetTickCount();
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutA(probe.window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer)) ++probe.answers;
            const DWORD took = GetTickCount() - started;
            if (took > probe.worst) probe.worst = took;
            Sleep(20);
        }
        InterlockedExchange(&probing, 0);
    });
    const DWORD started = GetTickCount();
    EXPECT_EQ(dravolin::HttpGet(Page("/stall-headers"), 0, 0, 0), "");
    const DWORD took = GetTickCount() - started;
    InterlockedExchange(&probe.stop, 1);
    // The probe's last question is answered by the loop below.
    while (probing) {
        vbrt::DoEvents();
        Sleep(10);
    }
    asker.join();
    DestroyWindow(window);
    EXPECT_GE(took, 2500u) << "the silent server was waited for";
    EXPECT_LT(took, 8000u);
    EXPECT_GT(probe.answers, 20);
    EXPECT_LT(probe.worst, 500u) << "the window did not answer for " << probe.worst << " ms";
}

TEST_F(Http, PostSendsTheFormAsItIsToTheHomeAddressOnPort80) {
    ASSERT_TRUE(WaitForPostServer()) << "port 80 could not be bound";
    const std::string form = "meno=Ján Šťastný&heslo=a+b%&x=1";
    const std::string reply = dravolin::HttpPost("dv/post.php", form);
    EXPECT_EQ(reply, "OK:" + form);
    const std::string request = LastRequest();
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST /dv/post.php HTTP/1.0");
    EXPECT_NE(request.find("\r\nUser-Agent: dravolin\r\n"), std::string::npos) << request;
    // The header is handed over with two blanks after the colon; WinINet normalises the blanks
    // on the wire, so only the name and the value are checked here.
    const size_t type = request.find("\r\nContent-Type:");
    ASSERT_NE(type, std::string::npos) << request;
    const size_t end = request.find("\r\n", type + 2);
    const std::string value = request.substr(type + 15, end - type - 15);
    EXPECT_EQ(value.substr(value.find_first_not_of(' ')), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.find("Content-Type", type + 3), std::string::npos);  // added once, not twice
    EXPECT_NE(request.find("\r\nContent-Length: " + std::to_string(form.size()) + "\r\n"), std::string::npos);
    EXPECT_EQ(request.substr(request.size() - form.size()), form);
    EXPECT_GE(host.waited, 50);

    EXPECT_EQ(dravolin::HttpPost("fail.php", "a=1"), "");  // a server error is no reply
    EXPECT_TRUE(host.messages.empty());
}

// The system's proxy settings (as the Internet options write them) are followed by form posts,
// except for the hosts the bypass list names.
TEST_F(Http, PostGoesThroughTheSystemsProxy) {
    ASSERT_TRUE(WaitForPostServer()) << "port 80 could not be bound";
    const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    HKEY settings = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &settings, nullptr), ERROR_SUCCESS);
    const std::string proxy = "127.0.0.3:" + ReadFile(Env("HTTP_TEST_LOG") + "\\proxy_port");
    const DWORD on = 1;
    RegSetValueExA(settings, "ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegSetValueExA(settings, "ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(proxy.c_str()), proxy.size() + 1);
    const std::string reply = dravolin::HttpPost("dv/post.php", "a=1");
    const std::string request = LastRequest();
    const std::string bypass = "127.0.0.*";
    RegSetValueExA(settings, "ProxyOverride", 0, REG_SZ, reinterpret_cast<const BYTE*>(bypass.c_str()), bypass.size() + 1);
    const std::string bypassed = dravolin::HttpPost("dv/post.php", "a=2");
    RegDeleteValueA(settings, "ProxyEnable");
    RegDeleteValueA(settings, "ProxyServer");
    RegDeleteValueA(settings, "ProxyOverride");
    RegCloseKey(settings);
    EXPECT_EQ(reply, "OK via proxy:a=1");
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST http://127.0.0.1/dv/post.php HTTP/1.0");
    EXPECT_NE(request.find("\r\nHost: 127.0.0.1\r\n"), std::string::npos) << request;
    EXPECT_EQ(bypassed, "OK:a=2");
}

TEST_F(Http, PostRefusesFullAddresses) {
    const int before = RequestCount();
    EXPECT_EQ(dravolin::HttpPost("http://127.0.0.1/dv/post.php", "a=1"), "");
    EXPECT_EQ(dravolin::HttpPost("HTTP://127.0.0.1/dv/post.php", "a=1"), "");
    EXPECT_EQ(host.messages, (std::vector<std::string>{"POST Error", "POST Error"}));
    EXPECT_EQ(RequestCount(), before);
}

TEST_F(Http, CachedPageIsFetchedOnlyWhenOlderThanEveryMins) {
    dravolin::SaveSetting("Options", "net", "online");
    dravolin::SaveSetting("Options", "EveryMins", "90");
    const std::string url = Page("/counted");
    const std::string dateKey = dravolin::PageDateKey(url);

    // Nothing stored: downloaded and stored with the time.
    EXPECT_EQ(dravolin::GetPageCached(url, "", 1, 1), "stránka č. 1");
    EXPECT_EQ(news::StoreGet(true, url), "stránka č. 1");
    EXPECT_EQ(news::StoreGet(true, dateKey), news::FormatDate(host.now));

    // 80 minutes later the copy is fresh: the caller's text, no request.
    const int requests = RequestCount();
    host.now += 80 / 1440.0;
    EXPECT_EQ(dravolin::GetPageCached(url, "stored copy", 1, 1), "stored copy");
    EXPECT_EQ(RequestCount(), requests);

    // 100 minutes after the download it is stale.
    host.now += 20 / 1440.0;
    EXPECT_EQ(dravolin::GetPageCached(url, "stored copy", 1, 1), "stránka č. 2");
    EXPECT_EQ(news::StoreGet(true, dateKey), news::FormatDate(host.now));

    // A date that is no date counts as stale.
    news::StorePut(true, dateKey, "nie je dátum");
    EXPECT_EQ(dravolin::GetPageCached(url, "x", 1, 1), "stránka č. 3");

    // A non-numeric everymins means 30 minutes.
    dravolin::SaveSetting("Options", "EveryMins", "abc");
    host.now += 40 / 1440.0;
    EXPECT_EQ(dravolin::GetPageCached(url, "x", 1, 1), "stránka č. 4");

    // The clock went back 40 minutes: the stored time lies ahead of it, so the copy is stale.
    host.now -= 40 / 1440.0;
    EXPECT_EQ(dravolin::GetPageCached(url, "x", 1, 1), "stránka č. 5");
    EXPECT_EQ(news::StoreGet(true, dateKey), news::FormatDate(host.now));
}

// A watched page is kept under its address: an address that names one of the store's own records
// (the news page, with its live commands, and its copies) is never taken for a page's copy, and no
// download is stored over them.
TEST_F(Http, AnAddressNamingOneOfTheStoresOwnRecordsIsNoPage) {
    const std::string composed = "<a href=dravolin:zmaz:1>news page</a>";
    news::StorePut(true, "ct.htm", composed);
    news::StorePut(true, "oldct.htm", composed);
    for (const char* net : {"offline", "online"}) {
        dravolin::SaveSetting("Options", "net", net);
        EXPECT_EQ(dravolin::GetPageCached("ct.htm", "", 0, 0), "") << net;  // the tester's call
        EXPECT_EQ(dravolin::GetPageCached("OLDCT.HTM", "", 1, 1), "") << net;
    }
    EXPECT_EQ(dravolin::StoredPage("ct.htm"), "");  // the page build's previous copy
    EXPECT_EQ(news::StoreGet(true, "ct.htm"), composed);
    EXPECT_EQ(news::StoreGet(true, "oldct.htm"), composed);
}

// A watched page is stored and returned as text in its charset, marked exact; a compressed reply
// is a failed download that stores nothing, and says so.
TEST_F(Http, CachedPageIsStoredAsTextInItsCharset) {
    dravolin::SaveSetting("Options", "net", "online");
    const std::string url = Page("/slovak-utf8");
    const std::string text = std::string(news::kExactTextMark) + "<li>Obyčajná správa: šťastie, ľúbosť, žaba, Ťava</li>";
    dravolin::DownloadOutcome outcome{dravolin::DownloadFailure::Cut};
    EXPECT_EQ(dravolin::GetPageCached(url, "", 1, 1, &outcome), text);
    EXPECT_EQ(outcome.failure, dravolin::DownloadFailure::None);
    EXPECT_EQ(news::StoreGet(true, url), text);

    const std::string gzipped = Page("/gzip");
    news::StorePut(true, gzipped, "uložená kópia");
    EXPECT_EQ(dravolin::GetPageCached(gzipped, "uložená kópia", 1, 1, &outcome), "");
    EXPECT_EQ(outcome.failure, dravolin::DownloadFailure::Compressed);
    EXPECT_EQ(news::StoreGet(true, gzipped), "uložená kópia");
    EXPECT_EQ(news::StoreGet(true, dravolin::PageDateKey(gzipped)), "");
}

TEST_F(Http, FailedOrOfflineFetchKeepsTheStoredCopy) {
    const std::string url = Page("/missing");
    news::StorePut(true, url, "uložená kópia");
    news::StorePut(true, dravolin::PageDateKey(url), "1.1.2000 10:00:00");
    dravolin::SaveSetting("Options", "net", "online");
    EXPECT_EQ(dravolin::GetPageCached(url, "uložená kópia", 1, 1), "");
    EXPECT_EQ(dravolin::GetPageCached(url, "", 0, 0), "uložená kópia");  // the tester gets the copy
    EXPECT_EQ(news::StoreGet(true, url), "uložená kópia");
    EXPECT_EQ(news::StoreGet(true, dravolin::PageDateKey(url)), "1.1.2000 10:00:00");

    dravolin::SaveSetting("Options", "net", "offline");
    const int requests = RequestCount();
    EXPECT_EQ(dravolin::GetPageCached(url, "", 0, 0), "uložená kópia");
    EXPECT_EQ(dravolin::GetPageCached(url, "uložená kópia", 1, 3), "");
    EXPECT_EQ(RequestCount(), requests);

    // Online or offline, the date record counts as used and survives compaction.
    for (const char* net : {"online", "offline"}) {
        dravolin::SaveSetting("Options", "net", net);
        news::ResetUsedStoreKeys();
        dravolin::GetPageCached(url, "uložená kópia", 1, 1);
        ASSERT_TRUE(news::CompactStore());
        EXPECT_EQ(news::StoreGet(true, dravolin::PageDateKey(url)), "1.1.2000 10:00:00") << net;
    }
}
