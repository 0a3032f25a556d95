#pragma once
// A line chart of two series over one x axis, drawn with cairo into a PNG: the first series on
// the left y axis, the second on the right one, each axis with its ticks and label, a legend and
// a title, and dots on the first curve where something happened. For the balance report.

#include <filesystem>
#include <string>
#include <vector>

namespace gy {

struct ChartSeries {
  std::string label;      // names the series in the legend and on its axis
  std::vector<double> y;  // one value per x
  double rgb[3];
  bool dashed = false;  // where the two curves run together, the dashed one stays visible
};

// Events marked with a dot on the left series' curve, at the curve's height there.
struct ChartMarks {
  std::string label;      // names them in the legend
  std::vector<double> x;  // on the chart's x axis
};

struct Chart {
  std::string title;
  std::string xLabel;
  std::vector<double> x;  // increasing
  ChartSeries left;
  ChartSeries right;
  ChartMarks marks;
  int width = 1200;
  int height = 700;
};

// Draws the chart and writes it; an empty string, or what went wrong.
std::string drawChart(const Chart& chart, const std::filesystem::path& png);

}  // namespace gy
