#pragma once
// Render quality levels and the frame pacing the desktop back end follows. Each level has a name and
// default render-pipeline settings; selecting a level makes its settings the active ones, and the game
// may then pick other settings for it. The values survive scene reloads. Main thread only.
#include <string>
#include <vector>

#include "platform/render/render_pipeline.h"

namespace volley {

struct QualityLevel {
    std::string name;
    RenderPipelineSettings* pipeline = nullptr;
};

namespace QualitySettings {

// "Low", "Medium", "High" unless SetLevels gave others; level 0 is active at start.
const std::vector<QualityLevel>& levels();
std::vector<std::string> names();
int levelCount();
int GetQualityLevel();
// A level outside 0..levelCount()-1 is clamped into the range with a warning (it may come from a
// stored preference). applyExpensiveChanges is accepted for the desktop back end, which may rebuild
// its buffers; headless runs apply everything at once.
void SetQualityLevel(int index, bool applyExpensiveChanges = true);
// The active render-pipeline settings, or nullptr for the back end's defaults.
RenderPipelineSettings* renderPipeline();
void SetRenderPipeline(RenderPipelineSettings* settings);

// 0: no vertical synchronisation; n: one frame every n display refreshes. Clamped to 0..4.
int vSyncCount();
void SetVSyncCount(int count);

// Replaces the levels (at least one; none keeps the defaults) and selects level 0.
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
