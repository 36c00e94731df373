// Why a download brought no page, carried from the network to the page's line, and told there in
// a few words of Slovak. Portable.
#pragma once
#include <string>

#include "http_reply.h"

namespace dravolin {

// Why a secure connection (https, POP3 over TLS) was refused or ended.
enum class TlsFailure {
    None,
    UnknownAuthority,  // no root the system trusts vouches for the certificate (self-signed, an
                       // unknown authority, or a chain the server did not send whole)
    Expired,           // a certificate of the chain is outside its dates of validity
    OtherName,         // the certificate is for another name than the host asked for
    Untrusted,         // the certificate is refused for another reason (revoked, not for servers, ...)
    Handshake,         // the handshake failed or the server ended it
    Broken,            // a record after the handshake could not be read
};
// The failure in a few Slovak words for the user's line ("certifikát servera ..."); empty for None.
std::string TlsFailureText(TlsFailure failure);

enum class DownloadFailure {
    None,
    BadAddress,        // no web address the program can ask
    HostNotFound,      // the name of the server is not known
    Refused,           // the server took no connection
    Network,           // the system's network failed the program
    Secure,            // the secure connection was refused or broke (the outcome's tls says why)
    Silent,            // the server stayed silent longer than the silence limit
    TooSlow,           // the whole exchange took longer than its limit
    InvalidReply,      // what came is no HTTP reply the program reads
    Cut,               // the connection ended before the reply was whole
    TooLarge,          // the page is over the size limit
    Compressed,        // the page came compressed, which the program never asks for
    TooManyRedirects,
    BadRedirect,       // a redirect to anything but a web address
    Status,            // an HTTP status that is no page (the outcome's status)
    Empty,             // a page without a byte
    Cancelled,         // the program is ending: nothing to tell
};

struct DownloadOutcome {
    DownloadFailure failure = DownloadFailure::None;
    int status = 0;  // the HTTP status, for Status
    TlsFailure tls = TlsFailure::None;  // for Secure
};

// The reason in a few words ("server neodpovedal"), to follow the line of a page that did not come;
// empty when there is nothing to tell.
std::string DownloadFailureReason(const DownloadOutcome& outcome);

// The reply reader's verdict as the user is told it.
DownloadFailure FromReplyFailure(ReplyReader::Failure failure);

}  // namespace dravolin
