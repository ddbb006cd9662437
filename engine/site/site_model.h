// The site model for the 3D walk, built from the scaled grading sheets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/model/records.h"
#include "engine/text/json_writer.h"
#include "pdf/content/page_content.h"

namespace engine {

// The reader's codes of the operations the path reader uses.
struct PathOps {
  pdf::OpCode save = pdf::OpCode::Save;
  pdf::OpCode restore = pdf::OpCode::Restore;
  pdf::OpCode transform = pdf::OpCode::Transform;
  pdf::OpCode lineWidth = pdf::OpCode::SetLineWidth;
  pdf::OpCode path = pdf::OpCode::Path;
};

struct SiteModelInput {
  const std::vector<PageText>* pages = nullptr;
  const std::vector<Sheet>* sheets = nullptr;
  const TakeoffResult* result = nullptr;
  std::map<int, std::vector<pdf::Op>> operatorLists;  // by 0-based page, scaled sheets only
  PathOps ops;
  int grid = 150;
};

struct ElevationPoint {
  double x = 0, y = 0, z = 0;
  std::string kind;  // contour, spot
  std::string sheet;
};

struct ContourLine {
  double z = 0;
  std::vector<double> pts;  // x, y, x, y … on the frame
  std::string sheet;
};

// Only what the job decides on is held so far; the rest of the record comes
// with the model builder.
struct SiteModel {
  std::vector<ElevationPoint> elevations;
  std::vector<ContourLine> contours;
};

SiteModel buildSiteModel(const SiteModelInput& input);

Json toJson(const SiteModel& model);

}  // namespace engine
