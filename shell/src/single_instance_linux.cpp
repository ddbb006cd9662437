#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "shell/core/handover.h"
#include "shell/src/single_instance.h"

namespace shell {
namespace fs = std::filesystem;
namespace {

// How long either end waits for the other before giving up on a hand-over.
constexpr int kPeerTimeoutMs = 3000;
// How often, and how far apart, a second start tries to reach a first one
// that holds the lock but is not listening yet.
constexpr int kConnectTries = 30;
constexpr auto kConnectPause = std::chrono::milliseconds(100);

bool same_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

// Reads until end of stream; false on timeout, error or too much data.
bool read_all(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kPeerTimeoutMs) <= 0) return false;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, size_t(n));
    if (out.size() > kHandoverMaxBytes) return false;
  }
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(size_t(n));
  }
  return true;
}

// A private folder for the lock and the socket: in the runtime folder, owned
// by this user and closed to everyone else.
std::optional<fs::path> private_dir(const std::string& identifier) {
  fs::path dir = fs::path(g_get_user_runtime_dir()) / identifier;
  mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077))
    return std::nullopt;
  return dir;
}

sockaddr_un socket_address(const fs::path& path, bool& fits) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  fits = path.native().size() < sizeof addr.sun_path;
  if (fits) std::memcpy(addr.sun_path, path.c_str(), path.native().size() + 1);
  return addr;
}

class Listener : public SingleInstance {
 public:
  Listener(int lock_fd, int listen_fd, Callback cb) : lock_fd_(lock_fd), listen_fd_(listen_fd), cb_(std::move(cb)) {
    source_ = g_unix_fd_add(listen_fd_, G_IO_IN, &Listener::on_ready, this);
  }
  ~Listener() override {
    if (source_) g_source_remove(source_);
    close(listen_fd_);
    close(lock_fd_);
  }

 private:
  static gboolean on_ready(int fd, GIOCondition, gpointer self) {
    int conn = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) return G_SOURCE_CONTINUE;
    std::string data;
    // A peer of another user is dropped before a byte of it is read.
    if (same_user(conn) && read_all(conn, data)) {
      if (auto h = decode_handover(data)) {
        write_all(conn, "1");
        close(conn);
        static_cast<Listener*>(self)->cb_(std::move(h->args), std::move(h->working_dir));
        return G_SOURCE_CONTINUE;
      }
    }
    close(conn);
    return G_SOURCE_CONTINUE;
  }

  int lock_fd_, listen_fd_;
  guint source_ = 0;
  Callback cb_;
};

class Unanswered : public SingleInstance {};

// Sends the hand-over to a running first instance; true once it has taken it.
bool hand_over(const sockaddr_un& addr, const std::vector<std::string>& args) {
  for (int attempt = 0; attempt < kConnectTries; ++attempt) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
      // The link may carry a one-time sign-in token: only our own user's instance gets it.
      bool ok = same_user(fd);
      if (ok) {
        std::error_code ec;
        Handover h{fs::current_path(ec).string(), args};
        std::string ack;
        ok = write_all(fd, encode_handover(h)) && shutdown(fd, SHUT_WR) == 0 && read_all(fd, ack) && ack == "1";
      }
      close(fd);
      return ok;
    }
    close(fd);
    std::this_thread::sleep_for(kConnectPause);
  }
  return false;
}

}  // namespace

std::unique_ptr<SingleInstance> SingleInstance::start(const std::string& identifier,
                                                      const std::vector<std::string>& args, Callback on_second) {
  auto dir = private_dir(identifier);
  if (!dir) return std::make_unique<Unanswered>();
  bool fits = false;
  fs::path sock = *dir / "instance.sock";
  sockaddr_un addr = socket_address(sock, fits);
  if (!fits) return std::make_unique<Unanswered>();

  int lock_fd = open((*dir / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return std::make_unique<Unanswered>();
  if (flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    close(lock_fd);
    if (hand_over(addr, args)) std::exit(0);
    return std::make_unique<Unanswered>();  // the first instance did not answer: run on alone
  }
  unlink(sock.c_str());  // left by an instance that ended without cleaning up
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    if (fd >= 0) close(fd);
    close(lock_fd);
    return std::make_unique<Unanswered>();
  }
  return std::make_unique<Listener>(lock_fd, fd, std::move(on_second));
}

}  // namespace shell
