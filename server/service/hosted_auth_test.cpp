// The API's side of a hosted sign-in service, against a scripted one on
// loopback that answers as the hosted service does.
#include "server/service/hosted_auth.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The scripted service never checks these; the tests read them back from the recorded calls to see
// which key each route sent.
constexpr const char* kHostedSecret = "hosted-secret-key";
constexpr const char* kHostedPublic = "hosted-public-key";
// 56 characters from the token alphabet, inside isToken's 16 to 256, so issueLink takes it as a
// link token.
const std::string kHostedToken(56, 'a');

// Answers each call with the next scripted answer and keeps what it was sent.
class ScriptedService {
 public:
  struct Answer {
    int status;
    std::string body;
  };
  ScriptedService() {
    // One handler for both routes, so the script is consumed in call order whichever route is hit.
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
      // Handlers run on the server's worker threads, so the script and the call record are touched
      // under the lock.
      std::lock_guard lock(m_);
      calls.push_back(req);
      // An exhausted script answers 500, which the code under test turns into a 502.
      Answer a = script.empty() ? Answer{500, "{}"} : script.front();
      if (!script.empty()) script.pop_front();
      res.status = a.status;
      res.set_content(a.body, "application/json");
    };
    // Both routes sit under /project, the prefix url() hands out, so a call that dropped the
    // prefix would find no route.
    http_.Post("/project/auth/v1/admin/generate_link", serve);
    http_.Get("/project/auth/v1/user", serve);
    // Any free port on loopback, so runs do not collide, and a loopback host lets parseServiceUrl
    // take plain http.
    port_ = http_.bind_to_any_port("127.0.0.1");
    // The port is bound before the thread starts, so url() is valid as soon as the constructor
    // returns.
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  ~ScriptedService() {
    // stop() makes listen_after_bind() return, after which the thread can be joined.
    http_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/project"; }

  // Public so each case can replace the script and clear the record between calls.
  std::deque<Answer> script;
  std::vector<httplib::Request> calls;

 private:
  std::mutex m_;
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
};

// A generate_link answer with the given verification type and token, in the fields issueLink
// reads.
std::string linkAnswer(const std::string& type, const std::string& token) {
  return json{{"id", "u1"}, {"email", "ann@example.com"}, {"verification_type", type}, {"hashed_token", token}}.dump();
}
// A user answer; passing nullptr makes email_confirmed_at a JSON null, which caller treats as not
// confirmed.
std::string userAnswer(const json& confirmedAt) {
  return json{{"id", "u1"}, {"email", "ann@example.com"}, {"email_confirmed_at", confirmedAt}}.dump();
}

class HostedAuthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder unique to this process and test, removed first in case an earlier run left one
    // behind.
    dir_ = fs::temp_directory_path() / ("varnolt-hosted-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    store_ = std::make_unique<Store>(dir_ / "db.sqlite");
    // The service's timeout is 5 seconds here instead of the default 10.
    hosted_ =
        std::make_unique<HostedIdentity>(HostedAuthOptions{service_.url(), kHostedPublic, kHostedSecret, 5}, *store_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static SignUp ann() { return SignUp{"Ann Smith", "Smith Paving", "Ann@Example.com", "1-2", std::nullopt}; }
  httplib::Request bearer(const std::string& token) const {
    httplib::Request req;
    req.headers.emplace("Authorization", "Bearer " + token);
    return req;
  }

  // Declared first, so it is running before SetUp asks for its url() and is destroyed last;
  // hosted_ is destroyed before the store it refers to.
  ScriptedService service_;
  fs::path dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<HostedIdentity> hosted_;
};

TEST_F(HostedAuthTest, ALinkIsTheServicesMagiclinkTokenForTheEnrolledUser) {
  struct Case {
    const char* what;
    std::vector<ScriptedService::Answer> answers;
    int calls;
    int failure;  // 0: a link with kHostedToken
  };
  // Each case scripts the service's answers, the number of calls issueLink should make and the
  // outcome: two sign-up answers use up both tries and give 502.
  for (const Case& c : std::vector<Case>{
           {"a known address", {{200, linkAnswer("magiclink", kHostedToken)}}, 1, 0},
           {"a new address: a sign-up token first, then the link",
            {{200, linkAnswer("signup", std::string(56, 'b'))}, {200, linkAnswer("magiclink", kHostedToken)}},
            2,
            0},
           {"sign-up tokens only",
            {{200, linkAnswer("signup", kHostedToken)}, {200, linkAnswer("signup", kHostedToken)}},
            2,
            502},
           {"a token not fit for a link", {{200, linkAnswer("magiclink", "a&b=c")}}, 1, 502},
           {"a refusal (a wrong key)", {{403, R"({"code":"not_admin"})"}}, 1, 502},
           {"an answer that is not JSON", {{200, "<html>"}}, 1, 502},
       }) {
    service_.script.assign(c.answers.begin(), c.answers.end());
    // The same fixture serves every case, so the record is cleared and only this case's calls are
    // counted.
    service_.calls.clear();
    auto issued = hosted_->issueLink(ann(), 1000);
    EXPECT_EQ(service_.calls.size(), size_t(c.calls)) << c.what;
    if (c.failure) {
      ASSERT_TRUE(std::holds_alternative<ApiFailure>(issued)) << c.what;
      EXPECT_EQ(std::get<ApiFailure>(issued).status, c.failure) << c.what;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<IssuedLink>(issued)) << c.what;
    const IssuedLink& link = std::get<IssuedLink>(issued);
    EXPECT_EQ(link.token, kHostedToken) << c.what;
    // The link's user must hold the account enrolment made, not merely exist.
    EXPECT_TRUE(store_->mayHold(link.user.id, link.accountId)) << c.what;
  }
  // Every call showed the secret key and asked for the enrolled user's magic link.
  const auto& call = service_.calls.front();
  EXPECT_EQ(call.get_header_value("apikey"), kHostedSecret);
  EXPECT_EQ(call.get_header_value("Authorization"), std::string("Bearer ") + kHostedSecret);
  EXPECT_EQ(json::parse(call.body), (json{{"type", "magiclink"},
                                          {"email", "ann@example.com"},
                                          {"data", {{"name", "Ann Smith"}, {"org_name", "Smith Paving"}}}}));
}

TEST_F(HostedAuthTest, ACallerIsTheStoresUserOfTheConfirmedAddressTheServiceNames) {
  // Enrolled before any case, so a confirmed address has a Store user to resolve to.
  std::string enrolled = store_->enrol(ann(), 1000).user.id;
  struct Case {
    const char* what;
    ScriptedService::Answer answer;
    int failure;  // 0: the enrolled user
  };
  // Both 401 and 403 from the service become 401; a server error or a user without an address
  // becomes 502.
  for (const Case& c : std::vector<Case>{
           {"a confirmed address", {200, userAnswer("2026-01-01T00:00:00Z")}, 0},
           {"an address not confirmed", {200, userAnswer(nullptr)}, 403},
           {"a token the service refuses", {401, R"({"code":"bad_jwt"})"}, 401},
           {"a session that ended", {403, R"({"code":"session_not_found"})"}, 401},
           {"the service failing", {500, "{}"}, 502},
           {"an answer without an address", {200, R"({"id":"u1"})"}, 502},
       }) {
    service_.script = {c.answer};
    service_.calls.clear();
    auto who = hosted_->caller(bearer("user-token"), 1000);
    ASSERT_EQ(service_.calls.size(), 1u) << c.what;
    // Every case must make exactly one call, carrying the public key and the caller's token
    // unchanged.
    EXPECT_EQ(service_.calls[0].get_header_value("apikey"), kHostedPublic) << "the public key only";
    EXPECT_EQ(service_.calls[0].get_header_value("Authorization"), "Bearer user-token");
    if (c.failure) {
      ASSERT_TRUE(std::holds_alternative<ApiFailure>(who)) << c.what;
      EXPECT_EQ(std::get<ApiFailure>(who).status, c.failure) << c.what;
    } else {
      ASSERT_TRUE(std::holds_alternative<User>(who)) << c.what;
      EXPECT_EQ(std::get<User>(who).id, enrolled) << c.what;
    }
  }
  service_.calls.clear();
  // A request with no Authorization header fails before any call is made.
  auto none = hosted_->caller(httplib::Request(), 1000);
  EXPECT_EQ(std::get<ApiFailure>(none).status, 401);
  EXPECT_TRUE(service_.calls.empty()) << "no token, no call";
}

TEST(HostedAuthUrl, OnlyPlainServiceAddressesAreTaken) {
  struct Case {
    const char* text;
    const char* origin;  // nullptr: refused
    const char* path;
    bool loopback;
  };
  // The accepted cases cover a dropped trailing slash, a port, a kept path prefix and a bracketed
  // loopback literal; the refused ones cover another scheme, userinfo, a query, a fragment and a
  // missing scheme.
  for (const Case& c : std::initializer_list<Case>{
           {"https://abcd.supabase.co", "https://abcd.supabase.co", "", false},
           {"https://abcd.supabase.co/", "https://abcd.supabase.co", "", false},
           {"http://127.0.0.1:5181", "http://127.0.0.1:5181", "", true},
           {"http://localhost:8000/auth-proxy", "http://localhost:8000", "/auth-proxy", true},
           {"https://[::1]:9999", "https://[::1]:9999", "", true},
           {"ftp://abcd.supabase.co", nullptr, "", false},
           {"https://user:pw@abcd.supabase.co", nullptr, "", false},
           {"https://abcd.supabase.co?x=1", nullptr, "", false},
           {"https://abcd.supabase.co#x", nullptr, "", false},
           {"abcd.supabase.co", nullptr, "", false},
       }) {
    auto url = parseServiceUrl(c.text);
    if (!c.origin) {
      EXPECT_FALSE(url) << c.text;
      continue;
    }
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->origin, c.origin) << c.text;
    EXPECT_EQ(url->path, c.path) << c.text;
    EXPECT_EQ(url->loopback, c.loopback) << c.text;
  }
}

}  // namespace
}  // namespace server
