#pragma once
// Turns the scene's widgets into drawing pieces (rectangles and texts), in the widget walker's order.
//
// Sizes: font sizes and corner radii are layout units (see layout_units.h) and are scaled by UiScale(),
// the pixels of one unit; layout rectangles are already in screen pixels.
// What is drawn for a widget, in this order: its Graphic (see graphic.h: a plain panel, a button's
// face with its pressed and disabled looks, a slider's track, fill and handle, a toggle's box and check
// mark), then its Text, vertically centred in its rectangle. The focused control (EventSystem::focused)
// gets a ring first: a light rounded rectangle a few pixels larger than the control, under it. Widgets
// without a Graphic or Text draw nothing (the touch panel).
#include <vector>

#include "platform/render/render_frame.h"
#include "platform/ui/widget_walker.h"

namespace volley {

class EventSystem;

// Pixels per layout unit: the screen holds a layout of 540 x 960 units (960 x 540 when wide) as large as
// it fits, but never so small that the smallest control is less than the touch size in points.
float UiScale();
// The least UiScale of this screen: the smallest control at the touch size.
float MinimumUiScale();

// Appends the pieces of `widgets` to `out`; `events` (may be null) tells which controls are pressed.
void PaintWidgets(const std::vector<WidgetEntry>& widgets, const EventSystem* events,
                  std::vector<WidgetDraw>& out);

}  // namespace volley
