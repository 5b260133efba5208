#include "app/report.h"

#include "platform/scene/engine.h"
#include "platform/scene/time.h"

namespace volley {

nlohmann::ordered_json BuildReport(Engine& engine) {
    nlohmann::ordered_json report;
    report["frames"] = engine.frames();
    report["gameTime"] = Time::time();
    report["physicsSteps"] = engine.physicsSteps();
    return report;
}

}  // namespace volley
