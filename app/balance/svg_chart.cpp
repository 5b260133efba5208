/*
 * Builds each chart as one string of SVG elements, in the order they are painted: background and
 * titles, grid, data, axis lines, legend. Both chart kinds first find the range of their data,
 * round it outwards to whole tick steps with MakeAxis, and then map values to pixels with small
 * lambdas. Frame opens the svg element and Closing ends it, so all drawing has to be added between
 * the two. SvgPlot only collects series until Render, which changes nothing and can be called
 * again.
 */
#include "app/balance/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/xml_escape.h"

namespace volley {
namespace {

constexpr double Width = 760;
constexpr double Height = 440;
// These margins leave a plot area of 760 - 78 - 24 = 658 by 440 - 56 - 64 = 320 pixels.
constexpr double Left = 78, Right = 24, Top = 56, Bottom = 64;
constexpr const char* Font = "DejaVu Sans, Verdana, sans-serif";

std::string Number(double value) {
    // Such a value would print as zero anyway, and a negative one as "-0.000", which would end up
    // as "-0".
    if (std::fabs(value) < 5e-4) {
        value = 0.0;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string result = text;
    // The decimal point stops the trimming, so zeros before it survive: "100.000" becomes "100."
    // and then "100", and "12.500" becomes "12.5".
    result.erase(result.find_last_not_of('0') + 1);
    if (!result.empty() && result.back() == '.') {
        result.pop_back();
    }
    return result;
}

// A round tick step that cuts the span into about `parts` pieces: 1, 2 or 5 times a power of ten.
double TickStep(double span, int parts) {
    if (span <= 0) {
        return 1;
    }
    // Takes the first round step that is not below the raw one. A span of 230 in 6 parts gives
    // 38.33, with power 10, so 10 and 20 are too small and the step is 50.
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= factor * power) {
            return factor * power;
        }
    }
    // The raw step is below ten times the power in exact arithmetic; this covers rounding in log10
    // and pow.
    return 10 * power;
}

// The ends are multiples of the step and max lies above min, so the pixel maps can divide by their
// difference.
struct Axis {
    double min = 0, max = 1, step = 1;
};

// Widens a range to whole steps: 0 to 230 in 6 parts gets the step 50 and runs from 0 to 250. With
// `fromZero` the axis starts at zero or, for negative data, below it.
Axis MakeAxis(double low, double high, int parts, bool fromZero, bool whole = false) {
    if (fromZero) {
        low = std::min(0.0, low);
    }
    // A single value, or many equal ones, would make an axis of no length.
    if (!(high > low)) {
        high = low + 1;
    }
    Axis axis;
    axis.step = TickStep(high - low, parts);
    if (whole) {
        // Steps of 1 or more from TickStep are whole numbers already, so raising the smaller ones
        // to 1 is enough.
        axis.step = std::max(1.0, axis.step);
    }
    axis.min = std::floor(low / axis.step) * axis.step;
    axis.max = std::ceil(high / axis.step) * axis.step;
    return axis;
}

// Only the text itself is escaped. `anchor` and `extra` go into the tag as they are, and `extra`
// has to begin with a space to stand apart from the attribute before it.
std::string Text(double x, double y, const std::string& text, int size, const char* anchor,
                 const std::string& extra = "") {
    return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-family=\"" + Font + "\" font-size=\"" +
           std::to_string(size) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" + EscapeXml(text) +
           "</text>\n";
}

std::string Frame(const std::string& title, const std::string& xLabel, const std::string& yLabel) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(Width) + "\" height=\"" +
                      Number(Height) + "\" viewBox=\"0 0 " + Number(Width) + " " + Number(Height) + "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += Text(Width / 2, 30, title, 18, "middle", " font-weight=\"bold\"");
    svg += Text(Left + (Width - Left - Right) / 2, Height - 16, xLabel, 14, "middle");
    // The middle of the plot's height is 56 + 320 / 2 = 216. The label is turned about its own
    // anchor point, so it stays there and reads upwards.
    const double midY = Top + (Height - Top - Bottom) / 2;
    svg += Text(20, midY, yLabel, 14, "middle", " transform=\"rotate(-90 20 " + Number(midY) + ")\"");
    return svg;
}

// Top left inside the plot, over a white box, where rising lines leave room.
std::string Legend(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string svg;
    std::size_t longest = 0, count = 0;
    for (const auto& entry : entries) {
        // Series without a name get no entry. The drawing loop below skips them as well, and the
        // two tests must agree or the box would not fit its rows.
        if (!entry.first.empty()) {
            longest = std::max(longest, entry.first.size());
            ++count;
        }
    }
    if (count == 0) {
        return svg;
    }
    // The width is an estimate of 7 pixels a byte of the longest name, plus room for the colour
    // patch: 10 bytes give 104 pixels. Two entries give a height of 8 + 34 = 42.
    svg += "<rect x=\"" + Number(Left + 8) + "\" y=\"" + Number(Top + 2) + "\" width=\"" +
           Number(34 + 7.0 * static_cast<double>(longest)) + "\" height=\"" + Number(8 + 17.0 * count) +
           "\" fill=\"white\" fill-opacity=\"0.85\" stroke=\"#ccc\"/>\n";
    double y = Top + 18;
    for (const auto& [name, color] : entries) {
        if (name.empty()) {
            continue;
        }
        const double x = Left + 16;
        svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y - 9) +
               "\" width=\"14\" height=\"10\" fill=\"" + color + "\"/>\n";
        svg += Text(x + 20, y, name, 12, "start");
        y += 17;
    }
    return svg;
}

