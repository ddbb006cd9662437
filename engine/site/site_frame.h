// The site frame: which sheets share one stretch of ground at one scale, how
// a sheet at another scale is carried onto it, and where a point of a page
// lies on it in feet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/model/records.h"
#include "engine/site/site_model.h"
#include "engine/site/site_rules.h"

namespace engine {

// The feet one inch of paper stands for, read with the drawing-scale reader
// the sheet index uses (1" = 30' and 1 IN = 30 FT give 30, 1/8" = 1'-0"
// gives 8, 1:120 gives 10); none for no text, a text without a measured
// scale, not to scale, or a scale of 0.
std::optional<double> parseFeetPerInch(const std::optional<std::string>& scale);

// The frame sheets: the scaled sheets of the largest group of one feet per
// inch that holds a site sheet (by its title: SITE, GRADING, UTILITY …); of
// equal groups, the one met first in page order; none when that group holds
// fewer than minFrameSheets.
struct FrameChoice {
  double feetPerInch = 0;
  std::vector<int> pages;  // in page order
};
std::optional<FrameChoice> chooseFrame(const std::vector<Sheet>& sheets, const SiteRules& rules = {});

// The sheet the walk opens on: the first frame sheet titled SITE PLAN, else
// SITE or PAVING, else the first frame sheet. Returns its page.
int plateSheet(const std::vector<Sheet>& sheets, const FrameChoice& frame);

// The offset that carries a sheet at feetPerInch onto the frame, from the
// items located both on its page and on a frame page; none when too few
// agree.
std::optional<SheetTie> tieSheet(const std::vector<TakeoffItem>& items, int page, const std::string& label,
                                 double feetPerInch, double frameFeetPerInch, const std::vector<int>& framePages,
                                 const SiteRules& rules = {});

struct FramePoint {
  double x = 0, y = 0;
};

// Where the pages of the set lie on the frame.
class FrameMap {
 public:
  FrameMap(size_t pageCount, const FrameChoice& frame);
  void tie(int page, double feetPerInch, double dx, double dy);

  bool onFrame(int page) const { return place(page) != nullptr; }
  bool isFramePage(int page) const;
  // (xIn, yIn), inches from the printed sheet's top-left corner, on the frame.
  FramePoint at(int page, double xIn, double yIn) const;
  std::optional<FramePoint> of(const Location& loc) const;

 private:
  struct Place {
    bool frame = false, tied = false;
    double feetPerInch = 0, dx = 0, dy = 0;
  };
  const Place* place(int page) const;
  std::vector<Place> places_;
};

// Inches from the printed sheet's top-left corner of a page point.
FramePoint viewedInches(const PageText& page, double x, double y);
// Of the centre of a text line's box.
FramePoint lineCentreInches(const PageText& page, const TextLine& line);

}  // namespace engine
