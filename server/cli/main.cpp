// varnolt-server: the hosted origin on this machine — the built page, the web
// application's API and, unless --auth-url names a hosted one, the sign-in
// service, over one SQLite database.
//
//   varnolt-server [--port N] [--host ADDR] [--data DIR] [--web DIR]
//                  [--origin URL] [--anon-key KEY]
//                  [--auth-url URL | --allow-origin URL...]
//
// The sign-in service's secret key is read from VARNOLT_SERVICE_KEY only,
// never from the command line (which other users of the machine can read).
// Prints the address to open once it listens; SIGINT or SIGTERM stop it.
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/service/cors.h"
#include "server/service/crypto.h"
#include "server/service/hosted_auth.h"
#include "server/service/service.h"

namespace fs = std::filesystem;

namespace {

// Printed to standard output for -h or --help, which then exits 0, and to standard error after the
// problem usage() names.
constexpr const char* kUsage =
    "usage: varnolt-server [--port N] [--host ADDR] [--data DIR] [--web DIR] [--origin URL] [--anon-key KEY]\n"
    "                      [--auth-url URL | --allow-origin URL...]\n"
    "  --port N            port to listen on (default 5180; 0 picks a free one)\n"
    "  --host ADDR         address to listen on (default 127.0.0.1, this machine only)\n"
    "  --data DIR          folder of the database and the outbox\n"
    "                      (default $XDG_DATA_HOME/varnolt/server, else ~/.local/share/varnolt/server)\n"
    "  --web DIR           the built page (default: the source tree's web/dist)\n"
    "  --origin URL        the address links point at (default http://HOST:PORT)\n"
    "  --anon-key KEY      the sign-in service's public key (default $VARNOLT_ANON_KEY; standing in,\n"
    "                      else one made on first start and kept in the data folder)\n"
    "  --auth-url URL      a hosted sign-in service (a Supabase project's URL, https) to hand the page\n"
    "                      instead of standing in for one; needs its public key (--anon-key) and its\n"
    "                      secret key in $VARNOLT_SERVICE_KEY\n"
    "  --allow-origin URL  a page origin whose cross-origin calls the stand-in answers (repeatable)\n"
    "Standing in, the admin route takes $VARNOLT_SERVICE_KEY, else a key made on first start and\n"
    "kept in the data folder (service-key).\n";

// Empty data, origin, anonKey or authUrl means the option was not given: parse() fills data and,
// from the environment, anonKey; main() derives origin and keeps a made anonKey; an empty authUrl
// means this process stands in for the sign-in service.
struct Args {
  int port = 5180;
  std::string host = "127.0.0.1";
  fs::path data;
  fs::path web = VARNOLT_DEFAULT_WEB_DIR;
  std::string origin;
  std::string anonKey;
  std::string authUrl;
  std::vector<std::string> allowOrigins;
};

// Read from the environment on each call, so parse() and main() see the same value; unset and
// empty both give "", which counts as no key.
std::string serviceKeySetting() {
  const char* key = std::getenv("VARNOLT_SERVICE_KEY");
  return key ? key : "";
}

// Exit status 2 marks a bad command line, apart from the 1 main() returns when starting or serving
// fails.
[[noreturn]] void usage(const std::string& problem) {
  std::cerr << "varnolt-server: " << problem << "\n" << kUsage;
  std::exit(2);
}

fs::path defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME counts only when absolute; an empty or relative value falls through to HOME.
  // XDG_DATA_HOME=/srv/data gives /srv/data/varnolt/server; with it unset, HOME=/home/me gives
  // /home/me/.local/share/varnolt/server.
  if (xdg && *xdg == '/') return fs::path(xdg) / "varnolt" / "server";
  const char* home = std::getenv("HOME");
  if (!home || !*home) usage("neither XDG_DATA_HOME nor HOME is set: give --data");
  return fs::path(home) / ".local" / "share" / "varnolt" / "server";
}

Args parse(int argc, char** argv) {
  Args a;
  // Every option but help takes exactly one value, so each pass consumes a name and the argument
  // after it; a repeated option overwrites the earlier one, except --allow-origin, which collects.
  for (int i = 1; i < argc; ++i) {
    std::string k = argv[i];
    if (k == "-h" || k == "--help") {
      std::cout << kUsage;
      std::exit(0);
    }
    // Checked before the name is recognised, so a lone trailing "--bogus" is reported as missing
    // its value rather than as unknown.
    if (i + 1 >= argc) usage("missing value after " + k);
    std::string v = argv[++i];
    if (k == "--port") {
      char* end = nullptr;
      long p = std::strtol(v.c_str(), &end, 10);
      // strtol leaves end on the first unparsed character, so "80x", "" and "-1" are refused; "0"
      // is kept and picks a free port.
      if (v.empty() || *end || p < 0 || p > 65535) usage("bad port " + v);
      a.port = static_cast<int>(p);
    } else if (k == "--host") {
      a.host = v;
    } else if (k == "--data") {
      a.data = v;
    } else if (k == "--web") {
      a.web = v;
    } else if (k == "--origin") {
      while (!v.empty() && v.back() == '/') v.pop_back();
      a.origin = v;
    } else if (k == "--anon-key") {
      a.anonKey = v;
    } else if (k == "--auth-url") {
      auto url = server::parseServiceUrl(v);
      if (!url) usage("--auth-url " + v + " is not an http(s) address");
      // Its secret key goes there: in the clear only to this machine.
      if (!url->loopback && v.rfind("https://", 0) != 0) usage("--auth-url must be https beyond this machine");
      a.authUrl = url->origin + url->path;
    } else if (k == "--allow-origin") {
      if (!v.empty() && v.back() == '/') v.pop_back();
      if (!server::isWebOrigin(v)) usage("--allow-origin " + v + " is not an origin (scheme://host[:port])");
      a.allowOrigins.push_back(v);
    } else {
      usage("unknown option " + k);
    }
  }
  // Defaults come after the loop so a flag given anywhere beats the environment; defaultDataDir()
  // may itself exit.
  if (a.data.empty()) a.data = defaultDataDir();
  if (a.anonKey.empty()) {
    if (const char* env = std::getenv("VARNOLT_ANON_KEY")) a.anonKey = env;
  }
  // Checked after the loop because options may come in any order; a hosted service needs both of
  // its keys before anything starts.
  if (!a.authUrl.empty()) {
    if (!a.allowOrigins.empty())
      usage("--allow-origin is for the stand-in's routes, which --auth-url leaves to the hosted service");
    if (a.anonKey.empty())
      usage("--auth-url needs the hosted service's public key: --anon-key KEY or $VARNOLT_ANON_KEY");
    if (serviceKeySetting().empty()) usage("--auth-url needs the hosted service's secret key in $VARNOLT_SERVICE_KEY");
  }
  return a;
}

