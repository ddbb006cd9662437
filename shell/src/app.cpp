/*
 * Runs the shell. App::run builds the capability check and the file scope from the configuration,
 * registers each service's commands, then starts the GTK loop and calls the setup hook from inside
 * it. create_window gives each window its own WebKit context, an asset scheme served from the
 * asset table, and a user script that defines shellBridge.invoke with this run's key. Page calls
 * arrive in App::on_message, which checks the key and the capability for the main view's current
 * address, then dispatches to a command and answers through the retained reply. The decide-policy
 * and create hooks hold navigations to what the WindowSpec allows.
 */
#include "shell/src/app.h"

#include <cstdio>

#include "shell/core/invoke_key.h"
#include "shell/src/platform.h"

namespace shell {
namespace {

// This name appears in the bridge script, the signal detail and the handler registration, so all
// three must agree.
constexpr const char* kHandlerName = "varnolt";
constexpr const char* kNoKey = "the call does not carry this run's invoke key";

// Placed in the top frame of hosted pages before any page script runs. It
// keeps the key in a closure and defines a frozen, non-writable shellBridge.
// It also hands links opened "in a new window" (target _blank, or with Ctrl
// or Shift held) of the web, mail and phone schemes to the system.
constexpr const char* kBridgeScript = R"JS((() => {
  'use strict';
  const ORIGIN = %ORIGIN%, KEY = %KEY%;
  if (window.top !== window || location.origin !== ORIGIN) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.%HANDLER%;
  if (!handler) return;
  const post = handler.postMessage.bind(handler), stringify = JSON.stringify, parse = JSON.parse;
  // Bytes travel as Base64 text: the browser encodes it natively, and a
  // string crosses to the shell in one piece where a typed array does not.
  const base64 = (bytes) => new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result.slice(reader.result.indexOf(',') + 1));
    reader.onerror = () => reject(String(reader.error));
    reader.readAsDataURL(new Blob([bytes]));
  });
  const invoke = async (command, args = {}, options) => {
    let bytes = null, rest = args || {};
    if (rest.bytes instanceof Uint8Array) {
      bytes = await base64(rest.bytes);
      rest = Object.assign({}, rest);
      delete rest.bytes;
    }
    return post({ key: KEY, command: String(command), args: stringify(rest), bytes }).then((text) => {
      const answer = parse(text);
      if (answer.ok) return answer.value;
      throw answer.error;
    });
  };
  Object.defineProperty(window, 'shellBridge', { value: Object.freeze({ invoke }) });
  window.addEventListener('click', (e) => {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    const link = e.composedPath().find((n) => n instanceof HTMLAnchorElement || n instanceof SVGAElement);
    if (!link) return;
    const href = link.href instanceof SVGAnimatedString ? link.href.animVal : link.href;
    if (!href) return;
    const target = link.target instanceof SVGAnimatedString ? link.target.animVal : link.target;
    if (target !== '_blank' && !e.ctrlKey && !e.shiftKey) return;
    let protocol;
    try { protocol = new URL(href, location.href).protocol; } catch { return; }
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(protocol)) return;
    e.preventDefault();
    invoke('opener.open_url', { url: new URL(href, location.href).href }).catch(() => {});
  });
})();)JS";

// Searching resumes after the inserted text, so a replacement that contains the token is not
// replaced again.
void replace_all(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Returns none when the property is missing or not a string. The property value and its string are
// both released here, so the caller owns only the copy.
std::optional<std::string> string_property(JSCValue* object, const char* name) {
  JSCValue* v = jsc_value_object_get_property(object, name);
  std::optional<std::string> out;
  if (v && jsc_value_is_string(v)) {
    char* s = jsc_value_to_string(v);
    out = s;
    g_free(s);
  }
  if (v) g_object_unref(v);
  return out;
}

// An absent, non-string or empty property gives empty bytes. The decoded buffer is copied, then
// freed.
std::string base64_property(JSCValue* object, const char* name) {
  auto text = string_property(object, name);
  if (!text || text->empty()) return {};
  gsize len = 0;
  guchar* data = g_base64_decode(text->c_str(), &len);
  std::string out(reinterpret_cast<const char*>(data), len);
  g_free(data);
  return out;
}

}  // namespace

