#include "server/service/service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "server/service/crypto.h"
#include "server/service/static_files.h"

namespace server {

namespace {

using nlohmann::json;

constexpr const char* kJson = "application/json";

std::string isoTime(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

void sendJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(), kJson);
}

// The web application's API answers `ok` and, on a refusal, `reason`.
void refuse(httplib::Response& res, int status, const std::string& reason) {
  sendJson(res, status, {{"ok", false}, {"reason", reason}});
}

// The sign-in service's error shape, as its client reads it.
void authError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
  sendJson(res, status, {{"code", code}, {"error_code", code}, {"msg", message}, {"message", message}});
}

bool isJsonRequest(const httplib::Request& req) {
  std::string type = req.get_header_value("Content-Type");
  return type.rfind("application/json", 0) == 0;
}

bool isLoopback(const std::string& addr) {
  return addr.rfind("127.", 0) == 0 || addr == "::1" || addr.rfind("::ffff:127.", 0) == 0;
}

std::string bearerToken(const httplib::Request& req) {
  std::string h = req.get_header_value("Authorization");
  constexpr std::string_view prefix = "Bearer ";
  if (h.size() <= prefix.size() || h.compare(0, prefix.size(), prefix) != 0) return {};
  return h.substr(prefix.size());
}

}  // namespace

