/*
 * Parses absolute URLs into Url in one forward pass. parse_url strips unwanted bytes, reads the
 * scheme, cuts the fragment and then the query off the end, splits off any authority, and hands
 * the host to parse_host and the rest to parse_path. parse_host handles IPv6, opaque hosts, and
 * domains that may turn out to be IPv4. The helpers in the anonymous namespace keep no state and
 * share only the percent-encode sets. href and origin serialise the parsed fields again; origin
 * reparses a blob URL's path to find the origin inside it.
 */
#include "shell/core/url.h"

#include <array>
#include <vector>

namespace shell {
namespace {

bool is_alpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_hex(unsigned char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
// Expects a byte that is_hex has already accepted; every caller checks that first.
int hex_value(unsigned char c) { return is_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10; }

// The percent-encode sets of the standard, each a superset of the one before.
enum class Set { c0, fragment, query, special_query, path, userinfo };

bool in_set(unsigned char c, Set set) {
  // Every set encodes these bytes, c0 included. The printable additions then build on one another:
  // path encodes all of query plus ? ^ ` { }.
  if (c < 0x20 || c > 0x7e) return true;  // C0 controls, DEL and every non-ASCII byte
  switch (set) {
    case Set::c0: return false;
    case Set::fragment: return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case Set::query: return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case Set::special_query: return in_set(c, Set::query) || c == '\'';
    case Set::path: return in_set(c, Set::query) || c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
    case Set::userinfo:
      return in_set(c, Set::path) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
             (c >= '[' && c <= ']') || c == '|';
  }
  return true;
}

// Each byte of the set becomes '%' and two upper-case hex digits, so a space in a query becomes
// %20. '%' itself is in no set, so escapes that are already present stay as written.
std::string encode(std::string_view s, Set set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (in_set(c, set)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// Turns %XY into one byte when X and Y are hex digits; any other '%' is kept. For example,
// "a%zz%41" gives "a%zzA".
std::string percent_decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && is_hex(s[i + 1]) && is_hex(s[i + 2])) {
      out += char(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Bytes an opaque host may not hold; a special-scheme domain refuses these and a few more.
bool forbidden_host_char(unsigned char c) {
  switch (c) {
    case 0:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|': return true;
    default: return false;
  }
}

bool forbidden_domain_char(unsigned char c) { return forbidden_host_char(c) || c < 0x20 || c == '%' || c == 0x7f; }

// One IPv4 part: decimal, 0x-hex or 0-octal. None when it is not a number.
std::optional<uint64_t> ipv4_number(std::string_view s) {
  // A lone "0" stays decimal, "0x" with nothing after it reads as 0, "017" is octal 15, and "0x1F"
  // is 31.
  if (s.empty()) return std::nullopt;
  int radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    radix = 16;
    s.remove_prefix(2);
  } else if (s.size() >= 2 && s[0] == '0') {
    radix = 8;
    s.remove_prefix(1);
  }
  uint64_t v = 0;
  for (unsigned char c : s) {
    int d = radix == 16 ? (is_hex(c) ? hex_value(c) : -1) : (is_digit(c) ? c - '0' : -1);
    if (d < 0 || d >= radix) return std::nullopt;
    v = v * radix + d;
    // Capping at 2^40 stops v from overflowing on long inputs. 2^40 is above every limit ipv4_host
    // applies, so such a part still fails there.
    if (v > 0xffffffffull * 256) return uint64_t(1) << 40;  // too large, still a number
  }
  return v;
}

// Empty parts are kept. "a..b" gives a, an empty part and b; an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// A domain whose last label is a number is an IPv4 address; none when the
// domain does not end in a number, a failure (empty text) when it does but
// is not a valid address.
std::optional<std::string> ipv4_host(std::string_view domain, bool& failed) {
  auto parts = split(domain, '.');
  // One trailing dot is ignored, so "1.2.3.4." reads as four parts.
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  std::string_view last = parts.back();
  // The second test catches all-digit labels that ipv4_number refuses, such as "09" (octal with a
  // bad digit). Such a label fails as an address instead of passing as a domain name.
  bool ends_in_number = !last.empty() && (ipv4_number(last).has_value() || [&] {
    for (unsigned char c : last)
      if (!is_digit(c)) return false;
    return true;
  }());
  if (!ends_in_number) return std::nullopt;
  // More than four parts cannot be an address.
  if (parts.size() > 4) return failed = true, std::nullopt;
  std::vector<uint64_t> numbers;
  for (auto p : parts) {
    auto n = ipv4_number(p);
    if (!n) return failed = true, std::nullopt;
    numbers.push_back(*n);
  }
  // Every part except the last must fit in one byte.
  for (size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return failed = true, std::nullopt;
  uint64_t limit = uint64_t(1) << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return failed = true, std::nullopt;
  uint64_t addr = numbers.back();
  for (size_t i = 0; i + 1 < numbers.size(); ++i) addr += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int i = 3; i >= 0; --i) {
    out += std::to_string((addr >> (8 * i)) & 255);
    if (i) out += '.';
  }
  return out;
}

// "[...]" contents; none when invalid. Serialised with the longest run of
// zero pieces compressed to "::".
std::optional<std::string> ipv6_host(std::string_view s) {
  std::array<uint16_t, 8> pieces{};
  // n counts the pieces read so far. compress is the piece index where "::" stood, or -1 when
  // there is none.
  int n = 0, compress = -1;
  size_t i = 0;
  // A leading ':' is valid only as the start of "::".
  if (s.substr(0, 1) == ":") {
    if (s.substr(0, 2) != "::") return std::nullopt;
    i = 2;
    compress = n = 0;
  }
  while (i < s.size()) {
    if (n == 8) return std::nullopt;
    // A ':' at the top of the loop means the previous piece's ':' was already consumed, so this is
    // the second half of a "::". A second "::" is refused.
    if (s[i] == ':') {
      if (compress >= 0) return std::nullopt;
      ++i;
      compress = n;
      continue;
    }
    unsigned v = 0, len = 0;
    while (len < 4 && i < s.size() && is_hex(s[i])) v = v * 16 + hex_value(s[i++]), ++len;
    // At most six pieces may come before the dotted tail so that it fits in the last two. i steps
    // back over the hex digits just read so they are reread as decimal.
    if (i < s.size() && s[i] == '.') {  // embedded IPv4 in the last two pieces
      if (len == 0 || n > 6) return std::nullopt;
      i -= len;
      auto parts = split(s.substr(i), '.');
      if (parts.size() != 4) return std::nullopt;
      unsigned bytes[4];
      for (int k = 0; k < 4; ++k) {
        std::string_view p = parts[k];
        if (p.empty() || p.size() > 3 || (p.size() > 1 && p[0] == '0')) return std::nullopt;
        unsigned b = 0;
        for (unsigned char c : p) {
          if (!is_digit(c)) return std::nullopt;
          b = b * 10 + (c - '0');
        }
        if (b > 255) return std::nullopt;
        bytes[k] = b;
      }
      pieces[n++] = uint16_t(bytes[0] * 256 + bytes[1]);
      pieces[n++] = uint16_t(bytes[2] * 256 + bytes[3]);
      i = s.size();
      break;
    }
    // A piece must be followed by ':' or by the end of the text. A single ':' may not end the
    // text; "1::" passes because the loop reads its second ':' as compression.
    if (i < s.size()) {
      if (s[i] != ':') return std::nullopt;
      if (++i == s.size()) return std::nullopt;
    }
    if (len == 0) return std::nullopt;
    pieces[n++] = uint16_t(v);
  }
  // Pieces read after "::" move to the end, and the zeros left behind fill the gap. For "1::2", n
  // is 2 and compress is 1, so pieces[1] swaps with pieces[7], giving 1:0:0:0:0:0:0:2. Without
  // "::", exactly eight pieces are required.
  if (compress >= 0) {
    int swaps = n - compress;
    for (int k = 0; k < swaps; ++k) std::swap(pieces[7 - k], pieces[compress + swaps - 1 - k]);
  } else if (n != 8) {
    return std::nullopt;
  }
  // Serialise: find the first longest run (length > 1) of zeros.
  int best = -1, best_len = 1;
  // best_len starts at 1 and grows only on a strictly longer run. So a single zero is never
  // compressed, and the first of two equal runs wins: 1:0:0:2:0:0:3:4 becomes [1::2:0:0:3:4].
  for (int k = 0; k < 8;) {
    if (pieces[k] != 0) {
      ++k;
      continue;
    }
    int j = k;
    while (j < 8 && pieces[j] == 0) ++j;
    if (j - k > best_len) best = k, best_len = j - k;
    k = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "[";
  for (int k = 0; k < 8; ++k) {
    if (k == best) {
      // The ':' after the previous piece is already written, so a run after the start adds one
      // more ':'. A run at index 0 adds both.
      out += k == 0 ? "::" : ":";
      k += best_len - 1;
      continue;
    }
    std::string piece;
    unsigned v = pieces[k];
    // Digits are lower-case hex without leading zeros, and a zero piece writes as "0".
    do piece.insert(piece.begin(), kHex[v & 15]), v >>= 4;
    while (v);
    out += piece;
    if (k < 7) out += ':';
  }
  out += ']';
  return out;
}

std::optional<std::string> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']') return std::nullopt;
    return ipv6_host(input.substr(1, input.size() - 2));
  }
  if (!special) {
    for (unsigned char c : input)
      if (forbidden_host_char(c)) return std::nullopt;
    return encode(input, Set::c0);
  }
  std::string domain = percent_decode(input);
  // Special-scheme hosts may not be empty.
  if (domain.empty()) return std::nullopt;
  for (char& c : domain) {
    if ((unsigned char)c >= 0x80 || forbidden_domain_char(c)) return std::nullopt;
    c = lower(c);
  }
  bool failed = false;
  auto v4 = ipv4_host(domain, failed);
  // A domain that ends in a number but is not a valid address fails the whole host; it never falls
  // back to being a domain name.
  if (failed) return std::nullopt;
  return v4 ? *v4 : domain;
}

bool single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }
// Dot segments may be percent-encoded in either case, so ".%2E" and "%2e%2e" both count as "..".
bool double_dot(std::string_view s) {
  if (s.size() == 2) return s == "..";
  std::string t;
  for (char c : s) t += lower(c);
  return t == ".%2e" || t == "%2e." || t == "%2e%2e";
}

// Dot segments are resolved as each segment is read: "/a/./b/../c" gives "/a/c", and ".." at the
// root stays at the root. A final "." or ".." leaves an empty last segment, so "/a/b/.." gives
// "/a/". For special schemes '\' also separates segments.
std::string parse_path(std::string_view input, bool special) {
  // input starts after the authority (or after "scheme:" for a path-absolute URL)
  std::vector<std::string> segments;
  if (input.empty()) return special ? "/" : "";
  std::string_view rest = input;
  if (rest.front() == '/' || (special && rest.front() == '\\')) rest.remove_prefix(1);
  size_t start = 0;
  for (size_t i = 0; i <= rest.size(); ++i) {
    bool end = i == rest.size();
    if (!end && rest[i] != '/' && !(special && rest[i] == '\\')) continue;
    std::string_view seg = rest.substr(start, i - start);
    if (double_dot(seg)) {
      if (!segments.empty()) segments.pop_back();
      if (end) segments.emplace_back();
    } else if (single_dot(seg)) {
      if (end) segments.emplace_back();
    } else {
      segments.push_back(encode(seg, Set::path));
    }
    start = i + 1;
  }
  std::string out;
  for (auto& s : segments) out += '/' + s;
  return out.empty() ? "/" : out;
}

}  // namespace

std::optional<uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// file counts as special even though it has no default port.
bool Url::special() const { return default_port(scheme).has_value() || scheme == "file"; }

std::optional<Url> parse_url(std::string_view text) {
  // Leading and trailing C0 controls and spaces go; tabs and newlines anywhere go.
  while (!text.empty() && (unsigned char)text.front() <= 0x20) text.remove_prefix(1);
  while (!text.empty() && (unsigned char)text.back() <= 0x20) text.remove_suffix(1);
  std::string in;
  for (char c : text)
    if (c != '\t' && c != '\n' && c != '\r') in += c;

  Url url;
  size_t colon = in.find(':');
  // The scheme runs up to the first ':' and must start with a letter, so "1a:x" and ":x" are
  // refused.
  if (colon == std::string::npos || colon == 0 || !is_alpha(in[0])) return std::nullopt;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = in[i];
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    url.scheme += lower(c);
  }
  bool special = url.special();
  std::string_view rest = std::string_view(in).substr(colon + 1);

