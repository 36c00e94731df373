/*
 * Turns a download's outcome into the short Slovak reason shown after a page's line, and maps the
 * reply reader's verdict onto download failures. DownloadFailureReason defers to TlsFailureText
 * for secure-connection failures and builds the status text from the outcome's number. None and
 * Cancelled give an empty text, so nothing is appended for them.
 */
#include "download_failure.h"

namespace dravolin {

std::string TlsFailureText(TlsFailure failure) {
    switch (failure) {
    case TlsFailure::None: return {};
    case TlsFailure::UnknownAuthority: return "certifikát servera nevydala dôveryhodná autorita";
    case TlsFailure::Expired: return "certifikát servera nie je v tomto čase platný";
    case TlsFailure::OtherName: return "certifikát servera je vydaný na iné meno";
    case TlsFailure::Untrusted: return "certifikát servera nie je dôveryhodný";
    case TlsFailure::Handshake: return "šifrované spojenie sa nepodarilo nadviazať";
    case TlsFailure::Broken: return "šifrované spojenie bolo narušené";
    }
    return {};
}

std::string DownloadFailureReason(const DownloadOutcome& outcome) {
    switch (outcome.failure) {
    case DownloadFailure::None:
    case DownloadFailure::Cancelled: return {};
    case DownloadFailure::BadAddress: return "adresa nie je platná webová adresa";
    case DownloadFailure::HostNotFound: return "server sa nenašiel";
    case DownloadFailure::Refused: return "server odmietol spojenie";
    case DownloadFailure::Network: return "sieť nie je k dispozícii";
    case DownloadFailure::Secure:
        // A Secure failure whose TLS cause was never filled in still names a cause: it is told as
        // a failed handshake.
        return TlsFailureText(outcome.tls == TlsFailure::None ? TlsFailure::Handshake : outcome.tls);
    case DownloadFailure::Silent: return "server neodpovedal";
    case DownloadFailure::TooSlow: return "sťahovanie trvalo príliš dlho";
    case DownloadFailure::InvalidReply: return "server neposlal platnú odpoveď";
    case DownloadFailure::Cut: return "spojenie sa prerušilo pred koncom stránky";
    case DownloadFailure::TooLarge: return "stránka je väčšia ako 4 MB";
    case DownloadFailure::Compressed: return "server poslal stránku komprimovanú";
    case DownloadFailure::TooManyRedirects: return "príliš veľa presmerovaní";
    case DownloadFailure::BadRedirect: return "presmerovanie na inú ako webovú adresu";
    case DownloadFailure::Status:
        // Codes from 400 up read as an error, lower ones as a plain code: 404 gives "server
        // odpovedal chybou 404", and 304 gives "server odpovedal kódom 304".
        return (outcome.status >= 400 ? "server odpovedal chybou " : "server odpovedal kódom ") +
               std::to_string(outcome.status);
    case DownloadFailure::Empty: return "server poslal prázdnu stránku";
    }
    return {};
}

DownloadFailure FromReplyFailure(ReplyReader::Failure failure) {
    switch (failure) {
    case ReplyReader::Failure::None: return DownloadFailure::None;
    case ReplyReader::Failure::Cut: return DownloadFailure::Cut;
    case ReplyReader::Failure::BodyTooLarge: return DownloadFailure::TooLarge;
    case ReplyReader::Failure::Encoded: return DownloadFailure::Compressed;
    // These three verdicts all mean the bytes are no HTTP reply the program reads, so they share
    // one reason for the user.
    case ReplyReader::Failure::NotHttp:
    case ReplyReader::Failure::HeadTooLarge:
    case ReplyReader::Failure::BadFraming: return DownloadFailure::InvalidReply;
    }
    // A verdict outside the listed cases falls to the same InvalidReply.
    return DownloadFailure::InvalidReply;
}

}  // namespace dravolin
