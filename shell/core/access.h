// What the hosted page may call: the granted commands (checked against the
// calling page's address and window at the time of the call) and the paths
// the file-system calls may touch.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct CallSite {
  std::string page_url;  // the address of the page in the web view when the call arrives
  std::string window;    // label of the window
  std::string webview;   // label of the web view
};

// The program's one capability: a list of granted commands, each usable only
// from pages of hosted_origin (any path, query, fragment) in the window and
// web view labelled "main".
class Capability {
 public:
  Capability(std::string hosted_origin, std::vector<std::string> commands);
  // None when the call is allowed; else "Command <name> not allowed by ACL".
  std::optional<std::string> check(std::string_view command, const CallSite& site) const;
  const std::set<std::string, std::less<>>& commands() const { return commands_; }

 private:
  std::string origin_;
  std::set<std::string, std::less<>> commands_;
};

// Resolves an absolute path as the file system will: ".", ".." and every
// symbolic link on the way (including a dangling link as the last part) are
// followed; parts that do not exist yet are taken as written. None for a
// relative path, a NUL byte, or a link loop.
std::optional<std::filesystem::path> resolve_path(std::string_view path);

// A scope rule: a folder ("/**": the folder and everything below it) or one file.
struct ScopeRule {
  std::filesystem::path base;
  bool recursive = true;
};

// Builds a rule from a template such as "$DOCUMENT/Varnolt/**"; none when a
// variable is unknown or empty.
std::optional<ScopeRule> expand_rule(std::string_view text, const std::map<std::string, std::string>& vars);

// The file-system scope. A path is allowed when, resolved, it lies within an
// allowed rule or is a path the user picked in the save dialog, and within no
// denied rule (a denied rule wins over everything). Not thread-safe.
class FsScope {
 public:
  FsScope(std::vector<ScopeRule> allow, std::vector<ScopeRule> deny);
  // The resolved path when allowed; none otherwise.
  std::optional<std::filesystem::path> allowed(std::string_view path, bool accept_picked) const;
  void add_picked(const std::filesystem::path& path);
  // Forgets a picked path once it has been written.
  void forget_picked(const std::filesystem::path& resolved);

 private:
  std::vector<ScopeRule> allow_, deny_;
  std::set<std::filesystem::path> picked_;
};

}  // namespace shell
