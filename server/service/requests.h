// Reading the request bodies of the web application's API and the sign-in
// service. Each reader takes the raw body and answers the fields or a
// user-facing reason why the body was refused; none of them throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "server/service/store.h"

namespace server {

struct Refusal {
  std::string reason;
};

// Limits on what a request may carry; anything longer is refused.
struct RequestLimits {
  size_t nameChars = 200;   // "Your name" and "Business"
  size_t refChars = 200;    // a referral code
  size_t tokenChars = 256;  // link and refresh tokens as sent back
  size_t accountIdChars = 128;
};

// True for an address of the usual form local@domain.tld (no spaces or
// control characters, at most 254 characters, a dotted domain of letters,
// digits and hyphens).
bool isEmailAddress(std::string_view text);

// The body of "/api/start": `name`, `org_name`, `email`, `seat_band`, `ref`.
std::variant<SignUp, Refusal> readSignUp(std::string_view body, const RequestLimits& limits = {});

// The body of "/api/accept": `account_id`, a text or null (nullopt).
std::variant<std::optional<std::string>, Refusal> readAccept(std::string_view body, const RequestLimits& limits = {});

// The `token_hash` of a verify request of type "magiclink".
std::variant<std::string, Refusal> readVerify(std::string_view body, const RequestLimits& limits = {});

// The body of an admin request for a link: `type` "magiclink", `email` and
// the optional `data` of a new user (`name`, `org_name`), as a SignUp
// without a seat band.
std::variant<SignUp, Refusal> readGenerateLink(std::string_view body, const RequestLimits& limits = {});

// The `refresh_token` of a refresh request.
std::variant<std::string, Refusal> readRefresh(std::string_view body, const RequestLimits& limits = {});

}  // namespace server
