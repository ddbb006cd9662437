// For tests: the built varnolt-server (VARNOLT_BIN, the build's bin folder)
// started as its own process on a free loopback port, its address read from
// the first line it prints, ended with SIGTERM when the object goes; and a
// scratch folder with a page for it to serve.
#pragma once

#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace server_testing {

// A folder of the test's own, named after it, with a page to serve in `web`
// and room for a data folder; removed when the object goes.
struct ScratchSite {
  explicit ScratchSite(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))), web(dir / "web"),
        data(dir / "data") {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(web);
    std::ofstream(web / "index.html") << "<!doctype html>";
  }
  ~ScratchSite() { std::filesystem::remove_all(dir); }
  ScratchSite(const ScratchSite&) = delete;
  ScratchSite& operator=(const ScratchSite&) = delete;

  std::filesystem::path dir, web, data;
};

class ServerProcess {
 public:
  // `env` entries (NAME=VALUE) are added to this process's environment.
  ServerProcess(const std::filesystem::path& data, const std::filesystem::path& web, const std::string& anonKey,
                std::vector<std::string> extraArgs = {}, std::vector<std::string> env = {}) {
    const char* bin = std::getenv("VARNOLT_BIN");
    if (!bin) throw std::runtime_error("VARNOLT_BIN (the build's bin folder) is not set");
    std::string exe = (std::filesystem::path(bin) / "varnolt-server").string();
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args = {exe,     "--port",     "0",          "--data", data.string(),
                                     "--web", web.string(), "--anon-key", anonKey};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    auto pointers = [](std::vector<std::string>& texts) {
      std::vector<char*> p;
      for (auto& t : texts) p.push_back(t.data());
      p.push_back(nullptr);
      return p;
    };
    auto argv = pointers(args), envp = pointers(env);
    int spawned = posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      throw std::runtime_error("cannot start " + exe);
    }
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    std::smatch m;
    if (!std::regex_search(line, m, std::regex(R"(http://127\.0\.0\.1:(\d+)/)"))) {
      throw std::runtime_error("the server printed no address: " + line);
    }
    port_ = std::stoi(m[1]);
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  void kill9() {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // False once the process has ended, by itself or by a signal.
  bool running() {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(20);
    c.set_read_timeout(20);
    return c;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace server_testing
