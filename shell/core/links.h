// Where the links of the program's own URL scheme lead in the web application.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/core/url.h"

namespace shell {

inline constexpr std::string_view kScheme = "varnolt";
inline constexpr std::string_view kSchemePrefix = "varnolt://";

// hosted_origin followed directly by path, parsed; none when that does not parse.
std::optional<Url> app_url(std::string_view hosted_origin, std::string_view path);

// A link whose host is exactly "welcome" opens "/welcome" with the link's
// query (a '?' and the query when it has one, even an empty one); any other
// link of the scheme opens "/". The link's path, user, port and fragment are
// dropped. None for text that is not a URL or a URL of another scheme.
std::optional<Url> deep_link_to_app_url(std::string_view hosted_origin, std::string_view link);

// True when text parses as a URL of the program's scheme.
bool is_scheme_link(std::string_view text);

}  // namespace shell
