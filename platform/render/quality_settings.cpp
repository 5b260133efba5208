/*
 * Keeps one set of quality and frame-pacing settings per engine, plus one per thread for use while
 * no engine is active. Apart from Of, the free functions go through Used(), which chooses between
 * the two on each call. EngineQuality copies the thread's set when it is constructed, so a choice
 * made later without an engine does not reach that engine.
 */
#include "platform/render/quality_settings.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/scene/engine.h"

namespace volley {

QualityState::QualityState() {
    RenderPipelineLibrary& library = RenderPipelineLibrary::Instance();
    _levels = {
        {"Low", library.Find("Low")}, {"Medium", library.Find("Medium")}, {"High", library.Find("High")}};
    _pipeline = _levels.front().pipeline;
}

// Selecting a level, even the current one, overwrites settings picked with SetRenderPipeline. With
// three levels, last is 2, so index 7 becomes 2 and -1 becomes 0.
void QualityState::SetQualityLevel(int index) {
    const int last = levelCount() - 1;
    if (index < 0 || index > last) {
        Debug::LogWarning("Quality level " + std::to_string(index) + " does not exist; using " +
                          std::to_string(std::clamp(index, 0, last)));
        index = std::clamp(index, 0, last);
    }
    _current = index;
    _pipeline = _levels[static_cast<std::size_t>(index)].pipeline;
}

void QualityState::SetVSyncCount(int count) {
    _vSyncCount = std::clamp(count, 0, 4);
}

void QualityState::SetLevels(std::vector<QualityLevel> levels) {
    // An empty list would leave SetQualityLevel with a last of -1 and no element to read.
    if (levels.empty()) {
        return;
    }
    _levels = std::move(levels);
    // Needed even at level 0, since _pipeline still holds the old list's choice and _current could
    // lie past the end of a shorter list.
    SetQualityLevel(0);
}

namespace {

// What the engine keeps: settings that start as this thread's settings without an engine.
struct EngineQuality {
    EngineQuality();
    QualityState quality;
};

// The settings of this thread while it has no engine, which new engines start with.
QualityState& BeforeEngines() {
    thread_local QualityState quality;  // made at first use: the pipelines are assets of the description
    return quality;
}

EngineQuality::EngineQuality() : quality(BeforeEngines()) {}

QualityState& Used() {
    Engine* engine = Engine::Active();
    return engine != nullptr ? QualitySettings::Of(*engine) : BeforeEngines();
}

}  // namespace

namespace QualitySettings {

QualityState& Of(Engine& engine) {
    return engine.Part<EngineQuality>().quality;
}

const std::vector<QualityLevel>& levels() {
    return Used().levels();
}

std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const QualityLevel& level : Used().levels()) {
        result.push_back(level.name);
    }
    return result;
}

int levelCount() {
    return Used().levelCount();
}

int GetQualityLevel() {
    return Used().GetQualityLevel();
}

void SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    Used().SetQualityLevel(index);
}

RenderPipelineSettings* renderPipeline() {
    return Used().renderPipeline();
}

void SetRenderPipeline(RenderPipelineSettings* settings) {
    Used().SetRenderPipeline(settings);
}

int vSyncCount() {
    return Used().vSyncCount();
}

void SetVSyncCount(int count) {
    Used().SetVSyncCount(count);
}

void SetLevels(std::vector<QualityLevel> levels) {
    Used().SetLevels(std::move(levels));
}

void Reset() {
    // Assigns in place, so a reference from Of stays good; with an active engine, the thread's own
    // set is left alone.
    Used() = QualityState{};
}

}  // namespace QualitySettings

namespace Application {

int targetFrameRate() {
    return Used().targetFrameRate();
}

void SetTargetFrameRate(int framesPerSecond) {
    Used().SetTargetFrameRate(framesPerSecond);
}

}  // namespace Application

}  // namespace volley
