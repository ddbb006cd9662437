/*
 * Starts the shell. run() gives the App its services, the deliverables_dir command and
 * setup_shell. It then builds the configuration on a large-stack thread, joins that thread at once
 * and runs the App with the result. setup_shell opens the main window on the hosted origin, or on
 * the app URL mapped from a link present at start, and wires the navigation policy into it. Later
 * links arrive as a JSON array on the link event or as arguments of a second start, and both paths
 * end in handle_deep_link.
 */
#include "shell/src/shell.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/core/links.h"
#include "shell/core/navigation.h"
#include "shell/src/asset_data.h"
#include "shell/src/platform.h"
#include "shell/src/services.h"

namespace shell {
namespace fs = std::filesystem;
namespace {

constexpr size_t kConfigStack = 8 * 1024 * 1024;  // the configuration is built deep and recursive
// Environment variable read by hosted_origin_setting; when it is unset or empty,
// kDefaultHostedOrigin is used.
constexpr const char* kOriginSetting = "VARNOLT_HOSTED_ORIGIN";

// Resolves path against the configured origin; when that fails there is no start page, so the
// process ends with exit code 1.
Url app_url_or_stop(App& app, const std::string& path) {
  auto url = app_url(app.config().hosted_app_origin, path);
  if (!url) {
    std::fprintf(stderr, "valid app url\n");
    std::exit(1);
  }
  return *url;
}

std::string hosted_origin_setting() {
  const char* v = std::getenv(kOriginSetting);
  return v && *v ? v : kDefaultHostedOrigin;
}

// Carries the origin into build_config and the built configuration back out. It lives on run's
// stack, which stays valid because run joins the thread before reading config.
struct ConfigJob {
  std::string origin;
  ShellConfig config;
};

void* build_config(void* p) {
  auto* job = static_cast<ConfigJob*>(p);
  try {
    job->config = generated_context(job->origin);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    // Ends the whole process from the worker thread with code 101, since run passes no slot for
    // the thread's result when joining.
    std::exit(101);
  }
  return nullptr;
}

}  // namespace

// Null until the web view labelled main exists, so the link handlers do nothing before setup has
// made the window.
GtkWindow* main_window(App& app) { return app.webview("main") ? app.window("main") : nullptr; }

void open_externally(App& app, const std::string& url) {
  if (!opens_externally(url)) return;
  try {
    platform::open_with_default_handler(url);
  } catch (const std::exception&) {
    // Nothing waits for it; the navigation stays cancelled either way.
  }
}

bool navigation_hook(App& app, const std::string& url) {
  switch (allow_navigation(app.config().hosted_app_origin, url)) {
    case Navigation::allow: return true;
    case Navigation::open_externally: open_externally(app, url); return false;
    case Navigation::cancel: return false;
  }
  // Reached only for a value outside the three cases, which is treated like cancel.
  return false;
}

void on_new_window_request(App& app, const std::string& url) { open_externally(app, url); }

Answer deliverables_dir(App& app) {
  auto docs = platform::documents_dir();
  if (!docs) return Answer::failure("unknown path");
  fs::path dir = *docs / app.config().product_name;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return Answer::failure(os_error(ec.value()));
  // Replaces invalid UTF-8 so the answer is a valid UTF-8 string, whatever bytes the file system
  // name holds.
  char* text = g_utf8_make_valid(dir.c_str(), -1);
  std::string out = text;
  g_free(text);
  return Answer::of(out);
}

void handle_deep_link(App& app, const std::string& link) {
  auto target = deep_link_to_app_url(app.config().hosted_app_origin, link);
  if (!target) return;
  GtkWindow* window = main_window(app);
  if (!window) return;
  webkit_web_view_load_uri(app.webview("main"), target->href().c_str());
  gtk_window_deiconify(window);
  gtk_window_present(window);
}

void on_deep_link_opened(App& app, const std::string& payload) {
  // Parsing without exceptions turns malformed JSON into a discarded value, which then fails the
  // array check.
  auto links = nlohmann::json::parse(payload, nullptr, false);
  if (!links.is_array()) return;
  for (const auto& l : links)
    if (!l.is_string() || !parse_url(l.get<std::string>())) return;
  // Runs only after every entry passed the check above, so one non-string or unparseable entry
  // drops the whole batch.
  for (const auto& l : links) handle_deep_link(app, l.get<std::string>());
}

void on_second_instance(App& app, const std::vector<std::string>& args, const std::string&) {
  // A link that raised the link event is not handled a second time below:
  // its sign-in token would be spent twice.
  bool raised = app.service<UrlSchemeService>()->take_arguments(app, args);
  // Only arguments starting with kSchemePrefix are treated as links; the window is raised below
  // even when there are none.
  for (size_t i = 0; i < args.size(); ++i) {
    if (raised && i == 1) continue;
    if (args[i].rfind(kSchemePrefix, 0) == 0) handle_deep_link(app, args[i]);
  }
  if (GtkWindow* window = main_window(app)) {
    gtk_window_deiconify(window);
    gtk_window_present(window);
  }
}

std::optional<std::string> setup_shell(App& app) {
  auto* links = app.service<UrlSchemeService>();
  // The origin root is the default start page. Only the first link present at start can replace
  // it, and only when it maps to an app URL.
  std::string start = app_url_or_stop(app, "/").href();
  if (auto current = links->current_links(); current && !current->empty()) {
    if (auto mapped = deep_link_to_app_url(app.config().hosted_app_origin, current->front())) start = mapped->href();
  }
  WindowSpec spec;
  spec.label = "main";
  spec.title = app.config().product_name;
  spec.url = start;
  spec.width = 1440;
  spec.height = 900;
  spec.min_width = 1024;
  spec.min_height = 680;
  // Both callbacks hold app by reference, so the App must outlive the window.
  spec.allow_navigation = [&app](const std::string& url) { return navigation_hook(app, url); };
  spec.on_new_window = [&app](const std::string& url) { on_new_window_request(app, url); };
  // A window error ends setup before the link listener and the scheme registration are set up.
  if (auto error = app.create_window(spec)) return error;
  app.listen(UrlSchemeService::kLinkEvent, [&app](const std::string& payload) { on_deep_link_opened(app, payload); });
  try {
    links->register_schemes(app);
  } catch (const std::exception&) {
    // The program runs on without the registration.
  }
  return std::nullopt;
}

int run(std::vector<std::string> args) {
  std::unique_ptr<App> app;
  try {
    app = std::make_unique<App>(std::move(args));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error while running the Tovik OS shell: %s\n", e.what());
    return 1;
  }
  app->add_service<SingleInstanceService>(&on_second_instance);
  app->add_service<UrlSchemeService>();
  app->add_service<DialogService>();
  app->add_service<FileSystemService>();
  app->add_service<OpenerService>();
  app->set_command_handler([](App& a, const std::string& name, const Request&, Respond& respond) {
    if (name != command::deliverables_dir) return false;
    respond(deliverables_dir(a));
    return true;
  });
  app->set_setup(&setup_shell);
  app->set_assets(asset_table());

  ConfigJob job{hosted_origin_setting(), {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kConfigStack);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, &build_config, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(rc));
    return 1;
  }
  // Joining here means job.config is fully built before it is moved into the App.
  pthread_join(thread, nullptr);
  return app->run(std::move(job.config));
}

int program_main(int argc, char** argv) { return run(std::vector<std::string>(argv, argv + argc)); }

}  // namespace shell
