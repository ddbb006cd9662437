/*
 * Runs Store against a fresh database file in a folder named from the process id and the test
 * name, removed after each test. ann() supplies a mixed-case address to test lower-casing. The
 * tests cover link expiry and single use, digest-only storage, one account per user and
 * first-request names, refresh rotation and the three sign-out scopes. They also cover threads
 * racing to verify, text holding SQL, and data surviving a reopen. All times derive from a fixed
 * kNow, so expiry is tested without a clock.
 */
#include "server/service/store.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace server {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("varnolt-store-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path db() const { return dir_ / "test.sqlite"; }

  static SignUp ann() { return SignUp{"Ann Smith", "Smith Paving", "Ann@Example.com", "1-2", std::nullopt}; }

  fs::path dir_;
};

constexpr int64_t kNow = 1'800'000'000;

TEST_F(StoreTest, LinkTokenWorksOnceWithinTheHourAndIsKeptOnlyAsADigest) {
  Store store(db());
  IssuedLink link = store.issueLink(ann(), kNow);
  EXPECT_EQ(link.token.size(), 64u);  // 256 bits, hex
  EXPECT_EQ(link.user.email, "ann@example.com");

  // Expiry is exclusive of the hour's end; spending is once only.
  IssuedLink late = store.issueLink(ann(), kNow);
  // kNow + 3600 equals expires_at, which the strict comparison refuses; kNow + 3599 below is the
  // last second that works.
  EXPECT_FALSE(store.verifyLink(late.token, kNow + 3600));
  auto session = store.verifyLink(link.token, kNow + 3599);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->user.id, link.user.id);
  EXPECT_FALSE(store.verifyLink(link.token, kNow + 3599));
  EXPECT_FALSE(store.verifyLink("not-a-token", kNow));

  // Neither clear token is anywhere in the database files.
  std::string bytes;
  // Every file in the folder is read, WAL and shared-memory files included, since committed data
  // may still sit in the WAL.
  for (const auto& e : fs::directory_iterator(dir_)) {
    std::ifstream in(e.path(), std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(bytes.find(link.token), std::string::npos);
  EXPECT_EQ(bytes.find(session->refreshToken), std::string::npos);
}

TEST_F(StoreTest, OneAccountPerUserAndALaterRequestDoesNotRenameThem) {
  Store store(db());
  IssuedLink first = store.issueLink(ann(), kNow);
  SignUp again = ann();
  again.name = "Mallory";
  again.email = "ANN@example.com";
  IssuedLink second = store.issueLink(again, kNow + 1);
  EXPECT_EQ(second.user.id, first.user.id);
  EXPECT_EQ(second.accountId, first.accountId);
  EXPECT_EQ(second.user.name, "Ann Smith");
  EXPECT_NE(second.token, first.token);

  // Enrolling again finds the same user and account, and issues no token.
  Enrolment enrolled = store.enrol(again, kNow + 2);
  EXPECT_EQ(enrolled.user.id, first.user.id);
  EXPECT_EQ(enrolled.accountId, first.accountId);
  EXPECT_EQ(store.userByEmail("Ann@EXAMPLE.com")->id, first.user.id);
  EXPECT_FALSE(store.userByEmail("nobody@example.com"));

  IssuedLink bob = store.issueLink(SignUp{"Bob", "", "bob@example.com", "3+", "R1"}, kNow);
  EXPECT_EQ(store.enrol(SignUp{"Carol", "", "carol@example.com", "1-2", {}}, kNow).user.name, "Carol");
  EXPECT_TRUE(store.mayHold(first.user.id, first.accountId));
  EXPECT_FALSE(store.mayHold(first.user.id, bob.accountId));
  EXPECT_FALSE(store.mayHold(bob.user.id, first.accountId));
}

TEST_F(StoreTest, RefreshTokensRotateAndSignOutEndsSessionsByScope) {
  Store store(db());
  // Three sessions of the same user, so the sign-out scopes can be told apart.
  IssuedLink l1 = store.issueLink(ann(), kNow), l2 = store.issueLink(ann(), kNow), l3 = store.issueLink(ann(), kNow);
  auto a = store.verifyLink(l1.token, kNow), b = store.verifyLink(l2.token, kNow), c = store.verifyLink(l3.token, kNow);
  ASSERT_TRUE(a && b && c);

  auto next = store.refresh(a->refreshToken, kNow + 10);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->sessionId, a->sessionId);
  EXPECT_FALSE(store.refresh(a->refreshToken, kNow + 11)) << "a spent refresh token is refused";
  // next was issued at kNow + 10 with a 30-day lifetime, so 31 days later it has lapsed.
  EXPECT_FALSE(store.refresh(next->refreshToken, kNow + 10 + 31 * 86400)) << "a lapsed one too";

  // "others" keeps a and ends b and c.
  store.signOut(a->sessionId, SignOutScope::others, kNow);
  EXPECT_TRUE(store.sessionUser(a->sessionId));
  EXPECT_FALSE(store.sessionUser(b->sessionId));
  EXPECT_FALSE(store.sessionUser(c->sessionId));
  // d is opened after the first sign-out, so it is live when a alone is ended.
  auto d = store.verifyLink(store.issueLink(ann(), kNow).token, kNow);
  store.signOut(a->sessionId, SignOutScope::local, kNow);
  EXPECT_FALSE(store.sessionUser(a->sessionId));
  EXPECT_TRUE(store.sessionUser(d->sessionId));
  // next is still unspent, but it belongs to a's session, which has now ended.
  EXPECT_FALSE(store.refresh(next->refreshToken, kNow + 20)) << "an ended session refreshes no more";

  auto e = store.verifyLink(store.issueLink(ann(), kNow).token, kNow);
  auto bob = store.verifyLink(store.issueLink(SignUp{"Bob", "", "bob@example.com", "3+", {}}, kNow).token, kNow);
  // "global" from e ends every live session of Ann, d included, and none of Bob's.
  store.signOut(e->sessionId, SignOutScope::global, kNow);
  EXPECT_FALSE(store.sessionUser(d->sessionId));
  EXPECT_FALSE(store.sessionUser(e->sessionId));
  EXPECT_TRUE(store.sessionUser(bob->sessionId)) << "another user's session stays";
}

