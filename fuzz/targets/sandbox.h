#pragma once
// A private folder per process for the fuzz targets: the data and configuration folders of the game,
// and a work folder for files the targets write (scenes, scripts). Each input starts from empty
// folders, so that one input never sees what another left.
#include <cstdint>
#include <filesystem>
#include <string>

namespace volley::fuzz {

class Sandbox {
  public:
    // The sandbox of this process, made on first use (under $TMPDIR, else /tmp) and removed at exit.
    // First use also quiets the console log (an assertion still prints its message) and points $HOME and
    // the XDG folders into the sandbox.
    static Sandbox& Get();

    // Empties the folders and points the game's data and configuration folders at them again.
    void Clear();

    const std::filesystem::path& root() const { return _root; }
    std::filesystem::path data() const { return _root / "data"; }
    std::filesystem::path config() const { return _root / "config"; }
    std::filesystem::path work() const { return _root / "work"; }

  private:
    Sandbox();
    ~Sandbox();
    std::filesystem::path _root;
};

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// Starts the game on `scenePath` with the sandbox's folders and a fixed seed, plays `frames` frames of
// `frameTime` real seconds with the built-in player, and quits. A SceneLoadError passes to the caller.
void PlayGame(const std::string& scenePath, int frames, double frameTime = 1.0 / 60.0);
// The same on the shipped scene.
void PlayShippedGame(int frames, double frameTime = 1.0 / 60.0);

}  // namespace volley::fuzz
