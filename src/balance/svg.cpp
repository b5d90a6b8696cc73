// SPDX-License-Identifier: MIT
#include "balance/svg.h"

#include <algorithm>

#include <fmt/format.h>

namespace ts::balance {

// One pass over the input, so the ampersands it writes are not escaped again. Escaping twice would
// show: "<" becomes "&lt;", then "&amp;lt;". Bytes of multi-byte UTF-8 characters match no case
// and pass through unchanged.
std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

Svg::Svg(double width, double height) : width_(width), height_(height) {}

void Svg::Rect(double x, double y, double w, double h, std::string_view fill,
               std::string_view title) {
  // The tag is left open here, so that the next statement can either close it or add a title
  // child, which browsers show as a tooltip.
  body_ += fmt::format(R"(<rect x="{:g}" y="{:g}" width="{:g}" height="{:g}" fill="{}")", x, y, w,
                       h, XmlEscape(fill));
  body_ += title.empty() ? "/>" : fmt::format("><title>{}</title></rect>", XmlEscape(title));
}

void Svg::Line(double x1, double y1, double x2, double y2, std::string_view stroke, double width) {
  body_ += fmt::format(
      R"(<line x1="{:g}" y1="{:g}" x2="{:g}" y2="{:g}" stroke="{}" stroke-width="{:g}"/>)", x1, y1,
      x2, y2, XmlEscape(stroke), width);
}

void Svg::Text(double x, double y, std::string_view text, double size, std::string_view anchor,
               std::string_view fill) {
  // `anchor` is written as given, so it must be one of the SVG keywords.
  body_ += fmt::format(
      R"(<text x="{:g}" y="{:g}" font-size="{:g}" text-anchor="{}" fill="{}">{}</text>)", x, y,
      size, anchor, XmlEscape(fill), XmlEscape(text));
}

void Svg::Circle(double x, double y, double r, std::string_view fill) {
  body_ +=
      fmt::format(R"(<circle cx="{:g}" cy="{:g}" r="{:g}" fill="{}"/>)", x, y, r, XmlEscape(fill));
}

// The viewBox equals the size, so one user unit is one pixel. The body is not changed, so shapes
// can still be added and Finish called again.
std::string Svg::Finish() const {
  return fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="{:g}" height="{:g}" viewBox="0 0 {:g} {:g}" font-family="sans-serif">{}</svg>)",
      width_, height_, width_, height_, body_);
}

std::string RateColour(double rate) {
  // Must come before the clamp, which would turn the negative "no runs" mark into 0 and so into
  // red.
  if (rate < 0) return "#cccccc";
  rate = std::clamp(rate, 0.0, 1.0);
  // Red to yellow over the first half, yellow to green over the second.
  const int r = rate < 0.5 ? 220 : static_cast<int>(220 - (rate - 0.5) * 2 * 170);
  const int g = rate < 0.5 ? static_cast<int>(60 + rate * 2 * 150)
                           : static_cast<int>(210 - (rate - 0.5) * 2 * 40);
  return fmt::format("#{:02x}{:02x}{:02x}", r, g, 60);
}

}  // namespace ts::balance
