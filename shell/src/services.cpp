/*
 * Implements the shell's services and their commands. Commands read arguments with text_arg, pass
 * every path through the app's file-system scope before touching it, and answer through respond.
 * File writes run on a detached thread via in_background and answer through an idle callback on
 * the event-loop thread, while the save dialog answers from its response signal. Scheme links are
 * taken from the start arguments or from a later start's arguments, and a later link is broadcast
 * as the link event.
 */
#include "shell/src/services.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "shell/core/links.h"
#include "shell/src/platform.h"

namespace shell {
namespace fs = std::filesystem;
namespace {

// A missing key and a non-string value both give an empty string, so callers handle a single empty
// case.
std::string text_arg(const Request& r, const char* name) {
  auto it = r.args.find(name);
  return it != r.args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string refused_path(const std::string& path) { return "forbidden path: " + path; }

// Runs work on a thread of its own and answers on the event-loop thread.
void in_background(std::function<Answer()> work, Respond respond) {
  // Carries respond and the answer from the worker to the idle callback; heap-allocated because it
  // outlives the thread.
  struct Done {
    Respond respond;
    Answer answer;
  };
  std::thread([work = std::move(work), respond = std::move(respond)]() mutable {
    // work runs off the event-loop thread, so it must not touch App or GTK.
    auto* done = new Done{std::move(respond), work()};
    // The idle callback takes ownership of Done, calls respond on the event-loop thread and
    // removes itself after one run.
    g_idle_add(
        [](gpointer p) -> gboolean {
          std::unique_ptr<Done> d(static_cast<Done*>(p));
          d->respond(std::move(d->answer));
          return G_SOURCE_REMOVE;
        },
        done);
  }).detach();
}

// Creates or replaces the file so that it holds exactly bytes; the last part
// of the path is never followed as a link (the path is already resolved).
Answer write_exactly(const fs::path& path, const std::string& bytes) {
  // O_NOFOLLOW makes open fail on a symbolic link in the last component; O_TRUNC drops old
  // contents; new files get mode 0644 less the umask.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Answer::failure(os_error(errno));
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop continues from done; EINTR retries without
  // advancing.
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is saved because close may overwrite it.
      int e = errno;
      close(fd);
      return Answer::failure(os_error(e));
    }
    done += size_t(n);
  }
  // A failing close is reported too, since write errors can surface there.
  if (close(fd) != 0) return Answer::failure(os_error(errno));
  return Answer::of(nullptr);
}

// Heap state for one open save dialog; on_save_response takes ownership when the dialog answers.
struct SaveDialog {
  App* app;
  Respond respond;
  GtkFileChooserNative* dialog;
};

// Only an accepted dialog with a file name adds that file to the scope's picked files and answers
// its path; any other response answers null.
void on_save_response(GtkNativeDialog* dialog, int response, gpointer p) {
  std::unique_ptr<SaveDialog> s(static_cast<SaveDialog*>(p));
  nlohmann::json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      s->app->fs_scope().add_picked(name);
      answer = name;
      g_free(name);
    }
  }
  // Drops the reference from gtk_file_chooser_native_new that kept the dialog alive while shown.
  g_object_unref(s->dialog);
  s->respond(Answer::of(answer));
}

}  // namespace

