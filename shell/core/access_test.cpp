/*
 * Tests the capability check, the opener's URL globs and the file-system scope. Each capability
 * case changes one thing from an allowed call: port, scheme, host, blob wrapper, window, web view,
 * command or letter case. The Scope fixture builds a throwaway home folder holding a deliverables
 * folder, a .ssh folder and the program's data folder. It turns rule templates into an FsScope
 * using its own variables.
 */
#include "shell/core/access.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "shell/core/config.h"
#include "shell/core/testdata.h"

namespace shell {
namespace {
namespace fs = std::filesystem;

TEST(Capability, GrantsOnlyThePagesCommandsToTheHostedMainWindow) {
  const std::string o = "https://app-varnolt.vercel.app";
  auto config = generated_context(o);
  // The capability is built from the generated configuration's grant list, so the cases check the
  // shipped list.
  Capability cap(o, config.granted);
  struct Case {
    const char* command;
    CallSite site;
    bool allowed;
  } cases[] = {
      {"deliverables_dir", {o + "/", "main", "main"}, true},
      {"fs.write_file", {o + "/welcome?t=1&account=2#x", "main", "main"}, true},
      {"opener.reveal_item_in_dir", {o + "/", "main", "main"}, true},
      {"deliverables_dir", {o + ":8443/", "main", "main"}, false},
      {"deliverables_dir", {"http://app-varnolt.vercel.app/", "main", "main"}, false},
      {"deliverables_dir", {"https://evil.example/", "main", "main"}, false},
      {"deliverables_dir", {"blob:" + o + "/1f", "main", "main"}, false},
      {"deliverables_dir", {"about:blank", "main", "main"}, false},
      {"deliverables_dir", {o + "/", "other", "main"}, false},
      {"deliverables_dir", {o + "/", "main", "other"}, false},
      {"fs.read_file", {o + "/", "main", "main"}, false},
      {"window.create", {o + "/", "main", "main"}, false},
      {"Deliverables_dir", {o + "/", "main", "main"}, false},
  };
  for (const auto& c : cases) {
    auto refusal = cap.check(c.command, c.site);
    EXPECT_EQ(!refusal, c.allowed) << c.command << " from " << c.site.page_url;
    if (refusal) { EXPECT_EQ(*refusal, "Command " + std::string(c.command) + " not allowed by ACL"); }
  }
}

TEST(OpenerScope, WebMailAndPhoneLinksOnly) {
  auto config = generated_context("https://app-varnolt.vercel.app");
  EXPECT_TRUE(opener_allows(config, "tel:+15551234"));
  EXPECT_TRUE(opener_allows(config, "https://example.com/x"));
  EXPECT_TRUE(opener_allows(config, "mailto:a@example.com"));
  EXPECT_FALSE(opener_allows(config, "file:///etc/passwd"));
  EXPECT_FALSE(opener_allows(config, "javascript:alert(1)"));
  // Globs match case-sensitively, so an upper-case scheme is refused.
  EXPECT_FALSE(opener_allows(config, "HTTPS://example.com"));
}

class Scope : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, giving each run its own folder.
    char tmpl[] = "/tmp/varnolt-scope-XXXXXX";
    home = mkdtemp(tmpl);
    root = home / "Documents" / "Varnolt";
    fs::create_directories(root);
    fs::create_directories(home / ".ssh");
    std::ofstream(home / ".ssh" / "id_ed25519") << "secret";
    fs::create_directories(home / ".local/share/org.tovikworks.varnolt/webview");
    // Only these two variables are defined, so rules that use another, such as $APPCACHE, fail to
    // expand and the scope helper drops them.
    vars = {{"DOCUMENT", (home / "Documents").string()},
            {"APPLOCALDATA", (home / ".local/share/org.tovikworks.varnolt").string()}};
  }
  void TearDown() override { fs::remove_all(home); }
  FsScope scope(const std::vector<std::string>& allow, const std::vector<std::string>& deny) {
    std::vector<ScopeRule> a, d;
    for (auto& t : allow) {
      if (auto r = expand_rule(t, vars)) a.push_back(*r);
    }
    for (auto& t : deny) {
      if (auto r = expand_rule(t, vars)) d.push_back(*r);
    }
    return FsScope(a, d);
  }
  fs::path home, root;
  std::map<std::string, std::string> vars;
};

