/*
 * Draws a line chart with two y scales into an image in memory with cairo and saves it as a PNG.
 * drawChart picks rounded axes from the data, then passes them with the plot's box to the helpers,
 * which map values to pixels through Axis::at. The helpers share one cairo context, whose colour,
 * line width, font size and current path carry over from call to call, so each sets what it needs
 * before drawing. Later calls paint over earlier ones, which makes their order matter. The x
 * values must ascend, since the axis takes its ends from the first and last and the marks are
 * found by binary search.
 */
#include "app/chart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include <cairo.h>

namespace gy {

namespace {

// [SECTION] Axes

// An axis from lo to hi with ticks every `step`, both ends on a tick.
struct Axis {
  double lo = 0.0, hi = 1.0, step = 1.0;
  // Linear, so `from` may exceed `to`: the y axes pass the bottom edge first because cairo's y
  // grows downwards. On an axis from 0 to 20 between pixels 100 and 500, the value 5 lands on 200.
  // It needs hi above lo, which niceAxis ensures.
  double at(double v, double from, double to) const {
    return from + (v - lo) / (hi - lo) * (to - from);
  }
};

// About five ticks of 1, 2 or 5 times a power of ten over [lo, hi], including zero.
Axis niceAxis(double lo, double hi) {
  lo = std::min(lo, 0.0);
  // At least one unit of range, so flat data cannot bring a zero into the logarithm or the
  // division in Axis::at.
  hi = std::max(hi, lo + 1.0);
  // For 0 to 1234, raw is 246.8 and power 100; 1 and 2 times that are too small, so the step is
  // 500 and the axis ends at 1500.
  const double raw = (hi - lo) / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // Stands when raw is above five powers: 0 to 30 gives raw 6 and power 1, hence a step of 10.
  double step = 10.0 * power;
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * power) {
      step = m * power;
      break;
    }
  step = std::max(step, 1.0);  // money and cars are whole numbers
  return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

std::string tickText(double v) {
  // %g drops trailing zeros and keeps six significant digits, so 2000000 reads 2e+06.
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// [SECTION] Drawing

struct Box {
  // Pixel edges of the plot area, with top smaller than bottom.
  double left, top, right, bottom;
};

void setColor(cairo_t* cr, const double rgb[3]) {
  cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
}

// The series' colour, width and dashes, stroked.
void strokeSeries(cairo_t* cr, const ChartSeries& s) {
  static constexpr double kDashes[] = {9.0, 6.0};
  setColor(cr, s.rgb);
  cairo_set_line_width(cr, 2.5);
  // A count of 0 means a solid line, whatever the array holds.
  cairo_set_dash(cr, kDashes, s.dashed ? 2 : 0, 0.0);
  cairo_stroke(cr);
  // Dashes would otherwise stay on in the context and break up the axes and frames drawn next.
  cairo_set_dash(cr, nullptr, 0, 0.0);
}

// Text with its anchor at (x, y): ax, ay from 0 (left, top) to 1 (right, bottom).
void text(cairo_t* cr, const std::string& s, double x, double y, double ax, double ay) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  // The bearings lead from the text's origin to its inked box, so taking them off anchors the ink
  // itself. With ax 0.5 and a width of 40, the ink starts 20 pixels left of x.
  cairo_move_to(cr, x - e.x_bearing - ax * e.width, y - e.y_bearing - ay * e.height);
  cairo_show_text(cr, s.c_str());
}

void verticalText(cairo_t* cr, const std::string& s, double x, double y, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  // The origin now sits at (x, y), so the text is centred there and turns about its own middle.
  text(cr, s, 0.0, 0.0, 0.5, 0.5);
  cairo_restore(cr);
}

void curve(cairo_t* cr, const Chart& c, const ChartSeries& s, const Axis& xa, const Axis& ya,
           const Box& box) {
  // Only points that have both an x and a y are drawn.
  const std::size_t n = std::min(c.x.size(), s.y.size());
  if (n == 0) return;
  for (std::size_t i = 0; i < n; ++i) {
    const double px = xa.at(c.x[i], box.left, box.right);
    const double py = ya.at(s.y[i], box.bottom, box.top);
    i == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
  }
  strokeSeries(cr, s);
}

// The series' value at x, along its straight segments (its end value beyond either end).
double valueAt(const Chart& c, const ChartSeries& s, double x) {
  const std::size_t n = std::min(c.x.size(), s.y.size());
  const auto end = c.x.begin() + static_cast<std::ptrdiff_t>(n);
  // The first x beyond the wanted one, so x[i - 1] <= x < x[i] below and the divisor is never
  // zero, even with repeated x values. With x 0 and 1 and y 100 and 160, 0.25 gives 115. The
  // caller must make sure there is at least one point.
  const auto after = std::upper_bound(c.x.begin(), end, x);
  if (after == c.x.begin()) return s.y.front();
  if (after == end) return s.y[n - 1];
  const auto i = static_cast<std::size_t>(after - c.x.begin());
  const double f = (x - c.x[i - 1]) / (c.x[i] - c.x[i - 1]);
  return s.y[i - 1] + f * (s.y[i] - s.y[i - 1]);
}

// A mark: a white dot ringed in the series' colour, so that it shows on its curve.
void dot(cairo_t* cr, double x, double y, const double rgb[3]) {
  // Showing text leaves a current point behind, and an arc would be joined to it by a line; a new
  // sub-path prevents that.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, 5.0, 0.0, 2.0 * std::numbers::pi);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  // Keeps the circle's path so that the ring can be stroked along it.
  cairo_fill_preserve(cr);
  setColor(cr, rgb);
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
}

void marks(cairo_t* cr, const Chart& c, const Axis& xa, const Axis& ya, const Box& box) {
  // valueAt reads the first and last points, so there must be some.
  if (c.x.empty() || c.left.y.empty()) return;
  for (double x : c.marks.x) {
    // Marks outside the data are dropped; valueAt would otherwise pin them to the height of the
    // curve's end.
    if (x < c.x.front() || x > c.x.back()) continue;
    dot(cr, xa.at(x, box.left, box.right), ya.at(valueAt(c, c.left, x), box.bottom, box.top),
        c.left.rgb);
  }
}

// The y axis of a series on one side of the plot: ticks, their values and the series' name.
void yAxis(cairo_t* cr, const ChartSeries& s, const Axis& a, const Box& box, bool onLeft) {
  const double x = onLeft ? box.left : box.right;
  // The sign that leads away from the plot, used for ticks, values and name alike.
  const double out = onLeft ? -1.0 : 1.0;
  setColor(cr, s.rgb);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, x, box.top);
  cairo_line_to(cr, x, box.bottom);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 15);
  // Half a step of slack keeps the last tick when repeated addition overshoots the end by a
  // rounding error.
  for (double v = a.lo; v <= a.hi + a.step * 0.5; v += a.step) {
    const double y = a.at(v, box.bottom, box.top);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + out * 6.0, y);
    cairo_stroke(cr);
    // Left values end at the tick and right ones start at it, so longer numbers grow away from the
    // plot.
    text(cr, tickText(v), x + out * 10.0, y, onLeft ? 1.0 : 0.0, 0.5);
  }
  cairo_set_font_size(cr, 17);
  verticalText(cr, s.label, x + out * 72.0, (box.top + box.bottom) / 2.0,
               onLeft ? -std::numbers::pi / 2.0 : std::numbers::pi / 2.0);
}

