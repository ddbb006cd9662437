// The shell's services, added to the application in this order: single
// instance, URL-scheme links, dialogs, file system, opener. Each command
// checks its own scope before it touches anything.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/src/app.h"
#include "shell/src/single_instance.h"

namespace shell {

class SingleInstanceService : public Service {
 public:
  using Callback = std::function<void(App&, std::vector<std::string> args, std::string working_dir)>;
  explicit SingleInstanceService(Callback cb) : cb_(std::move(cb)) {}
  void setup(App& app) override;

 private:
  Callback cb_;
  std::unique_ptr<SingleInstance> instance_;
};

// Links of the program's URL scheme: the one that started the program, the
// link event of later starts, and the registration for the current user.
class UrlSchemeService : public Service {
 public:
  static constexpr const char* kLinkEvent = "deep-link://new-url";
  void setup(App& app) override;
  // The current links: the start link, or the last link a second start brought.
  std::optional<std::vector<std::string>> current_links() const { return current_; }
  // A second start's arguments: when they are the program path and one link
  // of the scheme, that link becomes current and the link event is raised.
  // True when it was raised.
  bool take_arguments(App& app, const std::vector<std::string>& args);
  void register_schemes(App& app);

 private:
  std::optional<std::vector<std::string>> current_;
};

class DialogService : public Service {
 public:
  std::map<std::string, Command> commands() override;
};

class FileSystemService : public Service {
 public:
  std::map<std::string, Command> commands() override;
};

class OpenerService : public Service {
 public:
  std::map<std::string, Command> commands() override;
};

// "<system message> (os error <code>)", the form every failed system call answers.
std::string os_error(int code);

}  // namespace shell