// Grid lines across the plot at the y axis' ticks, with their numbers; `py` maps a value to its pixel.
template <class Pixel>
std::string YGrid(const Axis& axis, const Pixel& py) {
    std::string svg;
    // Repeated adding of a step such as 0.1 can land slightly above the maximum; the small
    // allowance keeps the last line from being lost.
    for (double y = axis.min; y <= axis.max + axis.step * 1e-6; y += axis.step) {
        svg += "<line x1=\"" + Number(Left) + "\" x2=\"" + Number(Width - Right) + "\" y1=\"" +
               Number(py(y)) + "\" y2=\"" + Number(py(y)) + "\" stroke=\"#e2e2e2\"/>\n";
        // The y of an SVG text is its baseline, so 4 pixels down centres the number on its grid
        // line.
        svg += Text(Left - 8, py(y) + 4, Number(y), 12, "end");
    }
    return svg;
}

// The two axis lines over the drawing, the legend and the end of the file.
std::string Closing(const std::vector<std::pair<std::string, std::string>>& legend) {
    const double plotW = Width - Left - Right, plotH = Height - Top - Bottom;
    // This line marks the bottom of the plot, which is the axis minimum. With negative values that
    // is below zero.
    std::string svg = "<line x1=\"" + Number(Left) + "\" x2=\"" + Number(Left + plotW) + "\" y1=\"" +
                      Number(Top + plotH) + "\" y2=\"" + Number(Top + plotH) + "\" stroke=\"#333\"/>\n";
    svg += "<line x1=\"" + Number(Left) + "\" x2=\"" + Number(Left) + "\" y1=\"" + Number(Top) + "\" y2=\"" +
           Number(Top + plotH) + "\" stroke=\"#333\"/>\n";
    return svg + Legend(legend) + "</svg>\n";
}

}  // namespace

std::string EscapeXml(const std::string& text) {
    return XmlEscaped(text);
}

SvgPlot::SvgPlot(std::string title, std::string xLabel, std::string yLabel)
    : _title(std::move(title)), _xLabel(std::move(xLabel)), _yLabel(std::move(yLabel)) {}

void SvgPlot::AddLine(ChartPoints points, std::string color, std::string name, bool dashed) {
    // The braces fill the members of Series by position, so their order here depends on the order
    // in the struct.
    _series.push_back(Series{
        Series::Kind::Line, std::move(points), {}, {}, std::move(color), std::move(name), dashed, 1.0});
}

void SvgPlot::AddBand(ChartPoints low, ChartPoints high, std::string color) {
    // The lower edge is kept in `points` and the upper one in `high`. The name is empty because
    // Render makes no legend entry for a band.
    _series.push_back(
        Series{Series::Kind::Band, std::move(low), std::move(high), {}, std::move(color), "", false, 0.18});
}

void SvgPlot::AddBars(std::vector<Bar> bars, std::string color, std::string name, double opacity) {
    _series.push_back(Series{
        Series::Kind::Bars, {}, {}, std::move(bars), std::move(color), std::move(name), false, opacity});
}

