// SPDX-License-Identifier: MIT
// The balance report as one HTML page: a summary line, then the pictures a designer reads at a
// glance. Everything is inline (SVG from our own writer, a style block): no scripts, no network.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <fmt/format.h>

#include "balance/svg.h"
#include "balance/sweep.h"

namespace ts::balance {

namespace {

// Takes a share from 0 to 1 and rounds to whole percent, so 0.996 already reads "100%". Anything
// that is not a number, such as null, becomes a dash, which keeps "no data" apart from a real 0%.
std::string Percent(const json& rate) {
  return rate.is_number() ? fmt::format("{:.0f}%", rate.get<double>() * 100) : "–";
}

// The summary: what breaks, then the headline figures.
std::string Summary(const json& report) {
  // Lines are collected as plain text and escaped once, where they are wrapped in paragraphs at
  // the end.
  std::vector<std::string> lines;
  std::vector<int> stuck;  // bikes that cannot finish some kill mission with damage off
  const json& off = Field(Field(report, "heat"), "damage_off");
  const json& missions = Field(Field(report, "tables"), "missions");
  // Rows are bikes and columns are missions. A cell that is not an object holds no result and is
  // skipped, so only a kill mission that was ridden and never completed counts against a bike.
  for (std::size_t b = 0; off.is_array() && b < off.size(); ++b)
    for (std::size_t m = 0; m < off[b].size() && m < missions.size(); ++m)
      if (missions[m].value("killing", false) && off[b][m].is_object() &&
          off[b][m]["done"].get<int>() == 0) {
        // One such mission is enough: the break leaves the mission loop, so each bike is listed at
        // most once, by its number from 1.
        stuck.push_back(static_cast<int>(b) + 1);
        break;
      }
  if (stuck.empty()) {
    lines.push_back("Every bike can finish every kill mission with damage off.");
  } else {
    std::string list;
    // Bikes 2 and 5 give "2 bikes cannot finish kill missions: 2, 5".
    for (int b : stuck) list += (list.empty() ? "" : ", ") + std::to_string(b);
    lines.push_back(fmt::format("{} bike{} cannot finish kill missions: {}", stuck.size(),
                                stuck.size() == 1 ? "" : "s", list));
  }
  // Only a JSON boolean true matches here; null or a number takes the full summary.
  if (Field(Field(report, "matrix"), "rules_only") == true) {
    lines.push_back(
        "A check: only the missions ridden with damage off (no damage-on, head-to-head or "
        "endless runs).");
  } else {
    int on_done = 0, n = 0;
    for (const json& pm : Field(report, "per_mission")) {
      ++n;
      // Any rate above zero counts the mission as completed, so 0.05 weighs as much as 1 in this
      // figure.
      if (Num(pm["rate_on"]) > 0) ++on_done;
    }
    lines.push_back(
        fmt::format("With damage on, the autopilot completes {} of {} missions.", on_done, n));
    int won = 0, raced = 0;
    for (const json& pb : Field(report, "per_bike")) {
      won += pb.value("versus_won", 0);
      raced += pb.value("versus_raced", 0);
    }
    lines.push_back(fmt::format("The head-to-head is won in {} of {} races.", won, raced));
    const json& resume = Field(report, "resume");
    // Without a bought resume the line is left out, so it never reads "0 of 0".
    if (Num(Field(resume, "bought")) > 0)
      lines.push_back(fmt::format(
          "A bought resume ends in a crash within 3 s in {} of {} ({}).",
          Num(Field(resume, "within_3s")), Num(Field(resume, "bought")),
          Percent(Field(resume, "share_within_3s"))));
  }
  // The size of a JSON null is 0, so a null list counts as no broken rules.
  const std::size_t broken = Field(report, "broken_rules").size();
  lines.push_back(broken ? fmt::format("{} broken rules (balance --check fails).", broken)
                         : std::string("No broken rules (balance --check passes)."));
  std::string out = "<div class=\"summary\">";
  for (const std::string& l : lines) out += "<p>" + XmlEscape(l) + "</p>";
  return out + "</div>";
}

// Draws one row a bike and one column a mission. `which` names the grid under "heat", "damage_on"
// or "damage_off". The first row sets the number of columns, so the other rows must be at least as
// long.
std::string HeatMap(const json& report, const char* which) {
  const json& rows = Field(Field(report, "heat"), which);
  const json& bikes = Field(Field(report, "tables"), "bikes");
  if (!rows.is_array() || rows.empty()) return "<p>No runs.</p>";
  const std::size_t missions = rows[0].size();
  const double cw = 46, ch = 24, left = 150, top = 22;
  // The margins hold the labels: 10 missions and 5 bikes make 150 + 460 + 10 = 620 wide and 22 +
  // 120 + 10 = 152 high.
  Svg svg(left + cw * missions + 10, top + ch * rows.size() + 10);
  for (std::size_t m = 0; m < missions; ++m)
    svg.Text(left + cw * m + cw / 2, top - 6, fmt::format("m{}", m), 11, "middle");
  for (std::size_t b = 0; b < rows.size(); ++b) {
    const std::string name = b < bikes.size() ? bikes[b].value("name", "") : "";
    svg.Text(left - 6, top + ch * b + ch * 0.68, fmt::format("{} {}", b + 1, name), 11, "end");
    for (std::size_t m = 0; m < missions; ++m) {
      const json& c = rows[b][m];
      // -1 stands for a cell with no runs, which RateColour paints grey; 0 would paint it red,
      // like a mission that was tried and failed.
      const double rate = c.is_object() ? c["rate"].get<double>() : -1;
      const double x = left + cw * m, y = top + ch * b;
      // The cell is drawn one unit smaller on each side, which leaves a gap of two between
      // neighbours. The title gives the counts behind the colour; for a cell without runs it is
      // empty and Rect writes none.
      svg.Rect(x + 1, y + 1, cw - 2, ch - 2, RateColour(rate),
               c.is_object() ? fmt::format("bike {} mission {}: {} of {} runs", b + 1, m,
                                           c["done"].get<int>(), c["runs"].get<int>())
                             : std::string());
      // The median may be something other than a number even where there were runs, and
      // get<double> would throw on null; such a cell keeps its colour without a time.
      if (c.is_object() && c["median_time"].is_number())
        svg.Text(x + cw / 2, y + ch * 0.68, fmt::format("{:.0f}s", c["median_time"].get<double>()),
                 10, "middle");
    }
  }
  return svg.Finish();
}

// Scales the bars to this histogram's own highest count, so heights can be compared within one
// mission but not between missions. Counts of 0, 2 and 4 give bars 0, 12 and 24 high.
std::string SmallHistogram(const json& hist) {
  const json& counts = Field(hist, "counts");
  double top = 0;
  for (const json& c : counts) top = std::max(top, Num(c));
  const double w = 8, h = 24;
  Svg svg(w * counts.size() + 2, h + 2);
  svg.Line(0, h + 1, w * counts.size() + 2, h + 1, "#999");
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // With all counts at zero `top` stays 0; the test avoids dividing by it and only the base line
    // is drawn.
    const double v = top > 0 ? Num(counts[i]) / top * h : 0;
    if (v > 0) svg.Rect(1 + w * i, h + 1 - v, w - 1, v, "#4a78b5");
  }
  return svg.Finish();
}

std::string MissionTable(const json& report) {
  const json& missions = Field(Field(report, "tables"), "missions");
  // Used only in the column heading, as the end of the range the small histograms cover.
  const double top = Num(Field(Field(report, "matrix"), "mission_seconds"));
  std::string out = fmt::format(
      "<table><tr><th>mission</th><th>objective</th><th>reward</th><th>done, damage on</th>"
      "<th>done, damage off</th><th>median time</th><th>times (0–{:g} s)</th>"
      "<th>main cause of failure (damage on)</th><th>resumes: crashed within 3 s</th>"
      "<th>finished only after a resume</th></tr>",
      top);
  for (const json& pm : Field(report, "per_mission")) {
    // The mission number is an index into the missions table. If the table is shorter, the row
    // falls back to an empty object, and value() then yields a blank objective and a reward of 0.
    // Both sides of the choice are const json, so the reference binds without a copy, and `empty`
    // lives as long as `row`.
    const std::size_t m = pm["mission"].get<std::size_t>();
    const json empty = json::object();
    const json& row = m < missions.size() ? missions[m] : empty;
    std::string causes;
    for (const auto& [cause, n] : pm["failures_on"].items())
      causes += (causes.empty() ? "" : ", ") + fmt::format("{} {}", cause, n.get<int>());
    // The histogram goes in unescaped because it is finished SVG markup; text from the report
    // passes through XmlEscape. A mission with no resumes shows a dash in place of "0 of 0".
    out += fmt::format(
        "<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td>"
        "<td><b>{}</b> <span class=\"small\">{}</span></td><td>{}</td><td>{}</td></tr>",
        m, XmlEscape(row.value("objective", "")), row.value("reward", 0), Percent(pm["rate_on"]),
        Percent(pm["rate_off"]),
        pm["median_time"].is_number() ? fmt::format("{:.0f} s", pm["median_time"].get<double>())
                                      : "–",
        SmallHistogram(pm["time_histogram"]),
        pm["main_failure_on"].is_string() ? XmlEscape(pm["main_failure_on"].get<std::string>())
                                          : "–",
        XmlEscape(causes),
        pm.value("resumes", 0) ? fmt::format("{} of {}", pm.value("resumes_within_3s", 0),
                                             pm.value("resumes", 0))
                               : "–",
        pm.value("completed_after_resume", 0));
  }
  return out + "</table>";
}

// One horizontal bar a bike, 0 to `top`.
std::string Bars(const json& report, const char* field, double top, const char* unit) {
  const json& bikes = Field(Field(report, "tables"), "bikes");
  const json& per_bike = Field(report, "per_bike");
  const double left = 150, bar = 300, rh = 18;
  // The 70 units to the right of the full bar leave room for the printed value.
  Svg svg(left + bar + 70, rh * per_bike.size() + 6);
  for (std::size_t b = 0; b < per_bike.size(); ++b) {
    const double v = Num(per_bike[b][field]);
    const double y = rh * b + 3;
    svg.Text(left - 6, y + rh * 0.7,
             fmt::format("{} {}", b + 1, b < bikes.size() ? bikes[b].value("name", "") : ""), 11,
             "end");
    // A value above `top` is cut to the full width of 300, while the label beside it still prints
    // the real figure. A `top` of 0 gives bars of no width instead of a division by zero.
    svg.Rect(left, y + 2, top > 0 ? bar * std::min(v / top, 1.0) : 0, rh - 4, "#4a78b5");
    svg.Text(left + bar + 6, y + rh * 0.7,
             per_bike[b][field].is_number() ? fmt::format("{:g}{}", v, unit) : "–", 11);
  }
  return svg.Finish();
}

// A share lies between 0 and 1, hence the `top` of 1: a rate of 0.75 draws a bar 225 units long,
// labelled "0.75".
std::string VersusSection(const json& report) {
  std::string out = Bars(report, "versus_rate", 1, "");
  out += "<table><tr><th>bike</th><th>won</th><th>when the player lost</th></tr>";
  for (const json& pb : Field(report, "per_bike")) {
    std::string lost;
    for (const auto& [who, n] : pb["versus_lost"].items())
      lost += (lost.empty() ? "" : ", ") + fmt::format("{} ×{}", who, n.get<int>());
    // These fields must be present in each entry: [] on a const object has no fallback, unlike the
    // value() calls in Summary.
    out += fmt::format("<tr><td>{}</td><td>{} of {}</td><td>{}</td></tr>", pb["bike"].get<int>(),
                       pb["versus_won"].get<int>(), pb["versus_raced"].get<int>(),
                       XmlEscape(lost.empty() ? "–" : lost));
  }
  return out + "</table>";
}

// All bikes share one scale, set by the longest ride of any of them, so the boxes can be compared
// from row to row.
std::string BoxPlots(const json& report) {
  const json& per_bike = Field(report, "per_bike");
  double top = 0;
  for (const json& pb : per_bike)
    for (const json& d : pb["endless_distances"]) top = std::max(top, Num(d));
  // Covers both no rides at all and rides of zero length; past this point X can divide by `top`.
  if (top <= 0) return "<p>No endless rides.</p>";
  const double left = 60, width = 520, rh = 18;
  Svg svg(left + width + 20, rh * per_bike.size() + 24);
  // Five grid lines, at quarters of the scale: a longest ride of 2000 m puts them at 0, 500, 1000,
  // 1500 and 2000 m.
  for (int t = 0; t <= 4; ++t) {
    const double x = left + width * t / 4;
    svg.Line(x, 0, x, rh * per_bike.size(), "#ddd");
    svg.Text(x, rh * per_bike.size() + 14, fmt::format("{:.0f} m", top * t / 4), 10, "middle");
  }
  for (std::size_t b = 0; b < per_bike.size(); ++b) {
    // A copy, because the quantiles need sorted values and the report is const.
    std::vector<double> d;
    for (const json& v : per_bike[b]["endless_distances"]) d.push_back(Num(v));
    const double y = rh * b + rh / 2;
    svg.Text(left - 6, y + 4, fmt::format("bike {}", b + 1), 11, "end");
    // The label is already drawn, so a bike without rides keeps its row. Going on would call
    // front() on an empty vector and wrap d.size() - 1 around.
    if (d.empty()) continue;
    std::sort(d.begin(), d.end());
    // Quantile by linear interpolation between the two nearest rides. For 100, 200, 400 and 800 m
    // the lower quartile sits at position 0.75, so 100 + 100 * 0.75 = 175 m, and the median at
    // 1.5, so 300 m. Capping `hi` keeps the last position, or a single ride, inside the vector.
    auto q = [&](double p) {
      const double i = p * (d.size() - 1);
      const std::size_t lo = static_cast<std::size_t>(std::floor(i));
      const std::size_t hi = std::min(lo + 1, d.size() - 1);
      return d[lo] + (d[hi] - d[lo]) * (i - lo);
    };
    auto X = [&](double v) { return left + width * v / top; };
    svg.Line(X(d.front()), y, X(d.back()), y, "#555");
    // At least one unit wide, so the box stays visible when the quartiles coincide, as with a
    // single ride. SVG paints in order: the box covers the whisker line and the median goes on top
    // of both.
    svg.Rect(X(q(0.25)), y - 6, std::max(1.0, X(q(0.75)) - X(q(0.25))), 12, "#9db8dc");
    svg.Line(X(q(0.5)), y - 6, X(q(0.5)), y + 6, "#123", 2);
  }
  return svg.Finish();
}

// How long a bought resume lasts: when the resumed bike went down again, one bar a second.
std::string ResumeSection(const json& report) {
  const json& resume = Field(report, "resume");
  const json& hist = Field(Field(resume, "crash_histogram"), "counts");
  const double top_s = Num(Field(Field(resume, "crash_histogram"), "top"), 30);
  // An empty histogram has to leave here too, since the bar width and the seconds below divide by
  // its size.
  if (Num(Field(resume, "bought")) <= 0 || !hist.is_array() || hist.empty())
    return "<p>No resumes bought.</p>";
  // Starts at 1, not 0, so a histogram of zeros does not divide by zero.
  double most = 1;
  for (const json& c : hist) most = std::max(most, Num(c));
  const double left = 40, w = 600, h = 160, bw = w / hist.size();
  Svg svg(left + w + 20, h + 40);
  svg.Line(left, h + 4, left + w, h + 4, "#555");
  for (std::size_t i = 0; i < hist.size(); ++i) {
    const double v = Num(hist[i]) / most * h;
    // The second at which the bar begins. It alone decides the colour: with 30 bars over 30 s,
    // bars 0 to 2 are red and the one starting at 3 s is blue.
    const double secs = top_s * i / hist.size();
    if (v > 0)
      svg.Rect(left + bw * i + 1, h + 4 - v, bw - 2, v, secs < 3 ? "#c0392b" : "#4a78b5",
               fmt::format("{:g}–{:g} s: {}", secs, secs + top_s / hist.size(), Num(hist[i])));
    // Only each fifth bar is labelled, to keep the axis readable.
    if (i % 5 == 0) svg.Text(left + bw * i, h + 18, fmt::format("{:g} s", secs), 10, "middle");
  }
  svg.Text(left + w, h + 18, fmt::format("{:g}+ s", top_s), 10, "middle");
  svg.Text(left - 6, 12, fmt::format("{:g}", most), 10, "end");
  svg.Text(left + w / 2, h + 34, "seconds from the bike back on the road to its next crash", 11,
           "middle");
  std::string causes;
  for (const auto& [cause, n] : Field(resume, "causes").items())
    causes += (causes.empty() ? "" : ", ") + fmt::format("{} {}", cause, n.get<int>());
  return svg.Finish() +
         fmt::format(
             "<p>{} resumes bought (one a damage-on mission run that crashed); {} crashed "
             "again, {} within 3 s ({}), median after {}; {} still riding when the race "
             "stopped or ended. What crashed them: {}.</p>",
             Num(Field(resume, "bought")), Num(Field(resume, "crashed")),
             Num(Field(resume, "within_3s")), Percent(Field(resume, "share_within_3s")),
             Field(resume, "median_crashed_after").is_number()
                 ? fmt::format("{:g} s", Num(Field(resume, "median_crashed_after")))
                 : std::string("–"),
             Num(Field(resume, "held")), XmlEscape(causes.empty() ? "–" : causes));
}

// A rate that is not a number prints as a dash, so a bike without a figure is not mistaken for one
// that earned or killed nothing.
std::string RatesTable(const json& report) {
  std::string out =
      "<table><tr><th>bike</th><th>coins per minute</th><th>kills per minute (riders and "
      "traffic)</th><th>rides that crashed</th></tr>";
  for (const json& pb : Field(report, "per_bike")) {
    out +=
        fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>", pb["bike"].get<int>(),
                    pb["coins_per_minute"].is_number()
                        ? fmt::format("{:g}", pb["coins_per_minute"].get<double>())
                        : "–",
                    pb["kills_per_minute"].is_number()
                        ? fmt::format("{:g}", pb["kills_per_minute"].get<double>())
                        : "–",
                    pb.value("endless_crashed", 0));
  }
  return out + "</table>";
}

