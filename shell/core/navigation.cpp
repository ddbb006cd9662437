/*
 * Navigation rules for the main window. Each check parses the text with parse_url and compares
 * serialised origins, so the decision matches the browser's idea of an address.
 */
#include "shell/core/navigation.h"

#include "shell/core/url.h"

namespace shell {

bool opens_externally(std::string_view text) {
  auto url = parse_url(text);
  return url && (url->scheme == "http" || url->scheme == "https" || url->scheme == "mailto");
}

bool on_hosted_origin(std::string_view hosted_origin, std::string_view text) {
  auto url = parse_url(text);
  // A blob URL is excluded by its scheme, because origin() reports the origin of the URL inside
  // it.
  return url && url->scheme != "blob" && url->origin() == hosted_origin;
}

Navigation allow_navigation(std::string_view hosted_origin, std::string_view text) {
  if (on_hosted_origin(hosted_origin, text)) return Navigation::allow;
  return opens_externally(text) ? Navigation::open_externally : Navigation::cancel;
}

bool valid_hosted_origin(std::string_view origin) {
  auto url = parse_url(origin);
  // The text must already be its own serialised origin. A trailing slash, an upper-case host or an
  // explicit default port such as ":443" all serialise differently and are refused.
  if (!url || url->origin() != origin || !url->username.empty() || !url->password.empty()) return false;
  if (url->scheme == "https") return true;
  // Plain http is accepted only on loopback hosts. Every http URL has a host, so the dereference
  // holds.
  return url->scheme == "http" && (*url->host == "127.0.0.1" || *url->host == "[::1]" || *url->host == "localhost");
}

}  // namespace shell
