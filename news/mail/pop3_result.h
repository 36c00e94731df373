// What the mailbox's line says where the mail block's own lines do not reach: a server that
// named the cause of its refusal (a response code, RFC 2449 and 3206), and TLS that could not be
// had; and the server field's host, port and kind of connection. Portable.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace news::mail {

// A mailbox's server as the check connects to it: "host" is POP3 on port 110 (TLS when the server
// offers STLS); "host:port" with another port is POP3 over TLS from the first byte. Nothing for a
// port that is not 1 to 65535 in plain digits, or an empty host.
struct Pop3Address {
    std::string host;
    uint16_t port = 110;
    bool implicitTls = false;
};
std::optional<Pop3Address> ParsePop3Server(std::string_view server, uint16_t plainPort = 110);

// The cause a refusal names: "-ERR [" code "]" ...; a code's levels below the ones known count as
// the level above ("SYS/TEMP/QUOTA" is SYS/TEMP); an unknown code is none.
enum class ResponseCode { None, InUse, LoginDelay, SysTemp, SysPerm, Auth };
ResponseCode ParseResponseCode(std::string_view reply);

// The line of a finished check's result when it is a failed TLS start, or a refusal of the
// greeting, USER or PASS whose reply names a cause ("[AUTH]" reads differently on a connection
// that was encrypted); nothing otherwise (the mail block's lines hold).
std::optional<std::string> CauseLine(std::string_view result, bool encrypted);

}  // namespace news::mail
