// Compiled shader programs kept as the driver's binaries: a stored program is taken again, and a
// damaged file (outside input) is ignored, the program compiled as without a cache and the file
// replaced by a good one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gl/gl_program.h"
#include "platform/gl/program_binary_cache.h"
#include "platform/gl/shader_sources.h"
#include "platform/render/render_world.h"
#include "support/temp_data_folders.h"
#include "window/window_fixture.h"

namespace volley::test_support {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, which the size check in the test then
    // catches.
    return std::string(std::istreambuf_iterator<char>(file), {});
}
void WriteAll(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the next load reads them.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The header's checksum of a payload, to make a file that passes every check but the driver's.
std::uint64_t Checksum(const std::string& payload) {
    // 64-bit FNV-1a: xor first, then multiply, wrapping modulo 2^64. The loop takes unsigned char
    // because a negative char would sign-extend and change the upper bits of the hash.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : payload) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

class ProgramCacheTest : public WindowTest {
  protected:
    // Built with the fixture object, so the private folders are set before SetUp runs, and they
    // are removed only after TearDown.
    TempDataFolders folders{"volley-program-cache"};
};

TEST_F(ProgramCacheTest, AStoredProgramIsTakenAgainAndADamagedFileIsIgnoredAndReplaced) {
    const fs::path folder = folders.data() / "ShaderCache";
    const gl::ProgramBinaryCache cache(folder.string());
    if (!cache.enabled()) {
        GTEST_SKIP() << "this driver offers no program binaries";
    }
    const char* vertex = gl::shaders::OverlayVertex;
    const char* fragment = gl::shaders::OverlayFragment;
    const std::uint64_t key = cache.KeyOf(vertex, fragment);
    // Each attempt uses a new program name, so its result cannot come from a program linked
    // earlier.
    const auto loads = [&] {
        const gl::ProgramName program = gl::ProgramName::Create();
        return cache.Load(program.get(), "overlay", key);
    };
    // Nothing is stored yet, so the load must miss. The scoped Program below then compiles and
    // stores its binary, and is gone before the next load.
    EXPECT_FALSE(loads());
    { const gl::Program compiled("overlay", vertex, fragment, &cache); }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(loads());
    const std::string good = ReadAll(files[0]);
    // The payload starts at byte 24. A longer file guarantees that the edits below stay in range
    // and that dropping the last byte cuts the binary, not the header.
    ASSERT_GT(good.size(), 24u);

    struct Damage {
        const char* name;
        std::function<void(std::string&)> apply;
    };
    // The edits rely on the header layout: magic at byte 0, version at 4, a four-byte length at 12
    // and the checksum at 16. On a little-endian machine byte 15 is the length's top byte, so 0x7f
    // there claims at least 2130706432 bytes.
    const Damage damages[] = {
        {"empty", [](std::string& s) { s.clear(); }},
        {"cut in the header", [](std::string& s) { s.resize(10); }},
        {"cut in the binary", [](std::string& s) { s.pop_back(); }},
        {"bytes after the binary", [](std::string& s) { s += "more"; }},
        {"a changed byte",
         [](std::string& s) { s[s.size() / 2] = static_cast<char>(s[s.size() / 2] ^ 0x40); }},
        {"another file's magic", [](std::string& s) { s[0] = 'X'; }},
        {"a later version", [](std::string& s) { s[4] = 9; }},
        {"a length beyond the file", [](std::string& s) { s[15] = 0x7f; }},
        {"a binary the driver refuses",
         [](std::string& s) {
             // Keeps the good header's first 12 bytes and gives it a matching length of 200 and
             // checksum, so the 224-byte file is wrong only in its payload.
             const std::string payload(200, 'x');
             s.resize(24);
             const auto length = static_cast<std::uint32_t>(payload.size());
             const std::uint64_t checksum = Checksum(payload);
             std::memcpy(s.data() + 12, &length, sizeof length);
             std::memcpy(s.data() + 16, &checksum, sizeof checksum);
             s += payload;
         }},
    };
    for (const Damage& damage : damages) {
        // Starts again from the good bytes, so damages never add up.
        std::string bytes = good;
        damage.apply(bytes);
        WriteAll(files[0], bytes);
        EXPECT_FALSE(loads()) << damage.name;
        // Built on the damaged file: it must still link, and must store a binary that the last
        // load of this round accepts.
        const gl::Program program("overlay", vertex, fragment, &cache);
        GLint linked = GL_FALSE;
        glGetProgramiv(program.id(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << damage.name;
        EXPECT_TRUE(loads()) << damage.name << ": replaced by a good file";
    }
    // glGetError hands out one flag per call, so the loop drains whatever the refused loads left
    // before later code checks for errors.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// A renderer built from stored programs draws what one that compiles them draws.
TEST_F(ProgramCacheTest, ARendererFromStoredProgramsDrawsTheSamePicture) {
    const fs::path folder = folders.data() / "ShaderCache";
    if (!gl::ProgramBinaryCache(folder.string()).enabled()) {
        GTEST_SKIP() << "this driver offers no program binaries";
    }
    StartGame();
    Frames(3);
    const Image compiled = Shot();
    std::vector<Image> pictures;
    for (int start = 0; start < 2; ++start) {  // the first stores the programs, the second loads them
        gl::GlRenderer renderer(gl::DefaultFontPath, folder.string());
        renderer.SetOutputSize(Width, Height);
        renderer.SetCapture(true);
        RenderFrame frame;
        // The scene is not stepped after the reference shot, so both renderers draw the same
        // moment.
        engine->scene().Service<RenderWorld>()->BuildFrame(frame);
        renderer.Draw(frame);
        pictures.push_back(renderer.captured());
    }
    // With an empty folder both renderers would have compiled, and equal pictures would prove
    // nothing about stored programs.
    ASSERT_FALSE(fs::is_empty(folder));
    for (const Image& picture : pictures) {
        ASSERT_EQ(picture.rgba.size(), compiled.rgba.size());
        // Compares exact bytes; EXPECT_TRUE keeps a mismatch from printing the pixel buffers.
        EXPECT_TRUE(picture.rgba == compiled.rgba);
    }
}

}  // namespace
}  // namespace volley::test_support
