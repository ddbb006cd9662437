#include "server/service/stand_in.h"

#include <httplib.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "server/service/answers.h"
#include "server/service/crypto.h"

namespace server {

namespace {

using nlohmann::json;

// Formats Unix seconds as UTC in ISO 8601 to the second with a trailing "Z". The 32-byte buffer
// holds the 20 characters this gives for a four-digit year.
std::string isoTime(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Builds the user in the hosted service's shape. All four timestamps come from createdAt, and
// identities is always an empty array.
json userJson(const User& u) {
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

}  // namespace

// Each handler checks the anon key before anything else, so a request without the key gets a 401
// before its body is read. generate_link skips that check and tests the service key itself.
void StandIn::install(httplib::Server& http) {
  http.Post("/auth/v1/verify", [this](const httplib::Request& req, httplib::Response& res) {
    if (apiKeyOk(req, res)) verify(req, res);
  });
  http.Post("/auth/v1/token", [this](const httplib::Request& req, httplib::Response& res) {
    if (apiKeyOk(req, res)) token(req, res);
  });
  http.Get("/auth/v1/user", [this](const httplib::Request& req, httplib::Response& res) {
    if (!apiKeyOk(req, res)) return;
    // On failure, authoriseAuth has already written the 401 or 403.
    if (auto who = authoriseAuth(req, res)) sendJson(res, 200, userJson(who->user));
  });
  http.Post("/auth/v1/logout", [this](const httplib::Request& req, httplib::Response& res) {
    if (apiKeyOk(req, res)) logout(req, res);
  });
  http.Post("/auth/v1/admin/generate_link",
            [this](const httplib::Request& req, httplib::Response& res) { generateLink(req, res); });
}

// The API's way to a link when this server stands in: it wraps the store's IssuedLink, so no
// ApiFailure comes from this path.
std::variant<IssuedLink, ApiFailure> StandIn::issueLink(const SignUp& request, int64_t now) {
  return store_.issueLink(request, now);
}

// Keeps the status and message of a refusal and drops its code, so /api/accept answers 401 for a
// bad or expired token and 403 for an ended session.
std::variant<User, ApiFailure> StandIn::caller(const httplib::Request& req, int64_t now) {
  auto who = authorise(req, now);
  if (auto* u = std::get_if<Unauthorised>(&who)) return ApiFailure{u->status, u->message};
  return std::get<Authorised>(who).user;
}

bool StandIn::apiKeyOk(const httplib::Request& req, httplib::Response& res) const {
  // The comparison takes the same time however many leading characters match.
  if (constantTimeEqual(req.get_header_value("apikey"), o_.anonKey)) return true;
  authError(res, 401, "no_authorization", "Invalid API key");
  return false;
}

// The user and session of a bearer token this server signed, unexpired,
// whose session has not ended.
std::variant<StandIn::Authorised, StandIn::Unauthorised> StandIn::authorise(const httplib::Request& req, int64_t now) {
  // An empty token skips verification. A bad signature, a payload that is not JSON, and a missing
  // or mistyped exp, session_id or sub all end in the same 401. Because exp <= now counts as
  // expired, a token with exp 1800003600 is already refused at now 1800003600.
  std::string token = bearerToken(req);
  auto payload = token.empty() ? std::nullopt : verifyJwt(token, o_.jwtSecret);
  json claims = payload ? json::parse(*payload, nullptr, false) : json();
  if (!claims.is_object() || !claims.contains("exp") || !claims["exp"].is_number_integer() ||
      claims["exp"].get<int64_t>() <= now || !claims.contains("session_id") || !claims["session_id"].is_string() ||
      !claims.contains("sub") || !claims["sub"].is_string()) {
    return Unauthorised{401, "bad_jwt", "Sign in first: the access token is missing, invalid or expired."};
  }
  std::string sessionId = claims["session_id"];
  auto user = store_.sessionUser(sessionId);
  // The session must still exist and belong to the token's sub. A token that passes its signature
  // check but whose session has ended gets a 403, not a 401.
  if (!user || user->id != claims["sub"].get<std::string>()) {
    return Unauthorised{403, "session_not_found", "The session has ended."};
  }
  return Authorised{*user, sessionId};
}

// authorise for the service's own routes, which answer in its error shape.
std::optional<StandIn::Authorised> StandIn::authoriseAuth(const httplib::Request& req, httplib::Response& res) {
  auto who = authorise(req, now());
  if (auto* a = std::get_if<Authorised>(&who)) return *a;
  const auto& u = std::get<Unauthorised>(who);
  authError(res, u.status, u.code, u.message);
  return std::nullopt;
}

namespace {

// For example, t 1800000000 with a lifetime of 3600 gives exp 1800003600, which is also sent as
// expires_at, while expires_in is the lifetime itself. The refresh token is the one the store
// issued.
json sessionJson(const OpenedSession& s, int64_t t, const ServiceOptions& o) {
  int64_t exp = t + o.accessLifetime;
  json claims = {{"sub", s.user.id},
                 {"aud", "authenticated"},
                 {"role", "authenticated"},
                 {"email", s.user.email},
                 {"session_id", s.sessionId},
                 {"iat", t},
                 {"exp", exp},
                 {"aal", "aal1"},
                 {"amr", json::array({{{"method", "magiclink"}, {"timestamp", t}}})}};
  return {{"access_token", signJwt(claims.dump(), o.jwtSecret)},
          {"token_type", "bearer"},
          {"expires_in", o.accessLifetime},
          {"expires_at", exp},
          {"refresh_token", s.refreshToken},
          {"user", userJson(s.user)}};
}

}  // namespace

void StandIn::verify(const httplib::Request& req, httplib::Response& res) {
  auto parsed = readVerify(req.body, o_.limits);
  if (auto* r = std::get_if<Refusal>(&parsed)) return authError(res, 400, "validation_failed", r->reason);
  int64_t t = now();
  auto session = store_.verifyLink(std::get<std::string>(parsed), t);
  // An unknown, already spent or expired link all get the same 403, so the answer does not tell
  // them apart.
  if (!session) return authError(res, 403, "otp_expired", "Email link is invalid or has expired");
  sendJson(res, 200, sessionJson(*session, t, o_));
}

void StandIn::token(const httplib::Request& req, httplib::Response& res) {
  // grant_type comes from the query string and is checked before the body is read.
  if (req.get_param_value("grant_type") != "refresh_token") {
    return authError(res, 400, "unsupported_grant_type", "Only refresh_token is granted here.");
  }
  auto parsed = readRefresh(req.body, o_.limits);
  if (auto* r = std::get_if<Refusal>(&parsed)) return authError(res, 400, "validation_failed", r->reason);
  int64_t t = now();
  auto session = store_.refresh(std::get<std::string>(parsed), t);
  if (!session) {
    // A refresh token that has already been rotated out gets this 400, just as an unknown one
    // does.
    return authError(res, 400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
  }
  sendJson(res, 200, sessionJson(*session, t, o_));
}

void StandIn::logout(const httplib::Request& req, httplib::Response& res) {
  // With no scope the default is global. The scope is checked before the caller, so a bad scope is
  // a 400 even without a token.
  std::string scope = req.has_param("scope") ? req.get_param_value("scope") : "global";
  SignOutScope s;
  if (scope == "global") s = SignOutScope::global;
  else if (scope == "local") s = SignOutScope::local;
  else if (scope == "others") s = SignOutScope::others;
  else return authError(res, 400, "validation_failed", "`scope` must be global, local or others.");
  auto who = authoriseAuth(req, res);
  if (!who) return;
  store_.signOut(who->sessionId, s, now());
  // 204 with no body.
  res.status = 204;
}

void StandIn::generateLink(const httplib::Request& req, httplib::Response& res) {
  // Without a service key of its own the stand-in makes links for no one.
  if (o_.serviceKey.empty() || !constantTimeEqual(bearerToken(req), o_.serviceKey)) {
    return authError(res, 403, "not_admin", "User not allowed");
  }
  auto parsed = readGenerateLink(req.body, o_.limits);
  if (auto* r = std::get_if<Refusal>(&parsed)) return authError(res, 400, "validation_failed", r->reason);
  IssuedLink issued = store_.issueLink(std::get<SignUp>(parsed), now());
  // The user's fields with the token, as the hosted service answers (less
  // the link and one-time code it would also make, which no one here reads).
  json answer = userJson(issued.user);
  // The issued token is what the verify route takes as token_hash.
  answer["hashed_token"] = issued.token;
  answer["verification_type"] = "magiclink";
  sendJson(res, 200, answer);
}

}  // namespace server