std::string PriceScatter(const json& report) {
  const json& bikes = Field(Field(report, "tables"), "bikes");
  const json& per_bike = Field(report, "per_bike");
  double top = 0;
  for (const json& b : bikes) top = std::max(top, Num(b["price"]));
  // With no prices above zero the scale becomes 1, which avoids a division by zero and puts the
  // bikes on the left edge.
  if (top <= 0) top = 1;
  // `top_margin` keeps a bike at 100% whole.
  const double left = 50, w = 460, h = 220, bottom = 30, top_margin = 8;
  Svg svg(left + w + 30, top_margin + h + bottom + 10);
  svg.Line(left, top_margin + h, left + w, top_margin + h, "#555");
  svg.Line(left, top_margin, left, top_margin + h, "#555");
  for (int t = 0; t <= 4; ++t) {
    // SVG's y grows downwards, so heights are subtracted from the base line: 50% lies at 8 + 220 -
    // 110 = 118, and the extra 4 centres the text on it.
    svg.Text(left - 6, top_margin + h - h * t / 4 + 4, fmt::format("{}%", t * 25), 10, "end");
    svg.Text(left + w * t / 4, top_margin + h + 14, fmt::format("{:.0f}", top * t / 4), 10,
             "middle");
  }
  svg.Text(left + w / 2, top_margin + h + 28, "price (coins)", 11, "middle");
  // The two lists are matched by position, and the loop stops at the end of the shorter one.
  for (std::size_t b = 0; b < per_bike.size() && b < bikes.size(); ++b) {
    const double x = left + w * Num(bikes[b]["price"]) / top;
    const double on = Num(per_bike[b]["completion_on"]), off = Num(per_bike[b]["completion_off"]);
    // The damage-off dot is drawn first, so where both rates are equal the red one covers it. The
    // bike's number follows the red dot. Half the top price and a damage-on rate of 0.5 put that
    // dot at x = 280, y = 118.
    svg.Circle(x, top_margin + h - h * off, 4, "#9db8dc");
    svg.Circle(x, top_margin + h - h * on, 4, "#c0392b");
    svg.Text(x + 6, top_margin + h - h * on - 4, std::to_string(b + 1), 9);
  }
  return svg.Finish() +
         "<p class=\"small\">Red: missions completed with damage on; blue: with damage off.</p>";
}

}  // namespace

