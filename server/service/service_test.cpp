// The routes over a real socket on loopback, in this process, with a clock
// the tests move.
#include "server/service/service.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

namespace server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Sent as "apikey" by anon() and bearer(), and compared by apiKeyOk on every sign-in route except
// generate_link.
constexpr const char* kAnonKey = "test-anon-key";
// The fixture's service key. generate_link takes it as a bearer token, and the key with one extra
// character already gets a 403.
constexpr const char* kServiceKey = "test-service-key";
constexpr const char* kPageOrigin = "http://page.example:5180";

// A Service over a store and outbox of its own, listening on a free loopback
// port; `configure` sets its options once its origin is known.
class RunningService {
 public:
  // The port is bound first because the origin the links name must include it. Listening starts
  // only after install, so no request is handled before every route has been added.
  RunningService(const fs::path& dir, const std::function<void(ServiceOptions&)>& configure) {
    fs::create_directories(dir);
    store_ = std::make_unique<Store>(dir / "db.sqlite");
    outbox = std::make_unique<Outbox>(dir / "outbox");
    port = bindServer(http_, "127.0.0.1", 0);
    // A port of 0 was asked for, so a real port must come back; both -1 and 0 count as failure.
    if (port <= 0) throw std::runtime_error("cannot bind");
    origin = "http://127.0.0.1:" + std::to_string(port);
    ServiceOptions o;
    o.webRoot = dir / "web";
    o.origin = origin;
    o.anonKey = kAnonKey;
    o.jwtSecret = "test-jwt-secret";
    // Runs after the defaults, so it can override any of them; for example, the hosted test clears
    // jwtSecret and sets authUrl.
    configure(o);
    service_ = std::make_unique<Service>(o, *store_, *outbox);
    service_->install(http_);
    // listen_after_bind blocks, serving requests until stop(), so it runs on its own thread.
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  ~RunningService() { stop(); }
  // Called by the destructor and by the hosted test to put a service out of reach; joinable()
  // keeps a second call from joining twice. Since the destructor runs it before any member is
  // destroyed, serving ends before the Service, Store and Outbox go away.
  void stop() {
    http_.stop();
    if (thread_.joinable()) thread_.join();
  }
  // A new client for each call. Its 5-second connect and read timeouts make a hung route fail the
  // test instead of stalling it.
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(5);
    c.set_read_timeout(5);
    return c;
  }

  // Declared first, so it is destroyed last, after the Service that holds a reference to it.
  std::unique_ptr<Outbox> outbox;
  int port = 0;
  std::string origin;

 private:
  std::unique_ptr<Store> store_;
  std::unique_ptr<Service> service_;
  // Destroyed before service_ and store_, by which point stop() has already ended serving.
  httplib::Server http_;
  std::thread thread_;
};

