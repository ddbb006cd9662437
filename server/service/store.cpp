/*
 * Implements Store over a single SQLite connection. Every public method takes the mutex first. The
 * methods that write several rows open an immediate Transaction and commit at the end; an
 * exception or an early return rolls everything back. Statements go through Stmt, which binds each
 * value and throws StoreError on any failure. The usual flow is: issueLink enrols the user and
 * stores a link token. verifyLink spends it and opens a session with a first refresh token.
 * refresh spends that token and issues the next. signOut ends sessions, after which refresh
 * refuses their tokens. Clear tokens are random hex handed back once; lookups hash the token
 * presented and match the digest.
 */
#include "server/service/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "server/service/crypto.h"

namespace server {

namespace {

// 32 random bytes give 64 hex characters, the length the tests check.
constexpr size_t kTokenBytes = 32;  // 256 random bits per link or refresh token

// IF NOT EXISTS lets every open rerun the schema on an existing file. A NULL used_at or ended_at
// marks a token or session as still live.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users(
  id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
  org_name TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS accounts(
  id TEXT PRIMARY KEY, owner_name TEXT NOT NULL, org_name TEXT NOT NULL,
  seat_band TEXT NOT NULL, ref TEXT, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS members(
  user_id TEXT NOT NULL REFERENCES users(id), account_id TEXT NOT NULL REFERENCES accounts(id),
  created_at INTEGER NOT NULL, PRIMARY KEY(user_id, account_id));
CREATE TABLE IF NOT EXISTS link_tokens(
  hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id),
  account_id TEXT NOT NULL REFERENCES accounts(id), created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL, used_at INTEGER);
CREATE TABLE IF NOT EXISTS sessions(
  id TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL, ended_at INTEGER);
CREATE TABLE IF NOT EXISTS refresh_tokens(
  hash TEXT PRIMARY KEY, session_id TEXT NOT NULL REFERENCES sessions(id),
  created_at INTEGER NOT NULL, expires_at INTEGER NOT NULL, used_at INTEGER);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(user_id);
)sql";

// db is null only when opening failed to allocate a handle.
[[noreturn]] void fail(sqlite3* db, const char* what) {
  throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// One prepared statement; values are bound, never spliced into the SQL.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) fail(db, "prepare");
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& bind(int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end once bind returns; the
    // size is passed, so no terminating NUL is needed.
    check(sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Stmt& bind(int i, int64_t v) {
    check(sqlite3_bind_int64(s_, i, v));
    return *this;
  }
  Stmt& bindOrNull(int i, const std::optional<std::string>& v) {
    if (v) return bind(i, std::string_view(*v));
    check(sqlite3_bind_null(s_, i));
    return *this;
  }
  // True while there is a row.
  bool step() {
    // Any other result throws, including SQLITE_BUSY once the busy timeout has run out.
    int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
  }
  // One step completes an INSERT or UPDATE that returns no rows.
  void run() { step(); }
  std::string text(int col) const {
    const unsigned char* t = sqlite3_column_text(s_, col);
    // A NULL column reads as an empty string; enrolIn relies on this, treating an empty account id
    // as no membership.
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s_, col)) : std::string();
  }
  int64_t integer(int col) const { return sqlite3_column_int64(s_, col); }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) fail(db_, "bind");
  }
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

void exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw StoreError(msg);
  }
}

