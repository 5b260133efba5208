/*
 * Saves linked programs to disk and restores them, treating every failure as a plain miss. The
 * constructor decides once whether the cache is enabled and records the driver's identity, which
 * KeyOf mixes with the sources into the key that names the file. Store writes a header with length
 * and checksum before the binary, and Load checks these before the driver sees a byte. A program
 * is expected to pass through MarkRetrievable, then linking, then Store.
 */
#include "platform/gl/program_binary_cache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace volley::gl {
namespace {

namespace fs = std::filesystem;

#if !defined(__EMSCRIPTEN__)  // the web has no program binaries: nothing is read or written there
constexpr char Magic[4] = {'V', 'L', 'P', 'B'};
// Store writes the header in the order below and Load reads it at fixed offsets 4, 8, 12 and 16. A
// change of layout needs a new number here, so that files of the old layout are refused.
constexpr std::uint32_t Version = 1;
constexpr std::size_t HeaderSize = 4 + 4 + 4 + 4 + 8;  // magic, version, format, length, checksum
constexpr std::uint64_t LargestBinary = 64u << 20;     // far above any program of this game
#endif

// Passing an earlier result as the hash continues it, so several pieces hash as if they were
// joined into one buffer.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t hash = 14695981039346656037ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

template <class T>
void Put(std::vector<char>& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Does not check the range: the caller must know that the bytes from the offset on are there.
// Copying also avoids a misaligned read.
template <class T>
T Get(const std::vector<char>& in, std::size_t at) {
    T value;
    std::memcpy(&value, in.data() + at, sizeof(T));
    return value;
}

#if !defined(__EMSCRIPTEN__)
std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}
#endif

}  // namespace

ProgramBinaryCache::ProgramBinaryCache(std::string folder) : _folder(std::move(folder)) {
#if defined(__EMSCRIPTEN__)
    _folder.clear();
#else
    // Returns with _enabled still false, so Load and Store do nothing and the driver is not asked.
    if (_folder.empty()) {
        return;
    }
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    _enabled = formats > 0;
    _driver = GlString(GL_VENDOR) + "\n" + GlString(GL_RENDERER) + "\n" + GlString(GL_VERSION) + "\n";
#endif
}

std::uint64_t ProgramBinaryCache::KeyOf(const char* vertexBody, const char* fragmentBody) const {
    const char* prefix = ShaderPrefix();
    std::uint64_t hash = Fnv1a(_driver.data(), _driver.size());
    // The line breaks keep the parts apart, so moving text from the end of one body to the start
    // of the next changes the key. The bodies must be null-terminated.
    for (const char* part : {prefix, "\n", vertexBody, "\n", fragmentBody}) {
        hash = Fnv1a(part, std::strlen(part), hash);
    }
    return hash;
}

std::string ProgramBinaryCache::PathOf(const std::string& name, std::uint64_t key) const {
    // Sixteen hexadecimal digits and the terminating zero. Padding keeps the length fixed: key 255
    // becomes 00000000000000ff.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return (fs::path(_folder) / (name + "-" + hex + ".bin")).string();
}

void ProgramBinaryCache::MarkRetrievable(GLuint program) const {
#if !defined(__EMSCRIPTEN__)
    if (_enabled) {
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
#else
    (void)program;
#endif
}

bool ProgramBinaryCache::Load(GLuint program, const std::string& name, std::uint64_t key) const {
#if defined(__EMSCRIPTEN__)
    (void)program, (void)name, (void)key;
    return false;
#else
    if (!_enabled) {
        return false;
    }
    std::ifstream file(PathOf(name, key), std::ios::binary);
    if (!file) {
        return false;
    }
    std::vector<char> bytes;
    char chunk[65536];
    // The last, short read sets the stream's fail state but still delivers bytes, hence the test
    // of gcount. A file of 70000 bytes comes as 65536 and then 4464. The size test inside stops an
    // oversized file from filling memory.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
        if (bytes.size() > HeaderSize + LargestBinary) {
            return false;
        }
    }
    // The size is tested first, which keeps this Get and those below within the buffer and the
    // later subtraction from wrapping.
    if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0 ||
        Get<std::uint32_t>(bytes, 4) != Version) {
        return false;
    }
    const auto format = Get<std::uint32_t>(bytes, 8);
    const auto length = Get<std::uint32_t>(bytes, 12);
    const auto checksum = Get<std::uint64_t>(bytes, 16);
    // The length must match exactly: a header that says 1000 needs a file of 1024 bytes, so cut
    // and extended files both fail.
    if (length == 0 || bytes.size() - HeaderSize != length ||
        Fnv1a(bytes.data() + HeaderSize, length) != checksum) {
        return false;
    }
    glProgramBinary(program, static_cast<GLenum>(format), bytes.data() + HeaderSize,
                    static_cast<GLsizei>(length));
    GLint linked = GL_FALSE;
    // The driver has the last word, as it may refuse a binary whose checksum is right.
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    while (glGetError() != GL_NO_ERROR) {
        // A refused format is a GL error of the load, not of a later pass.
    }
    return linked == GL_TRUE;
#endif
}

void ProgramBinaryCache::Store(GLuint program, const std::string& name, std::uint64_t key) const {
#if defined(__EMSCRIPTEN__)
    (void)program, (void)name, (void)key;
#else
    if (!_enabled) {
        return;
    }
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::uint64_t>(length) > LargestBinary) {
        return;
    }
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) {
        while (glGetError() != GL_NO_ERROR) {
        }
        return;
    }
    // The driver may write less than it announced; the header's length and checksum must cover
    // only the bytes really written.
    binary.resize(static_cast<std::size_t>(written));
    std::vector<char> out(Magic, Magic + sizeof Magic);
    Put(out, Version);
    Put(out, static_cast<std::uint32_t>(format));
    Put(out, static_cast<std::uint32_t>(binary.size()));
    Put(out, Fnv1a(binary.data(), binary.size()));
    out.insert(out.end(), binary.begin(), binary.end());

    std::error_code error;
    // A failure here is not tested, because opening the temporary file then fails and ends the
    // attempt.
    fs::create_directories(_folder, error);
    const std::string path = PathOf(name, key);
    // Written under another name and renamed when complete, so a write cut short does not leave a
    // partial file where Load looks.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // The flush is part of the test because a full disk may show only when buffered bytes are
        // written out.
        if (!file.write(out.data(), static_cast<std::streamsize>(out.size())) || !file.flush()) {
            file.close();
            fs::remove(temporary, error);
            return;
        }
    }
    // The stream's scope has ended, so the file is closed before it is renamed. The error code
    // overload keeps a failure from throwing.
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
    }
#endif
}

}  // namespace volley::gl