std::string SvgPlot::Render() const {
    // The extremes start crossed, so the first point sets both, and they remain crossed when there
    // is no data. yLow starts at 0 to keep zero in the range.
    double xLow = std::numeric_limits<double>::max(), xHigh = std::numeric_limits<double>::lowest();
    double yLow = 0, yHigh = std::numeric_limits<double>::lowest();
    auto take = [&](double x, double y) {
        xLow = std::min(xLow, x), xHigh = std::max(xHigh, x);
        yLow = std::min(yLow, y), yHigh = std::max(yHigh, y);
    };
    for (const Series& s : _series) {
        for (const auto& [x, y] : s.points) {
            take(x, y);
        }
        for (const auto& [x, y] : s.high) {
            take(x, y);
        }
        for (const Bar& bar : s.bars) {
            // The two calls bring both sides of the bar and its foot at zero into the range.
            take(bar.x0, bar.y);
            take(bar.x1, 0);
        }
    }
    // Without data the chart still gets valid axes from 0 to 1.
    if (xLow > xHigh) {
        xLow = 0, xHigh = 1, yHigh = 1;
    }
    // The x axis has whole-number ticks and need not begin at zero; the y axis includes zero.
    const Axis xAxis = MakeAxis(xLow, xHigh, 8, false, true);
    const Axis yAxis = MakeAxis(yLow, yHigh, 6, true, _wholeY);
    const double plotW = Width - Left - Right, plotH = Height - Top - Bottom;
    auto px = [&](double x) { return Left + (x - xAxis.min) / (xAxis.max - xAxis.min) * plotW; };
    // SVG counts y downwards, so the value is taken off the plot's bottom edge. On an axis from 0
    // to 250, the value 125 lands at 56 + 320 - 160 = 216.
    auto py = [&](double y) { return Top + plotH - (y - yAxis.min) / (yAxis.max - yAxis.min) * plotH; };

    std::string svg = Frame(_title, _xLabel, _yLabel);
    svg += YGrid(yAxis, py);
    for (double x = xAxis.min; x <= xAxis.max + xAxis.step * 1e-6; x += xAxis.step) {
        svg += "<line x1=\"" + Number(px(x)) + "\" x2=\"" + Number(px(x)) + "\" y1=\"" + Number(Top + plotH) +
               "\" y2=\"" + Number(Top + plotH + 5) + "\" stroke=\"#333\"/>\n";
        svg += Text(px(x), Top + plotH + 20, Number(x), 12, "middle");
    }
    std::vector<std::pair<std::string, std::string>> legend;
    for (const Series& s : _series) {
        switch (s.kind) {
            case Series::Kind::Band: {
                std::string path;
                for (const auto& [x, y] : s.points) {
                    path += (path.empty() ? "M" : " L") + Number(px(x)) + "," + Number(py(y));
                }
                // The upper edge is walked backwards, so that the outline goes round the area.
                // Forwards, it would cross itself.
                for (auto it = s.high.rbegin(); it != s.high.rend(); ++it) {
                    path += " L" + Number(px(it->first)) + "," + Number(py(it->second));
                }
                if (!path.empty()) {
                    svg += "<path d=\"" + path + " Z\" fill=\"" + s.color + "\" fill-opacity=\"" +
                           Number(s.opacity) + "\" stroke=\"none\"/>\n";
                }
                break;
            }
            case Series::Kind::Line: {
                std::string points;
                for (const auto& [x, y] : s.points) {
                    points += Number(px(x)) + "," + Number(py(y)) + " ";
                }
                svg += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + s.color +
                       "\" stroke-width=\"2\"" + (s.dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
                legend.emplace_back(s.name, s.color);
                break;
            }
            case Series::Kind::Bars:
                for (const Bar& bar : s.bars) {
                    // A negative bar gets the height 0, as SVG allows no negative one. The width
                    // below is at least half a pixel, so that narrow bars stay visible.
                    const double top = py(std::max(0.0, bar.y));
                    svg += "<rect x=\"" + Number(px(bar.x0)) + "\" y=\"" + Number(top) + "\" width=\"" +
                           Number(std::max(0.5, px(bar.x1) - px(bar.x0))) + "\" height=\"" +
                           Number(py(0) - top) + "\" fill=\"" + s.color + "\" fill-opacity=\"" +
                           Number(s.opacity) + "\"/>\n";
                }
                legend.emplace_back(s.name, s.color);
                break;
        }
    }
    return svg + Closing(legend);
}

std::string RenderCategoryChart(const std::string& title, const std::string& yLabel,
                                const std::vector<std::string>& categories,
                                const std::vector<CategorySeries>& series, bool wholeY,
                                const std::string& xLabel) {
    double high = 0;
    for (const CategorySeries& s : series) {
        for (double v : s.values) {
            high = std::max(high, v);
        }
    }
    // When no value is above zero the axis runs from 0 to 1.
    const Axis yAxis = MakeAxis(0, high > 0 ? high : 1, 6, true, wholeY);
    const double plotW = Width - Left - Right, plotH = Height - Top - Bottom;
    auto py = [&](double y) { return Top + plotH - (y - yAxis.min) / (yAxis.max - yAxis.min) * plotH; };
    std::string svg = Frame(title, xLabel, yLabel);
    svg += YGrid(yAxis, py);
    // The bars share 70% of a category's slot, with 15% free on each side. Four categories and two
    // series give slots of 164.5 pixels and bars of about 57.6. The lower bound of 1 avoids a
    // division by zero.
    const double slot = plotW / std::max<std::size_t>(1, categories.size());
    const double barW = slot * 0.7 / std::max<std::size_t>(1, series.size());
    std::vector<std::pair<std::string, std::string>> legend;
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const double x0 = Left + slot * c + slot * 0.15;
        svg += Text(Left + slot * (c + 0.5), Top + plotH + 20, categories[c], 12, "middle");
        for (std::size_t k = 0; k < series.size(); ++k) {
            // A series with fewer values than there are categories counts as 0 in the rest, and is
            // labelled so.
            const double value = c < series[k].values.size() ? series[k].values[c] : 0;
            const double top = py(value);
            svg += "<rect x=\"" + Number(x0 + barW * k) + "\" y=\"" + Number(top) + "\" width=\"" +
                   Number(barW * 0.92) + "\" height=\"" + Number(py(0) - top) + "\" fill=\"" +
                   series[k].color + "\"/>\n";
            // 0.46 is half of the drawn width of 0.92, so the number stands over the middle of its
            // bar.
            svg += Text(x0 + barW * (k + 0.46), top - 5, Number(value), 11, "middle");
        }
    }
    for (const CategorySeries& s : series) {
        legend.emplace_back(s.name, s.color);
    }
    return svg + Closing(legend);
}

}  // namespace volley
