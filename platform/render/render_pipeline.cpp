#include "platform/render/render_pipeline.h"

namespace volley {

RenderPipelineLibrary& RenderPipelineLibrary::Instance() {
    static RenderPipelineLibrary library;
    return library;
}

// What each level holds was chosen by its cost on Mesa's llvmpipe (bench/window_quality.cpp): drawing
// at 0.75 scale costs more than drawing at full size (the stretch onto the window outweighs the pixels
// saved), so the cheapest level draws at full size straight into the window, with no offscreen pass.
// The software rasteriser samples 2x as dearly as 4x, so the middle level buys its smooth edges with a
// smaller picture instead: cheaper there than full-size 4x, and on a phone's tiled GPU, where
// multisampling is nearly free, the smaller picture is what saves fill.
RenderPipelineLibrary::RenderPipelineLibrary() {
    Add(RenderPipelineSettings{"Low", 1.0f, 1, false, 0.0f, false});
    Add(RenderPipelineSettings{"Medium", 0.75f, 4, true, 30.0f, false});
    Add(RenderPipelineSettings{"High", 1.0f, 4, true, 60.0f, true});
}

RenderPipelineSettings* RenderPipelineLibrary::Add(const RenderPipelineSettings& settings) {
    if (RenderPipelineSettings* existing = Find(settings.name)) {
        *existing = settings;
        return existing;
    }
    // Each entry has its own heap allocation: growing the vector moves only the owning pointers,
    // and addresses already handed out stay valid.
    _settings.push_back(std::make_unique<RenderPipelineSettings>(settings));
    return _settings.back().get();
}

RenderPipelineSettings* RenderPipelineLibrary::Find(std::string_view name) const {
    for (const auto& settings : _settings) {
        if (settings->name == name) {
            return settings.get();
        }
    }
    return nullptr;
}

void FieldCodec<RenderPipelineSettings*>::Read(RenderPipelineSettings*& value, const Json& json,
                                               ReferenceResolver&) {
    if (json.is_null()) {
        value = nullptr;
        return;
    }
    if (!json.is_string()) {
        throw FieldError("expected the name of render-pipeline settings, found " + json.dump());
    }
    const std::string name = json.get<std::string>();
    RenderPipelineSettings* settings = RenderPipelineLibrary::Instance().Find(name);
    if (settings == nullptr) {
        throw FieldError("no render-pipeline settings are named \"" + name + "\"");
    }
    // Assigned only after the checks, so a bad name leaves the field's previous pointer in place.
    value = settings;
}

}  // namespace volley
