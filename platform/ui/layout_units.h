#pragma once
// The units in which the scene lays out its widgets (font sizes, corner radii, AdaptiveRect offsets).
// A screen shows a layout of ShortSide x LongSide units, turned to the screen's orientation, as large as
// it fits (UiScale in widget_painter.h). On small or dense screens the unit is not allowed to shrink
// below the size at which the smallest control, SmallestControl units high, is TouchPoints points: the
// common least size of a touch target (44 points; a CSS pixel is 1/96 inch, so that is 11.6 mm, well
// above the 7 mm a fingertip needs). The scene's controls are at least SmallestControl units in both
// directions.
namespace volley::LayoutUnits {

inline constexpr float ShortSide = 540.0f;
inline constexpr float LongSide = 960.0f;
inline constexpr float TouchPoints = 44.0f;
inline constexpr float SmallestControl = 56.0f;

}  // namespace volley::LayoutUnits