// Joins kind, the process id and the current test's name, so concurrent processes and separate
// tests never share a database, outbox or web folder.
fs::path testDir(const char* kind) {
  return fs::temp_directory_path() / (std::string("varnolt-") + kind + "-" + std::to_string(::getpid()) + "-" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Only the public key, for sign-in routes that need no caller. bearer also adds any string as the
// token, which the admin tests use to send service keys.
httplib::Headers anon() { return {{"apikey", kAnonKey}}; }
httplib::Headers bearer(const std::string& token) {
  return {{"apikey", kAnonKey}, {"Authorization", "Bearer " + token}};
}

httplib::Result postJson(const RunningService& s, const std::string& path, const json& body,
                         const httplib::Headers& h = {}) {
  // The result is empty when no answer arrives; callers dereference it.
  return s.client().Post(path.c_str(), h, body.dump(), "application/json");
}

// Expects /api/accept's answer to each account id and set of headers.
struct AcceptCase {
  // Held as json so that null and non-string ids can be sent.
  json accountId;
  httplib::Headers headers;
  int status;
};
// Sends each account_id with its own headers and reports the id and the answer's body when the
// status differs.
void expectAccepts(const RunningService& s, const std::vector<AcceptCase>& cases) {
  for (const AcceptCase& c : cases) {
    auto r = postJson(s, "/api/accept", {{"account_id", c.accountId}}, c.headers);
    EXPECT_EQ(r->status, c.status) << c.accountId.dump() << ": " << r->body;
  }
}

// Asks for a link and reads it back from the outbox: {t, account}.
std::pair<std::string, std::string> linkFor(const RunningService& s, const std::string& email) {
  // org_name is fixed so that verify can be checked for carrying it in user_metadata.
  auto r = postJson(
      s, "/api/start",
      {{"name", "Ann"}, {"org_name", "Smith Paving"}, {"email", email}, {"seat_band", "1-2"}, {"ref", nullptr}});
  EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no answer");
  // /outbox answers loopback peers only, and the client connects from 127.0.0.1. "to" selects one
  // recipient's messages.
  auto list = s.client().Get(("/outbox?to=" + email).c_str());
  auto messages = json::parse(list->body)["messages"];
  // An empty pair when nothing was mailed. The hosted test checks that t is not empty.
  if (messages.empty()) return {};
  // The newest message: asking twice for the same address leaves two, and the expiry test needs
  // each one.
  std::string link = messages.back()["link"];
  std::smatch m;
  // The link must be this server's origin followed by /welcome, with t as 64 lowercase hex digits
  // and account as 36 hex digits and dashes. Group 1 is t and group 2 is account.
  std::regex shape("^" + s.origin + R"(/welcome\?t=([0-9a-f]{64})&account=([0-9a-f-]{36})$)");
  EXPECT_TRUE(std::regex_match(link, m, shape)) << link;
  return {m[1], m[2]};
}

class ServiceTest : public ::testing::Test {
 protected:
  // Each test starts from an empty folder holding the page, one hashed asset, and secret.txt
  // outside the web root, which the path tests must never reach.
  void SetUp() override {
    dir_ = testDir("service");
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "web" / "assets");
    std::ofstream(dir_ / "web" / "index.html") << "<!doctype html><div id=root></div>";
    // 14 bytes, which the Range test expects as "/14" in Content-Range.
    std::ofstream(dir_ / "web" / "assets" / "index-AbC123.js") << "console.log(1)";
    std::ofstream(dir_ / "secret.txt") << "secret";
    running_ = std::make_unique<RunningService>(dir_, [this](ServiceOptions& o) {
      o.serviceKey = kServiceKey;
      o.allowOrigins = {kPageOrigin};
      // Worker threads read the clock while the test thread moves now_, which is why now_ is
      // atomic.
      o.clock = [this] { return now_.load(); };
    });
    origin_ = running_->origin;
    outbox_ = running_->outbox.get();
  }
  void TearDown() override {
    // The server stops and the store closes before their files are removed.
    running_.reset();
    fs::remove_all(dir_);
  }

  httplib::Client client() { return running_->client(); }
  httplib::Result postJson(const std::string& path, const json& body, const httplib::Headers& h = {}) {
    return server::postJson(*running_, path, body, h);
  }
  std::pair<std::string, std::string> linkFor(const std::string& email) { return server::linkFor(*running_, email); }
  // Parses the body whatever the status, so callers can read a session on success or the error's
  // code on failure.
  json verify(const std::string& t, int want) {
    auto r = postJson("/auth/v1/verify", {{"type", "magiclink"}, {"token_hash", t}}, anon());
    EXPECT_EQ(r->status, want) << r->body;
    return json::parse(r->body);
  }

  fs::path dir_;
  std::unique_ptr<RunningService> running_;
  Outbox* outbox_ = nullptr;
  std::string origin_;
  // Tests advance this Unix-seconds start, for example by 3600 to reach the access-token lifetime.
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

  // A wrong key is refused before the token is looked at, so t stays unspent for the verify that
  // follows.
  auto wrongKey = postJson("/auth/v1/verify", {{"type", "magiclink"}, {"token_hash", t}}, {{"apikey", "other"}});
  EXPECT_EQ(wrongKey->status, 401);

  json session = verify(t, 200);
  EXPECT_EQ(session["token_type"], "bearer");
  EXPECT_EQ(session["expires_in"], 3600);
  EXPECT_EQ(session["user"]["email"], "ann@example.com");
  EXPECT_EQ(session["user"]["user_metadata"]["org_name"], "Smith Paving");
  std::string access = session["access_token"], refresh = session["refresh_token"];
  // A second verify of the same link fails.
  EXPECT_EQ(verify(t, 403)["code"], "otp_expired") << "a spent link is refused";

  auto user = client().Get("/auth/v1/user", bearer(access));
  ASSERT_EQ(user->status, 200);
  EXPECT_EQ(json::parse(user->body)["id"], session["user"]["id"]);

  // A null account id is accepted, while another user's account and an unknown id are 403. A
  // missing or altered token is 401, and so is the refresh token, because it is not a signed JWT.
  expectAccepts(*running_, {
                               {account, bearer(access), 200},
                               {nullptr, bearer(access), 200},
                               {bobAccount, bearer(access), 403},
                               {"no-such-account", bearer(access), 403},
                               {account, {}, 401},
                               {account, bearer(access + "x"), 401},
                               {account, bearer(std::string(session["refresh_token"])), 401},
                           });

  // Refreshing rotates the refresh token; signing out ends the session.
  auto next = postJson("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", refresh}}, anon());
  ASSERT_EQ(next->status, 200);
  std::string access2 = json::parse(next->body)["access_token"];
  // Refreshing rotates the token, so reusing the old one is a 400. Any grant type other than
  // refresh_token is also a 400.
  EXPECT_EQ(postJson("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", refresh}}, anon())->status, 400);
  EXPECT_EQ(postJson("/auth/v1/token?grant_type=password", {{"refresh_token", refresh}}, anon())->status, 400);

  // access and access2 share one session, so after sign-out even the unexpired first token gets a
  // 403 (session ended) rather than a 401.
  EXPECT_EQ(client().Post("/auth/v1/logout?scope=local", bearer(access2), "", "application/json")->status, 204);
  EXPECT_EQ(client().Get("/auth/v1/user", bearer(access2))->status, 403);
  EXPECT_EQ(postJson("/api/accept", {{"account_id", account}}, bearer(access))->status, 403);
}

