// The scene description.
#include <string>

#include "fuzz/targets/contract.h"
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/sandbox.h"
#include "platform/scene/scene_loader.h"

namespace volley::fuzz {
namespace {

// Enough for every component to start and the built-in player to leave the pause panel and shoot.
constexpr int FramesOfPlay = 30;

}  // namespace

int FuzzScene(const std::uint8_t* data, std::size_t size) {
    Sandbox& sandbox = Sandbox::Get();
    sandbox.Clear();
    const std::filesystem::path file = sandbox.work() / "scene.json";
    WriteFileBytes(file, std::string(reinterpret_cast<const char*>(data), size));
    try {
        PlayGame(file.string(), FramesOfPlay);
    } catch (const SceneLoadError& error) {
        const std::string message = error.what();
        FuzzRequire(message.find(file.string()) != std::string::npos,
                    "a scene error does not name the file: " + message);
    }
    return 0;
}

}  // namespace volley::fuzz
