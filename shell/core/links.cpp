/*
 * Maps links of the program's scheme to pages of the hosted origin. Each page address is built as
 * text and passed through parse_url, so it is normalised exactly as the web view would normalise
 * it.
 */
#include "shell/core/links.h"

namespace shell {

std::optional<Url> app_url(std::string_view hosted_origin, std::string_view path) {
  std::string text(hosted_origin);
  text += path;
  return parse_url(text);
}

std::optional<Url> deep_link_to_app_url(std::string_view hosted_origin, std::string_view link) {
  auto url = parse_url(link);
  if (!url || url->scheme != kScheme) return std::nullopt;
  // The host is compared exactly. A non-special scheme keeps its host's case, so "WELCOME" opens
  // "/" instead.
  if (url->host && *url->host == "welcome") {
    std::string path = "/welcome";
    if (url->query) path += "?" + *url->query;
    return app_url(hosted_origin, path);
  }
  return app_url(hosted_origin, "/");
}

bool is_scheme_link(std::string_view text) {
  auto url = parse_url(text);
  return url && url->scheme == kScheme;
}

}  // namespace shell
