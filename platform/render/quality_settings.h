#pragma once
// Render quality levels and the frame pacing the desktop back end follows. Each level has a name and
// default render-pipeline settings; selecting a level makes its settings the active ones, and the game
// may then pick other settings for it. Each engine has its own (QualitySettings::Of), which survive its
// scene reloads. The free functions read and change those of the engine this thread works with
// (Engine::Active); without one, those this thread's next engines start with (as with the screen: a
// front end may choose before its engine exists). An engine takes them when its settings are first used,
// and the two go their own ways from then on. Main thread only.
#include <string>
#include <vector>

#include "platform/render/render_pipeline.h"

namespace volley {

class Engine;

struct QualityLevel {
    std::string name;
    RenderPipelineSettings* pipeline = nullptr;
};

class QualityState {
  public:
    // "Low", "Medium", "High"; level 0 active.
    QualityState();

    const std::vector<QualityLevel>& levels() const { return _levels; }
    int levelCount() const { return static_cast<int>(_levels.size()); }
    int GetQualityLevel() const { return _current; }
    // A level outside 0..levelCount()-1 is clamped into the range with a warning (it may come from a
    // stored preference).
    void SetQualityLevel(int index);
    // The active render-pipeline settings, or nullptr for the back end's defaults.
    RenderPipelineSettings* renderPipeline() const { return _pipeline; }
    void SetRenderPipeline(RenderPipelineSettings* settings) { _pipeline = settings; }
    // 0: no vertical synchronisation; n: one frame every n display refreshes. Clamped to 0..4.
    int vSyncCount() const { return _vSyncCount; }
    void SetVSyncCount(int count);
    // Replaces the levels (at least one; none keeps the defaults) and selects level 0.
    void SetLevels(std::vector<QualityLevel> levels);
    // Frames per second the desktop loop aims for; -1 for the platform's default.
    int targetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) {
        _targetFrameRate = framesPerSecond <= 0 ? -1 : framesPerSecond;
    }

  private:
    std::vector<QualityLevel> _levels;
    int _current = 0;
    RenderPipelineSettings* _pipeline = nullptr;
    int _vSyncCount = 1;
    int _targetFrameRate = -1;
};

namespace QualitySettings {

// The quality of `engine`.
QualityState& Of(Engine& engine);

const std::vector<QualityLevel>& levels();
std::vector<std::string> names();
int levelCount();
int GetQualityLevel();
// applyExpensiveChanges is accepted for the desktop back end, which may rebuild its buffers; headless
// runs apply everything at once.
void SetQualityLevel(int index, bool applyExpensiveChanges = true);
RenderPipelineSettings* renderPipeline();
void SetRenderPipeline(RenderPipelineSettings* settings);

int vSyncCount();
void SetVSyncCount(int count);

void SetLevels(std::vector<QualityLevel> levels);
// Back to the defaults, for tests.
void Reset();

}  // namespace QualitySettings

namespace Application {
// Frames per second the desktop loop aims for; -1 for the platform's default. Ignored while vSyncCount
// is above 0, as on common engines.
int targetFrameRate();
void SetTargetFrameRate(int framesPerSecond);
}  // namespace Application

}  // namespace volley