// BEGIN IMMEDIATE … COMMIT, rolled back when the scope is left by a throw.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at BEGIN, so a transaction never meets a lock conflict halfway
  // through its reads and writes.
  explicit Transaction(sqlite3* db) : db_(db) { exec(db_, "BEGIN IMMEDIATE"); }
  ~Transaction() {
    // A destructor must not throw, so the ROLLBACK result is ignored.
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void commit() {
    exec(db_, "COMMIT");
    // Set only after COMMIT succeeds; when COMMIT throws, the destructor still rolls back.
    done_ = true;
  }

 private:
  sqlite3* db_;
  bool done_ = false;
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The order must match the column offsets readUser reads.
const char* kUserColumns = "id, email, name, org_name, created_at";

User readUser(const Stmt& s, int first = 0) {
  return User{s.text(first), s.text(first + 1), s.text(first + 2), s.text(first + 3), s.integer(first + 4)};
}

std::optional<User> userById(sqlite3* db, std::string_view id) {
  Stmt s(db, (std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?1").c_str());
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return readUser(s);
}

// A fresh refresh token for the session, stored as its digest.
std::string addRefreshToken(sqlite3* db, std::string_view sessionId, int64_t now, int64_t lifetime) {
  std::string token = randomHex(kTokenBytes);
  Stmt s(db, "INSERT INTO refresh_tokens(hash, session_id, created_at, expires_at) VALUES(?1, ?2, ?3, ?4)");
  s.bind(1, sha256Hex(token)).bind(2, sessionId).bind(3, now).bind(4, now + lifetime).run();
  return token;
}

// Marks the token whose digest is ?1 spent at ?2 and answers the column the
// statement returns; nullopt when nothing was spent. Spending and reading in
// one statement: of racing callers only the first gets the row.
std::optional<std::string> spend(sqlite3* db, const char* sql, std::string_view token, int64_t now) {
  Stmt s(db, sql);
  s.bind(1, sha256Hex(token)).bind(2, now);
  if (!s.step()) return std::nullopt;
  std::string value = s.text(0);
  // The digest is the primary key, so at most one row comes back. Stepping to the end finishes the
  // statement before it is finalized.
  while (s.step()) {}
  return value;
}

// The user of the address, or nullopt; the caller holds the lock.
std::optional<User> userWithEmail(sqlite3* db, std::string_view email) {
  Stmt s(db, (std::string("SELECT ") + kUserColumns + " FROM users WHERE email = ?1").c_str());
  // Lower-cased here as well, so userByEmail matches whatever case it is given; lowering twice
  // changes nothing.
  s.bind(1, lower(std::string(email)));
  if (!s.step()) return std::nullopt;
  return readUser(s);
}

// Finds or creates the user and their account, within the caller's transaction.
Enrolment enrolIn(sqlite3* db, const SignUp& request, int64_t now) {
  // Addresses are stored lower-cased, so the UNIQUE email column in effect ignores case.
  std::string email = lower(request.email);
  auto found = userWithEmail(db, email);
  User user;
  if (found) {
    user = *found;
  } else {
    // The names are taken from the first request only: anyone may ask for a
    // link to any address, so a later request must not rename the user.
    user = User{randomUuid(), email, request.name, request.orgName, now};
    Stmt ins(db, "INSERT INTO users(id, email, name, org_name, created_at) VALUES(?1, ?2, ?3, ?4, ?5)");
    ins.bind(1, user.id).bind(2, user.email).bind(3, user.name).bind(4, user.orgName).bind(5, now).run();
  }
  std::string accountId;
  {
    // The ordering makes the choice stable when a user belongs to several accounts.
    Stmt s(db, "SELECT account_id FROM members WHERE user_id = ?1 ORDER BY created_at, account_id LIMIT 1");
    s.bind(1, user.id);
    if (s.step()) accountId = s.text(0);
  }
  // A user with no membership, new or not, gets a new account named from this request.
  if (accountId.empty()) {
    accountId = randomUuid();
    Stmt acc(
        db,
        "INSERT INTO accounts(id, owner_name, org_name, seat_band, ref, created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    acc.bind(1, accountId).bind(2, request.name).bind(3, request.orgName).bind(4, request.seatBand);
    acc.bindOrNull(5, request.ref).bind(6, now).run();
    Stmt mem(db, "INSERT INTO members(user_id, account_id, created_at) VALUES(?1, ?2, ?3)");
    mem.bind(1, user.id).bind(2, accountId).bind(3, now).run();
  }
  return Enrolment{user, accountId};
}

}  // namespace

Store::Store(const std::filesystem::path& file, StoreOptions options) : options_(options) {
  // NOMUTEX drops SQLite's per-connection locking; the Store's own mutex serialises use. db_ may
  // be set even when opening fails, so it is closed before the throw.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw StoreError("cannot open " + file.string() + ": " + msg);
  }
  try {
    // Waits up to 5000 ms for locks held by other connections to the same file before a call fails
    // as busy.
    sqlite3_busy_timeout(db_, 5000);
    // WAL with NORMAL sync: a committed transaction survives the process being
    // killed; the file stays sound across a power loss.
    exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    exec(db_, kSchema);
  } catch (...) {
    // A constructor that throws runs no destructor, so the handle is closed here.
    sqlite3_close(db_);
    throw;
  }
}

Store::~Store() { sqlite3_close(db_); }

Enrolment Store::enrol(const SignUp& request, int64_t now) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  Enrolment enrolled = enrolIn(db_, request, now);
  tx.commit();
  return enrolled;
}

IssuedLink Store::issueLink(const SignUp& request, int64_t now) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  Enrolment enrolled = enrolIn(db_, request, now);
  std::string token = randomHex(kTokenBytes);
  Stmt tok(db_,
           "INSERT INTO link_tokens(hash, user_id, account_id, created_at, expires_at) VALUES(?1, ?2, ?3, ?4, ?5)");
  tok.bind(1, sha256Hex(token)).bind(2, enrolled.user.id).bind(3, enrolled.accountId).bind(4, now);
  // For example, issued at 1800000000 with the default hour, the token expires at 1800003600.
  tok.bind(5, now + options_.linkLifetime).run();
  tx.commit();
  return IssuedLink{token, enrolled.accountId, enrolled.user};
}

