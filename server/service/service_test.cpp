// The routes over a real socket on loopback, in this process, with a clock
// the tests move.
#include "server/service/service.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

namespace server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kAnonKey = "test-anon-key";

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("varnolt-service-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "web" / "assets");
    std::ofstream(dir_ / "web" / "index.html") << "<!doctype html><div id=root></div>";
    std::ofstream(dir_ / "web" / "assets" / "index-AbC123.js") << "console.log(1)";
    std::ofstream(dir_ / "secret.txt") << "secret";
    store_ = std::make_unique<Store>(dir_ / "db.sqlite");
    outbox_ = std::make_unique<Outbox>(dir_ / "outbox");
    port_ = bindServer(http_, "127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    origin_ = "http://127.0.0.1:" + std::to_string(port_);
    ServiceOptions o;
    o.webRoot = dir_ / "web";
    o.origin = origin_;
    o.anonKey = kAnonKey;
    o.jwtSecret = "test-jwt-secret";
    o.clock = [this] { return now_.load(); };
    service_ = std::make_unique<Service>(o, *store_, *outbox_);
    service_->install(http_);
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  void TearDown() override {
    http_.stop();
    thread_.join();
    fs::remove_all(dir_);
  }

  httplib::Client client() {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(5);
    c.set_read_timeout(5);
    return c;
  }
  httplib::Result postJson(const std::string& path, const json& body, const httplib::Headers& h = {}) {
    return client().Post(path.c_str(), h, body.dump(), "application/json");
  }
  httplib::Headers anon() const { return {{"apikey", kAnonKey}}; }
  httplib::Headers bearer(const std::string& token) const {
    return {{"apikey", kAnonKey}, {"Authorization", "Bearer " + token}};
  }

  // Asks for a link and reads it back from the outbox: {t, account}.
  std::pair<std::string, std::string> linkFor(const std::string& email) {
    auto r = postJson("/api/start", {{"name", "Ann"}, {"org_name", "Smith Paving"}, {"email", email},
                                     {"seat_band", "1-2"}, {"ref", nullptr}});
    EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no answer");
    auto list = client().Get(("/outbox?to=" + email).c_str());
    auto messages = json::parse(list->body)["messages"];
    std::string link = messages.back()["link"];
    std::smatch m;
    std::regex shape("^" + origin_ + R"(/welcome\?t=([0-9a-f]{64})&account=([0-9a-f-]{36})$)");
    EXPECT_TRUE(std::regex_match(link, m, shape)) << link;
    return {m[1], m[2]};
  }
  json verify(const std::string& t, int want) {
    auto r = postJson("/auth/v1/verify", {{"type", "magiclink"}, {"token_hash", t}}, anon());
    EXPECT_EQ(r->status, want) << r->body;
    return json::parse(r->body);
  }

  fs::path dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Outbox> outbox_;
  std::unique_ptr<Service> service_;
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
  std::string origin_;
  std::atomic<int64_t> now_{1'800'000'000};
};

TEST_F(ServiceTest, ConfigNamesThisOriginAndTheKey) {
  auto r = client().Get("/api/config");
  ASSERT_EQ(r->status, 200);
  EXPECT_EQ(json::parse(r->body), (json{{"supabaseUrl", origin_}, {"anonKey", kAnonKey}}));
}

TEST_F(ServiceTest, ALinkSignsInOnceAndOpensOnlyItsOwnAccount) {
  auto [t, account] = linkFor("ann@example.com");
  auto [bobT, bobAccount] = linkFor("bob@example.com");

  auto wrongKey = postJson("/auth/v1/verify", {{"type", "magiclink"}, {"token_hash", t}}, {{"apikey", "other"}});
  EXPECT_EQ(wrongKey->status, 401);

  json session = verify(t, 200);
  EXPECT_EQ(session["token_type"], "bearer");
  EXPECT_EQ(session["expires_in"], 3600);
  EXPECT_EQ(session["user"]["email"], "ann@example.com");
  EXPECT_EQ(session["user"]["user_metadata"]["org_name"], "Smith Paving");
  std::string access = session["access_token"], refresh = session["refresh_token"];
  EXPECT_EQ(verify(t, 403)["code"], "otp_expired") << "a spent link is refused";

  auto user = client().Get("/auth/v1/user", bearer(access));
  ASSERT_EQ(user->status, 200);
  EXPECT_EQ(json::parse(user->body)["id"], session["user"]["id"]);

  struct Case {
    json accountId;
    httplib::Headers headers;
    int status;
  };
  for (const Case& c : std::vector<Case>{
           {account, bearer(access), 200},
           {nullptr, bearer(access), 200},
           {bobAccount, bearer(access), 403},
           {"no-such-account", bearer(access), 403},
           {account, {}, 401},
           {account, bearer(access + "x"), 401},
           {account, bearer(std::string(session["refresh_token"])), 401},
       }) {
    auto r = postJson("/api/accept", {{"account_id", c.accountId}}, c.headers);
    EXPECT_EQ(r->status, c.status) << c.accountId.dump() << ": " << r->body;
  }

  // Refreshing rotates the refresh token; signing out ends the session.
  auto next = postJson("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", refresh}}, anon());
  ASSERT_EQ(next->status, 200);
  std::string access2 = json::parse(next->body)["access_token"];
  EXPECT_EQ(postJson("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", refresh}}, anon())->status, 400);
  EXPECT_EQ(postJson("/auth/v1/token?grant_type=password", {{"refresh_token", refresh}}, anon())->status, 400);

  EXPECT_EQ(client().Post("/auth/v1/logout?scope=local", bearer(access2), "", "application/json")->status, 204);
  EXPECT_EQ(client().Get("/auth/v1/user", bearer(access2))->status, 403);
  EXPECT_EQ(postJson("/api/accept", {{"account_id", account}}, bearer(access))->status, 403);
}

