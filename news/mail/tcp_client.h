// A TCP client for the GUI thread over Winsock 2: connecting, sending, and events for data that
// arrived, for a failure and for the peer's close, delivered through the thread's message queue
// (so they run while the thread waits with its message loop running, never inside Connect or
// Send). Names are resolved without blocking the window. After Close (or a new Connect) nothing
// more is delivered for the old connection, even for events already queued. Each data event
// carries at most a bounded piece, and a peer that sends faster than that is read in turns with
// the window's other messages.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace news::mail {

class TcpEvents {
public:
    virtual ~TcpEvents() = default;
    virtual void OnData(std::string_view bytes) = 0;
    // code is the Winsock error; description a short English text for the log.
    virtual void OnError(int code, const std::string& description) = 0;
    // The peer closed the connection (every byte it sent has been delivered before).
    virtual void OnClosed() = 0;
};

class TcpClient {
public:
    explicit TcpClient(TcpEvents& events);
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Starts connecting (the previous connection is closed first). False only when no socket
    // could be made at all; a failure to resolve or to connect arrives as an error event.
    bool Connect(const std::string& host, uint16_t port);
    // Queues the bytes and sends what the connection takes now; the rest follows as it can.
    void Send(std::string_view bytes);
    void Close();

    static std::string ErrorDescription(int code);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSocketEvent(SOCKET socket, LPARAM lParam);
    void OnResolved(HANDLE task, LPARAM lParam);
    bool StartConnect(uint32_t address);
    void Flush();
    bool ReadAvailable(std::string& into, bool& failed, size_t limit);
    void ReadSome();
    void Resume();
    void Fail(int code);
    void PostFailure(int code);

    TcpEvents& events_;
    HWND window_ = nullptr;
    SOCKET socket_ = INVALID_SOCKET;
    HANDLE lookup_ = nullptr;
    char hostBuffer_[MAXGETHOSTSTRUCT];
    uint16_t port_ = 0;
    bool connected_ = false;
    bool paused_ = false;  // reading waits for the resume timer
    std::string outgoing_;
    uint32_t generation_ = 0;  // one per connection; queued events of older ones are dropped
};

}  // namespace news::mail
