// Cross-origin calls to the sign-in service's routes from the page origins
// a deployment names, answered as a hosted sign-in service answers them:
// the caller's exact origin is echoed back, never "*", and no credentials
// are allowed (the service's client sends its keys in headers, not cookies).
// Calls from any other origin get no CORS headers, so a browser keeps their
// answers from the page that made them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace server {

// True for an origin as a browser sends it: http or https, a host, an
// optional port, nothing after it.
bool isWebOrigin(std::string_view text);

class CorsPolicy {
 public:
  explicit CorsPolicy(std::vector<std::string> origins) : origins_(std::move(origins)) {}

  // Adds the headers that let an allowed origin read this answer.
  void decorate(const httplib::Request& req, httplib::Response& res) const;
  // Answers a preflight: 204 with the methods and headers the service's
  // client uses when the origin is allowed, else 403.
  void preflight(const httplib::Request& req, httplib::Response& res) const;

 private:
  bool allows(const std::string& origin) const;
  std::vector<std::string> origins_;
};

}  // namespace server
