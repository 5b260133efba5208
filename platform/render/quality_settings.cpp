/*
 * Holds the quality levels, the active pipeline settings and the frame pacing in one static object
 * that the accessors reach through State(). Selecting a level copies its pipeline pointer into the
 * active slot. SetRenderPipeline changes only that slot, so the level list stays as it was and the
 * next SetQualityLevel replaces the override.
 */
#include "platform/render/quality_settings.h"

#include <algorithm>

#include "platform/core/log.h"

namespace volley {
namespace {

struct Quality {
    std::vector<QualityLevel> levels;
    int current = 0;
    RenderPipelineSettings* pipeline = nullptr;
    int vSyncCount = 1;
    int targetFrameRate = -1;
};

std::vector<QualityLevel> DefaultLevels() {
    RenderPipelineLibrary& library = RenderPipelineLibrary::Instance();
    return {{"Low", library.Find("Low")}, {"Medium", library.Find("Medium")}, {"High", library.Find("High")}};
}

Quality Defaults() {
    Quality quality;
    quality.levels = DefaultLevels();
    // Matches current = 0, so the active settings belong to level 0 from the start.
    quality.pipeline = quality.levels.front().pipeline;
    return quality;
}

Quality& State() {
    // Built on first use, so the pipeline library is asked for its entries then and not during
    // static initialisation.
    static Quality quality = Defaults();
    return quality;
}

}  // namespace

namespace QualitySettings {

const std::vector<QualityLevel>& levels() {
    return State().levels;
}

std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const QualityLevel& level : State().levels) {
        result.push_back(level.name);
    }
    return result;
}

int levelCount() {
    return static_cast<int>(State().levels.size());
}

int GetQualityLevel() {
    return State().current;
}

void SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    Quality& quality = State();
    // The list is never empty, so last is at least 0 and the clamp range is valid. With three
    // levels, 7 becomes 2 and -1 becomes 0.
    const int last = levelCount() - 1;
    if (index < 0 || index > last) {
        Debug::LogWarning("Quality level " + std::to_string(index) + " does not exist; using " +
                          std::to_string(std::clamp(index, 0, last)));
        index = std::clamp(index, 0, last);
    }
    quality.current = index;
    quality.pipeline = quality.levels[static_cast<std::size_t>(index)].pipeline;
}

RenderPipelineSettings* renderPipeline() {
    return State().pipeline;
}

void SetRenderPipeline(RenderPipelineSettings* settings) {
    State().pipeline = settings;
}

int vSyncCount() {
    return State().vSyncCount;
}

void SetVSyncCount(int count) {
    State().vSyncCount = std::clamp(count, 0, 4);
}

void SetLevels(std::vector<QualityLevel> levels) {
    if (levels.empty()) {
        return;
    }
    State().levels = std::move(levels);
    // The old index and pipeline pointer came from the replaced list, so both are set anew.
    SetQualityLevel(0);
}

void Reset() {
    // Also resets the vertical sync count and target frame rate, which share the object.
    State() = Defaults();
}

}  // namespace QualitySettings

namespace Application {

int targetFrameRate() {
    return State().targetFrameRate;
}

void SetTargetFrameRate(int framesPerSecond) {
    State().targetFrameRate = framesPerSecond <= 0 ? -1 : framesPerSecond;
}

}  // namespace Application

}  // namespace volley
