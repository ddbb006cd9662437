// Who signs users in, as the web application's API sees it: this server's
// own stand-in for the sign-in service (stand_in.h) or a hosted one
// (hosted_auth.h). The API asks it for the token of a sign-in link and for
// the user whose bearer token a request carries; both are safe to call from
// many threads at once.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "server/service/store.h"

namespace httplib {
struct Request;
}

namespace server {

// Why a request could not be answered: the status and a reason for the caller.
struct ApiFailure {
  int status;
  std::string reason;
};

class Identity {
 public:
  virtual ~Identity() = default;
  // The sign-up's user and account in the store and a fresh link token
  // that the sign-in service will take once.
  virtual std::variant<IssuedLink, ApiFailure> issueLink(const SignUp& request, int64_t now) = 0;
  // The store's user of the request's bearer token: a 401 without a good
  // token, a 403 for a session that ended, a 502 when the service is out of reach.
  virtual std::variant<User, ApiFailure> caller(const httplib::Request& req, int64_t now) = 0;
};

}  // namespace server
