// The program: start-up, the main window on the hosted web application, its
// navigation policy, the one command deliverables_dir, and the links of the
// URL scheme (at start, and brought by later starts).
//
// Everything here runs on the event-loop thread, except that run() builds
// the configuration on a start-up thread that it joins at once.
#pragma once

#include <string>
#include <vector>

#include "shell/src/app.h"

namespace shell {

// Builds and runs the application; answers the process's exit code.
int run(std::vector<std::string> args);

int program_main(int argc, char** argv);

std::optional<std::string> setup_shell(App& app);
bool navigation_hook(App& app, const std::string& url);
void open_externally(App& app, const std::string& url);
void on_new_window_request(App& app, const std::string& url);
Answer deliverables_dir(App& app);
GtkWindow* main_window(App& app);
void handle_deep_link(App& app, const std::string& link);
void on_deep_link_opened(App& app, const std::string& payload);
void on_second_instance(App& app, const std::vector<std::string>& args, const std::string& working_dir);

}  // namespace shell
