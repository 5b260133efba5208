/*
 * Sets the shared screen size at construction, and only when one is given.
 */
#include "app/headless_front_end.h"

#include "platform/render/screen.h"

namespace volley {

HeadlessFrontEnd::HeadlessFrontEnd(bool draw, std::optional<std::pair<int, int>> size) : _draw(draw) {
    if (size) {
        Screen::SetSize(size->first, size->second);
    }
}

}  // namespace volley
