#pragma once
// Linked shader programs kept as the driver's own binaries in a folder of the game's data, so that a
// later start skips compiling and linking them. Only where the driver offers a binary format (OpenGL's
// program binaries; WebGL has none, so the web build never keeps any). A file is named by a hash of the
// program's sources and the driver's name and version, so an updated driver or game never loads a
// stale one.
//
// The files are outside input: one that is short, too long, of another format or version, fails its
// checksum or is refused by the driver is ignored (the program is compiled as without a cache) and
// replaced by a good one. Writing is best effort: a read-only or full disk only costs the time saved.
#include <cstdint>
#include <string>

#include "platform/gl/gl_api.h"

namespace volley::gl {

class ProgramBinaryCache {
  public:
    // An empty folder keeps nothing. Needs a current context (it asks the driver what it offers).
    explicit ProgramBinaryCache(std::string folder);

    bool enabled() const { return _enabled; }
    // A key for a program of these sources on this driver.
    std::uint64_t KeyOf(const char* vertexBody, const char* fragmentBody) const;
    // Before linking a program that is to be stored.
    void MarkRetrievable(GLuint program) const;
    // Gives `program` the stored binary of `key`; false (and `program` unlinked) when there is none that
    // the driver takes.
    bool Load(GLuint program, const std::string& name, std::uint64_t key) const;
    // Keeps the linked `program`'s binary under `key`.
    void Store(GLuint program, const std::string& name, std::uint64_t key) const;

  private:
    std::string PathOf(const std::string& name, std::uint64_t key) const;

    std::string _folder;
    std::string _driver;  // vendor, renderer and version, part of every key
    bool _enabled = false;
};

}  // namespace volley::gl