void gridAndXAxis(cairo_t* cr, const Chart& c, const Axis& xa, const Axis& ya, const Box& box) {
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
  // Horizontal lines follow the axis passed in, the left one; ticks on the right axis may fall
  // between them.
  for (double v = ya.lo; v <= ya.hi + ya.step * 0.5; v += ya.step) {
    const double y = ya.at(v, box.bottom, box.top);
    cairo_move_to(cr, box.left, y);
    cairo_line_to(cr, box.right, y);
  }
  for (double v = xa.lo; v <= xa.hi + xa.step * 0.5; v += xa.step) {
    const double x = xa.at(v, box.left, box.right);
    cairo_move_to(cr, x, box.top);
    cairo_line_to(cr, x, box.bottom);
  }
  cairo_stroke(cr);

  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, box.left, box.bottom);
  cairo_line_to(cr, box.right, box.bottom);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 15);
  for (double v = xa.lo; v <= xa.hi + xa.step * 0.5; v += xa.step) {
    const double x = xa.at(v, box.left, box.right);
    cairo_move_to(cr, x, box.bottom);
    cairo_line_to(cr, x, box.bottom + 6.0);
    cairo_stroke(cr);
    text(cr, tickText(v), x, box.bottom + 10.0, 0.5, 0.0);
  }
  cairo_set_font_size(cr, 17);
  text(cr, c.xLabel, (box.left + box.right) / 2.0, box.bottom + 38.0, 0.5, 0.0);
}