TEST_F(StoreTest, RacingVerifiersSpendEachTokenExactlyOnce) {
  Store store(db());
  std::vector<std::string> tokens;
  for (int i = 0; i < 20; ++i) {
    std::string email = fmt::format("u{}@example.com", i);
    tokens.push_back(store.issueLink(SignUp{"U", "", email, "1-2", {}}, kNow).token);
  }
  // One counter per token; eight threads each try all 20 tokens, so each token faces eight
  // verifiers.
  std::vector<std::atomic<int>> wins(tokens.size());
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (size_t i = 0; i < tokens.size(); ++i) {
        if (store.verifyLink(tokens[i], kNow)) ++wins[i];
      }
    });
  }
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(wins[i].load(), 1) << "token " << i;
  EXPECT_EQ(store.integrityCheck(), "ok");
}

TEST_F(StoreTest, TextThatLooksLikeSqlIsKeptAsText) {
  Store store(db());
  SignUp odd{"Robert'); DROP TABLE users;--", "O'Brien \"Paving\"", "bobby@example.com", "3+", "x' OR '1'='1"};
  IssuedLink link = store.issueLink(odd, kNow);
  auto session = store.verifyLink(link.token, kNow);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->user.name, odd.name);
  EXPECT_EQ(session->user.orgName, odd.orgName);
  // The quoted text is bound as an account id and matches no row.
  EXPECT_FALSE(store.mayHold(link.user.id, "x' OR '1'='1"));
  EXPECT_TRUE(store.issueLink(ann(), kNow).token.size() == 64) << "the tables are all still there";
  EXPECT_EQ(store.integrityCheck(), "ok");
}

TEST_F(StoreTest, DataOutlivesTheStore) {
  std::string token;
  {
    Store store(db());
    token = store.issueLink(ann(), kNow).token;
  }
  // A second Store on the same file finds the token the first one issued.
  Store reopened(db());
  EXPECT_TRUE(reopened.verifyLink(token, kNow));
}

}  // namespace
}  // namespace server
