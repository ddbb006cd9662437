/*
 * CorsPolicy keeps the exact origins allowed. decorate adds headers to an ordinary answer and
 * preflight answers an OPTIONS call, both keyed on the request's Origin header. isWebOrigin is the
 * shape check main applies to each --allow-origin value.
 */
#include "server/service/cors.h"

// First: it brings <regex> in (see there).
#include <algorithm>

#include "server/service/answers.h"
#include "server/service/http_library.h"

namespace server {

bool isWebOrigin(std::string_view text) {
  static const std::regex shape(R"(https?://([A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?)");
  return std::regex_match(text.begin(), text.end(), shape);
}

bool CorsPolicy::allows(const std::string& origin) const {
  return !origin.empty() && std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

void CorsPolicy::decorate(const httplib::Request& req, httplib::Response& res) const {
  // The answer differs by the caller's origin: no cache may hand one to another.
  res.set_header("Vary", "Origin");
  std::string origin = req.get_header_value("Origin");
  if (allows(origin)) res.set_header("Access-Control-Allow-Origin", origin);
}

void CorsPolicy::preflight(const httplib::Request& req, httplib::Response& res) const {
  if (!allows(req.get_header_value("Origin"))) {
    return authError(res, 403, "cors_origin_not_allowed", "Calls from this page's origin are not answered.");
  }
  res.status = 204;
  res.set_header("Access-Control-Allow-Methods", "GET, POST");
  res.set_header("Access-Control-Allow-Headers",
                 "apikey, authorization, content-type, x-client-info, x-supabase-api-version, "
                 "traceparent, tracestate, baggage");
  // Browsers may reuse this preflight answer for 600 seconds before asking again.
  res.set_header("Access-Control-Max-Age", "600");
}

}  // namespace server