// One window: its spec and the GTK and WebKit objects it drives. Its address is the user data of
// every signal it connects and of the asset scheme, so it must outlive them.
struct App::Window {
  App* app;
  WindowSpec spec;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* content = nullptr;

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* d, WebKitPolicyDecisionType type, gpointer p) {
    auto* w = static_cast<Window*>(p);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      // A redirect that leaves the hosted origin lands here, not as a navigation.
      auto* r = WEBKIT_RESPONSE_POLICY_DECISION(d);
      const char* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(r));
      // Only the main frame's main resource is checked against the navigation rule. Other
      // responses pass unless WebKit cannot show their MIME type.
      if (webkit_response_policy_decision_is_main_frame_main_resource(r) && !w->spec.allow_navigation(uri ? uri : ""))
        webkit_policy_decision_ignore(d);
      else if (!webkit_response_policy_decision_is_mime_type_supported(r))
        webkit_policy_decision_ignore(d);  // the window downloads nothing
      else webkit_policy_decision_use(d);
      // TRUE tells WebKit the decision was made here.
      return TRUE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(d));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string url = uri ? uri : "";
    // A new-window request never opens a view: its URL goes to on_new_window and the request
    // itself is ignored.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      w->spec.on_new_window(url);
      webkit_policy_decision_ignore(d);
    } else if (w->spec.allow_navigation(url)) {
      webkit_policy_decision_use(d);
    } else {
      webkit_policy_decision_ignore(d);
    }
    return TRUE;
  }

  // window.open asks for the new view directly, without a new-window decision.
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer p) {
    // Returning nullptr creates no view; the URL is still handed to on_new_window.
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    static_cast<Window*>(p)->spec.on_new_window(uri ? uri : "");
    return nullptr;
  }

  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer p) {
    // TRUE marks the message as handled, leaving the reply to App::on_message.
    static_cast<Window*>(p)->app->on_message(message, reply);
    return TRUE;
  }

  static void on_asset_request(WebKitURISchemeRequest* request, gpointer p) {
    App* app = static_cast<Window*>(p)->app;
    const char* path = webkit_uri_scheme_request_get_path(request);
    // A missing asset table or a missing path is answered as not found.
    auto bytes = app->assets_ && path ? app->assets_->read(path) : std::nullopt;
    if (!bytes) {
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not in the asset table");
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
      return;
    }
    // g_bytes_new copies the data, so the response does not depend on bytes after this call
    // returns.
    GBytes* data = g_bytes_new(bytes->data(), bytes->size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(bytes->size()));
    webkit_uri_scheme_response_set_content_type(response, std::string(content_type(path)).c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Every asset response carries the configured Content-Security-Policy.
    soup_message_headers_append(headers, "Content-Security-Policy", app->config_.content_security_policy.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(data);
  }

  static void on_destroy(GtkWidget*, gpointer p) {
    auto* w = static_cast<Window*>(p);
    // Clearing the pointers makes window() and webview() skip this entry, which also frees its
    // label for create_window. Closing "main" ends the loop, and with it run.
    w->window = nullptr;
    w->view = nullptr;
    if (w->spec.label == "main") gtk_main_quit();
  }
};

// Each App gets a new key; construction throws when the random generator cannot be read.
App::App(std::vector<std::string> args) : args_(std::move(args)), invoke_key_(new_invoke_key()) {}

App::~App() = default;

std::string App::bridge_script() const {
  std::string s = kBridgeScript;
  // json dump writes the origin and key as quoted, escaped string literals, which are also valid
  // script literals.
  replace_all(s, "%ORIGIN%", nlohmann::json(config_.hosted_app_origin).dump());
  replace_all(s, "%KEY%", nlohmann::json(invoke_key_).dump());
  replace_all(s, "%HANDLER%", kHandlerName);
  return s;
}

std::optional<std::string> App::create_window(const WindowSpec& spec) {
  // Only a live window blocks the label, because window() skips destroyed entries.
  if (window(spec.label)) return "a window labelled " + spec.label + " exists";
  auto w = std::make_unique<Window>();
  w->app = this;
  w->spec = spec;

  // Each window gets its own data manager and context, pointed at the platform's data and cache
  // folders for this configuration.
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", platform::webview_data_dir(config_).c_str(),
                                      "base-cache-directory", platform::webview_cache_dir(config_).c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_register_uri_scheme(context, kAssetScheme, &Window::on_asset_request, w.get(), nullptr);
  w->content = webkit_user_content_manager_new();
  // The signal is detailed with the handler name, so only this handler's messages reach
  // on_message. It is connected before the handler is registered.
  g_signal_connect(w->content, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
                   G_CALLBACK(&Window::on_message), w.get());
  webkit_user_content_manager_register_script_message_handler_with_reply(w->content, kHandlerName, nullptr);
  // Injected at document start into the top frame only, so shellBridge exists before page scripts
  // run.
  WebKitUserScript* script = webkit_user_script_new(bridge_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(w->content, script);
  webkit_user_script_unref(script);

  w->view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", w->content, nullptr));
  g_object_unref(context);
  if (!w->view) return "the web view could not be created";
  // window.open reaches the new-window hook (which refuses every window)
  // instead of being dropped by the popup blocker.
  webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(w->view), TRUE);
  g_signal_connect(w->view, "decide-policy", G_CALLBACK(&Window::on_decide_policy), w.get());
  g_signal_connect(w->view, "create", G_CALLBACK(&Window::on_create), w.get());

  w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!w->window) return "the window could not be created";
  gtk_window_set_title(GTK_WINDOW(w->window), spec.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(w->window), int(spec.width), int(spec.height));
  GdkGeometry hints{};
  hints.min_width = int(spec.min_width);
  hints.min_height = int(spec.min_height);
  gtk_window_set_geometry_hints(GTK_WINDOW(w->window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
  g_signal_connect(w->window, "destroy", G_CALLBACK(&Window::on_destroy), w.get());
  webkit_web_view_load_uri(w->view, spec.url.c_str());
  gtk_widget_show_all(w->window);
  // The Window is recorded only after every step has succeeded. Because it is held by unique_ptr,
  // its address stays fixed for the signals connected above.
  windows_.push_back(std::move(w));
  return std::nullopt;
}

// Returns the first window with this label whose widget is still alive, or null.
GtkWindow* App::window(const std::string& label) const {
  for (auto& w : windows_)
    if (w->spec.label == label && w->window) return GTK_WINDOW(w->window);
  return nullptr;
}

WebKitWebView* App::webview(const std::string& label) const {
  for (auto& w : windows_)
    if (w->spec.label == label && w->view) return w->view;
  return nullptr;
}

// Several listeners may share one event, and each is kept.
void App::listen(const std::string& event, std::function<void(const std::string&)> fn) {
  listeners_.emplace(event, std::move(fn));
}

// The matching listeners are copied first, so the set called is fixed when emit starts. A listener
// that registers another for the same event does not change this call.
void App::emit(const std::string& event, const std::string& payload) {
  auto [from, to] = listeners_.equal_range(event);
  std::vector<std::function<void(const std::string&)>> targets;
  for (auto it = from; it != to; ++it) targets.push_back(it->second);
  for (auto& fn : targets) fn(payload);
}

// The reply and the JS context are both referenced here and released inside respond. Respond must
// therefore run exactly once for each message, either now or later from a command.
void App::on_message(JSCValue* message, WebKitScriptMessageReply* reply) {
  webkit_script_message_reply_ref(reply);
  JSCContext* js = jsc_value_get_context(message);
  g_object_ref(js);
  Respond respond = [reply, js](Answer a) {
    // Strings with invalid UTF-8 are replaced during dump instead of throwing.
    nlohmann::json out =
        a.ok ? nlohmann::json{{"ok", true}, {"value", a.value}} : nlohmann::json{{"ok", false}, {"error", a.error}};
    JSCValue* text =
        jsc_value_new_string(js, out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    webkit_script_message_reply_return_value(reply, text);
    g_object_unref(text);
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  };

  // A non-object message, a missing key or a wrong key is refused before anything else is read.
  auto key = jsc_value_is_object(message) ? string_property(message, "key") : std::nullopt;
  if (!key || !same_key(*key, invoke_key_)) return respond(Answer::failure(kNoKey));
  std::string command = string_property(message, "command").value_or("");
  // The page's address is read now, at the time of the call.
  WebKitWebView* view = webview("main");
  const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  // The check receives the main view's current address and the label "main" twice. A returned text
  // is the refusal sent back.
  if (auto refusal = capability_->check(command, {uri ? uri : "", "main", "main"}))
    return respond(Answer::failure(*refusal));
  Request request;
  // Parsing does not throw: text that is not JSON, or JSON that is not an object, becomes an empty
  // object.
  request.args = nlohmann::json::parse(string_property(message, "args").value_or("{}"), nullptr, false);
  if (!request.args.is_object()) request.args = nlohmann::json::object();
  request.bytes = base64_property(message, "bytes");
  try {
    // Registered commands come before the fallback handler, which returns false for commands it
    // does not know.
    if (auto it = commands_.find(command); it != commands_.end()) return it->second(*this, request, respond);
    if (handler_ && handler_(*this, command, request, respond)) return;
  } catch (const std::exception& e) {
    // Arguments of the wrong type, say; answered before any work was done.
    return respond(Answer::failure(std::string("invalid arguments: ") + e.what()));
  }
  respond(Answer::failure("Command " + command + " not found"));
}

// This must run before any window or message is handled, because capability_, fs_scope_ and
// commands_ are built here and on_message uses them.
int App::run(ShellConfig config) {
  config_ = std::move(config);
  capability_ = std::make_unique<Capability>(config_.hosted_app_origin, config_.granted);
  auto vars = platform::scope_variables(config_);
  std::vector<ScopeRule> allow, deny;
  // Rules that do not expand with the platform's variables are dropped without a report.
  for (const auto& t : config_.fs_allow)
    if (auto r = expand_rule(t, vars)) allow.push_back(*r);
  for (const auto& t : config_.fs_deny)
    if (auto r = expand_rule(t, vars)) deny.push_back(*r);
  fs_scope_ = std::make_unique<FsScope>(allow, deny);

  // Services are set up in order; a later service's command replaces an earlier one with the same
  // name.
  for (auto& s : services_) {
    s->setup(*this);
    for (auto& [name, fn] : s->commands()) commands_[name] = fn;
  }
  // Without a display the shell returns 1 before the loop starts.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "error while running the Tovik OS shell: cannot open the display\n");
    return 1;
  }
  int code = 0;
  // ready lives on run's stack, which stays valid because gtk_main blocks until the loop ends.
  struct Ready {
    App* app;
    int* code;
  } ready{this, &code};
  // The setup hook runs on the loop's first idle pass, so it can create windows. A setup error is
  // printed, sets code to 1 and ends the loop.
  g_idle_add(
      [](gpointer p) -> gboolean {
        auto* r = static_cast<Ready*>(p);
        if (r->app->setup_) {
          if (auto error = r->app->setup_(*r->app)) {
            std::fprintf(stderr, "Failed to setup app: error encountered during setup hook: %s\n", error->c_str());
            *r->code = 1;
            gtk_main_quit();
          }
        }
        // Removing the source makes the callback run once.
        return G_SOURCE_REMOVE;
      },
      &ready);
  gtk_main();
  return code;
}

}  // namespace shell
