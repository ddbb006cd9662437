/*
 * Implements the platform interface for Linux with GLib and GIO. User folders come from the XDG
 * lookups, and scheme registration writes a desktop entry under the user data folder and makes it
 * the default in the user's mimeapps.list. Links and folders open through the default-application
 * lookup, and items are revealed through the file manager's session-bus interface. Failures
 * surface as std::runtime_error, mostly built by fail, which takes ownership of the GError and
 * appends its message.
 */
#include <gio/gio.h>
#include <glib.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "shell/src/platform.h"

namespace shell::platform {
namespace fs = std::filesystem;
namespace {

// Deleter that lets a unique_ptr free a GError with g_error_free.
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

// The message text is copied into the exception before the unique_ptr frees the GError during
// unwinding; a null error leaves only what.
[[noreturn]] void fail(GError* error, const std::string& what) {
  std::unique_ptr<GError, GErrorFree> owned(error);
  throw std::runtime_error(what + (error ? std::string(": ") + error->message : std::string()));
}

std::string desktop_file_name(const ShellConfig& config) { return config.identifier + ".desktop"; }

// Desktop-entry values may not hold newlines; the Exec key needs its own quoting.
std::string exec_quote(const std::string& path) {
  // Wraps the path in double quotes, backslash-escapes the four characters still special inside
  // them and doubles % so it is not read as a field code; e.g. /opt/a$b%c becomes "/opt/a\$b%%c".
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::optional<fs::path> documents_dir() {
  // A null or empty answer both mean no Documents folder is configured.
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (!dir || !*dir) return std::nullopt;
  return fs::path(dir);
}

std::map<std::string, std::string> scope_variables(const ShellConfig& config) {
  std::map<std::string, std::string> vars;
  // DOCUMENT is left out entirely, rather than set empty, when there is no Documents folder.
  if (auto docs = documents_dir()) vars["DOCUMENT"] = docs->string();
  vars["APPLOCALDATA"] = (fs::path(g_get_user_data_dir()) / config.identifier).string();
  vars["APPCACHE"] = (fs::path(g_get_user_cache_dir()) / config.identifier).string();
  vars["APPCONFIG"] = (fs::path(g_get_user_config_dir()) / config.identifier).string();
  return vars;
}

// Both web-view folders sit in a webview subfolder of the APPLOCALDATA and APPCACHE folders.
fs::path webview_data_dir(const ShellConfig& config) {
  return fs::path(g_get_user_data_dir()) / config.identifier / "webview";
}

fs::path webview_cache_dir(const ShellConfig& config) {
  return fs::path(g_get_user_cache_dir()) / config.identifier / "webview";
}

void register_schemes(const ShellConfig& config, const fs::path& exe) {
  fs::path apps = fs::path(g_get_user_data_dir()) / "applications";
  std::error_code ec;
  // The applications folder is created first so the entry can be written into it.
  fs::create_directories(apps, ec);
  if (ec) throw std::runtime_error("cannot make " + apps.string() + ": " + ec.message());
  std::string mime;
  // One entry per scheme, each ending in a semicolon; e.g. schemes a and b give
  // x-scheme-handler/a;x-scheme-handler/b;.
  for (const auto& s : config.schemes) mime += "x-scheme-handler/" + s + ";";
  {
    // trunc replaces any earlier entry; the inner block closes the stream before the default list
    // is edited.
    std::ofstream out(apps / desktop_file_name(config), std::ios::trunc);
    out << "[Desktop Entry]\nType=Application\nName=" << config.product_name << "\nComment=URL:" << config.identifier
        << " protocol\nExec=" << exec_quote(exe.string()) << " %u\nTerminal=false\nNoDisplay=true\nMimeType=" << mime
        << "\n";
    if (!out) throw std::runtime_error("cannot write the desktop entry");
  }
  // Make it the user's default for the scheme.
  fs::path list = fs::path(g_get_user_config_dir()) / "mimeapps.list";
  // A failure here is not checked; it shows up when the key file is saved.
  fs::create_directories(list.parent_path(), ec);
  GKeyFile* keys = g_key_file_new();
  // A missing or unreadable list is not an error: the key file then starts empty, and existing
  // comments are kept.
  g_key_file_load_from_file(keys, list.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
  // Each scheme's default becomes this entry, replacing any other handler.
  for (const auto& s : config.schemes)
    g_key_file_set_string(keys, "Default Applications", ("x-scheme-handler/" + s).c_str(),
                          desktop_file_name(config).c_str());
  GError* error = nullptr;
  bool ok = g_key_file_save_to_file(keys, list.c_str(), &error);
  // Freed before fail so the key file does not leak when that throws.
  g_key_file_free(keys);
  if (!ok) fail(error, "cannot write " + list.string());
}

void open_with_default_handler(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) fail(error, "cannot open " + url);
}

void reveal_item(const fs::path& item) {
  // Needs an absolute path; one that cannot be converted to a file URI is refused.
  char* uri = g_filename_to_uri(item.c_str(), nullptr, nullptr);
  if (!uri) throw std::runtime_error("not a path: " + item.string());
  std::string item_uri = uri;
  g_free(uri);
  GError* error = nullptr;
  // Failing to reach the session bus is not reported; the folder fallback runs instead.
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    const char* uris[] = {item_uri.c_str(), nullptr};
    // ShowItems takes the URI array and an empty startup id; the call waits at most 3000 ms.
    GVariant* answer = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, &error);
    g_object_unref(bus);
    if (answer) {
      g_variant_unref(answer);
      return;
    }
    // Cleared so error can be reused by the fallback launch.
    g_clear_error(&error);
  }
  // No file manager on the bus: open the containing folder.
  char* folder = g_filename_to_uri(item.parent_path().c_str(), nullptr, nullptr);
  // folder is null when the parent cannot be converted; fail then gets a null error and the
  // message names only the item.
  bool ok = folder && g_app_info_launch_default_for_uri(folder, nullptr, &error);
  g_free(folder);
  if (!ok) fail(error, "cannot show " + item.string());
}

fs::path executable_path() {
  std::error_code ec;
  // When the link cannot be read an empty path is returned, not an error.
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

}  // namespace shell::platform
