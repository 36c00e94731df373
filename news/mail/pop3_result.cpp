/*
 * Splits a configured server text into host, port and TLS mode, and turns a failed check's result
 * code and the server's reply into a markup line that explains the failure. CauseLine reads the
 * two-character code the dialogue left; for the greeting, user and password codes it picks its
 * sentence from the bracketed response code that ParseResponseCode finds in the reply.
 */
#include "pop3_result.h"

#include "cp1250.h"
#include "neutralise.h"
#include "pop3_dialogue.h"
#include "pop3_reply.h"

namespace news::mail {

std::optional<Pop3Address> ParsePop3Server(std::string_view server, uint16_t plainPort) {
    Pop3Address address;
    // The last colon splits, so "pop.server.sk:995" gives host "pop.server.sk" and port 995; with
    // no colon, substr up to npos keeps the whole text as host.
    const size_t colon = server.rfind(':');
    address.host = std::string(server.substr(0, colon));
    if (colon != std::string_view::npos) {
        const std::string_view digits = server.substr(colon + 1);
        // More than five digits is refused before parsing; ports 0 and above 65535 are refused
        // after it.
        const auto port = digits.size() <= 5 ? ParseDigits(digits) : std::nullopt;
        if (!port || *port < 1 || *port > 65535) return std::nullopt;
        address.port = static_cast<uint16_t>(*port);
        // Any explicit port but 110 means TLS from the first byte: ":995" is implicit, ":110" is
        // plain and may turn to TLS by STLS.
        address.implicitTls = address.port != 110;
    } else {
        address.port = plainPort;
    }
    // ":995" alone leaves an empty host and is refused.
    if (address.host.empty()) return std::nullopt;
    return address;
}

ResponseCode ParseResponseCode(std::string_view reply) {
    constexpr std::string_view kStart = "-ERR [";
    // The prefix is matched with case: "-err [" gives None.
    if (reply.substr(0, kStart.size()) != kStart) return ResponseCode::None;
    const size_t close = reply.find(']', kStart.size());
    if (close == std::string_view::npos) return ResponseCode::None;
    const std::string_view code = reply.substr(kStart.size(), close - kStart.size());
    // A blank or any byte outside printable ASCII inside the brackets gives None.
    for (char c : code)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) return ResponseCode::None;
    const size_t slash = code.find('/');
    const std::string_view first = code.substr(0, slash);
    // "SYS/TEMP/x" gives first "SYS" and second "TEMP"; without a slash, second is empty.
    const std::string_view second =
        slash == std::string_view::npos ? std::string_view() : code.substr(slash + 1).substr(0, code.substr(slash + 1).find('/'));
    if (text1250::EqualsNoCase(first, "IN-USE")) return ResponseCode::InUse;
    if (text1250::EqualsNoCase(first, "LOGIN-DELAY")) return ResponseCode::LoginDelay;
    if (text1250::EqualsNoCase(first, "AUTH")) return ResponseCode::Auth;
    if (text1250::EqualsNoCase(first, "SYS")) {
        if (text1250::EqualsNoCase(second, "TEMP")) return ResponseCode::SysTemp;
        if (text1250::EqualsNoCase(second, "PERM")) return ResponseCode::SysPerm;
    }
    return ResponseCode::None;
}

std::optional<std::string> CauseLine(std::string_view result, bool encrypted) {
    const std::string_view kind = result.substr(0, 2);
    const std::string_view rest = result.substr(kind.size());
    if (kind == kResultTls)
        return "<li>Nepodarilo sa nadviazať šifrované spojenie s POP serverom: " + news::EscapeText(rest) +
               ". Meno ani heslo neboli odoslané.";
    // Timeouts, socket errors and raw mail text give no line.
    if (kind != kResultGreeting && kind != kResultUser && kind != kResultPassword) return std::nullopt;
    const char* cause = nullptr;
    switch (ParseResponseCode(rest)) {
    // A reply without a known code gives no line either.
    case ResponseCode::None: return std::nullopt;
    case ResponseCode::InUse: cause = "Schránka je práve otvorená v inom programe. Skúste to neskôr."; break;
    case ResponseCode::LoginDelay: cause = "Server zatiaľ nedovolí ďalšie prihlásenie. Skúste to neskôr."; break;
    case ResponseCode::SysTemp: cause = "Dočasná chyba POP servera. Skúste to neskôr."; break;
    case ResponseCode::SysPerm: cause = "Chyba POP servera, ktorá sama nepominie. Obráťte sa na poskytovateľa pošty."; break;
    case ResponseCode::Auth:
        // AUTH over TLS means the name or password was refused; on a plain connection it means the
        // server wants encryption.
        cause = encrypted ? "Chyba pri prihlasovaní: server odmietol meno alebo heslo."
                          : "Server odmieta prihlásenie bez šifrovania. Zadajte server s portom 995 "
                            "(napríklad pop.server.sk:995).";
        break;
    }
    // The reply is escaped because it is server text placed into markup.
    return "<li>" + std::string(cause) + "<br>" + news::EscapeText(rest);
}

}  // namespace news::mail
