/*
 * Builds the HTTP routes of the service and binds the listening socket. Routes holds the options,
 * the store and the outbox. It picks the identity backend once: the built-in StandIn when no auth
 * URL is set, otherwise HostedIdentity. install sets the worker pool, headers, error and exception
 * handling, then registers routes, with the catch-all page route last. Service only owns a Routes
 * and forwards install to it.
 */
#include "server/service/service.h"

#include <fmt/format.h>
#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "server/service/answers.h"
#include "server/service/cors.h"
#include "server/service/hosted_auth.h"
#include "server/service/stand_in.h"
#include "server/service/static_files.h"

namespace server {

namespace {

using nlohmann::json;

bool isLoopback(const std::string& addr) {
  // Accepts IPv4 127.x, IPv6 ::1 and IPv4-mapped 127.x addresses.
  return addr.rfind("127.", 0) == 0 || addr == "::1" || addr.rfind("::ffff:127.", 0) == 0;
}

}  // namespace

class Routes {
 public:
  Routes(ServiceOptions options, Store& store, Outbox& outbox)
      : o_(std::move(options)), store_(store), outbox_(outbox), cors_(o_.allowOrigins) {
    // By default the clock is in Unix seconds; a clock in the options replaces it.
    if (!o_.clock) {
      o_.clock = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
      };
    }
    // identity_ does not own its target; it points at whichever of standIn_ and hosted_ was built,
    // so both live as long as Routes.
    if (o_.authUrl.empty()) {
      standIn_ = std::make_unique<StandIn>(o_, store_);
      identity_ = standIn_.get();
    } else {
      hosted_ = std::make_unique<HostedIdentity>(HostedAuthOptions{o_.authUrl, o_.anonKey, o_.serviceKey}, store_);
      identity_ = hosted_.get();
    }
  }

