// What the main window does with a navigation or a new-window request.
// Only pages of the hosted origin (same scheme, host and port, byte for byte)
// stay in the window; web and mail links go to the system's default handler;
// everything else (blob:, data:, about:, file:, tel: at the top level, other
// ports of the host) is cancelled.
#pragma once

#include <string>
#include <string_view>

namespace shell {

enum class Navigation { allow, open_externally, cancel };

// True when url is a page of hosted_origin itself: an http(s) URL with that
// exact origin (a blob: URL that merely carries the origin does not count).
bool on_hosted_origin(std::string_view hosted_origin, std::string_view url);

Navigation allow_navigation(std::string_view hosted_origin, std::string_view url);

// True for the schemes handed to the default handler: http, https, mailto.
bool opens_externally(std::string_view url);

// True when origin is an acceptable hosted origin: "https://host[:port]", or
// "http://" on a loopback address (127.0.0.1, [::1], localhost), already in
// serialised form, with no path.
bool valid_hosted_origin(std::string_view origin);

}  // namespace shell