std::optional<OpenedSession> Store::verifyLink(std::string_view token, int64_t now) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  // expires_at > now is strict, so a token is refused at exactly its expiry second. The used_at
  // test makes a second spend find no row.
  auto spent = spend(db_,
                     "UPDATE link_tokens SET used_at = ?2 WHERE hash = ?1 AND used_at IS NULL AND expires_at > ?2 "
                     "RETURNING user_id",
                     token, now);
  if (!spent) return std::nullopt;
  const std::string& userId = *spent;
  auto user = userById(db_, userId);
  // Returning without commit rolls the transaction back, undoing the spend as well.
  if (!user) return std::nullopt;
  std::string sessionId = randomUuid();
  Stmt s(db_, "INSERT INTO sessions(id, user_id, created_at) VALUES(?1, ?2, ?3)");
  s.bind(1, sessionId).bind(2, userId).bind(3, now).run();
  std::string refreshToken = addRefreshToken(db_, sessionId, now, options_.refreshLifetime);
  tx.commit();
  return OpenedSession{*user, sessionId, refreshToken};
}

std::optional<OpenedSession> Store::refresh(std::string_view refreshToken, int64_t now) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  // A token whose session has ended is refused even when it is unspent and unexpired.
  auto spent = spend(db_,
                     "UPDATE refresh_tokens SET used_at = ?2 WHERE hash = ?1 AND used_at IS NULL AND expires_at > ?2 "
                     "AND session_id IN (SELECT id FROM sessions WHERE ended_at IS NULL) RETURNING session_id",
                     refreshToken, now);
  if (!spent) return std::nullopt;
  const std::string& sessionId = *spent;
  std::string userId;
  {
    Stmt s(db_, "SELECT user_id FROM sessions WHERE id = ?1");
    s.bind(1, sessionId);
    if (!s.step()) return std::nullopt;
    userId = s.text(0);
  }
  auto user = userById(db_, userId);
  if (!user) return std::nullopt;
  // The spent token stays in the table marked used; the new one extends the same session by a full
  // lifetime.
  std::string next = addRefreshToken(db_, sessionId, now, options_.refreshLifetime);
  tx.commit();
  return OpenedSession{*user, sessionId, next};
}

std::optional<User> Store::sessionUser(std::string_view sessionId) {
  std::lock_guard lock(mutex_);
  Stmt s(db_, "SELECT user_id FROM sessions WHERE id = ?1 AND ended_at IS NULL");
  s.bind(1, sessionId);
  if (!s.step()) return std::nullopt;
  return userById(db_, s.text(0));
}

void Store::signOut(std::string_view sessionId, SignOutScope scope, int64_t now) {
  std::lock_guard lock(mutex_);
  const char* sql = nullptr;
  // The subquery does not filter on ended_at, so a session that has already ended still names its
  // user. An unknown id yields NULL, and user_id = NULL matches no row.
  switch (scope) {
    case SignOutScope::local: sql = "UPDATE sessions SET ended_at = ?2 WHERE id = ?1 AND ended_at IS NULL"; break;
    case SignOutScope::global:
      sql =
          "UPDATE sessions SET ended_at = ?2 WHERE ended_at IS NULL AND "
          "user_id = (SELECT user_id FROM sessions WHERE id = ?1)";
      break;
    case SignOutScope::others:
      sql =
          "UPDATE sessions SET ended_at = ?2 WHERE ended_at IS NULL AND id <> ?1 AND "
          "user_id = (SELECT user_id FROM sessions WHERE id = ?1)";
      break;
  }
  // A single statement is atomic on its own, so no Transaction is opened here.
  Stmt s(db_, sql);
  s.bind(1, sessionId).bind(2, now).run();
}

bool Store::mayHold(std::string_view userId, std::string_view accountId) {
  std::lock_guard lock(mutex_);
  Stmt s(db_, "SELECT 1 FROM members WHERE user_id = ?1 AND account_id = ?2");
  s.bind(1, userId).bind(2, accountId);
  return s.step();
}

std::optional<User> Store::userByEmail(std::string_view email) {
  std::lock_guard lock(mutex_);
  return userWithEmail(db_, email);
}

std::string Store::integrityCheck() {
  std::lock_guard lock(mutex_);
  Stmt s(db_, "PRAGMA integrity_check");
  // SQLite answers "ok" as its only row when it finds nothing wrong.
  return s.step() ? s.text(0) : std::string("no answer");
}

}  // namespace server
