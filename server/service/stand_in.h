// This server standing in for the hosted sign-in service, over its Store:
//   - the routes under "/auth/v1/" that the page's client calls: verify (of a
//     magiclink token), token (by refresh_token), user and logout, each
//     taking the public key in `apikey`;
//   - "/auth/v1/admin/generate_link" (type magiclink), which makes the user
//     of an address when there is none and hands back a link token, to a
//     caller holding the secret service key as its bearer token (another
//     server of this program, pointed here as its hosted service);
//   - the API's Identity: link tokens from the Store, callers by the access
//     tokens it signs.
// Bad requests get the service's error shape with a 4xx.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "server/service/identity.h"
#include "server/service/service.h"

namespace httplib {
struct Response;
}

namespace server {

class StandIn : public Identity {
 public:
  // The options and store must outlive it.
  StandIn(const ServiceOptions& options, Store& store) : o_(options), store_(store) {}
  void install(httplib::Server& http);

  std::variant<IssuedLink, ApiFailure> issueLink(const SignUp& request, int64_t now) override;
  std::variant<User, ApiFailure> caller(const httplib::Request& req, int64_t now) override;

 private:
  struct Authorised {
    User user;
    std::string sessionId;
  };
  struct Unauthorised {
    int status;
    std::string code, message;
  };
  std::variant<Authorised, Unauthorised> authorise(const httplib::Request& req, int64_t now);
  std::optional<Authorised> authoriseAuth(const httplib::Request& req, httplib::Response& res);
  bool apiKeyOk(const httplib::Request& req, httplib::Response& res) const;

  void verify(const httplib::Request& req, httplib::Response& res);
  void token(const httplib::Request& req, httplib::Response& res);
  void logout(const httplib::Request& req, httplib::Response& res);
  void generateLink(const httplib::Request& req, httplib::Response& res);

  int64_t now() const { return o_.clock(); }

  const ServiceOptions& o_;
  Store& store_;
};

}  // namespace server