// E.g. code 2 with glibc's English messages gives "No such file or directory (os error 2)".
std::string os_error(int code) { return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"; }

void SingleInstanceService::setup(App& app) {
  // The lambda captures this and app, so later starts' arguments and working folder reach cb_
  // together with the app.
  instance_ = SingleInstance::start(
      app.config().identifier, app.args(),
      [this, &app](std::vector<std::string> args, std::string cwd) { cb_(app, std::move(args), std::move(cwd)); });
}

void UrlSchemeService::setup(App& app) {
  const auto& args = app.args();
  // Only exactly the program path plus one scheme link counts; [exe, link] sets current_, [exe,
  // link, x] does not.
  if (args.size() == 2 && is_scheme_link(args[1])) current_ = std::vector<std::string>{args[1]};
}

bool UrlSchemeService::take_arguments(App& app, const std::vector<std::string>& args) {
  if (args.size() != 2 || !is_scheme_link(args[1])) return false;
  current_ = std::vector<std::string>{args[1]};
  // The payload is a one-element JSON array holding the href of the parsed link.
  app.emit(kLinkEvent, nlohmann::json::array({parse_url(args[1])->href()}).dump());
  return true;
}

void UrlSchemeService::register_schemes(App& app) {
  platform::register_schemes(app.config(), platform::executable_path());
}

std::map<std::string, Command> DialogService::commands() {
  return {{command::save_dialog, [](App& app, const Request& r, Respond respond) {
             auto* dialog = gtk_file_chooser_native_new("Save a copy", app.window("main"), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                        "_Save", "_Cancel");
             auto* chooser = GTK_FILE_CHOOSER(dialog);
             // GTK asks before replacing an existing file.
             gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
             // The start folder is defaultPath's parent when absolute and existing, else Documents
             // when it exists, else GTK's default; the suggested name is defaultPath's file name,
             // empty when it is missing.
             fs::path suggested = text_arg(r, "defaultPath");
             if (suggested.is_absolute() && fs::is_directory(suggested.parent_path())) {
               gtk_file_chooser_set_current_folder(chooser, suggested.parent_path().c_str());
             } else if (auto docs = platform::documents_dir(); docs && fs::is_directory(*docs)) {
               gtk_file_chooser_set_current_folder(chooser, docs->c_str());
             }
             gtk_file_chooser_set_current_name(chooser, suggested.filename().c_str());
             // respond moves into SaveDialog, which on_save_response frees.
             auto* s = new SaveDialog{&app, std::move(respond), dialog};
             g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), s);
             gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
           }}};
}

std::map<std::string, Command> FileSystemService::commands() {
  return {
      {command::mkdir,
       [](App& app, const Request& r, Respond respond) {
         std::string text = text_arg(r, "path");
         auto path = app.fs_scope().allowed(text, false);
         // A refused path answers "forbidden path: <text>" and nothing is created.
         if (!path) return respond(Answer::failure(refused_path(text)));
         bool recursive = r.args.value("recursive", false);
         std::error_code ec;
         // Answers true when a directory was made, false when it already existed.
         bool made = recursive ? fs::create_directories(*path, ec) : fs::create_directory(*path, ec);
         if (ec) return respond(Answer::failure(os_error(ec.value())));
         respond(Answer::of(made));
       }},
      {command::write_file,
       [](App& app, const Request& r, Respond respond) {
         std::string text = text_arg(r, "path");
         auto path = app.fs_scope().allowed(text, true);
         if (!path) return respond(Answer::failure(refused_path(text)));
         // Forgotten before the write runs, so even a failed write uses up the pick.
         app.fs_scope().forget_picked(*path);  // a pick from the dialog is good for one write
         // path and bytes are copied into the worker, which outlives this call.
         in_background([path = *path, bytes = r.bytes] { return write_exactly(path, bytes); }, std::move(respond));
       }},
  };
}

std::map<std::string, Command> OpenerService::commands() {
  return {
      {command::open_url,
       [](App& app, const Request& r, Respond respond) {
         std::string url = text_arg(r, "url");
         // A refusal names the URL and opens nothing.
         if (!opener_allows(app.config(), url)) return respond(Answer::failure("Not allowed to open url " + url));
         try {
           platform::open_with_default_handler(url);
           respond(Answer::of(nullptr));
         } catch (const std::exception& e) { respond(Answer::failure(e.what())); }
       }},
      {command::reveal_item,
       [](App& app, const Request& r, Respond respond) {
         auto paths = r.args.find("paths");
         // A non-string element becomes an empty string and still goes through the scope check.
         if (paths == r.args.end() || !paths->is_array() || paths->empty())
           return respond(Answer::failure("no path to reveal"));
         try {
           // Items are checked and revealed one at a time, so at a refused or failing item the
           // earlier ones are already shown and the rest are skipped.
           for (const auto& p : *paths) {
             std::string text = p.is_string() ? p.get<std::string>() : std::string();
             auto path = app.fs_scope().allowed(text, false);
             if (!path) return respond(Answer::failure(refused_path(text)));
             platform::reveal_item(*path);
           }
           respond(Answer::of(nullptr));
         } catch (const std::exception& e) { respond(Answer::failure(e.what())); }
       }},
  };
}

}  // namespace shell