class Routes {
 public:
  Routes(ServiceOptions options, Store& store, Outbox& outbox)
      : o_(std::move(options)), store_(store), outbox_(outbox) {
    if (!o_.clock) {
      o_.clock = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
      };
    }
  }

  void install(httplib::Server& http) {
    // A browser keeps several idle connections open, each holding a worker
    // for the keep-alive time; the pool is large enough that they do not
    // starve other callers, and idle connections are let go sooner.
    constexpr size_t kWorkerThreads = 32;
    constexpr time_t kKeepAliveSeconds = 2;
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    http.set_keep_alive_timeout(kKeepAliveSeconds);
    http.set_payload_max_length(o_.maxBodyBytes);
    http.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Content-Type-Options", "nosniff");
      // Sign-in links carry their token in the address: never pass it on.
      res.set_header("Referrer-Policy", "no-referrer");
      res.set_header("X-Frame-Options", "DENY");
    });
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
      if (!res.body.empty()) return;
      std::string reason = res.status == 413 ? "The request body is too large."
                           : res.status == 404 ? "Not found."
                                               : "The request could not be served.";
      if (req.path.rfind("/api/", 0) == 0 || req.path.rfind("/auth/", 0) == 0 || res.status == 413) {
        res.set_content(json{{"ok", false}, {"reason", reason}}.dump(), kJson);
      } else {
        res.set_content(reason + "\n", "text/plain; charset=utf-8");
      }
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      refuse(res, 500, "The server could not complete the request.");
    });

    http.Get("/api/config", [this](const httplib::Request&, httplib::Response& res) {
      sendJson(res, 200, {{"supabaseUrl", o_.origin}, {"anonKey", o_.anonKey}});
    });
    http.Post("/api/start", [this](const httplib::Request& req, httplib::Response& res) { start(req, res); });
    http.Post("/api/accept", [this](const httplib::Request& req, httplib::Response& res) { accept(req, res); });

    http.Post("/auth/v1/verify", [this](const httplib::Request& req, httplib::Response& res) {
      if (apiKeyOk(req, res)) verify(req, res);
    });
    http.Post("/auth/v1/token", [this](const httplib::Request& req, httplib::Response& res) {
      if (apiKeyOk(req, res)) token(req, res);
    });
    http.Get("/auth/v1/user", [this](const httplib::Request& req, httplib::Response& res) {
      if (!apiKeyOk(req, res)) return;
      if (auto who = authoriseAuth(req, res)) sendJson(res, 200, userJson(who->user));
    });
    http.Post("/auth/v1/logout", [this](const httplib::Request& req, httplib::Response& res) {
      if (apiKeyOk(req, res)) logout(req, res);
    });

    http.Get("/outbox", [this](const httplib::Request& req, httplib::Response& res) {
      if (!isLoopback(req.remote_addr)) return refuse(res, 403, "The outbox is read on this machine only.");
      json list = json::array();
      for (auto& m : outbox_.list(req.get_param_value("to"))) list.push_back(std::move(m));
      sendJson(res, 200, {{"messages", list}});
    });

    http.Get(R"(/api/.*|/auth/.*)", [](const httplib::Request&, httplib::Response& res) {
      refuse(res, 404, "Not found.");
    });
    http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { page(req, res); });
  }

 private:
  struct Authorised {
    User user;
    std::string sessionId;
  };

  int64_t now() const { return o_.clock(); }

  bool apiKeyOk(const httplib::Request& req, httplib::Response& res) {
    if (constantTimeEqual(req.get_header_value("apikey"), o_.anonKey)) return true;
    authError(res, 401, "no_authorization", "Invalid API key");
    return false;
  }

  struct Unauthorised {
    int status;
    std::string code, message;
  };

  // The user and session of a bearer token this server signed, unexpired,
  // whose session has not ended.
  std::variant<Authorised, Unauthorised> authorise(const httplib::Request& req) {
    std::string token = bearerToken(req);
    auto payload = token.empty() ? std::nullopt : verifyJwt(token, o_.jwtSecret);
    json claims = payload ? json::parse(*payload, nullptr, false) : json();
    if (!claims.is_object() || !claims.contains("exp") || !claims["exp"].is_number_integer() ||
        claims["exp"].get<int64_t>() <= now() || !claims.contains("session_id") || !claims["session_id"].is_string() ||
        !claims.contains("sub") || !claims["sub"].is_string()) {
      return Unauthorised{401, "bad_jwt", "Sign in first: the access token is missing, invalid or expired."};
    }
    std::string sessionId = claims["session_id"];
    auto user = store_.sessionUser(sessionId);
    if (!user || user->id != claims["sub"].get<std::string>()) {
      return Unauthorised{403, "session_not_found", "The session has ended."};
    }
    return Authorised{*user, sessionId};
  }

  // authorise for the sign-in service's routes, which answer in its error shape.
  std::optional<Authorised> authoriseAuth(const httplib::Request& req, httplib::Response& res) {
    auto who = authorise(req);
    if (auto* a = std::get_if<Authorised>(&who)) return *a;
    const auto& u = std::get<Unauthorised>(who);
    authError(res, u.status, u.code, u.message);
    return std::nullopt;
  }

  json userJson(const User& u) const {
    std::string created = isoTime(u.createdAt);
    return {{"id", u.id},
            {"aud", "authenticated"},
            {"role", "authenticated"},
            {"email", u.email},
            {"email_confirmed_at", created},
            {"confirmed_at", created},
            {"app_metadata", {{"provider", "email"}, {"providers", {"email"}}}},
            {"user_metadata", {{"name", u.name}, {"org_name", u.orgName}}},
            {"identities", json::array()},
            {"created_at", created},
            {"updated_at", created},
            {"is_anonymous", false}};
  }

  json sessionJson(const OpenedSession& s) const {
    int64_t t = now(), exp = t + o_.accessLifetime;
    json claims = {{"sub", s.user.id},     {"aud", "authenticated"}, {"role", "authenticated"},
                   {"email", s.user.email}, {"session_id", s.sessionId}, {"iat", t},
                   {"exp", exp},            {"aal", "aal1"},
                   {"amr", json::array({{{"method", "magiclink"}, {"timestamp", t}}})}};
    return {{"access_token", signJwt(claims.dump(), o_.jwtSecret)},
            {"token_type", "bearer"},
            {"expires_in", o_.accessLifetime},
            {"expires_at", exp},
            {"refresh_token", s.refreshToken},
            {"user", userJson(s.user)}};
  }

  void start(const httplib::Request& req, httplib::Response& res) {
    if (!isJsonRequest(req)) return refuse(res, 415, "Send the request as JSON.");
    auto parsed = readSignUp(req.body, o_.limits);
    if (auto* r = std::get_if<Refusal>(&parsed)) return refuse(res, 400, r->reason);
    const SignUp& signUp = std::get<SignUp>(parsed);
    int64_t t = now();
    IssuedLink issued = store_.issueLink(signUp, t);
    std::string link = o_.origin + "/welcome?t=" + issued.token + "&account=" +
                       httplib::detail::encode_query_param(issued.accountId);
    outbox_.deliver(OutboxMessage{
        issued.user.email, "Your Varnolt sign-in link",
        fmt::format("Open this link to sign in to Varnolt (it works once, within the hour):\n\n{}\n\n"
                    "If you did not ask for it, ignore this message.\n",
                    link),
        link, t});
    sendJson(res, 200, {{"ok", true}});
  }

  void accept(const httplib::Request& req, httplib::Response& res) {
    if (!isJsonRequest(req)) return refuse(res, 415, "Send the request as JSON.");
    auto authorised = authorise(req);
    if (auto* u = std::get_if<Unauthorised>(&authorised)) return refuse(res, u->status, u->message);
    const Authorised* who = &std::get<Authorised>(authorised);
    auto parsed = readAccept(req.body, o_.limits);
    if (auto* r = std::get_if<Refusal>(&parsed)) return refuse(res, 400, r->reason);
    const auto& accountId = std::get<std::optional<std::string>>(parsed);
    if (!accountId) return sendJson(res, 200, {{"ok", true}, {"account_id", nullptr}});
    if (!store_.mayHold(who->user.id, *accountId)) return refuse(res, 403, "This account is not open to you.");
    sendJson(res, 200, {{"ok", true}, {"account_id", *accountId}});
  }

  void verify(const httplib::Request& req, httplib::Response& res) {
    auto parsed = readVerify(req.body, o_.limits);
    if (auto* r = std::get_if<Refusal>(&parsed)) return authError(res, 400, "validation_failed", r->reason);
    auto session = store_.verifyLink(std::get<std::string>(parsed), now());
    if (!session) return authError(res, 403, "otp_expired", "Email link is invalid or has expired");
    sendJson(res, 200, sessionJson(*session));
  }

  void token(const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("grant_type") != "refresh_token") {
      return authError(res, 400, "unsupported_grant_type", "Only refresh_token is granted here.");
    }
    auto parsed = readRefresh(req.body, o_.limits);
    if (auto* r = std::get_if<Refusal>(&parsed)) return authError(res, 400, "validation_failed", r->reason);
    auto session = store_.refresh(std::get<std::string>(parsed), now());
    if (!session) {
      return authError(res, 400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    }
    sendJson(res, 200, sessionJson(*session));
  }

  void logout(const httplib::Request& req, httplib::Response& res) {
    std::string scope = req.has_param("scope") ? req.get_param_value("scope") : "global";
    SignOutScope s;
    if (scope == "global") s = SignOutScope::global;
    else if (scope == "local") s = SignOutScope::local;
    else if (scope == "others") s = SignOutScope::others;
    else return authError(res, 400, "validation_failed", "`scope` must be global, local or others.");
    auto who = authoriseAuth(req, res);
    if (!who) return;
    store_.signOut(who->sessionId, s, now());
    res.status = 204;
  }

  void page(const httplib::Request& req, httplib::Response& res) {
    auto file = resolvePageFile(o_.webRoot, req.path);
    if (!file) {
      res.status = 404;
      return;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    if (!in && !in.eof()) {
      res.status = 500;
      return;
    }
    // The status is left to the library, which answers a range with 206.
    res.set_header("Cache-Control", cacheControlFor(req.path));
    res.set_content(body.str(), contentTypeFor(*file));
  }

  ServiceOptions o_;
  Store& store_;
  Outbox& outbox_;
};

int bindServer(httplib::Server& http, const std::string& host, int port) {
  // cpp-httplib listens with a backlog of 5, which drops connections when a
  // few hundred arrive at once; the listening socket is widened after the bind.
  constexpr int kListenBacklog = 1024;
  auto sock = std::make_shared<int>(-1);
  http.set_socket_options([sock](socket_t fd) {
    httplib::default_socket_options(fd);
    *sock = fd;
  });
  int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
  if (bound >= 0 && *sock >= 0) ::listen(*sock, kListenBacklog);
  return bound;
}

Service::Service(ServiceOptions options, Store& store, Outbox& outbox)
    : routes_(std::make_unique<Routes>(std::move(options), store, outbox)) {}
Service::~Service() = default;
void Service::install(httplib::Server& http) { routes_->install(http); }

}  // namespace server
