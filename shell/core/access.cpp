/*
 * Decides what the hosted page may do. A command passes only when it is granted, comes from a page
 * on the hosted origin, and comes from the main window and web view. A file path is first resolved
 * part by part, following links. It is then tested against the deny rules, the user's picked paths
 * and the allow rules, in that order.
 */
#include "shell/core/access.h"

#include <deque>

#include "shell/core/navigation.h"

namespace shell {
namespace fs = std::filesystem;

Capability::Capability(std::string hosted_origin, std::vector<std::string> commands)
    : origin_(std::move(hosted_origin)), commands_(commands.begin(), commands.end()) {}

std::optional<std::string> Capability::check(std::string_view command, const CallSite& site) const {
  // Every refusal has the same text, so the caller cannot tell which test failed.
  std::string refusal = "Command " + std::string(command) + " not allowed by ACL";
  if (commands_.find(command) == commands_.end()) return refusal;
  if (!on_hosted_origin(origin_, site.page_url)) return refusal;
  if (site.window != "main" || site.webview != "main") return refusal;
  return std::nullopt;
}

std::optional<fs::path> resolve_path(std::string_view text) {
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  fs::path input{std::string(text)};
  if (!input.is_absolute()) return std::nullopt;
  const fs::path rel = input.relative_path();
  // A link's target parts are pushed onto the front of the queue, so they resolve before the rest
  // of the input.
  std::deque<fs::path> todo(rel.begin(), rel.end());
  fs::path out = "/";
  int links = 0;
  while (!todo.empty()) {
    fs::path part = todo.front();
    todo.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root, parent_path gives "/" again, so extra ".." parts stay at the root.
      out = out.parent_path();
      continue;
    }
    fs::path next = out / part;
    std::error_code ec;
    // symlink_status does not follow the link, so a dangling last link is still seen as a link and
    // followed.
    if (fs::is_symlink(fs::symlink_status(next, ec))) {
      // More than 40 links in one path is taken as a loop.
      if (++links > 40) return std::nullopt;
      fs::path target = fs::read_symlink(next, ec);
      if (ec) return std::nullopt;
      if (target.is_absolute()) out = "/";
      const fs::path target_rel = target.relative_path();
      todo.insert(todo.begin(), target_rel.begin(), target_rel.end());
      continue;
    }
    out = next;
  }
  return out;
}

std::optional<ScopeRule> expand_rule(std::string_view text, const std::map<std::string, std::string>& vars) {
  std::string s(text);
  ScopeRule rule;
  if (s.size() >= 3 && s.compare(s.size() - 3, 3, "/**") == 0) {
    s.resize(s.size() - 3);
  } else {
    rule.recursive = false;
  }
  if (!s.empty() && s[0] == '$') {
    size_t end = s.find('/');
    auto it = vars.find(s.substr(1, end == std::string::npos ? std::string::npos : end - 1));
    if (it == vars.end() || it->second.empty()) return std::nullopt;
    s = it->second + (end == std::string::npos ? "" : s.substr(end));
  }
  if (s.empty() || s[0] != '/') return std::nullopt;
  rule.base = s;
  return rule;
}

namespace {

bool within(const fs::path& p, const ScopeRule& rule) {
  auto base = resolve_path(rule.base.native());
  if (!base) return false;
  if (!rule.recursive) return p == *base;
  // This is a prefix test by whole components: base …/Varnolt covers …/Varnolt/a but not
  // …/VarnoltX/a.
  auto [b, _] = std::mismatch(base->begin(), base->end(), p.begin(), p.end());
  return b == base->end();
}

}  // namespace

FsScope::FsScope(std::vector<ScopeRule> allow, std::vector<ScopeRule> deny)
    : allow_(std::move(allow)), deny_(std::move(deny)) {}

std::optional<fs::path> FsScope::allowed(std::string_view path, bool accept_picked) const {
  auto p = resolve_path(path);
  if (!p) return std::nullopt;
  // Deny rules go first, so a picked or allowed path inside a denied folder is still refused.
  for (const auto& rule : deny_)
    if (within(*p, rule)) return std::nullopt;
  if (accept_picked && picked_.count(*p)) return p;
  for (const auto& rule : allow_)
    if (within(*p, rule)) return p;
  return std::nullopt;
}

void FsScope::add_picked(const fs::path& path) {
  // The path is stored resolved, so it matches the resolved path that allowed looks up.
  if (auto p = resolve_path(path.native())) picked_.insert(*p);
}

void FsScope::forget_picked(const fs::path& resolved) { picked_.erase(resolved); }

}  // namespace shell
