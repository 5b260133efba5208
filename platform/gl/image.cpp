/*
 * Writes an image as a PNG with stb_image_write and puts a readable reason in `error` on failure;
 * on success `error` is left as it was.
 */
#include "platform/gl/image.h"

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace volley {

bool WritePng(const std::string& path, const Image& image, std::string& error) {
    if (image.empty()) {
        error = "no frame was drawn";
        return false;
    }
    // Cleared so that a value left by an earlier call is not taken for this write's reason.
    errno = 0;
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        error = errno != 0 ? std::strerror(errno) : "the PNG could not be written";
        return false;
    }
    return true;
}

}  // namespace volley
