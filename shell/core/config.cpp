/*
 * Builds the shell's fixed configuration and matches URLs against the opener's globs. The
 * content-security policy joins fixed directives, plus the given font and service hosts, with ";
 * ".
 */
#include "shell/core/config.h"

#include <stdexcept>

#include "shell/core/navigation.h"

namespace shell {
namespace {

std::string policy(const PolicyHosts& hosts) {
  std::string connect = "'self' ipc: http://ipc.localhost";
  for (const auto& d : hosts.connect_domains) connect += " https://*." + d;
  const std::pair<const char*, std::string> directives[] = {
      {"default-src", "'self' ipc: http://ipc.localhost"},
      {"img-src", "'self' data: blob: asset: http://asset.localhost"},
      {"media-src", "'self' blob: data:"},
      {"style-src", "'self' 'unsafe-inline' " + hosts.font_styles},
      {"font-src", "'self' data: " + hosts.font_files},
      {"connect-src", connect},
      {"worker-src", "'self' blob:"},
  };
  std::string out;
  for (const auto& [name, sources] : directives) {
    if (!out.empty()) out += "; ";
    out += std::string(name) + " " + sources;
  }
  return out;
}

// A "*" matches any text, including none. The part before it must match literally, then the rest
// of the pattern is tried against every suffix of the remaining text.
bool glob_match(std::string_view pattern, std::string_view text) {
  size_t star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == text;
  std::string_view head = pattern.substr(0, star);
  if (text.substr(0, head.size()) != head) return false;
  pattern.remove_prefix(star + 1);
  text.remove_prefix(head.size());
  // i runs up to text.size() so the star can also match nothing, e.g. "tel:*" against "tel:".
  for (size_t i = 0; i <= text.size(); ++i)
    if (glob_match(pattern, text.substr(i))) return true;
  return false;
}

}  // namespace

ShellConfig generated_context(const std::string& hosted_app_origin, const PolicyHosts& hosts) {
  // The origin is checked first, so a bad origin never yields a configuration.
  if (!valid_hosted_origin(hosted_app_origin)) throw std::invalid_argument("not a hosted origin: " + hosted_app_origin);
  ShellConfig c;
  c.product_name = "Varnolt";
  c.version = "1.2.1";
  c.identifier = "org.tovikworks.varnolt";
  c.description = "Varnolt \u2014 Powered by Tovik OS";
  c.authors = "Tovik OS LLC";
  c.hosted_app_origin = hosted_app_origin;
  c.content_security_policy = policy(hosts);
  c.schemes = {"varnolt"};
  c.granted = {command::deliverables_dir, command::mkdir,    command::write_file,
               command::save_dialog,      command::open_url, command::reveal_item};
  // Only the deliverables folder; the save dialog's picks are added at run time.
  c.fs_allow = {"$DOCUMENT/Varnolt/**"};
  // The deny rules cover the program's own data, cache and config folders.
  c.fs_deny = {"$APPLOCALDATA/**", "$APPCACHE/**", "$APPCONFIG/**"};
  c.opener_scope = {"mailto:*", "tel:*", "http://*", "https://*"};
  return c;
}

bool opener_allows(const ShellConfig& config, const std::string& url) {
  for (const auto& glob : config.opener_scope)
    if (glob_match(glob, url)) return true;
  return false;
}

}  // namespace shell
