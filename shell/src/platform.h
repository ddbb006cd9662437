// The operating-system services the shell needs, behind one interface per
// role. The Linux build fills them with their freedesktop counterparts
// (platform_linux.cpp): the XDG user directories for the Documents folder, a
// desktop entry for the URL scheme, the default-application lookup for links
// and the file manager's D-Bus interface for revealing files.
//
// All functions run on the event-loop thread unless said otherwise.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "shell/core/config.h"

namespace shell::platform {

// The user's Documents folder; none when the system names none.
std::optional<std::filesystem::path> documents_dir();

// The values of the file-system scope's variables for this user:
// DOCUMENT, APPLOCALDATA, APPCACHE, APPCONFIG (the last three named after
// the identifier).
std::map<std::string, std::string> scope_variables(const ShellConfig& config);

// The folders where the web view keeps the window's browsing data and cache.
std::filesystem::path webview_data_dir(const ShellConfig& config);
std::filesystem::path webview_cache_dir(const ShellConfig& config);

// Registers every scheme of the configuration for the current user so that a
// link starts exe with the link as its one argument. Throws std::runtime_error
// on failure.
void register_schemes(const ShellConfig& config, const std::filesystem::path& exe);

// Hands a URL to the system's default handler, naming no application.
// Throws std::runtime_error with the system's message when that fails.
void open_with_default_handler(const std::string& url);

// Shows the item selected in the file manager (its folder opened when the
// file manager cannot select). Throws std::runtime_error on failure.
void reveal_item(const std::filesystem::path& item);

// The full path of the running executable.
std::filesystem::path executable_path();

}  // namespace shell::platform
