// Addresses of links: the string form a link reports, resolved against the page's own address.
#pragma once
#include <string>
#include <string_view>

namespace htmlview {

// "C:\dir\temp.htm" -> "file:///C:/dir/temp.htm"; "/tmp/x.htm" -> "file:///tmp/x.htm".
std::string FileUrlFromPath(std::string_view path);
// The reverse for "file:" addresses ("%20" and the like decoded); empty for other addresses.
std::string PathFromFileUrl(std::string_view url);
// True for a path that names another machine ("\\server\share\x", "//server/x", "file://server/x"
// read back as a path) or a device: the view reads no such path, since opening it would reach
// out to the network.
bool IsNetworkPath(std::string_view path);
// True when the address starts with a scheme ("http:", "dravolin:", "mailto:").
bool HasScheme(std::string_view address);
// A link's href resolved against the page address, as the link's string form gives it.
std::string ResolveUrl(std::string_view base, std::string_view href);

}  // namespace htmlview
