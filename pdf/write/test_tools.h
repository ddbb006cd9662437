// Helpers for the writer's tests: files, and the peer tools (qpdf, poppler)
// that check what the writer made.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace pdf::test {

inline std::string runTool(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

// Output only (stderr dropped), for tools whose warnings are not the point.
inline std::string toolOutput(const std::string& cmd) {
  int status = 0;
  return runTool("{ " + cmd + " 2>/dev/null; }", &status);
}

inline bool haveTool(const std::string& versionCommand) {
  int status = 0;
  runTool(versionCommand, &status);
  return status == 0;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string writeTemp(const std::string& name, const std::string& bytes) {
  std::string path = testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// qpdf --check without an error or a warning; the output when not. With
// `allowStreamData`, warnings about the data inside a stream (damage a file
// carried in already) pass; any other warning does not.
inline testing::AssertionResult qpdfClean(const std::string& path, bool allowStreamData = false) {
  int status = 0;
  std::string check = runTool("qpdf --check '" + path + "'", &status);
  bool clean = check.find("No syntax or stream encoding errors") != std::string::npos && status == 0;
  if (allowStreamData && WEXITSTATUS(status) == 3) {
    clean = true;
    std::istringstream lines(check);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("WARNING") == std::string::npos) continue;
      const bool streamData = line.find("stream") != std::string::npos &&
                              line.find("file is damaged") == std::string::npos &&
                              line.find("xref") == std::string::npos;
      clean = clean && streamData;
    }
  } else if (check.find("WARNING") != std::string::npos) {
    clean = false;
  }
  if (!clean) return testing::AssertionFailure() << check;
  return testing::AssertionSuccess();
}

}  // namespace pdf::test
