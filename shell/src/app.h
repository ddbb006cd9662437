// The shell's small window framework: an application built from services in
// a fixed order, one web-view window, navigation and new-window hooks,
// events, and the bridge by which the hosted page invokes named commands and
// gets JSON answers.
//
// Bridge: a script placed in the top frame of hosted pages only defines
// `shellBridge.invoke(command, args)`; each call carries the per-run invoke
// key and arrives at a WebKit script-message handler. A call is answered
// only when it carries the key, the command is granted to the page's
// address as the web view shows it at the time of the call (and to the
// window "main"), and a service or the command handler knows it.
//
// Threads: everything here runs on the event-loop thread (GTK's main thread);
// a command may finish later (Respond may be called from a later main-loop
// turn), never from another thread.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/access.h"
#include "shell/core/assets.h"
#include "shell/core/config.h"

namespace shell {

class App;

inline constexpr const char* kAssetScheme = "varnolt-asset";

struct Request {
  nlohmann::json args;  // an object
  std::string bytes;    // raw bytes sent beside the arguments (file writes)
};

struct Answer {
  bool ok = true;
  nlohmann::json value;  // when ok
  std::string error;     // when not
  static Answer of(nlohmann::json v) { return {true, std::move(v), {}}; }
  static Answer failure(std::string e) { return {false, nullptr, std::move(e)}; }
};

using Respond = std::function<void(Answer)>;  // called exactly once
using Command = std::function<void(App&, const Request&, Respond)>;

class Service {
 public:
  virtual ~Service() = default;
  // Runs once when the application is built, in the order the services were added.
  virtual void setup(App&) {}
  // The commands this service answers, by name.
  virtual std::map<std::string, Command> commands() { return {}; }
};

struct WindowSpec {
  std::string label, title, url;
  double width = 800, height = 600, min_width = 0, min_height = 0;  // logical pixels
  std::function<bool(const std::string& url)> allow_navigation;
  std::function<void(const std::string& url)> on_new_window;  // the new window is always refused
};

class App {
 public:
  // The command handler: true when it knows the command (and then responds).
  using CommandHandler = std::function<bool(App&, const std::string&, const Request&, Respond&)>;
  using Setup = std::function<std::optional<std::string>(App&)>;  // an error text, or none

  explicit App(std::vector<std::string> args);  // draws the per-run invoke key; throws when it cannot
  ~App();

  // Building, before run().
  template <class S, class... A>
  S& add_service(A&&... a) {
    auto s = std::make_unique<S>(std::forward<A>(a)...);
    S& ref = *s;
    services_.push_back(std::move(s));
    return ref;
  }
  void set_command_handler(CommandHandler h) { handler_ = std::move(h); }
  void set_setup(Setup s) { setup_ = std::move(s); }
  // The files served at the shell's own origin (kAssetScheme://localhost/…),
  // with the configuration's content-security policy. No page there may call
  // a command, and the window never navigates there.
  void set_assets(AssetTable assets) { assets_ = std::make_unique<AssetTable>(assets); }

  // Builds the application from config and runs the event loop until window
  // "main" closes. Answers the process's exit code; a setup error ends with 1.
  int run(ShellConfig config);

  // Run time.
  const ShellConfig& config() const { return config_; }
  const std::vector<std::string>& args() const { return args_; }
  FsScope& fs_scope() { return *fs_scope_; }
  // Creates the window and its web view (both labelled spec.label); an error text on failure.
  std::optional<std::string> create_window(const WindowSpec& spec);
  GtkWindow* window(const std::string& label) const;
  WebKitWebView* webview(const std::string& label) const;
  void listen(const std::string& event, std::function<void(const std::string& payload)> fn);
  void emit(const std::string& event, const std::string& payload);
  template <class S>
  S* service() {
    for (auto& s : services_)
      if (auto p = dynamic_cast<S*>(s.get())) return p;
    return nullptr;
  }

 private:
  struct Window;
  void on_message(JSCValue* message, WebKitScriptMessageReply* reply);
  std::string bridge_script() const;

  std::vector<std::string> args_;
  std::string invoke_key_;
  std::vector<std::unique_ptr<Service>> services_;
  std::map<std::string, Command> commands_;
  CommandHandler handler_;
  Setup setup_;
  ShellConfig config_;
  std::unique_ptr<Capability> capability_;
  std::unique_ptr<FsScope> fs_scope_;
  std::unique_ptr<AssetTable> assets_;
  std::multimap<std::string, std::function<void(const std::string&)>> listeners_;
  std::vector<std::unique_ptr<Window>> windows_;
};

}  // namespace shell