// Builds the page front to back in one string. The section helpers return finished HTML and are
// appended as they are; plain text taken from the report here is escaped first. The report must be
// a JSON object, since value() throws on other types.
std::string ReportPage(const json& report) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>Throttlestorm balance report</title><style>"
      "body{font-family:sans-serif;margin:16px;color:#222;max-width:1100px}"
      "h2{margin-top:28px;border-bottom:1px solid #ccc}"
      ".summary{background:#fff5d6;border:1px solid #e0c060;padding:6px 12px}"
      ".summary p{margin:4px 0;font-size:16px}.small{color:#666;font-size:12px}"
      "table{border-collapse:collapse;font-size:13px}td,th{border:1px solid #ddd;padding:3px 6px;"
      "vertical-align:middle}th{background:#f0f0f0}"
      "</style></head><body>\n<h1>Throttlestorm balance report</h1>\n";
  page += Summary(report);
  // The "matrix" field must be an object as well, because value() is called on it; a missing
  // "seeds" key then prints 0.
  page += fmt::format(
      "<p class=\"small\">{} · data {} · {} runs, {} without a report · seeds a "
      "mission cell: {}</p>\n",
      XmlEscape(report.value("version", "")), XmlEscape(report.value("data_hash", "")),
      report.value("runs_total", 0), report.value("runs_failed", 0),
      Field(report, "matrix").value("seeds", 0));
  page +=
      "<h2>Missions completed, damage on</h2><p class=\"small\">Bikes down, missions across; "
      "the colour is the share of seeds completed (red none, green all), the number the "
      "median completion time.</p>" +
      HeatMap(report, "damage_on");
  page += "<h2>Missions completed, damage off</h2>" + HeatMap(report, "damage_off");
  // The section, heading included, appears only when there is something to list. Its entries must
  // be strings, or get throws.
  if (const json& broken = Field(report, "broken_rules"); broken.is_array() && !broken.empty()) {
    page += "<h2>Broken rules</h2><ul>";
    for (const json& l : broken) page += "<li>" + XmlEscape(l.get<std::string>()) + "</li>";
    page += "</ul>\n";
  }
  page += "<h2>Per mission</h2>" + MissionTable(report);
  page += "<h2>Head-to-head: share won</h2>" + VersusSection(report);
  page +=
      "<h2>Endless: distance before the first crash</h2><p class=\"small\">Box: middle half "
      "of the rides (one-way, two-way, day, night); line: the median; whiskers: shortest "
      "and longest.</p>" +
      BoxPlots(report);
  page += "<h2>Endless: coins and kills</h2>" + RatesTable(report);
  page +=
      "<h2>Resume: how long a bought resume lasts</h2><p class=\"small\">Every mission ridden "
      "with damage on buys the resume at its first crash's offer; red: crashed again within "
      "3 s.</p>" +
      ResumeSection(report);
  page += "<h2>Prices against completion</h2>" + PriceScatter(report);
  page += "\n</body></html>\n";
  return page;
}

}  // namespace ts::balance
