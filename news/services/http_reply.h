// What a server's reply must show before its body is handed on: a 2xx status and, when the server
// announced a length, at least that many bytes. Portable: the HTTP client reads the status and the
// header through the platform and asks these rules.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace dravolin {

// The reply is usable only with a 2xx status.
bool IsSuccessStatus(unsigned long status);

// The body is whole when the server announced no length (nullopt: no Content-Length header), or
// when it announced a decimal number (blanks around it allowed, at most 19 digits, so that it fits
// 64 bits) and at least that many bytes arrived. A body that ended before the announced length
// was cut off; an announced length that is no such number cannot be checked and is not trusted.
bool BodyIsComplete(std::optional<std::string_view> announcedLength, size_t received);

}  // namespace dravolin
