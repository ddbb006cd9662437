// The shell's compiled-in configuration: identity, content-security policy,
// URL scheme, the commands the hosted page is granted and the scopes of its
// file-system and opener calls. Built once by generated_context on the
// configuration thread, read-only afterwards (safe to read from any thread).
#pragma once

#include <string>
#include <vector>

namespace shell {

// The origin the window opens when no other is set.
inline constexpr const char* kDefaultHostedOrigin = "https://app-varnolt.vercel.app";

// Names of the bridge calls the page makes; nothing else is granted.
namespace command {
inline constexpr const char* deliverables_dir = "deliverables_dir";
inline constexpr const char* mkdir = "fs.mkdir";
inline constexpr const char* write_file = "fs.write_file";
inline constexpr const char* save_dialog = "dialog.save";
inline constexpr const char* open_url = "opener.open_url";
inline constexpr const char* reveal_item = "opener.reveal_item_in_dir";
}  // namespace command

struct ShellConfig {
  std::string product_name;  // window title, package name, folder under Documents
  std::string version;
  std::string identifier;  // names the program's own folders and the single-instance socket
  std::string description;
  std::string authors;
  std::string hosted_app_origin;
  std::string content_security_policy;
  std::vector<std::string> schemes;   // URL schemes registered for the current user
  std::vector<std::string> granted;   // commands of the page's capability
  std::vector<std::string> fs_allow;  // scope templates, "$VAR/…/**"
  std::vector<std::string> fs_deny;
  std::vector<std::string> opener_scope;  // URL globs, "*" for any text
};

// Web-font and service hosts named by the policy.
struct PolicyHosts {
  std::string font_styles = "https://fonts.googleapis.com";
  std::string font_files = "https://fonts.gstatic.com";
  std::vector<std::string> connect_domains = {"vercel.app", "tovikos.com", "supabase.co"};
};

// Throws std::invalid_argument when hosted_app_origin is not an https origin
// (or an http one on the loopback address).
ShellConfig generated_context(const std::string& hosted_app_origin, const PolicyHosts& hosts = {});

// True when url matches one of the opener scope's globs.
bool opener_allows(const ShellConfig& config, const std::string& url);

}  // namespace shell
