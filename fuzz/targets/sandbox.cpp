/*
 * Gives the fuzz targets a folder tree of their own and a repeatable way to play the game in it.
 * The first Sandbox::Get makes the tree, redirects the environment, the log and the assertion
 * handler, and ends with Clear. A target then clears the sandbox for each input, writes its files
 * and plays. PlayGame does not set up folders itself, so the sandbox has to be made and cleared
 * before it.
 */
#include "fuzz/targets/sandbox.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/core/autoplayer.h"
#include "app/core/game_setup.h"
#include "fuzz/targets/contract.h"
#include "game/fx/fx_stats.h"
#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/headless/scripted_input.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"

namespace volley::fuzz {

Sandbox& Sandbox::Get() {
    static Sandbox sandbox;
    return sandbox;
}

namespace {

// A run that crashes never gets to remove its sandbox, and fuzzing crashes by design: a new sandbox
// removes those whose process is gone (the name holds the process id).
void RemoveAbandonedSandboxes(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("volley-fuzz-")) {
            continue;
        }
        // strtol stops at the first character that is not a digit, so "volley-fuzz-4321-AbCdEf"
        // gives 4321. A name without a number gives 0, which must not reach kill, where 0 means
        // the caller's own process group.
        const long pid = std::strtol(name.c_str() + std::strlen("volley-fuzz-"), nullptr, 10);
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves that
        // it is gone; a live process of another user fails with EPERM, and its folder stays.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

}  // namespace

Sandbox::Sandbox() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    RemoveAbandonedSandboxes(folder);
    std::string pattern = folder + "/volley-fuzz-" + std::to_string(getpid()) + "-XXXXXX";
    // mkdtemp writes the real name over the X characters in place, so the root can be taken from
    // the pattern only after this call.
    FuzzRequire(mkdtemp(pattern.data()) != nullptr, "cannot make the sandbox folder " + pattern);
    _root = pattern;
    setenv("HOME", (_root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (_root / "home/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (_root / "home/config").c_str(), 1);
    EngineLog::SilenceConsole();
    // The log is quiet, so an assertion says itself what failed before the run ends.
    SetAssertHandler(
        [](const std::string& expression, const std::string& message, const char* file, int line) {
            std::fprintf(stderr, "assertion failed at %s:%d: %s (%s)\n", file, line, message.c_str(),
                         expression.c_str());
            std::abort();
        });
    Clear();
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
}

void Sandbox::Clear() {
    std::error_code ignored;
    for (const std::filesystem::path& folder : {data(), config(), work(), _root / "home"}) {
        std::filesystem::remove_all(folder, ignored);
        // A failed removal is ignored, but this overload throws when a folder cannot be created.
        std::filesystem::create_directories(folder);
    }
    Application::SetPersistentDataPath(data().string());
    Application::SetConfigPath(config().string());
    PlayerPrefs::Reload();
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // A file that is empty and one that does not open both give an empty string.
    text << file.rdbuf();
    return text.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FuzzRequire(static_cast<bool>(file), "cannot write " + path.string());
}

void PlayGame(const std::string& scenePath, int frames, double frameTime) {
    // Seeding comes before the engine is created, so that random draws during creation and start
    // repeat too.
    SeedAllRandomSources(1);
    FxStats::Reset();
    // Declared before the engine, which gets a pointer to it, so that it is destroyed after the
    // engine.
    ScriptedInput input;
    SimplePlayer player(1);
    std::unique_ptr<Engine> engine = CreateHeadlessEngine(scenePath, &input);
    engine->Start();
    for (int frame = 0; frame < frames; ++frame) {
        player.BeforeFrame(*engine, input);
        engine->Step(frameTime);
    }
    engine->Quit();
}

void PlayShippedGame(int frames, double frameTime) {
    PlayGame(VOLLEY_DEFAULT_SCENE, frames, frameTime);
}

}  // namespace volley::fuzz
