#pragma once
// Small SVG charts for reports: a plot with a title, two labelled axes with round-numbered ticks and a
// grid, and series drawn as lines, shaded bands or bars, with a legend; and a chart of bars over named
// categories, one bar per series in each. Text is written exactly as given (escaped), numbers with at
// most three decimals, so the same data gives the same file.
#include <string>
#include <utility>
#include <vector>

namespace volley {

using ChartPoints = std::vector<std::pair<double, double>>;

class SvgPlot {
  public:
    SvgPlot(std::string title, std::string xLabel, std::string yLabel);

    void AddLine(ChartPoints points, std::string color, std::string name, bool dashed = false);
    // A shaded area between two lines over the same x values (the legend shows its line's name).
    void AddBand(ChartPoints low, ChartPoints high, std::string color);
    // Bars from x0 to x1 up to y.
    struct Bar {
        double x0, x1, y;
    };
    void AddBars(std::vector<Bar> bars, std::string color, std::string name, double opacity = 0.85);

    // Ticks of the y axis at whole numbers only (counts).
    void SetWholeY(bool whole) { _wholeY = whole; }

    std::string Render() const;

  private:
    struct Series {
        enum class Kind { Line, Band, Bars } kind;
        ChartPoints points;
        ChartPoints high;
        std::vector<Bar> bars;
        std::string color;
        std::string name;
        bool dashed = false;
        double opacity = 1.0;
    };
    std::string _title, _xLabel, _yLabel;
    bool _wholeY = false;
    std::vector<Series> _series;
};

struct CategorySeries {
    std::string name;
    std::string color;
    std::vector<double> values;  // one per category
};

std::string RenderCategoryChart(const std::string& title, const std::string& yLabel,
                                const std::vector<std::string>& categories,
                                const std::vector<CategorySeries>& series, bool wholeY,
                                const std::string& xLabel = "");

// Text made safe for SVG and HTML.
std::string EscapeXml(const std::string& text);

}  // namespace volley