TEST_F(ServiceTest, LinksAndAccessTokensExpire) {
  auto [late, account] = linkFor("ann@example.com");
  auto [t, _] = linkFor("ann@example.com");
  json session = verify(t, 200);
  // The access token's exp is the verify time plus 3600. Since exp <= now counts as expired, the
  // token expires exactly here, and the older link is refused too.
  now_ += 3600;
  verify(late, 403);
  EXPECT_EQ(postJson("/api/accept", {{"account_id", account}}, bearer(session["access_token"]))->status, 401);
  // The refresh token still works and gives a fresh access token.
  auto next =
      postJson("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", session["refresh_token"]}}, anon());
  ASSERT_EQ(next->status, 200);
  EXPECT_EQ(postJson("/api/accept", {{"account_id", account}}, bearer(json::parse(next->body)["access_token"]))->status,
            200);
}

// /api/ routes refuse with {ok:false, reason}, and sign-in routes refuse with {msg}. After each
// refusal, /api/config must still answer 200.
TEST_F(ServiceTest, BadRequestsGetAClearRefusalAndTheServerKeepsServing) {
  struct Case {
    const char* path;
    std::string contentType;
    std::string body;
    int status;
  };
  const std::string good = R"({"name":"Ann","org_name":"","email":"ann@example.com","seat_band":"1-2","ref":null})";
  // The 17 KiB body exceeds the 16 KiB default maxBodyBytes. Without an apikey, /api/accept and
  // verify refuse with 401 before reading a malformed body.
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
    // Parses without throwing, because some answers may not be JSON.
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
  // None of the refused start requests mailed anything.
  EXPECT_TRUE(outbox_->list().empty()) << "nothing refused was sent";
}

