#pragma once
// An RGBA image of 8-bit channels, rows from the top (as image files hold them), and PNG output.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/mesh.h"

namespace volley {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) counted from the bottom left, as screen coordinates are.
    Color32 AtScreen(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)) *
                               4;
        return Color32{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }
};

// Writes the image as a PNG file; false with the reason in `error` when it cannot.
bool WritePng(const std::string& path, const Image& image, std::string& error);

}  // namespace volley
