/*
 * HostedIdentity implements Identity against a hosted sign-in service: issueLink enrols the
 * address in the local Store and then asks the service for a magic-link token, and caller sends a
 * request's bearer token to the service and maps the confirmed address it names back to the
 * Store's user. The configured address is split once, in the constructor, into the origin the HTTP
 * client connects to and the path prefix placed before every route. Failures return as the shared
 * ApiFailure values below; only a bad address at construction throws.
 */
#include "server/service/hosted_auth.h"

// First: it brings <regex> in (see there).
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/service/answers.h"
#include "server/service/http_library.h"

namespace server {

namespace {

using nlohmann::json;

// Shared answers: 502 for a service that cannot be reached or answers unexpectedly, 401 for a
// missing or rejected token.
const ApiFailure kUnreachable{502, "The sign-in service could not be reached. Try again in a minute."};
const ApiFailure kNoToken{401, "Sign in first: the access token is missing, invalid or expired."};

bool isLoopbackHost(std::string_view host) {
  // Compares the host as parseServiceUrl captures it, so the IPv6 loopback arrives with its
  // brackets, as "[::1]".
  return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

// What the service's link tokens are made of; anything else is not put in a link.
bool isToken(const std::string& t) {
  // 16 to 256 base64url characters: "a&b=c" is refused, so nothing that would alter a link's query
  // can be placed in one.
  static const std::regex shape("[A-Za-z0-9_-]{16,256}");
  return std::regex_match(t, shape);
}

}  // namespace

std::optional<ServiceUrl> parseServiceUrl(std::string_view text) {
  static const std::regex shape(
      R"((https?)://([A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?((?:/[A-Za-z0-9._~%!$&'()*+,;=:@-]+)*)/?)");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(text.begin(), text.end(), m, shape)) return std::nullopt;
  ServiceUrl url;
  url.origin = m[1].str() + "://" + m[2].str() + m[3].str();
  url.path = m[4].str();
  url.loopback = isLoopbackHost(m[2].str());
  return url;
}

HostedIdentity::HostedIdentity(HostedAuthOptions options, Store& store) : o_(std::move(options)), store_(store) {
  auto url = parseServiceUrl(o_.url);
  if (!url) throw std::invalid_argument("not a sign-in service address: " + o_.url);
  url_ = *url;
}

namespace {

httplib::Client clientFor(const ServiceUrl& url, int timeoutSeconds) {
  // A new client for each call, bound to the service's origin; the one timeout covers connecting,
  // reading and writing, and https certificates are verified.
  httplib::Client c(url.origin);
  c.set_connection_timeout(timeoutSeconds);
  c.set_read_timeout(timeoutSeconds);
  c.set_write_timeout(timeoutSeconds);
  c.enable_server_certificate_verification(true);
  return c;
}

}  // namespace

std::variant<IssuedLink, ApiFailure> HostedIdentity::issueLink(const SignUp& request, int64_t now) {
  // The address is enrolled before the service is asked, so the local user and account exist even
  // when the call below fails.
  Enrolment enrolled = store_.enrol(request, now);
  httplib::Headers headers = {{"apikey", o_.serviceKey}, {"Authorization", "Bearer " + o_.serviceKey}};
  json body = {{"type", "magiclink"},
               {"email", enrolled.user.email},
               {"data", {{"name", enrolled.user.name}, {"org_name", enrolled.user.orgName}}}};
  auto client = clientFor(url_, o_.timeoutSeconds);
  // Twice at most: a new address is answered with a sign-up token first.
  for (int ask = 0; ask < 2; ++ask) {
    auto r =
        client.Post((url_.path + "/auth/v1/admin/generate_link").c_str(), headers, body.dump(), "application/json");
    // No answer at all, or any status but 200, gives the 502.
    if (!r || r->status != 200) return kUnreachable;
    json answer = json::parse(r->body, nullptr, false);
    if (!answer.is_object()) return kUnreachable;
    // Missing fields read as "" and match neither verification type below.
    std::string type = answer.value("verification_type", ""), token = answer.value("hashed_token", "");
    if (type == "magiclink" && isToken(token)) return IssuedLink{token, enrolled.accountId, enrolled.user};
    // Any type other than signup ends the loop at once; signup twice in a row also ends in the
    // 502.
    if (type != "signup") break;
  }
  return kUnreachable;
}

std::variant<User, ApiFailure> HostedIdentity::caller(const httplib::Request& req, int64_t) {
  std::string token = bearerToken(req);
  if (token.empty()) return kNoToken;
  // The public key with the caller's own token, so the service answers with the user that token
  // belongs to.
  auto r = clientFor(url_, o_.timeoutSeconds)
               .Get((url_.path + "/auth/v1/user").c_str(),
                    httplib::Headers{{"apikey", o_.anonKey}, {"Authorization", "Bearer " + token}});
  if (!r) return kUnreachable;
  // The service rejected the token or its session, so the caller is told to sign in again rather
  // than that the service failed.
  if (r->status == 401 || r->status == 403) return kNoToken;
  json user = json::parse(r->body, nullptr, false);
  // Parsing with exceptions off yields a discarded value for a body that is not JSON, which
  // is_object() rejects.
  if (r->status != 200 || !user.is_object()) return kUnreachable;
  auto email = user.find("email"), confirmed = user.find("email_confirmed_at");
  if (email == user.end() || !email->is_string() || email->get_ref<const std::string&>().empty()) return kUnreachable;
  // Only an address proven by a link stands for the Store's user of it.
  if (confirmed == user.end() || !confirmed->is_string()) return ApiFailure{403, "The address is not confirmed."};
  // The Store is looked up by the address the service confirmed, not by the service's own user id.
  if (auto known = store_.userByEmail(email->get<std::string>())) return *known;
  // Signed in at the service but never enrolled here: a user who holds no account.
  return User{"", email->get<std::string>(), "", "", 0};
}

}  // namespace server