TEST_F(ServiceTest, ServesThePageWithItsTypesAndCaching) {
  // Both page routes serve index.html uncached, so a new build is picked up on the next visit.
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
  // The byte range 0 to 6 is inclusive, so seven bytes come back.
  auto part = client().Get("/assets/index-AbC123.js", {{"Range", "bytes=0-6"}});
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, "console");
  EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 0-6/14");
  // Plain traversal, traversal under /assets, percent-encoded dots and a missing file are all
  // answered 404.
  for (const char* path : {"/../secret.txt", "/assets/../../secret.txt", "/%2e%2e/secret.txt", "/nothing.js"}) {
    EXPECT_EQ(client().Get(path)->status, 404) << path;
  }
  // An unknown /api/ path still answers JSON.
  EXPECT_EQ(client().Get("/api/nothing")->get_header_value("Content-Type"), "application/json");
}

TEST_F(ServiceTest, TheSignInRoutesAnswerTheNamedPageOriginsAcrossOriginsAndNoOthers) {
  struct Case {
    const char* what;
    std::string method, path, origin;
    int status;
    bool readable;  // the answer carries Access-Control-Allow-Origin: origin
  };
  const std::string spent = R"({"type":"magiclink","token_hash":"spent"})";
  for (const Case& c : std::vector<Case>{
           {"a preflight from the page", "OPTIONS", "/auth/v1/verify", kPageOrigin, 204, true},
           {"a preflight from elsewhere", "OPTIONS", "/auth/v1/verify", "http://evil.example", 403, false},
           {"a lookalike origin", "OPTIONS", "/auth/v1/token", std::string(kPageOrigin) + ".evil.example", 403, false},
           {"a refusal the page must read", "POST", "/auth/v1/verify", kPageOrigin, 403, true},
           {"the same from elsewhere", "POST", "/auth/v1/verify", "http://evil.example", 403, false},
           {"the user route", "GET", "/auth/v1/user", kPageOrigin, 401, true},
           {"the API is the page's own", "GET", "/api/config", kPageOrigin, 200, false},
       }) {
    httplib::Headers h = anon();
    h.emplace("Origin", c.origin);
    // Sent on every request, including the non-preflight ones, where it changes nothing.
    h.emplace("Access-Control-Request-Method", "POST");
    auto r = c.method == "OPTIONS" ? client().Options(c.path.c_str(), h)
             : c.method == "GET"   ? client().Get(c.path.c_str(), h)
                                   : client().Post(c.path.c_str(), h, spent, "application/json");
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what;
    // The origin is echoed only when it exactly matches a listed one and the route is a sign-in
    // route. /api/config is never cross-origin, even for the listed page.
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), c.readable ? c.origin : "") << c.what;
    // Credentials are never allowed, for any origin.
    EXPECT_FALSE(r->has_header("Access-Control-Allow-Credentials")) << c.what;
    if (c.status == 204) {
      EXPECT_NE(r->get_header_value("Access-Control-Allow-Headers").find("apikey, authorization, content-type"),
                std::string::npos);
      EXPECT_EQ(r->get_header_value("Access-Control-Allow-Methods"), "GET, POST");
    }
  }
}

TEST_F(ServiceTest, TheAdminRouteHandsALinkTokenToTheHolderOfTheServiceKeyOnly) {
  // The mixed-case email comes back in lower case in the answer.
  const json body = {
      {"type", "magiclink"}, {"email", "Dan@Example.com"}, {"data", {{"name", "Dan"}, {"org_name", "Dig Co"}}}};
  struct Case {
    httplib::Headers headers;
    json body;
    int status;
  };
  // Only the anon key, the anon key as bearer, and a near miss of the service key are each 403.
  // With the right key, a type other than magiclink, a malformed email and non-object data are
  // each 400.
  for (const Case& c : std::vector<Case>{
           {anon(), body, 403},
           {bearer(kAnonKey), body, 403},
           {bearer(std::string(kServiceKey) + "x"), body, 403},
           {bearer(kServiceKey), {{"type", "signup"}, {"email", "dan@example.com"}}, 400},
           {bearer(kServiceKey), {{"type", "magiclink"}, {"email", "dan(at)example.com"}}, 400},
           {bearer(kServiceKey), {{"type", "magiclink"}, {"email", "dan@example.com"}, {"data", "Dan"}}, 400},
       }) {
    EXPECT_EQ(postJson("/auth/v1/admin/generate_link", c.body, c.headers)->status, c.status) << c.body.dump();
  }
  auto r = postJson("/auth/v1/admin/generate_link", body, bearer(kServiceKey));
  ASSERT_EQ(r->status, 200) << r->body;
  json link = json::parse(r->body);
  EXPECT_EQ(link["verification_type"], "magiclink");
  EXPECT_EQ(link["email"], "dan@example.com");
  // The hashed token signs in as the same user with the data given.
  json session = verify(link["hashed_token"], 200);
  EXPECT_EQ(session["user"]["id"], link["id"]);
  EXPECT_EQ(session["user"]["user_metadata"], (json{{"name", "Dan"}, {"org_name", "Dig Co"}}));
  EXPECT_TRUE(outbox_->list().empty()) << "the caller mails the link, not the service";

  // Without a service key of its own, the route takes no key, not even an empty one.
  RunningService keyless(dir_ / "keyless", [](ServiceOptions&) {});
  for (const auto& h : {bearer(""), httplib::Headers{{"Authorization", "Bearer "}}, httplib::Headers{}}) {
    EXPECT_EQ(server::postJson(keyless, "/auth/v1/admin/generate_link", body, h)->status, 403);
  }
}

