// The hosted origin's routes on one cpp-httplib server:
//   - the built page: "/" and "/welcome" (index.html), its files, "/assets/…";
//   - the web application's API: "/api/config", "/api/start", "/api/accept";
//   - "/outbox", the sent sign-in messages, answered to loopback peers only.
// The sign-in service is the hosted one at `authUrl` when one is given: the
// page is handed it in "/api/config", and the API asks it for links and who
// its callers are (hosted_auth.h). Otherwise this server stands in for it
// (stand_in.h) and serves its routes under "/auth/v1/", answering
// cross-origin calls from `allowOrigins` as a hosted service does (cors.h).
// Handlers run on the server's worker threads; the Store and Outbox they share
// are thread-safe. Bad requests get a 4xx with a JSON reason, a handler that
// fails gets a 500 or, when the hosted service fails it, a 502; the server
// keeps serving.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/service/outbox.h"
#include "server/service/requests.h"
#include "server/service/store.h"

namespace httplib {
class Server;
}

namespace server {

struct ServiceOptions {
  std::filesystem::path webRoot;  // Vite's output folder
  std::string origin;             // scheme://host:port the links name, no trailing "/"
  std::string authUrl;            // the hosted sign-in service; empty: this server stands in for it
  std::string anonKey;            // the sign-in service's public key, handed out by "/api/config"
  // The sign-in service's secret key: with authUrl, the key shown to the
  // hosted service; standing in, the key its admin route takes (none when
  // empty). Never handed out.
  std::string serviceKey;
  std::vector<std::string> allowOrigins;  // page origins the stand-in answers across origins
  std::string jwtSecret;                  // signs the stand-in's access tokens; never leaves the server
  int64_t accessLifetime = 3600;          // seconds an access token is good for
  size_t maxBodyBytes = 16 * 1024;
  RequestLimits limits;
  std::function<int64_t()> clock;  // Unix seconds; the system clock when empty
};

class Routes;

// Binds the server to host:port (0: a free port) with room for a burst of
// waiting connections; answers the bound port, or -1.
int bindServer(httplib::Server& http, const std::string& host, int port);

// The routes over one store and outbox, which must outlive it.
class Service {
 public:
  Service(ServiceOptions options, Store& store, Outbox& outbox);
  ~Service();
  // Adds every route to the server, which must not outlive this Service.
  void install(httplib::Server& http);

 private:
  std::unique_ptr<Routes> routes_;
};

}  // namespace server