// A secret kept in the data folder, readable by its owner only; made on first use.
std::string keptSecret(const fs::path& file) {
  std::ifstream in(file);
  std::string value;
  // A missing file, or one whose first line is empty, gets a new 64-hex-digit value from 32 random
  // bytes; otherwise the first line is returned without its newline.
  if (in && std::getline(in, value) && !value.empty()) return value;
  value = server::randomHex(32);
  // Written under a temporary name, made owner-only, then renamed onto the target, so the file
  // never appears half written; a failed write throws and main() reports it.
  fs::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << value << '\n';
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write);
  fs::rename(tmp, file);
  return value;
}

bool isLoopbackHost(const std::string& h) { return h == "127.0.0.1" || h == "::1" || h == "localhost"; }

}  // namespace

int main(int argc, char** argv) {
  Args args = parse(argc, argv);

  // Signals are taken by one thread that stops the server; block them first
  // so the server's worker threads never see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // With SIGPIPE ignored, writing to a socket the peer has closed fails with an error instead of
  // ending the process.
  signal(SIGPIPE, SIG_IGN);

  try {
    fs::create_directories(args.data);
    // Set to owner-only whether the folder is new or already there, since it holds the database
    // and the kept secrets.
    fs::permissions(args.data, fs::perms::owner_all);
    // A missing page only warns; the API still starts.
    if (!fs::is_regular_file(args.web / "index.html")) {
      std::cerr << "varnolt-server: warning: " << (args.web / "index.html").string()
                << " is missing; build the page first (cd web && npx vite build)\n";
    }
    // Declared before the service that is given them, so they are destroyed after it.
    server::Store store(args.data / "varnolt.sqlite");
    server::Outbox outbox(args.data / "outbox");

    httplib::Server http;
    // Binding before listening turns a --port of 0 into the real port, which the origin and the
    // printed address use; a negative result means the bind failed.
    int port = server::bindServer(http, args.host, args.port);
    if (port < 0) {
      std::cerr << "varnolt-server: cannot listen on " << args.host << ":" << args.port << "\n";
      return 1;
    }
    std::string hostPart = args.host.find(':') != std::string::npos ? "[" + args.host + "]" : args.host;
    std::string origin = args.origin.empty() ? "http://" + hostPart + ":" + std::to_string(port) : args.origin;

    server::ServiceOptions options;
    options.webRoot = args.web;
    options.origin = origin;
    options.authUrl = args.authUrl;
    options.allowOrigins = args.allowOrigins;
    // With --auth-url, parse() has already required a public key, so an anon-key file is made only
    // when standing in without one.
    options.anonKey = args.anonKey.empty() ? keptSecret(args.data / "anon-key") : args.anonKey;
    options.serviceKey = serviceKeySetting();
    // Standing in, this process signs its own tokens and answers the admin route, so it needs a
    // JWT secret and a service key; with a hosted service jwtSecret stays empty.
    if (args.authUrl.empty()) {
      if (options.serviceKey.empty()) options.serviceKey = keptSecret(args.data / "service-key");
      options.jwtSecret = keptSecret(args.data / "jwt-secret");
    }
    server::Service service(std::move(options), store, outbox);
    service.install(http);

    // sigwait takes a SIGINT or SIGTERM even though it is blocked in every thread; http.stop()
    // then makes listen_after_bind() below return so main() can exit.
    std::thread stopper([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      http.stop();
    });
    stopper.detach();

    if (!isLoopbackHost(args.host)) {
      std::cerr << "varnolt-server: warning: listening on " << args.host << ", beyond this machine\n";
    }
    // Printed only once the socket is bound; std::endl flushes it so whatever reads the output
    // sees the address at once.
    std::cout << "Varnolt is at " << origin << "/ (data in " << args.data.string() << ")";
    if (!args.authUrl.empty()) std::cout << "; sign-in by " << args.authUrl;
    std::cout << std::endl;
    // Blocks serving requests until http.stop() is called; its result decides the exit status.
    bool ok = http.listen_after_bind();
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "varnolt-server: " << e.what() << "\n";
    return 1;
  }
}
