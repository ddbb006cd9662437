/*
 * Every JSON answer goes through sendJson, which sets the status, the no-store header and the
 * serialised body; refuse and authError only build the body shape of their kind of route, and the
 * two request helpers read headers that come back as "" when absent.
 */
#include "server/service/answers.h"

#include <httplib.h>

namespace server {

void sendJson(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& reason) {
  sendJson(res, status, {{"ok", false}, {"reason", reason}});
}

void authError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
  // Each field is written under both of its names, so a client reading either one finds it.
  sendJson(res, status, {{"code", code}, {"error_code", code}, {"msg", message}, {"message", message}});
}

bool isJsonRequest(const httplib::Request& req) {
  // A prefix test, so "application/json; charset=utf-8" counts as JSON too; a missing header reads
  // as "" and fails.
  return req.get_header_value("Content-Type").rfind("application/json", 0) == 0;
}

std::string bearerToken(const httplib::Request& req) {
  std::string h = req.get_header_value("Authorization");
  constexpr std::string_view prefix = "Bearer ";
  // The scheme is matched case-sensitively, and "Bearer " with nothing after it gives empty, the
  // same as no header.
  if (h.size() <= prefix.size() || h.compare(0, prefix.size(), prefix) != 0) return {};
  return h.substr(prefix.size());
}

}  // namespace server
