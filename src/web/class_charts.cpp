/*
 * Turns stored askings into two standalone SVG strings: bars of the share right per menu item, and
 * a line of the share right per day. DailyShares first sorts askings into UTC days, and
 * DailySharesChart draws what it returns, taking each element's position as its place on the time
 * axis. Both charts open the picture through one helper and close it themselves, and both fall
 * back to a one-line message when there is nothing to draw. Text from outside is escaped as it is
 * written.
 */
#include "web/class_charts.h"

#include <chrono>
#include <map>
#include <sstream>

#include "progress/utc_time.h"
#include "web/html_text.h"

namespace zentrivo {

namespace {

// The tutor's own colours: its blue, cyan, light cyan, yellow and white.
constexpr const char* Blue = "#0000aa";
constexpr const char* Cyan = "#00aaaa";
constexpr const char* LightCyan = "#55ffff";
constexpr const char* Yellow = "#ffff55";
constexpr const char* White = "#ffffff";

// The layouts below are fitted to this width: the item bars end at 420 + 250 = 670, which leaves
// 90 units for the figures to their right.
constexpr int ChartWidth = 760;
// Counted in bytes, not characters, so a title with accented letters is cut a little sooner.
constexpr std::size_t TitleShown = 44;

// Leaves the svg element open, so each caller must write the closing tag. The background comes
// first because SVG paints in document order and it would cover anything written before it.
void OpenSvg(std::ostringstream& out, int height, const std::string& label) {
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"" << EscapeHtml(label) << "\" width=\""
      << ChartWidth << "\" height=\"" << height << "\" viewBox=\"0 0 " << ChartWidth << ' ' << height
      << "\" font-family=\"monospace\" font-size=\"14\"><rect width=\"100%\" height=\"100%\" fill=\"" << Blue
      << "\"/>";
}

std::string EmptyChart(const std::string& label, const std::string& message) {
  std::ostringstream out;
  OpenSvg(out, 60, label);
  out << "<text x=\"20\" y=\"35\" fill=\"" << Yellow << "\">" << EscapeHtml(message) << "</text></svg>";
  return out.str();
}

// The share as a fraction, for a length or a height.
double Share(std::size_t part, std::size_t whole) { return whole == 0 ? 0.0 : static_cast<double>(part) / whole; }

}  // namespace

std::string ItemSharesChart(const std::vector<ItemSummary>& items) {
  const std::string label = "Share right per menu item";
  if (items.empty()) return EmptyChart(label, "No asking is recorded yet.");
  constexpr int Row = 28, Top = 30, BarLeft = 420, BarWidth = 250;
  // One row per item between the scale and a small margin: 3 items give 30 + 84 + 10 = 124.
  const int height = Top + Row * static_cast<int>(items.size()) + 10;
  std::ostringstream out;
  OpenSvg(out, height, label);
  // The scale: 0, 50 and 100% above the bars, with lines down through them.
  for (const int percent : {0, 50, 100}) {
    // Multiplied before divided, as these are integers: 50% gives 420 + 12500 / 100 = 545, while
    // 50 / 100 first would be 0.
    const int x = BarLeft + BarWidth * percent / 100;
    out << "<line x1=\"" << x << "\" y1=\"" << Top - 6 << "\" x2=\"" << x << "\" y2=\"" << height - 6
        << "\" stroke=\"" << Cyan << "\"/><text x=\"" << x << "\" y=\"" << Top - 10 << "\" fill=\"" << White
        << "\" text-anchor=\"middle\">" << percent << "%</text>";
  }
  int y = Top;
  for (const ItemSummary& item : items) {
    std::string title = item.title;
    if (title.size() > TitleShown) {
      // Cut before a character, never inside one's UTF-8 bytes.
      std::size_t cut = TitleShown - 3;
      while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) --cut;
      // At most 41 bytes and three dots make up the 44. The tooltip below still carries the whole
      // title.
      title = title.substr(0, cut) + "...";
    }
    // Adding 0.5 rounds to the nearest unit: 2 right of 3 is 166.67, drawn as 167. An item without
    // askings gets width 0, not a division by zero.
    const int width = static_cast<int>(BarWidth * Share(item.right, item.askings) + 0.5);
    out << "<g><title>" << EscapeHtml(item.title) << ": " << item.right << " right of " << item.askings
        << "</title><text x=\"10\" y=\"" << y + 18 << "\" fill=\"" << Yellow << "\">" << item.item << ' '
        << EscapeHtml(title) << "</text><rect x=\"" << BarLeft << "\" y=\"" << y + 4 << "\" width=\"" << width
        << "\" height=\"" << Row - 8 << "\" fill=\"" << LightCyan << "\"/><text x=\"" << BarLeft + BarWidth + 10
        << "\" y=\"" << y + 18 << "\" fill=\"" << White << "\">" << Percent(item.right, item.askings) << " of "
        << item.askings << "</text></g>";
    y += Row;
  }
  out << "</svg>";
  return out.str();
}

