/*
 * Checks parsing, origins, navigation decisions and deep links against shared JSON tables, plus a
 * few fixed cases for loopback origins and the hosted-origin setting.
 */
#include "shell/core/url.h"

#include <gtest/gtest.h>

#include "shell/core/links.h"
#include "shell/core/navigation.h"
#include "shell/core/testdata.h"

namespace shell {
namespace {

// The same table is checked against the browser's own URL parser on the page's side.
TEST(Url, OriginsAndSerialisationMatchTheBrowser) {
  auto table = load_table("urls.json");
  for (const auto& c : table["cases"]) {
    std::string text = c["url"];
    auto url = parse_url(text);
    // A null href in the table means the text must be refused.
    if (c["href"].is_null()) {
      EXPECT_FALSE(url) << text << " parsed as " << url->href();
      continue;
    }
    ASSERT_TRUE(url) << text;
    EXPECT_EQ(url->href(), c["href"].get<std::string>()) << text;
    EXPECT_EQ(url->origin(), c["origin"].get<std::string>()) << text;
  }
}

TEST(Navigation, OnlyTheHostedOriginStays) {
  auto table = load_table("urls.json");
  std::string hosted = table["hosted"];
  for (const auto& c : table["cases"]) {
    std::string text = c["url"], want = c["navigation"];
    Navigation got = allow_navigation(hosted, text);
    // The enum is mapped to the names the table uses, so one table serves both sides.
    const char* name = got == Navigation::allow ? "allow" : got == Navigation::open_externally ? "external" : "cancel";
    EXPECT_EQ(name, want) << text;
  }
}

// Origins compare as text, port included. A loopback URL on another port or under another host
// name is a plain http link and goes to the system's handler. A blob URL that carries the hosted
// origin is cancelled.
TEST(Navigation, LoopbackOriginIsComparedWithItsPort) {
  std::string hosted = "http://127.0.0.1:8123";
  EXPECT_EQ(allow_navigation(hosted, "http://127.0.0.1:8123/welcome?t=1"), Navigation::allow);
  EXPECT_EQ(allow_navigation(hosted, "http://127.0.0.1:8124/"), Navigation::open_externally);
  EXPECT_EQ(allow_navigation(hosted, "http://localhost:8123/"), Navigation::open_externally);
  EXPECT_EQ(allow_navigation(hosted, "blob:http://127.0.0.1:8123/5e1f"), Navigation::cancel);
}

// Refused cases cover plain http off loopback, a trailing path, an upper-case host, an explicit
// default port, userinfo, a scheme other than http(s), and empty text.
TEST(Navigation, HostedOriginSettingMustBeAnOrigin) {
  struct Case {
    const char* origin;
    bool ok;
  } cases[] = {
      {"https://app-varnolt.vercel.app", true},
      {"http://127.0.0.1:8123", true},
      {"http://[::1]:9000", true},
      {"http://localhost:5181", true},
      {"http://example.com", false},
      {"https://app-varnolt.vercel.app/", false},
      {"https://APP.example.com", false},
      {"https://h.example:443", false},
      {"https://u@h.example", false},
      {"ftp://h.example", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(valid_hosted_origin(c.origin), c.ok) << c.origin;
}

// The same table is checked against the browser's URL parser on the page's side.
TEST(DeepLink, MapsToTheHostedPage) {
  auto table = load_table("deep_links.json");
  std::string origin = table["origin"];
  for (const auto& c : table["cases"]) {
    std::string link = c["link"];
    auto got = deep_link_to_app_url(origin, link);
    if (c["opens"].is_null()) {
      EXPECT_FALSE(got) << link << " opened " << got->href();
    } else {
      ASSERT_TRUE(got) << link;
      // The table gives the page path; the expected address is the table's origin followed by that
      // path.
      EXPECT_EQ(got->href(), origin + c["opens"].get<std::string>()) << link;
    }
  }
}

}  // namespace
}  // namespace shell