  // Fragment and query come off the end first; neither may hold the other's mark.
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    // Everything after the first '#' is the fragment, so a '?' after it belongs to the fragment.
    // The query is cut at the first '?' in what is left.
    url.fragment = encode(rest.substr(hash + 1), Set::fragment);
    rest = rest.substr(0, hash);
  }
  std::optional<std::string_view> raw_query;
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    raw_query = rest.substr(q + 1);
    rest = rest.substr(0, q);
  }
  // For special schemes a backslash counts as a slash.
  auto is_slash = [&](char c) { return c == '/' || (special && c == '\\'); };

  bool has_authority = false;
  if (url.scheme == "file") {
    // "file:" takes exactly two slashes before its host; "file:/x" has none.
    if (rest.size() >= 2 && is_slash(rest[0]) && is_slash(rest[1])) {
      rest.remove_prefix(2);
      has_authority = true;
    } else {
      url.host = "";
    }
  } else if (special) {
    while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1), has_authority = true;
    has_authority = true;  // a special URL always has a host
  } else if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    has_authority = true;
  }

  if (has_authority) {
    size_t end = 0;
    while (end < rest.size() && !is_slash(rest[end])) ++end;
    std::string_view authority = rest.substr(0, end);
    rest = rest.substr(end);
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      std::string_view userinfo = authority.substr(0, at);
      authority = authority.substr(at + 1);
      size_t c = userinfo.find(':');
      url.username = encode(userinfo.substr(0, c), Set::userinfo);
      if (c != std::string_view::npos) url.password = encode(userinfo.substr(c + 1), Set::userinfo);
      if (authority.empty()) return std::nullopt;
    }
    std::string_view host_text = authority;
    size_t bracket = authority.rfind(']');
    size_t port_colon = authority.rfind(':');
    if (port_colon != std::string_view::npos && (bracket == std::string_view::npos || port_colon > bracket)) {
      host_text = authority.substr(0, port_colon);
      std::string_view port_text = authority.substr(port_colon + 1);
      if (!port_text.empty()) {
        uint32_t port = 0;
        for (unsigned char c : port_text) {
          if (!is_digit(c)) return std::nullopt;
          port = port * 10 + (c - '0');
          if (port > 65535) return std::nullopt;
        }
        if (default_port(url.scheme) != port) url.port = uint16_t(port);
      }
    }
    if (url.scheme == "file") {
      if (!url.username.empty() || !url.password.empty() || url.port) return std::nullopt;
      if (host_text.empty()) {
        url.host = "";
      } else {
        url.host = parse_host(host_text, true);
        if (!url.host) return std::nullopt;
        if (*url.host == "localhost") url.host = "";
      }
    } else {
      if (host_text.empty() && (special || !url.username.empty() || !url.password.empty() || url.port))
        return std::nullopt;
      url.host = parse_host(host_text, special);
      if (!url.host) return std::nullopt;
    }
    url.path = parse_path(rest, special);
  } else if (url.scheme == "file" || (!rest.empty() && rest.front() == '/')) {
    url.path = parse_path(rest, special);
  } else {
    // Without an authority or a leading '/', the path is opaque: "mailto:a@b" keeps "a@b" as
    // written, with only control and non-ASCII bytes encoded.
    url.opaque_path = true;
    url.path = encode(rest, Set::c0);
  }
  // A special query additionally encodes the apostrophe.
  if (raw_query) url.query = encode(*raw_query, special ? Set::special_query : Set::query);
  return url;
}

std::string Url::href() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    // Userinfo and its '@' are written only when the username or the password is non-empty.
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += "@";
    }
    out += *host;
    if (port) out += ':' + std::to_string(*port);
  } else if (!opaque_path && path.size() > 1 && path[0] == '/' && path[1] == '/') {
    // With no host, a path that starts with "//" would reparse as an authority, so "/." is written
    // before it.
    out += "/.";
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::string Url::origin() const {
  if (scheme == "blob") {
    auto inner = parse_url(path);
    if (inner && (inner->scheme == "http" || inner->scheme == "https")) return inner->origin();
    return "null";
  }
  // Only schemes with a default port have a tuple origin, so file:, data: and the program's own
  // scheme all give "null". A default port never appears because parsing already dropped it.
  if (!default_port(scheme) || !host) return "null";
  std::string out = scheme + "://" + *host;
  if (port) out += ':' + std::to_string(*port);
  return out;
}

}  // namespace shell
