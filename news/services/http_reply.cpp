#include "http_reply.h"

namespace dravolin {

bool IsSuccessStatus(unsigned long status) { return status >= 200 && status < 300; }

bool BodyIsComplete(std::optional<std::string_view> announcedLength, size_t received) {
    if (!announcedLength) return true;
    std::string_view value = *announcedLength;
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    if (value.empty() || value.size() > 19) return false;
    unsigned long long announced = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return false;
        announced = announced * 10 + static_cast<unsigned>(c - '0');
    }
    return received >= announced;
}

}  // namespace dravolin