TEST_F(Scope, OnlyTheDeliverablesFolderAfterDotsAndLinksAreResolved) {
  auto config = generated_context("https://app-varnolt.vercel.app");
  auto s = scope(config.fs_allow, config.fs_deny);
  // keys lies inside the allowed folder but resolves to .ssh, so paths through it must be refused.
  fs::create_symlink(home / ".ssh", root / "keys");                          // a link out of the folder
  fs::create_symlink(home / ".ssh" / "authorized_keys", root / "dangling");  // target not there yet
  // lot-link lies outside the folder but points into it; its target need not exist, since missing
  // parts are taken as written.
  fs::create_symlink(root / "Lot F", home / "Documents" / "lot-link");       // a link into the folder
  std::string r = root.string();
  // In order, the cases are: the folder itself; plain, dotted and linked-in paths inside it; then
  // escapes by "..", by a link and by a dangling link; direct outside paths; a sibling sharing the
  // name's prefix; a relative path; and a NUL byte.
  struct Case {
    std::string path;
    bool allowed;
  } cases[] = {
      {r, true},
      {r + "/Lot F/v1/Overlay.pdf", true},
      {r + "/Lot F/v1/../v2/./Schedule.xlsx", true},
      {(home / "Documents/lot-link/v1/Summary.pdf").string(), true},
      {r + "/../../.ssh/id_ed25519", false},
      {r + "/new/../../../.ssh/id_ed25519", false},
      {r + "/keys/id_ed25519", false},
      {r + "/dangling", false},
      {(home / ".ssh/id_ed25519").string(), false},
      {(home / "Documents/other.txt").string(), false},
      {(home / "Documents/VarnoltX/a").string(), false},
      {"Documents/Varnolt/a", false},
      {r + std::string("/a\0b", 4), false},
  };
  // accept_picked is true but nothing is picked, so only the rules decide.
  for (const auto& c : cases) EXPECT_EQ(s.allowed(c.path, true).has_value(), c.allowed) << c.path;
}

TEST_F(Scope, DenyWinsAndPickedPathsAreAllowedUntilWritten) {
  // The web view's data lying inside an allowed folder is still refused.
  auto s = scope({"$APPLOCALDATA/**"}, {"$APPLOCALDATA/webview/**"});
  auto data = home / ".local/share/org.tovikworks.varnolt";
  EXPECT_TRUE(s.allowed((data / "notes.txt").string(), true));
  EXPECT_FALSE(s.allowed((data / "webview/storage/x").string(), true));

  auto t = scope({"$DOCUMENT/Varnolt/**"}, {"$APPLOCALDATA/**"});
  auto picked = home / "Desktop copy.pdf";
  EXPECT_FALSE(t.allowed(picked.string(), true));
  t.add_picked(picked);
  // With accept_picked false, the picked path falls back to the rules, and they do not cover the
  // Desktop.
  EXPECT_FALSE(t.allowed(picked.string(), false));  // only the write after the dialog may use it
  auto resolved = t.allowed(picked.string(), true);
  ASSERT_TRUE(resolved);
  // A picked entry matches only its exact resolved path, not a longer name that begins with it.
  EXPECT_FALSE(t.allowed((home / "Desktop copy.pdf.sh").string(), true));
  // Picking a path inside a denied folder does not open it, because deny is checked first.
  t.add_picked(data / "webview/cookies");
  EXPECT_FALSE(t.allowed((data / "webview/cookies").string(), true));
  t.forget_picked(*resolved);
  // After forget_picked, the same path is refused again.
  EXPECT_FALSE(t.allowed(picked.string(), true));
}

// Every folder name the page makes (the shared table) stays one folder below
// the deliverables folder; the raw names would not always.
TEST_F(Scope, PageFolderNamesStayInsideTheDeliverablesFolder) {
  auto config = generated_context("https://app-varnolt.vercel.app");
  auto s = scope(config.fs_allow, config.fs_deny);
  bool some_raw_name_escapes = false;
  auto table = load_table("folder_names.json");
  for (const auto& c : table["cases"]) {
    std::string folder = c["folder"], name = c["name"];
    // The table's folder is joined under the deliverables folder, and the result must resolve to
    // exactly root/folder/v1/Overlay.pdf.
    auto got = s.allowed(root.string() + "/" + folder + "/v1/Overlay.pdf", true);
    ASSERT_TRUE(got) << folder;
    EXPECT_EQ(got->parent_path().parent_path(), root / folder) << folder;
    EXPECT_EQ(got->parent_path().parent_path().parent_path(), root) << folder;
    // The raw name, resolved the same way, must fail or land at another depth in at least one
    // case, as the flag checked at the end shows.
    auto raw = resolve_path(root.string() + "/" + name + "/v1/Overlay.pdf");
    if (!raw || raw->parent_path().parent_path().parent_path() != root) some_raw_name_escapes = true;
  }
  EXPECT_TRUE(some_raw_name_escapes);
}

}  // namespace
}  // namespace shell
