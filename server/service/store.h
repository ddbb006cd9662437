// The sign-in data: users, accounts and who holds them, one-time link tokens,
// sessions and their refresh tokens, in one SQLite database file.
//
// Secrets (link and refresh tokens) are only ever stored as SHA-256 digests;
// the clear token is returned once, to be handed to its owner. Every call is
// one transaction, so a crash leaves either all of it or none. A Store may be
// used from many threads at once (calls are serialised). Times are Unix
// seconds, passed in by the caller. Throws StoreError when the database fails.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

namespace server {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct StoreOptions {
  int64_t linkLifetime = 3600;           // a sign-in link works for an hour
  int64_t refreshLifetime = 30 * 86400;  // an unused refresh token lapses after 30 days
};

// The fields of a request for a sign-in link, already validated.
struct SignUp {
  std::string name;
  std::string orgName;
  std::string email;
  std::string seatBand;
  std::optional<std::string> ref;
};

struct User {
  std::string id;
  std::string email;
  std::string name;
  std::string orgName;
  int64_t createdAt = 0;
};

struct Enrolment {
  User user;
  std::string accountId;
};

struct IssuedLink {
  std::string token;  // the clear token for the link; only its digest is kept
  std::string accountId;
  User user;
};

struct OpenedSession {
  User user;
  std::string sessionId;
  std::string refreshToken;  // clear; only its digest is kept
};

enum class SignOutScope { local, global, others };

class Store {
 public:
  explicit Store(const std::filesystem::path& file, StoreOptions options = {});
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Finds or creates the user of the address (compared in lower case) and
  // the account they hold (a new user gets a new account named from the
  // request).
  Enrolment enrol(const SignUp& request, int64_t now);

  // enrol, and a new link token for the user and account, in one transaction.
  IssuedLink issueLink(const SignUp& request, int64_t now);

  // Spends a link token and opens a session for its user; nullopt when the
  // token is unknown, already spent or expired. A token is spent at most once
  // however many callers race for it.
  std::optional<OpenedSession> verifyLink(std::string_view token, int64_t now);

  // Spends a refresh token and issues the next one of the same session;
  // nullopt when unknown, spent, lapsed or its session has ended.
  std::optional<OpenedSession> refresh(std::string_view refreshToken, int64_t now);

  // The user of a session that has not ended; nullopt otherwise.
  std::optional<User> sessionUser(std::string_view sessionId);

  // Ends this session, all of its user's sessions, or all but this one.
  void signOut(std::string_view sessionId, SignOutScope scope, int64_t now);

  bool mayHold(std::string_view userId, std::string_view accountId);

  // The user of the address, compared in lower case.
  std::optional<User> userByEmail(std::string_view email);

  // "ok" when SQLite finds the database sound, else its first complaint.
  std::string integrityCheck();

 private:
  sqlite3* db_ = nullptr;
  StoreOptions options_;
  std::mutex mutex_;
};

}  // namespace server
