// One running instance per user. The first start listens on a per-user
// socket; a later start hands its working folder and arguments over and
// ends. Both ends check that the other runs as the same user.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell {

class SingleInstance {
 public:
  using Callback = std::function<void(std::vector<std::string> args, std::string working_dir)>;

  // When another instance of identifier runs for this user, hands args over
  // and ends the process with exit code 0. Otherwise starts listening: each
  // hand-over then calls on_second on the event-loop thread (the default
  // GLib main context). When the listener cannot be set up, this start goes
  // on without it (none is answered).
  static std::unique_ptr<SingleInstance> start(const std::string& identifier, const std::vector<std::string>& args,
                                               Callback on_second);
  virtual ~SingleInstance() = default;
};

}  // namespace shell
