// Absolute URLs parsed the way browsers parse them (the WHATWG URL standard),
// so that the shell and the web view agree on what a link or a page address
// means: scheme lower-cased, special-scheme hosts lower-cased and checked,
// default ports dropped, dot segments removed, unsafe bytes percent-encoded.
//
// Deliberate gaps: no relative references (there is never a base URL here),
// and a special-scheme host with non-ASCII letters is refused rather than
// converted to punycode, so such a URL never matches an allowed origin.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct Url {
  std::string scheme;  // lower case, without ':'
  std::string username;
  std::string password;
  std::optional<std::string> host;      // serialised; absent for "mailto:x", "varnolt:x"
  std::optional<uint16_t> port;         // absent when none or the scheme's default
  bool opaque_path = false;             // "mailto:x", "data:...": no segments
  std::string path;                     // serialised path ("/a/b"), or the opaque text
  std::optional<std::string> query;     // without '?'; present but empty for "x?"
  std::optional<std::string> fragment;  // without '#'

  bool special() const;
  // The whole URL as text, as the standard serialises it.
  std::string href() const;
  // "scheme://host[:port]" for a tuple origin, "null" for an opaque one.
  std::string origin() const;
};

// Parses an absolute URL; none when the text is not one. Never throws.
std::optional<Url> parse_url(std::string_view text);

// The port a special scheme implies (80 for http …), or none.
std::optional<uint16_t> default_port(std::string_view scheme);

}  // namespace shell
