// The one webmail service a mailbox entry can name with the server "webmail": its web host (must
// begin "www.", the login form is posted to it), its mail domain and the marker text its pages
// show after a login attempt. They are reserved names, so no stranger's site ever receives a
// user's password; the README of this folder says how to point them at a real service.
#pragma once
#include <string>

namespace news::mail {

struct WebmailService {
    std::string host = "www.webmail.example";
    std::string domain = "webmail.example";
    std::string marker = "Dravolin webmail";
};

const WebmailService& CurrentWebmailService();
// For test programs: another host (a name the test can resolve), domain or marker.
void OverrideWebmailService(const WebmailService& service);

}  // namespace news::mail