// A row for each series, and one for the marks when there are any.
void legend(cairo_t* cr, const Chart& c, const Box& box) {
  cairo_set_font_size(cr, 16);
  const bool marked = !c.marks.x.empty();
  // The order matters: the first two rows get a line sample and the third a dot.
  const std::string* labels[] = {&c.left.label, &c.right.label, &c.marks.label};
  const int rows = marked ? 3 : 2;
  double widest = 0.0;
  for (int i = 0; i < rows; ++i) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, labels[i]->c_str(), &e);
    widest = std::max(widest, e.width);
  }
  const double x = box.left + 16.0, y = box.top + 14.0;
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.9);
  // The 70 covers the 58 pixels before the label and 12 after it; three rows make the frame 88
  // high.
  cairo_rectangle(cr, x, y, 70.0 + widest, 10.0 + 26.0 * rows);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  for (int i = 0; i < rows; ++i) {
    const double ry = y + 18.0 + 26.0 * i;
    if (i < 2) {
      cairo_move_to(cr, x + 12.0, ry);
      cairo_line_to(cr, x + 48.0, ry);
      strokeSeries(cr, i == 0 ? c.left : c.right);
    } else {
      dot(cr, x + 30.0, ry, c.left.rgb);
    }
    // Set anew for each row, since the sample just drawn left its own colour in the context.
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, *labels[i], x + 58.0, ry, 0.0, 0.5);
  }
}

Axis seriesAxis(const std::vector<double>& v) {
  // minmax_element would return end iterators here, which must not be read.
  if (v.empty()) return niceAxis(0.0, 1.0);
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return niceAxis(*lo, *hi);
}

}  // namespace

std::string drawChart(const Chart& c, const std::filesystem::path& png) {
  // If the surface cannot be made, cairo returns one in an error state, and the status of the PNG
  // write below reports it.
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.width, c.height), cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                             cairo_destroy);
  cairo_t* cr = context.get();
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);

  // The margins hold the tick values and turned names at the sides, the title above and the x axis
  // text below.
  const Box box{110.0, 70.0, c.width - 110.0, c.height - 80.0};
  const Axis xa = c.x.empty() ? niceAxis(0.0, 1.0) : niceAxis(c.x.front(), c.x.back());
  const Axis left = seriesAxis(c.left.y), right = seriesAxis(c.right.y);

  // The grid goes under the curves, and the left curve over the right one with its marks on top;
  // the legend comes after them all so that no curve runs through it.
  gridAndXAxis(cr, c, xa, left, box);
  curve(cr, c, c.right, xa, right, box);
  curve(cr, c, c.left, xa, left, box);
  marks(cr, c, xa, left, box);
  yAxis(cr, c.left, left, box, true);
  yAxis(cr, c.right, right, box, false);
  legend(cr, c, box);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_font_size(cr, 22);
  text(cr, c.title, c.width / 2.0, 24.0, 0.5, 0.0);

  // Finishes pending drawing before the pixels are read for the file.
  cairo_surface_flush(surface.get());
  const cairo_status_t status = cairo_surface_write_to_png(surface.get(), png.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
    return "cannot write " + png.string() + ": " + cairo_status_to_string(status);
  return {};
}

}  // namespace gy
