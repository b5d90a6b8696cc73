// SPDX-License-Identifier: MIT
// A small SVG writer for the balance page: rectangles, lines, text, escaped, in user units.
#pragma once

#include <string>
#include <string_view>

namespace ts::balance {

// Text with &, <, > and quotes written as entities, for HTML and SVG alike.
std::string XmlEscape(std::string_view text);

class Svg {
 public:
  Svg(double width, double height);
  void Rect(double x, double y, double w, double h, std::string_view fill,
            std::string_view title = {});
  void Line(double x1, double y1, double x2, double y2, std::string_view stroke, double width = 1);
  // anchor: "start", "middle" or "end"
  void Text(double x, double y, std::string_view text, double size = 11,
            std::string_view anchor = "start", std::string_view fill = "#222");
  void Circle(double x, double y, double r, std::string_view fill);
  std::string Finish() const;

 private:
  double width_, height_;
  std::string body_;
};

// A colour from red (0) through yellow to green (1) for a rate; grey for no runs.
std::string RateColour(double rate);

}  // namespace ts::balance
