// The built server binary when a handler fails: the outbox's folder turned
// into a file, so that mailing a link throws. The request is answered with
// a 500 and its reason, the link is not reported sent, and the server goes
// on answering, the same request too once the folder is back.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "server/service/test_server_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(ServerProcess, AHandlerThatThrowsGetsA500AndTheServerGoesOnAnswering) {
  server_testing::ScratchSite site("varnolt-failing-handler");
  server_testing::ServerProcess server(site.data, site.web, "failing-anon-key");

  const std::string signUp =
      json{{"name", "Ann"}, {"org_name", ""}, {"email", "ann@example.com"}, {"seat_band", "1-2"}, {"ref", nullptr}}
          .dump();
  fs::path outbox = site.data / "outbox";
  fs::remove_all(outbox);
  std::ofstream(outbox) << "not a folder";
  for (int i = 0; i < 3; ++i) {
    auto r = server.client().Post("/api/start", signUp, "application/json");
    ASSERT_TRUE(r) << "no answer: the server ended";
    EXPECT_EQ(r->status, 500);
    json answer = json::parse(r->body, nullptr, false);
    EXPECT_EQ(answer.value("ok", true), false) << r->body;
    EXPECT_EQ(answer.value("reason", ""), "The server could not complete the request.");
    auto config = server.client().Get("/api/config");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->status, 200);
  }
  EXPECT_TRUE(server.running());

  fs::remove(outbox);
  fs::create_directories(outbox);
  auto again = server.client().Post("/api/start", signUp, "application/json");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200) << again->body;
  EXPECT_EQ(std::distance(fs::directory_iterator(outbox), fs::directory_iterator()), 1);
}

}  // namespace
