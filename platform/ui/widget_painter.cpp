/*
 * Turns a list of widgets into drawing pieces, keeping the list's order and appending to the
 * output without clearing it. Controls and graphics are only read: the look follows from which
 * control shares the object with the graphic, and from what the event system reports as focused or
 * pressed. One scale, worked out from the screen once per call, converts radii, font sizes and the
 * ring's width to pixels, while rectangles arrive in pixels.
 */
#include "platform/ui/widget_painter.h"

#include <algorithm>

#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_units.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace volley {
namespace {

// The focus ring: its width in reference pixels and its colour, light enough on every panel colour.
constexpr float FocusRingWidth = 5.0f;
constexpr Color FocusRingColor{1.0f, 0.86f, 0.35f, 1.0f};

// Alpha is kept, so a pressed face darkens without becoming more transparent.
Color Scaled(Color color, float factor) {
    return Color{color.r * factor, color.g * factor, color.b * factor, color.a};
}

// The radius is capped at half the shorter side, where the ends become half circles: 40 on a 100 x
// 30 rectangle becomes 15. Callers may pass a larger one.
void AddRect(std::vector<WidgetDraw>& out, const GameObject& object, const Rect& rect, const Color& color,
             float radius) {
    WidgetDraw piece;
    piece.kind = WidgetDraw::Kind::Rect;
    piece.rect = rect;
    piece.color = color;
    piece.cornerRadius = std::min(radius, std::min(rect.width, rect.height) * 0.5f);
    piece.object = object.name();
    out.push_back(std::move(piece));
}

void PaintSlider(std::vector<WidgetDraw>& out, const GameObject& object, const Slider& slider,
                 const Graphic& graphic, const Rect& rect) {
    const float range = slider.maxValue() - slider.minValue();
    // An empty or inverted range puts the handle at the left end instead of dividing by zero.
    const float fraction =
        range > 0.0f ? std::clamp((slider.value() - slider.minValue()) / range, 0.0f, 1.0f) : 0.0f;
    // The handle is a square as tall as the slider, and the track gives up half a handle at each
    // end so that the handle stays inside the rectangle. With x 10, width 200 and height 20, the
    // track runs from 20 to 200; at half the range the handle is centred on 110.
    const float handle = rect.height;
    const float left = rect.x + handle * 0.5f;
    const float width = std::max(0.0f, rect.width - handle);
    const Rect track{left, rect.y + rect.height * 0.35f, width, rect.height * 0.3f};
    AddRect(out, object, track, graphic.color(), track.height * 0.5f);
    AddRect(out, object, Rect{track.x, track.y, width * fraction, track.height}, graphic.fillColor(),
            track.height * 0.5f);
    const float centre = left + width * fraction;
    AddRect(out, object, Rect{centre - handle * 0.5f, rect.y, handle, handle}, graphic.handleColor(),
            handle * 0.5f);
}

void PaintToggle(std::vector<WidgetDraw>& out, const GameObject& object, const Toggle& toggle,
                 const Graphic& graphic, const Rect& rect, float radius) {
    const float side = std::min(rect.width, rect.height);
    // The box is the largest square that fits, at the left edge and centred vertically.
    const Rect box{rect.x, rect.y + (rect.height - side) * 0.5f, side, side};
    AddRect(out, object, box, graphic.color(), radius);
    if (toggle.isOn()) {
        // The mark is inset equally on all sides: a box of 50 gives an inset of 11 and a mark of
        // 28.
        const float inset = side * 0.22f;
        AddRect(out, object, Rect{box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset},
                graphic.fillColor(), radius * 0.6f);
    }
}

}  // namespace

float UiScale() {
    const auto width = static_cast<float>(Screen::width());
    const auto height = static_cast<float>(Screen::height());
    // Comparing short side with short and long with long gives the same scale in either
    // orientation, and the smaller ratio makes both fit. For a 540 x 960 layout, 1080 x 1600 gives
    // min(2, 1.67) = 1.67.
    const float fit = std::min(std::min(width, height) / LayoutUnits::ShortSide,
                               std::max(width, height) / LayoutUnits::LongSide);
    return std::max(fit, MinimumUiScale());
}

float MinimumUiScale() {
    // Solves SmallestControl * scale = TouchPoints * pixelsPerPoint for the scale; both sides are
    // in pixels.
    return Screen::pixelsPerPoint() * LayoutUnits::TouchPoints / LayoutUnits::SmallestControl;
}

void PaintWidgets(const std::vector<WidgetEntry>& widgets, const EventSystem* events,
                  std::vector<WidgetDraw>& out) {
    const float scale = UiScale();
    for (const WidgetEntry& entry : widgets) {
        const GameObject& object = *entry.object;
        // A disabled RectTransform drops the whole widget, its ring and text included.
        if (!entry.rect->isActiveAndEnabled()) {
            continue;
        }
        const Rect rect = entry.rect->ScreenRect();
        const Graphic* graphic = object.GetComponent<Graphic>();
        if (events != nullptr && events->focused() != nullptr && events->focused()->gameObject() == &object) {
            const float ring = FocusRingWidth * scale;
            // The ring's width is added to the corner radius so that its outer curve runs parallel
            // to the control's corner.
            const float radius = (graphic != nullptr ? graphic->cornerRadius() * scale : 0.0f) + ring;
            AddRect(out, object,
                    Rect{rect.x - ring, rect.y - ring, rect.width + 2 * ring, rect.height + 2 * ring},
                    FocusRingColor, radius);
        }
        // A disabled graphic hides only the face; the ring and the text are decided separately.
        if (graphic != nullptr && graphic->isActiveAndEnabled()) {
            const float radius = graphic->cornerRadius() * scale;
            if (const auto* slider = object.GetComponent<Slider>()) {
                PaintSlider(out, object, *slider, *graphic, rect);
            } else if (const auto* toggle = object.GetComponent<Toggle>()) {
                PaintToggle(out, object, *toggle, *graphic, rect, radius);
            } else {
                Color color = graphic->color();
                // Only the plain face gets the disabled and pressed looks. Disabled is tested
                // first, so a control that stops being interactable while held looks disabled.
                if (const auto* control = object.GetComponent<Selectable>()) {
                    if (!control->IsInteractable()) {
                        color.a *= 0.45f;
                    } else if (events != nullptr && events->IsPressed(*control)) {
                        color = Scaled(color, 0.72f);
                    }
                }
                AddRect(out, object, rect, color, radius);
            }
        }
        const Text* text = object.GetComponent<Text>();
        if (text != nullptr && text->isActiveAndEnabled() && !text->text().empty()) {
            WidgetDraw piece;
            piece.kind = WidgetDraw::Kind::Text;
            piece.rect = rect;
            piece.color = text->color();
            // The font size is in layout units and needs the scale; `rect` must not be scaled
            // again.
            piece.text =
                TextDraw{text->text(), rect, text->fontSize() * scale, text->alignment(), text->color()};
            piece.object = object.name();
            out.push_back(std::move(piece));
        }
    }
}

}  // namespace volley