TEST_F(ServiceTest, LinksAndAccessTokensExpire) {
  auto [late, account] = linkFor("ann@example.com");
  auto [t, _] = linkFor("ann@example.com");
  json session = verify(t, 200);
  now_ += 3600;
  verify(late, 403);
  EXPECT_EQ(postJson("/api/accept", {{"account_id", account}}, bearer(session["access_token"]))->status, 401);
  // The refresh token still works and gives a fresh access token.
  auto next = postJson("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", session["refresh_token"]}}, anon());
  ASSERT_EQ(next->status, 200);
  EXPECT_EQ(postJson("/api/accept", {{"account_id", account}}, bearer(json::parse(next->body)["access_token"]))->status,
            200);
}

TEST_F(ServiceTest, BadRequestsGetAClearRefusalAndTheServerKeepsServing) {
  struct Case {
    const char* path;
    std::string contentType;
    std::string body;
    int status;
  };
  const std::string good = R"({"name":"Ann","org_name":"","email":"ann@example.com","seat_band":"1-2","ref":null})";
  for (const Case& c : std::vector<Case>{
           {"/api/start", "application/json", std::string(17 * 1024, ' ') + good, 413},
           {"/api/start", "text/plain", good, 415},
           {"/api/start", "application/json", "{\"name\":", 400},
           {"/api/start", "application/json", "\"just text\"", 400},
           {"/api/start", "application/json", R"({"name":1,"email":"ann@example.com","seat_band":"1-2"})", 400},
           {"/api/start", "application/json", R"({"name":"Ann","email":"ann(at)example.com","seat_band":"1-2"})", 400},
           {"/api/start", "application/json", R"({"name":"Ann","email":"ann@example.com","seat_band":"many"})", 400},
           {"/api/start", "application/json", "\xff\xfe{}", 400},
           {"/api/accept", "application/json", "{", 401},
           {"/auth/v1/verify", "application/json", "{", 401},
           {"/api/nothing", "application/json", "{}", 404},
       }) {
    auto r = client().Post(c.path, c.body, c.contentType.c_str());
    ASSERT_TRUE(r) << c.path << " gave no answer";
    EXPECT_EQ(r->status, c.status) << c.path << " " << c.body.substr(0, 60);
    json answer = json::parse(r->body, nullptr, false);
    if (std::string_view(c.path).substr(0, 5) == "/api/") {
      EXPECT_EQ(answer.value("ok", true), false) << r->body;
      EXPECT_FALSE(answer.value("reason", "").empty()) << r->body;
    } else {
      EXPECT_FALSE(answer.value("msg", "").empty()) << r->body;
    }
    EXPECT_EQ(client().Get("/api/config")->status, 200);
  }
  // With the key, a malformed verify is a 400 naming the fault.
  auto r = client().Post("/auth/v1/verify", anon(), "{", "application/json");
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(json::parse(r->body)["msg"], "The request body is not valid JSON.");
  EXPECT_TRUE(outbox_->list().empty()) << "nothing refused was sent";
}

TEST_F(ServiceTest, ServesThePageWithItsTypesAndCaching) {
  for (const char* page : {"/", "/welcome"}) {
    auto r = client().Get(page);
    ASSERT_EQ(r->status, 200) << page;
    EXPECT_EQ(r->body, "<!doctype html><div id=root></div>");
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(r->get_header_value("Cache-Control"), "no-cache");
    EXPECT_EQ(r->get_header_value("Referrer-Policy"), "no-referrer");
  }
  auto js = client().Get("/assets/index-AbC123.js");
  ASSERT_EQ(js->status, 200);
  EXPECT_EQ(js->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(js->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");
  auto part = client().Get("/assets/index-AbC123.js", {{"Range", "bytes=0-6"}});
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, "console");
  EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 0-6/14");
  for (const char* path : {"/../secret.txt", "/assets/../../secret.txt", "/%2e%2e/secret.txt", "/nothing.js"}) {
    EXPECT_EQ(client().Get(path)->status, 404) << path;
  }
  EXPECT_EQ(client().Get("/api/nothing")->get_header_value("Content-Type"), "application/json");
}

}  // namespace
}  // namespace server
