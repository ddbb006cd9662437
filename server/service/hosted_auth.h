// A hosted sign-in service (a Supabase project's auth API) as the web
// application's API uses it when the page is pointed at it:
//   - a link: POST {url}/auth/v1/admin/generate_link (type magiclink) with
//     the secret service key as `apikey` and bearer token. For an address
//     it has no user for, the service makes one and answers a sign-up
//     token, which the page's magiclink verify would not take; asked again,
//     it answers the magiclink token.
//   - a caller: GET {url}/auth/v1/user with the public key and the caller's
//     bearer token; the user must have a confirmed address, which the
//     Store's user of that address then stands for.
// The keys go to the service only, over https unless it is on this machine;
// they are never written to an answer or a log. Calls time out, and a
// service out of reach or answering otherwise is a 502 for the API's caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/service/identity.h"

namespace server {

// An http(s) service address split for the HTTP client.
struct ServiceUrl {
  std::string origin;  // scheme://host[:port]
  std::string path;    // "" or a prefix such as "/project", without a trailing "/"
  bool loopback = false;
};
// nullopt unless the text is http(s)://host[:port][/path] with nothing else.
std::optional<ServiceUrl> parseServiceUrl(std::string_view text);

struct HostedAuthOptions {
  std::string url;         // the project's address, e.g. https://abcd.supabase.co
  std::string anonKey;     // its public key
  std::string serviceKey;  // its secret key: never handed out
  int timeoutSeconds = 10;
};

class HostedIdentity : public Identity {
 public:
  // Throws std::invalid_argument for a url parseServiceUrl refuses. The store must outlive it.
  HostedIdentity(HostedAuthOptions options, Store& store);

  std::variant<IssuedLink, ApiFailure> issueLink(const SignUp& request, int64_t now) override;
  std::variant<User, ApiFailure> caller(const httplib::Request& req, int64_t now) override;

 private:
  HostedAuthOptions o_;
  ServiceUrl url_;
  Store& store_;
};

}  // namespace server
