/*
 * Validates the JSON bodies of the API and sign-in requests without throwing. Each reader parses
 * the body through readObject, then takes each field through textField. textField checks type,
 * control characters and length in that order and names the field in its refusal. The reader then
 * trims, checks formats and returns the first refusal it meets. isEmailAddress is the shared
 * address check, used both for sign-ups and for admin link requests.
 */
#include "server/service/requests.h"

#include <nlohmann/json.hpp>

namespace server {

namespace {

using nlohmann::json;

std::variant<json, Refusal> readObject(std::string_view body) {
  json j = json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return Refusal{"The request body is not valid JSON."};
  if (!j.is_object()) return Refusal{"The request body must be a JSON object."};
  return j;
}

bool hasControl(std::string_view s) {
  for (unsigned char c : s) {
    // Rejects C0 control characters and DEL, so tab, CR and LF are refused too; "Ann\nBcc" fails
    // here.
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// Code points, for limits the user reads as characters; the JSON reader has
// already checked that the text is UTF-8.
size_t chars(std::string_view s) {
  size_t n = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). "Å" is two bytes but
  // counts once, so "Åsa" counts 3.
  for (unsigned char c : s) n += (c & 0xc0) != 0x80;
  return n;
}

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  // For "  Ann\t", b = 2 and e = 4, giving "Ann". Text that is all whitespace returns empty.
  return std::string(s.substr(b, e - b + 1));
}

// A text field, or a refusal naming it.
std::variant<std::string, Refusal> textField(const json& j, const char* key, size_t maxChars, bool required) {
  auto it = j.find(key);
  if (it == j.end()) {
    // An optional field that is absent reads as empty text. One present as null is refused below
    // as not a text.
    if (required) return Refusal{std::string("`") + key + "` is missing."};
    return std::string();
  }
  if (!it->is_string()) return Refusal{std::string("`") + key + "` must be a text."};
  const std::string& s = it->get_ref<const std::string&>();
  if (hasControl(s)) return Refusal{std::string("`") + key + "` holds control characters."};
  // The limit applies before the caller trims, so surrounding spaces count toward it.
  if (chars(s) > maxChars) return Refusal{std::string("`") + key + "` is too long."};
  return s;
}

bool isDomainLabel(std::string_view l) {
  if (l.empty() || l.size() > 63 || l.front() == '-' || l.back() == '-') return false;
  for (unsigned char c : l) {
    if (!std::isalnum(c) && c != '-') return false;
  }
  return true;
}

}  // namespace

bool isEmailAddress(std::string_view text) {
  if (text.size() > 254) return false;
  size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos) return false;
  std::string_view local = text.substr(0, at), domain = text.substr(at + 1);
  // The local part may be at most 64 bytes, with no dot at either end and no doubled dot. It is
  // never empty here, because `at` is not 0.
  if (local.size() > 64 || local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) {
    return false;
  }
  for (unsigned char c : local) {
    if (!std::isalnum(c) &&
        std::string_view("!#$%&'*+/=?^_`{|}~.-").find(static_cast<char>(c)) == std::string_view::npos) {
      return false;
    }
  }
  size_t labels = 0;
  std::string_view last;
  // Splits the domain on dots. An empty label, as in "ann@" or "a..com" or a trailing dot, fails
  // isDomainLabel.
  for (size_t start = 0;;) {
    size_t dot = domain.find('.', start);
    std::string_view label = domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!isDomainLabel(label)) return false;
    ++labels;
    last = label;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (labels < 2 || last.size() < 2) return false;
  for (unsigned char c : last) {
    if (std::isdigit(c)) return false;  // no bare IP addresses
  }
  return true;
}

