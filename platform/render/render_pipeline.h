#pragma once
// Render-pipeline settings: how expensive the drawing is (resolution scale, anti-aliasing, shadows).
// They are shared assets in one process-wide library, referenced by name from the scene description,
// like materials; a pointer stays valid for the life of the process. The library starts with "Low",
// "Medium" and "High". Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/field_codec.h"

namespace volley {

struct RenderPipelineSettings {
    std::string name;
    float renderScale = 1.0f;  // fraction of the screen resolution drawn
    int msaaSampleCount = 1;   // 1, 2, 4 or 8
    bool shadows = true;
    float shadowDistance = 50.0f;
    bool hdr = false;
};

class RenderPipelineLibrary {
  public:
    static RenderPipelineLibrary& Instance();

    // Adds settings, or replaces the values of those of that name (their pointer stays).
    RenderPipelineSettings* Add(const RenderPipelineSettings& settings);
    // nullptr when none has that name.
    RenderPipelineSettings* Find(std::string_view name) const;

  private:
    RenderPipelineLibrary();
    std::vector<std::unique_ptr<RenderPipelineSettings>> _settings;
};

// A field holds the settings' name, or null for none; an unknown name is an error of the description.
template <>
struct FieldCodec<RenderPipelineSettings*> {
    static void Read(RenderPipelineSettings*& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(RenderPipelineSettings* const& value) {
        return value ? Json(value->name) : Json(nullptr);
    }
};

}  // namespace volley
