#include "tcp_client.h"

#include <algorithm>
#include <cstring>

#include "dispatch_guard.h"

namespace news::mail {

namespace {
constexpr UINT kSocketMessage = WM_APP + 21;
constexpr UINT kLookupMessage = WM_APP + 22;
constexpr UINT kFailureMessage = WM_APP + 23;  // wParam generation, lParam error code
constexpr char kWindowClass[] = "DravolinTcpClient";
// One socket event reads at most this much. When more is waiting, reading resumes on a timer, whose
// message comes only once input, painting and the other posted messages are handled: a server
// that sends without end takes its turn with the window instead of taking the window.
constexpr size_t kReadPerEvent = 256 * 1024;
constexpr UINT_PTR kResumeTimer = 1;
constexpr UINT kResumeMs = 10;
constexpr long kAllEvents = FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE;

bool EnsureWinsock() {
    static bool ok = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ok;
}

void RegisterWindowClass(WNDPROC procedure) {
    static bool done = false;
    if (done) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
    done = true;
}

// Removes every queued message of the range for the window.
void Purge(HWND window, UINT first, UINT last) {
    MSG message;
    while (PeekMessageA(&message, window, first, last, PM_REMOVE)) {
    }
}
}  // namespace

TcpClient::TcpClient(TcpEvents& events) : events_(events) {
    EnsureWinsock();
    RegisterWindowClass(vbrt::GuardedWindowProc<&TcpClient::WindowProc>);
    window_ = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TcpClient::~TcpClient() {
    Close();
    if (window_) DestroyWindow(window_);
}

std::string TcpClient::ErrorDescription(int code) {
    switch (code) {
    case WSAECONNREFUSED: return "Connection refused";
    case WSAETIMEDOUT: return "Timed out";
    case WSAECONNRESET: return "Connection reset";
    case WSAECONNABORTED: return "Connection aborted";
    case WSAENETUNREACH: return "Network unreachable";
    case WSAEHOSTUNREACH: return "Host unreachable";
    case WSAHOST_NOT_FOUND: return "Host not found";
    case WSANO_DATA: return "Host not found";
    case WSATRY_AGAIN: return "Host not found (try again)";
    default: return "Winsock error " + std::to_string(code);
    }
}

void TcpClient::Close() {
    ++generation_;
    if (lookup_) {
        WSACancelAsyncRequest(lookup_);
        lookup_ = nullptr;
    }
    if (paused_ && window_) KillTimer(window_, kResumeTimer);
    paused_ = false;
    if (socket_ != INVALID_SOCKET) {
        if (window_) WSAAsyncSelect(socket_, window_, 0, 0);
        closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
    // Winsock re-uses a closed socket's handle at once: events still queued for the old one
    // must not reach the next connection.
    if (window_) Purge(window_, kSocketMessage, kFailureMessage);
    connected_ = false;
    outgoing_.clear();
}

bool TcpClient::Connect(const std::string& host, uint16_t port) {
    Close();
    if (!window_ || !EnsureWinsock()) return false;
    port_ = port;
    unsigned long literal = inet_addr(host.c_str());
    if (literal != INADDR_NONE && host.find_first_not_of("0123456789.") == std::string::npos) {
        return StartConnect(literal);
    }
    if (host.empty() || host.find('\0') != std::string::npos) {
        PostFailure(WSAHOST_NOT_FOUND);
        return true;
    }
    lookup_ = WSAAsyncGetHostByName(window_, kLookupMessage, host.c_str(), hostBuffer_, sizeof hostBuffer_);
    if (!lookup_) PostFailure(WSAGetLastError());
    return true;
}

bool TcpClient::StartConnect(uint32_t address) {
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket_ == INVALID_SOCKET) return false;
    BOOL noDelay = TRUE;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    if (WSAAsyncSelect(socket_, window_, kSocketMessage, kAllEvents) != 0) {
        PostFailure(WSAGetLastError());
        return true;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = address;
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK) PostFailure(error);
    }
    return true;
}

void TcpClient::PostFailure(int code) { PostMessageA(window_, kFailureMessage, generation_, code); }

void TcpClient::Fail(int code) {
    Close();
    events_.OnError(code, ErrorDescription(code));
}

void TcpClient::Send(std::string_view bytes) {
    outgoing_.append(bytes);
    if (connected_) Flush();
}

void TcpClient::Flush() {
    while (!outgoing_.empty() && socket_ != INVALID_SOCKET) {
        int sent = send(socket_, outgoing_.data(), static_cast<int>(std::min<size_t>(outgoing_.size(), 65536)), 0);
        if (sent == SOCKET_ERROR) {
            int error = WSAGetLastError();
            if (error != WSAEWOULDBLOCK) PostFailure(error);
            return;  // FD_WRITE comes when there is room again
        }
        outgoing_.erase(0, static_cast<size_t>(sent));
    }
}

// Reads what is waiting, up to limit bytes; true when the limit stopped it (more may be waiting).
bool TcpClient::ReadAvailable(std::string& into, bool& failed, size_t limit) {
    char buffer[16384];
    while (into.size() < limit) {
        const int want = static_cast<int>(std::min(sizeof buffer, limit - into.size()));
        int got = recv(socket_, buffer, want, 0);
        if (got > 0) {
            into.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got == SOCKET_ERROR) {
            int error = WSAGetLastError();
            if (error != WSAEWOULDBLOCK) {
                failed = true;
                WSASetLastError(error);
            }
        }
        return false;  // 0: the peer closed; FD_CLOSE follows
    }
    return true;
}

// One bounded read and its delivery; with more waiting, the reads pause until the timer.
void TcpClient::ReadSome() {
    const uint32_t generation = generation_;
    std::string data;
    bool failed = false;
    const bool more = ReadAvailable(data, failed, kReadPerEvent);
    int readError = failed ? WSAGetLastError() : 0;
    if (!data.empty()) events_.OnData(data);
    if (generation != generation_) return;  // the handler closed or moved on to another connection
    if (failed) return Fail(readError);
    if (more && !paused_) {
        // No FD_READ until the timer: the next one Winsock would post at once.
        WSAAsyncSelect(socket_, window_, kSocketMessage, kAllEvents & ~FD_READ);
        paused_ = SetTimer(window_, kResumeTimer, kResumeMs, nullptr) != 0;
        if (!paused_) WSAAsyncSelect(socket_, window_, kSocketMessage, kAllEvents);
    }
}

void TcpClient::Resume() {
    KillTimer(window_, kResumeTimer);
    if (!paused_ || socket_ == INVALID_SOCKET) return;
    paused_ = false;
    WSAAsyncSelect(socket_, window_, kSocketMessage, kAllEvents);
    ReadSome();
}

void TcpClient::OnSocketEvent(SOCKET socket, LPARAM lParam) {
    if (socket != socket_) return;
    const int event = WSAGETSELECTEVENT(lParam);
    const int error = WSAGETSELECTERROR(lParam);
    const uint32_t generation = generation_;
    switch (event) {
    case FD_CONNECT:
        if (error) return Fail(error);
        connected_ = true;
        Flush();
        return;
    case FD_WRITE:
        if (error) return Fail(error);
        Flush();
        return;
    case FD_READ:
        if (error) return Fail(error);
        if (paused_) return;  // posted before the pause; the timer reads on
        ReadSome();
        return;
    case FD_CLOSE: {
        if (error) return Fail(error);
        // The peer sent all it will send: what is left is read in bounded pieces, each delivered.
        for (;;) {
            std::string data;
            bool failed = false;
            const bool more = ReadAvailable(data, failed, kReadPerEvent);
            if (!data.empty()) events_.OnData(data);
            if (generation != generation_) return;  // the handler moved on to another connection
            if (!more || failed) break;
        }
        Close();
        events_.OnClosed();
        return;
    }
    default: return;
    }
}

void TcpClient::OnResolved(HANDLE task, LPARAM lParam) {
    if (task != lookup_) return;
    lookup_ = nullptr;
    if (int error = WSAGETASYNCERROR(lParam)) return Fail(error);
    const hostent* entry = reinterpret_cast<const hostent*>(hostBuffer_);
    if (entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) return Fail(WSAHOST_NOT_FOUND);
    uint32_t address;
    memcpy(&address, entry->h_addr_list[0], sizeof address);
    if (!StartConnect(address)) Fail(WSAGetLastError());
}

LRESULT CALLBACK TcpClient::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TcpClient*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self) {
        switch (message) {
        case kSocketMessage: self->OnSocketEvent(static_cast<SOCKET>(wParam), lParam); return 0;
        case kLookupMessage: self->OnResolved(reinterpret_cast<HANDLE>(wParam), lParam); return 0;
        case kFailureMessage:
            if (static_cast<uint32_t>(wParam) == self->generation_) self->Fail(static_cast<int>(lParam));
            return 0;
        case WM_TIMER:
            if (wParam == kResumeTimer) self->Resume();
            return 0;
        default: break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace news::mail