std::variant<SignUp, Refusal> readSignUp(std::string_view body, const RequestLimits& limits) {
  auto obj = readObject(body);
  if (auto* r = std::get_if<Refusal>(&obj)) return *r;
  const json& j = std::get<json>(obj);
  SignUp out;
  struct Field {
    const char* key;
    std::string* into;
    size_t max;
    bool required;
  };
  // Fields are read in this order, so the refusal names the first faulty one among name, org_name,
  // email and seat_band.
  for (const Field& f :
       {Field{"name", &out.name, limits.nameChars, true}, Field{"org_name", &out.orgName, limits.nameChars, false},
        Field{"email", &out.email, 254, true}, Field{"seat_band", &out.seatBand, 3, true}}) {
    auto v = textField(j, f.key, f.max, f.required);
    if (auto* r = std::get_if<Refusal>(&v)) return *r;
    *f.into = trim(std::get<std::string>(v));
  }
  if (out.name.empty()) return Refusal{"Please give your name."};
  if (!isEmailAddress(out.email)) return Refusal{"That is not an e-mail address."};
  if (out.seatBand != "1-2" && out.seatBand != "3+") return Refusal{"`seat_band` must be \"1-2\" or \"3+\"."};
  auto ref = j.find("ref");
  // `ref` may be absent or null for "none". When present it is not trimmed.
  if (ref != j.end() && !ref->is_null()) {
    auto v = textField(j, "ref", limits.refChars, false);
    if (auto* r = std::get_if<Refusal>(&v)) return *r;
    out.ref = std::get<std::string>(v);
  }
  return out;
}

std::variant<std::optional<std::string>, Refusal> readAccept(std::string_view body, const RequestLimits& limits) {
  auto obj = readObject(body);
  if (auto* r = std::get_if<Refusal>(&obj)) return *r;
  const json& j = std::get<json>(obj);
  auto it = j.find("account_id");
  if (it == j.end()) return Refusal{"`account_id` is missing."};
  // Null is a valid answer meaning no account. A missing key is refused.
  if (it->is_null()) return std::optional<std::string>();
  auto v = textField(j, "account_id", limits.accountIdChars, true);
  if (auto* r = std::get_if<Refusal>(&v)) return *r;
  if (std::get<std::string>(v).empty()) return Refusal{"`account_id` is empty."};
  return std::optional<std::string>(std::get<std::string>(v));
}

std::variant<std::string, Refusal> readVerify(std::string_view body, const RequestLimits& limits) {
  auto obj = readObject(body);
  if (auto* r = std::get_if<Refusal>(&obj)) return *r;
  const json& j = std::get<json>(obj);
  auto type = j.find("type");
  // Comparing the json to a string also refuses a `type` that is not a string.
  if (type == j.end() || *type != "magiclink") return Refusal{"Only links of type magiclink are verified here."};
  auto v = textField(j, "token_hash", limits.tokenChars, true);
  if (auto* r = std::get_if<Refusal>(&v)) return *r;
  if (std::get<std::string>(v).empty()) return Refusal{"`token_hash` is empty."};
  // The token is returned untrimmed; only emptiness is refused.
  return v;
}

std::variant<SignUp, Refusal> readGenerateLink(std::string_view body, const RequestLimits& limits) {
  auto obj = readObject(body);
  if (auto* r = std::get_if<Refusal>(&obj)) return *r;
  const json& j = std::get<json>(obj);
  auto type = j.find("type");
  if (type == j.end() || *type != "magiclink") return Refusal{"Only links of type magiclink are made here."};
  SignUp out;
  auto email = textField(j, "email", 254, true);
  if (auto* r = std::get_if<Refusal>(&email)) return *r;
  out.email = trim(std::get<std::string>(email));
  if (!isEmailAddress(out.email)) return Refusal{"That is not an e-mail address."};
  auto data = j.find("data");
  if (data != j.end() && !data->is_null()) {
    if (!data->is_object()) return Refusal{"`data` must be an object."};
    // Inside `data`, both names are optional. The SignUp's seat band stays empty.
    for (auto [key, into] : {std::pair{"name", &out.name}, std::pair{"org_name", &out.orgName}}) {
      auto v = textField(*data, key, limits.nameChars, false);
      if (auto* r = std::get_if<Refusal>(&v)) return *r;
      *into = trim(std::get<std::string>(v));
    }
  }
  return out;
}

std::variant<std::string, Refusal> readRefresh(std::string_view body, const RequestLimits& limits) {
  auto obj = readObject(body);
  if (auto* r = std::get_if<Refusal>(&obj)) return *r;
  // The refresh reader checks no `type` field, only `refresh_token`.
  auto v = textField(std::get<json>(obj), "refresh_token", limits.tokenChars, true);
  if (auto* r = std::get_if<Refusal>(&v)) return *r;
  if (std::get<std::string>(v).empty()) return Refusal{"`refresh_token` is empty."};
  return v;
}

}  // namespace server