std::vector<DayShare> DailyShares(const std::vector<StoredAsking>& askings, ProgressTime now, int days) {
  const auto today = std::chrono::floor<std::chrono::days>(now);
  // Today counts as one of the days, so 28 days start 27 days before today's midnight.
  const ProgressTime first = today - std::chrono::days(days - 1);
  std::vector<DayShare> shares(days > 0 ? days : 0);
  for (int i = 0; i < days; ++i) shares[i].day = first + std::chrono::days(i);
  for (const StoredAsking& row : askings) {
    // Dropping older rows first keeps the index below from going negative.
    if (row.time < first) continue;
    const auto index = (std::chrono::floor<std::chrono::days>(row.time) - first) / std::chrono::days(1);
    if (index >= days) continue;  // a clock set back left a row in the future
    ++shares[index].askings;
    shares[index].right += row.asking.right ? 1 : 0;
  }
  return shares;
}

std::string DailySharesChart(const std::vector<DayShare>& days) {
  const std::string label = "Share right per day";
  bool any = false;
  for (const DayShare& day : days) any = any || day.askings > 0;
  if (!any) {
    return EmptyChart(label, "No asking in the last " + std::to_string(days.size()) + " days.");
  }
  constexpr int Left = 60, Right = ChartWidth - 30, Top = 20, Bottom = 220, Height = 250;
  std::ostringstream out;
  OpenSvg(out, Height, label);
  for (const int percent : {0, 25, 50, 75, 100}) {
    // SVG's y grows downwards, so a higher share is taken off the bottom: 75% lies at 220 - 150 =
    // 70.
    const int y = Bottom - (Bottom - Top) * percent / 100;
    out << "<line x1=\"" << Left << "\" y1=\"" << y << "\" x2=\"" << Right << "\" y2=\"" << y << "\" stroke=\""
        << Cyan << "\"/><text x=\"" << Left - 8 << "\" y=\"" << y + 5 << "\" fill=\"" << White
        << "\" text-anchor=\"end\">" << percent << "%</text>";
  }
  // There is one gap fewer than there are days: 28 days share 670 units in 27 steps of about 24.8.
  // A single day would divide by zero, so it gets step 0 and sits at the left edge.
  const double step = days.size() > 1 ? static_cast<double>(Right - Left) / (days.size() - 1) : 0.0;
  auto xOf = [&](std::size_t i) { return Left + static_cast<int>(step * i + 0.5); };
  // A date under every seventh day, counted back from the last.
  for (std::size_t i = days.size(); i-- > 0;) {
    // With 28 days the indices 27, 20, 13 and 6 get a date, so the last day is always labelled.
    if ((days.size() - 1 - i) % 7 != 0) continue;
    out << "<text x=\"" << xOf(i) << "\" y=\"" << Bottom + 22 << "\" fill=\"" << Yellow
        << "\" text-anchor=\"middle\">" << FormatUtcDay(days[i].day).substr(5) << "</text>";
  }
  std::ostringstream line, points;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const DayShare& day = days[i];
    // A day without askings has no share, and drawing it as 0% would mislead. The line runs
    // straight across to the next active day, and the gap keeps its width because x comes from the
    // index.
    if (day.askings == 0) continue;
    const int y = Bottom - static_cast<int>((Bottom - Top) * Share(day.right, day.askings) + 0.5);
    line << (line.tellp() > 0 ? " " : "") << xOf(i) << ',' << y;
    points << "<circle cx=\"" << xOf(i) << "\" cy=\"" << y << "\" r=\"4\" fill=\"" << Yellow << "\"><title>"
           << FormatUtcDay(day.day) << ": " << Percent(day.right, day.askings) << " of " << day.askings
           << "</title></circle>";
  }
  // The dots are written after the line to lie on top of it. With a single active day the line has
  // one point and shows nothing, and the dot alone marks the day.
  out << "<polyline points=\"" << line.str() << "\" fill=\"none\" stroke=\"" << White << "\" stroke-width=\"2\"/>"
      << points.str() << "</svg>";
  return out.str();
}

}  // namespace zentrivo
