// The JSON answers of the routes. The web application's API answers `ok`
// and, on a refusal, `reason`; the sign-in service answers in its own error
// shape (`code`, `msg` and their aliases), as its client reads it. Every
// answer is marked not to be cached.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace server {

void sendJson(httplib::Response& res, int status, const nlohmann::json& body);
void refuse(httplib::Response& res, int status, const std::string& reason);
void authError(httplib::Response& res, int status, const std::string& code, const std::string& message);

// True when the body is declared as JSON.
bool isJsonRequest(const httplib::Request& req);
// The token of an "Authorization: Bearer …" header, else empty.
std::string bearerToken(const httplib::Request& req);

}  // namespace server
