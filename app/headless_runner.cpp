#include "app/headless_runner.h"

#include <fstream>
#include <iostream>

#include "app/game_setup.h"
#include "app/report.h"
#include "platform/core/random.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"

namespace volley {
namespace {

bool WriteReport(const RunOptions& options, Engine& engine, std::ostream& out, std::ostream& err) {
    if (!options.report) {
        return true;
    }
    const std::string text = BuildReport(engine).dump(2) + "\n";
    if (*options.report == "-") {
        out << text;
        return true;
    }
    std::ofstream file(*options.report, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) {
        err << "volley: cannot write the report to " << *options.report << "\n";
        return false;
    }
    return true;
}

}  // namespace

int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    if (options.dataDir) {
        Application::SetPersistentDataPath(*options.dataDir);
    }
    if (options.configDir) {
        Application::SetConfigPath(*options.configDir);
    }
    PlayerPrefs::Reload();
    if (options.seed) {
        SeedAllRandomSources(*options.seed);
    }
    std::unique_ptr<Engine> engine = CreateHeadlessEngine(options.scene);
    try {
        engine->Start();
    } catch (const SceneLoadError& error) {
        err << "volley: " << error.what() << "\n";
        return 2;
    }
    if (options.seconds <= 0.0) {
        engine->Step(options.frameTime);
    } else {
        engine->Run(options.seconds, options.frameTime);
    }
    const bool reported = WriteReport(options, *engine, out, err);
    engine->Quit();
    return reported ? 0 : 1;
}

}  // namespace volley
