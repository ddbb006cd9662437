// varnolt-cli takeoff FILE [--name NAME] --out DIR: runs the worker's job on a
// plan set, prints its progress and writes what it answers into DIR, with the
// run's "Summary.pdf" and, when the run built a site model, "site.json".
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/cli/commands.h"
#include "engine/markup/fonts.h"
#include "engine/model/json.h"
#include "engine/summary/summary_pdf.h"
#include "engine/takeoff/takeoff.h"

namespace cli {

namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("Cannot write " + path.string() + ".");
}

}  // namespace

int takeoff(const Args& args) {
  std::string file, name, outDir;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--name" && i + 1 < args.size()) {
      name = args[++i];
    } else if (args[i] == "--out" && i + 1 < args.size()) {
      outDir = args[++i];
    } else if (file.empty() && !args[i].starts_with("--")) {
      file = args[i];
    } else {
      file.clear();
      break;
    }
  }
  if (file.empty() || outDir.empty()) {
    std::fputs("usage: varnolt-cli takeoff FILE [--name NAME] --out DIR\n", stderr);
    return 2;
  }

  engine::TakeoffRequest request{engine::TakeoffFile{std::filesystem::path(file).filename().string(),
                                                     std::make_shared<const std::string>(readFile(file))},
                                 name};
  int code = 1;
  engine::handleTakeoffMessage(request, [&](const std::string& json, std::string overlay) {
    auto message = engine::Json::parse(json);
    std::string type = message["type"];
    if (type == "progress") {
      std::printf("%s\n", message["message"].get<std::string>().c_str());
      std::fflush(stdout);
    } else if (type == "error") {
      std::fprintf(stderr, "%s\n", message["message"].get<std::string>().c_str());
    } else if (type == "done") {
      std::filesystem::create_directories(outDir);
      std::filesystem::path dir(outDir);
      writeFile(dir / "result.json", engine::writeJson(message["result"]) + "\n");
      writeFile(dir / "Overlay.pdf", overlay);
      writeFile(dir / "Discrepancies.md", message["discrepancies"].get<std::string>());
      // The site model as the page receives it, when the run built one.
      if (message.contains("site") && !message["site"].is_null())
        writeFile(dir / "site.json", engine::writeJson(message["site"]) + "\n");
      auto result = message["result"].get<engine::TakeoffResult>();
      writeFile(dir / "Summary.pdf", engine::buildSummaryPdf(result, engine::loadDeliverableFonts(), result.elapsedMs));
      code = 0;
    }
  });
  return code;
}

}  // namespace cli
