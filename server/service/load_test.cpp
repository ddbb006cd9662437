// The built server binary under load on loopback: 200 concurrent requests for
// links and 400 racing verifies, then a kill -9 in the middle of another 200
// requests and a restart on the same data folder.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "server/service/test_server_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using server_testing::ServerProcess;

// The size of each burst. It gives 200 sign-ups, 400 racing verifies in the first run, and a kill
// once 200 / 4 = 50 answers of the second burst are in.
constexpr int kClients = 200;
// The same key is given to every ServerProcess and sent as the `apikey` header of every verify, so
// the server and its callers agree on it.
constexpr const char* kLoadAnonKey = "load-anon-key";

// Runs f(i) for i in [0, n) on n threads released together.
template <class F>
void concurrently(int n, F f) {
  std::mutex m;
  std::condition_variable cv;
  // Each thread first waits until `go` is set, so no thread starts its request until all n threads
  // exist. This makes the requests overlap instead of running one after another as the threads are
  // created.
  bool go = false;
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) {
    threads.emplace_back([&, i] {
      {
        std::unique_lock lock(m);
        // The predicate covers a spurious wakeup. It also covers a thread that reaches the wait
        // only after notify_all has run: that thread sees `go` already true and does not block.
        cv.wait(lock, [&] { return go; });
      }
      f(i);
    });
  }
  {
    std::lock_guard lock(m);
    go = true;
  }
  cv.notify_all();
  for (auto& t : threads) t.join();
}

// Returns 200 only for a 200 answer whose body is a JSON object with `ok` true; otherwise it
// returns the HTTP status. With no answer at all it returns the negated httplib error, so a
// transport failure never reads as 200.
int startLink(const ServerProcess& s, const std::string& email) {
  json body = {{"name", "Load"}, {"org_name", ""}, {"email", email}, {"seat_band", "3+"}, {"ref", nullptr}};
  auto r = s.client().Post("/api/start", body.dump(), "application/json");
  if (!r) return -static_cast<int>(r.error());
  json answer = json::parse(r->body, nullptr, false);
  return r->status == 200 && answer.is_object() && answer.value("ok", false) ? 200 : r->status;
}

// The token of the newest message to each address.
std::map<std::string, std::string> tokensByAddress(const ServerProcess& s) {
  auto r = s.client().Get("/outbox");
  std::map<std::string, std::string> out;
  json answer = json::parse(r->body);
  for (const auto& m : answer["messages"]) {
    std::smatch t;
    std::string link = m["link"];
    // Group 1 is the 64-hex-digit token before `&account=`. The outbox lists oldest first, so a
    // later message to the same address overwrites the earlier entry in `out`.
    EXPECT_TRUE(std::regex_search(link, t, std::regex(R"(\?t=([0-9a-f]{64})&account=)"))) << link;
    out[m["to"]] = t[1];
  }
  return out;
}

json verify(const ServerProcess& s, const std::string& token, int* status) {
  json body = {{"type", "magiclink"}, {"token_hash", token}};
  auto r = s.client().Post("/auth/v1/verify", {{"apikey", kLoadAnonKey}}, body.dump(), "application/json");
  *status = r ? r->status : 0;
  return r ? json::parse(r->body, nullptr, false) : json();
}

TEST(ServerUnderLoad, EveryAnswerRightNoTokenLostOrReusedAndTheDatabaseSurvivesAKill) {
  server_testing::ScratchSite site("varnolt-load");
  const fs::path& data = site.data;
  auto address = [](const char* kind, int i) { return fmt::format("{}{}@load.example.com", kind, i); };

  std::map<std::string, std::string> firstTokens;
  {
    ServerProcess server(data, site.web, kLoadAnonKey);
    std::vector<int> status(kClients);
    concurrently(kClients, [&](int i) { status[i] = startLink(server, address("a", i)); });
    for (int i = 0; i < kClients; ++i) EXPECT_EQ(status[i], 200) << "request " << i;

    firstTokens = tokensByAddress(server);
    ASSERT_EQ(firstTokens.size(), size_t(kClients));
    std::set<std::string> distinct;
    for (auto& [to, t] : firstTokens) distinct.insert(t);
    // There are 200 addresses, so 200 distinct tokens means no two links share a token.
    EXPECT_EQ(distinct.size(), size_t(kClients)) << "every link has a token of its own";

    // Two racing verifies per token: exactly one signs in, as the right user.
    std::vector<std::string> order;
    for (auto& [to, t] : firstTokens) order.push_back(to);
    std::vector<int> codes(2 * kClients);
    std::vector<json> answers(2 * kClients);
    // Thread i uses the token of order[i / 2], so threads 2k and 2k+1 race on the same token. For
    // example, threads 6 and 7 both verify order[3]'s token.
    concurrently(2 * kClients, [&](int i) { answers[i] = verify(server, firstTokens[order[i / 2]], &codes[i]); });
    for (int k = 0; k < kClients; ++k) {
      int a = codes[2 * k], b = codes[2 * k + 1];
      // Exactly one of each pair may win with 200; the loser must get 403 with code otp_expired. A
      // token is spent once even under a race, and the winner is signed in as that token's own
      // address.
      EXPECT_TRUE((a == 200 && b == 403) || (a == 403 && b == 200)) << order[k] << ": " << a << " and " << b;
      const json& won = answers[a == 200 ? 2 * k : 2 * k + 1];
      EXPECT_EQ(won.value("/user/email"_json_pointer, ""), order[k]);
      EXPECT_EQ(answers[a == 200 ? 2 * k + 1 : 2 * k].value("code", ""), "otp_expired");
    }
  }

  // Kill the server once a quarter of a second burst has been answered.
  std::vector<int> status(kClients, -1);
  {
    ServerProcess server(data, site.web, kLoadAnonKey);
    std::atomic<int> answered{0};
    // The killer polls `answered` every millisecond and calls kill9 once 50 requests have
    // returned, whatever their status. Requests still in flight then fail or get no answer.
    std::thread killer([&] {
      while (answered.load() < kClients / 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      server.kill9();
    });
    concurrently(kClients, [&](int i) {
      status[i] = startLink(server, address("b", i));
      ++answered;
    });
    killer.join();
  }

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "varnolt.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);

  // The restart reuses the same data folder, so its outbox and database are the ones the killed
  // server left behind.
  ServerProcess restarted(data, site.web, kLoadAnonKey);
  auto tokens = tokensByAddress(restarted);
  int confirmed = 0;
  for (int i = 0; i < kClients; ++i) {
    // Only requests that received 200 before the kill are checked. Each of them must still have
    // its link in the outbox, and that link must verify with 200, so an answered request was
    // stored durably.
    if (status[i] != 200) continue;
    ++confirmed;
    auto it = tokens.find(address("b", i));
    ASSERT_NE(it, tokens.end()) << "the link answered for " << address("b", i) << " was lost";
    int code = 0;
    verify(restarted, it->second, &code);
    EXPECT_EQ(code, 200) << address("b", i) << "'s link no longer works";
  }
  // The killer waits for 50 returns before killing, but those can include failures, so this checks
  // that at least 50 were answered 200.
  EXPECT_GE(confirmed, kClients / 4);
  std::cout << confirmed << " of " << kClients << " requests were answered before the kill; "
            << tokens.size() - firstTokens.size() << " links of the burst are in the outbox\n";
  // Tokens spent in the first run must stay refused after the restart.
  for (auto& [to, t] : firstTokens) {
    int code = 0;
    verify(restarted, t, &code);
    EXPECT_EQ(code, 403) << to << "'s spent link works again";
  }
}

}  // namespace