  void install(httplib::Server& http) {
    // A browser keeps several idle connections open, each holding a worker
    // for the keep-alive time; the pool is large enough that they do not
    // starve other callers, and idle connections are let go sooner.
    constexpr size_t kWorkerThreads = 32;
    constexpr time_t kKeepAliveSeconds = 2;
    // The server calls this factory for its task queue, which gets 32 workers.
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    http.set_keep_alive_timeout(kKeepAliveSeconds);
    http.set_payload_max_length(o_.maxBodyBytes);
    http.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Content-Type-Options", "nosniff");
      // Sign-in links carry their token in the address: never pass it on.
      res.set_header("Referrer-Policy", "no-referrer");
      res.set_header("X-Frame-Options", "DENY");
      // CORS headers are added only to /auth/ paths, and only when StandIn serves them.
      if (standIn_ && req.path.rfind("/auth/", 0) == 0) cors_.decorate(req, res);
    });
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
      // A body a handler already wrote, such as a refuse() reason, is kept. Only empty bodies get
      // a generic reason, as JSON for /api/, /auth/ and any 413, and as text otherwise.
      if (!res.body.empty()) return;
      std::string reason = res.status == 413   ? "The request body is too large."
                           : res.status == 404 ? "Not found."
                                               : "The request could not be served.";
      if (req.path.rfind("/api/", 0) == 0 || req.path.rfind("/auth/", 0) == 0 || res.status == 413) {
        res.set_content(json{{"ok", false}, {"reason", reason}}.dump(), "application/json");
      } else {
        res.set_content(reason + "\n", "text/plain; charset=utf-8");
      }
    });
    // The exception is dropped and the caller gets a fixed reason. For example, deliver throwing
    // on an outbox folder it cannot write ends here as a 500.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      refuse(res, 500, "The server could not complete the request.");
    });

    http.Get("/api/config", [this](const httplib::Request&, httplib::Response& res) {
      // Tells the client where to sign in: this server's own origin when StandIn serves /auth/.
      sendJson(res, 200, {{"supabaseUrl", o_.authUrl.empty() ? o_.origin : o_.authUrl}, {"anonKey", o_.anonKey}});
    });
    http.Post("/api/start", [this](const httplib::Request& req, httplib::Response& res) { start(req, res); });
    http.Post("/api/accept", [this](const httplib::Request& req, httplib::Response& res) { accept(req, res); });

    if (standIn_) {
      // StandIn's /auth routes are registered before the /auth/.* 404 route below, so they are the
      // ones matched.
      standIn_->install(http);
      http.Options(R"(/auth/.*)",
                   [this](const httplib::Request& req, httplib::Response& res) { cors_.preflight(req, res); });
    }

    http.Get("/outbox", [this](const httplib::Request& req, httplib::Response& res) {
      // Checks the peer address, so only callers on this machine can read links.
      if (!isLoopback(req.remote_addr)) return refuse(res, 403, "The outbox is read on this machine only.");
      json list = json::array();
      for (auto& m : outbox_.list(req.get_param_value("to"))) list.push_back(std::move(m));
      sendJson(res, 200, {{"messages", list}});
    });

    // Unknown /api and /auth GETs get a JSON 404 instead of reaching the page handler.
    http.Get(R"(/api/.*|/auth/.*)",
             [](const httplib::Request&, httplib::Response& res) { refuse(res, 404, "Not found."); });
    // Registered last so that every more specific GET route above is tried first.
    http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { page(req, res); });
  }

 private:
  int64_t now() const { return o_.clock(); }

  void start(const httplib::Request& req, httplib::Response& res) {
    if (!isJsonRequest(req)) return refuse(res, 415, "Send the request as JSON.");
    auto parsed = readSignUp(req.body, o_.limits);
    if (auto* r = std::get_if<Refusal>(&parsed)) return refuse(res, 400, r->reason);
    // One timestamp serves both issuing the link and the message's sentAt.
    int64_t t = now();
    auto issued = identity_->issueLink(std::get<SignUp>(parsed), t);
    if (auto* f = std::get_if<ApiFailure>(&issued)) return refuse(res, f->status, f->reason);
    const IssuedLink& link = std::get<IssuedLink>(issued);
    // The token and account id are query-encoded so that any characters survive in the link.
    std::string address = o_.origin + "/welcome?t=" + httplib::detail::encode_query_param(link.token) +
                          "&account=" + httplib::detail::encode_query_param(link.accountId);
    // If deliver throws, the exception handler answers 500 and the {"ok":true} below is never
    // sent.
    outbox_.deliver(
        OutboxMessage{link.user.email, "Your Varnolt sign-in link",
                      fmt::format("Open this link to sign in to Varnolt (it works once, within the hour):\n\n{}\n\n"
                                  "If you did not ask for it, ignore this message.\n",
                                  address),
                      address, t});
    sendJson(res, 200, {{"ok", true}});
  }

  void accept(const httplib::Request& req, httplib::Response& res) {
    if (!isJsonRequest(req)) return refuse(res, 415, "Send the request as JSON.");
    // The caller is checked before the body is read, so a request without a good token gets the
    // identity failure even when its body is bad.
    auto who = identity_->caller(req, now());
    if (auto* f = std::get_if<ApiFailure>(&who)) return refuse(res, f->status, f->reason);
    auto parsed = readAccept(req.body, o_.limits);
    if (auto* r = std::get_if<Refusal>(&parsed)) return refuse(res, 400, r->reason);
    const auto& accountId = std::get<std::optional<std::string>>(parsed);
    // A null account_id is echoed without any store check.
    if (!accountId) return sendJson(res, 200, {{"ok", true}, {"account_id", nullptr}});
    if (!store_.mayHold(std::get<User>(who).id, *accountId))
      return refuse(res, 403, "This account is not open to you.");
    sendJson(res, 200, {{"ok", true}, {"account_id", *accountId}});
  }

  void page(const httplib::Request& req, httplib::Response& res) {
    auto file = resolvePageFile(o_.webRoot, req.path);
    if (!file) {
      // An empty body lets the error handler fill in "Not found." as text.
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
  CorsPolicy cors_;
  std::unique_ptr<StandIn> standIn_;
  std::unique_ptr<HostedIdentity> hosted_;
  Identity* identity_ = nullptr;
};

int bindServer(httplib::Server& http, const std::string& host, int port) {
  // cpp-httplib listens with a backlog of 5, which drops connections when a
  // few hundred arrive at once; the listening socket is widened after the bind.
  constexpr int kListenBacklog = 1024;
  // The callback records the descriptor of the socket it configures in this shared int, so the
  // code below can reach it after the bind.
  auto sock = std::make_shared<int>(-1);
  http.set_socket_options([sock](socket_t fd) {
    httplib::default_socket_options(fd);
    *sock = fd;
  });
  // Port 0 binds any free port and returns it. Otherwise the given port is returned on success and
  // -1 on failure.
  int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
  // Runs only after a successful bind that captured a descriptor, calling listen again on it with
  // the larger backlog.
  if (bound >= 0 && *sock >= 0) ::listen(*sock, kListenBacklog);
  return bound;
}

// The options are moved into Routes, which owns them from here on.
Service::Service(ServiceOptions options, Store& store, Outbox& outbox)
    : routes_(std::make_unique<Routes>(std::move(options), store, outbox)) {}
Service::~Service() = default;
void Service::install(httplib::Server& http) { routes_->install(http); }

}  // namespace server