// The page's server pointed at a hosted sign-in service, played by a second
// server standing in for it.
TEST(HostedSignIn, ThePageIsHandedTheServiceWhoseLinksTheApiMailsAndWhoseSessionsItTakes) {
  fs::path dir = testDir("hosted");
  fs::remove_all(dir);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{dir};
  // A second server plays the hosted service, sharing the anon and service keys with the page's
  // server.
  RunningService hosted(dir / "hosted", [](ServiceOptions& o) { o.serviceKey = kServiceKey; });
  RunningService page(dir / "page", [&](ServiceOptions& o) {
    o.authUrl = hosted.origin;
    o.serviceKey = kServiceKey;
    // The page's server signs no tokens, so it has no JWT secret.
    o.jwtSecret.clear();
  });

  auto config = page.client().Get("/api/config");
  EXPECT_EQ(json::parse(config->body), (json{{"supabaseUrl", hosted.origin}, {"anonKey", kAnonKey}}));
  EXPECT_EQ(postJson(page, "/auth/v1/verify", {{"type", "magiclink"}, {"token_hash", "x"}}, anon())->status, 404)
      << "the page's server serves no sign-in";

  auto [t, account] = linkFor(page, "ann@example.com");
  auto [bobT, bobAccount] = linkFor(page, "bob@example.com");
  ASSERT_FALSE(t.empty());
  // The page's server asks the hosted service for the link and mails it itself.
  EXPECT_TRUE(hosted.outbox->list().empty()) << "the page's server mails its links";
  auto verified = postJson(hosted, "/auth/v1/verify", {{"type", "magiclink"}, {"token_hash", t}}, anon());
  ASSERT_EQ(verified->status, 200);
  json session = json::parse(verified->body);
  EXPECT_EQ(session["user"]["user_metadata"], (json{{"name", "Ann"}, {"org_name", "Smith Paving"}}));
  std::string access = session["access_token"];

  expectAccepts(page, {
                          {account, bearer(access), 200},
                          {nullptr, bearer(access), 200},
                          {bobAccount, bearer(access), 403},
                          {account, {}, 401},
                          {account, bearer(access + "x"), 401},
                      });

  // The service out of reach: the API says so, and mails nothing.
  hosted.stop();
  // With the hosted service stopped, start and accept both get a 502, and the outbox count must
  // not change.
  size_t mailed = page.outbox->list().size();
  auto start = postJson(page, "/api/start", {{"name", "Ann"}, {"email", "ann@example.com"}, {"seat_band", "1-2"}});
  EXPECT_EQ(start->status, 502);
  EXPECT_EQ(json::parse(start->body)["ok"], false);
  EXPECT_EQ(postJson(page, "/api/accept", {{"account_id", account}}, bearer(access))->status, 502);
  EXPECT_EQ(page.outbox->list().size(), mailed);
}

}  // namespace
}  // namespace server
