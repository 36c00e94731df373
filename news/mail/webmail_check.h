// The webmail check of a mailbox whose server is "webmail": log in to the service's page, follow
// its inbox address and list the inbox rows. Windows (HTTP through WinINet).
#pragma once
#include <string>

namespace news::mail {

// The mailbox's block lines; the empty text when the domain is not the service's.
std::string CheckWebmail(const std::string& domain, const std::string& login, const std::string& password);

}  // namespace news::mail
