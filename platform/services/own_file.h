#pragma once
// The files the game appends to in its data folder (the day's log, the analytics journal) are written
// only when they are files of its own. Whoever can write into the folder could otherwise put a symbolic
// link (or a second name of another file) in their place and have the game append to whatever it points
// at.
//
// OpenOwnFileForAppend opens a file for appending, created when missing, without following a symbolic
// link at its place (O_NOFOLLOW) and without waiting for a reader of a pipe (O_NONBLOCK), and keeps it
// only when it is a regular file with a single name. Anything else at the place is foreign:
// SetAsideForeignEntry moves it out of the way, so that the next open makes a file of the game's own.
// Neither follows a link, and neither touches what a link points at.
//
// Thread contract: no state of their own; callable from any thread.
#include <optional>
#include <string>

namespace volley {

struct OwnFile {
    int fd = -1;           // open for appending; -1 on failure
    bool foreign = false;  // the failure is something other than a file of ours standing at the place
    std::string failure;   // why it failed, for a message ("Permission denied", "it is a symbolic link")
};
// The caller closes `fd`.
OwnFile OpenOwnFileForAppend(const std::string& path);

struct SetAsideEntry {
    std::string what;     // "a symbolic link", "a folder", ...
    std::string aside;    // where it went: `path` followed by ".aside"
    std::string failure;  // empty when it was moved; otherwise why it stays
};
// When something foreign stands at `path`, renames it to `path` + ".aside" (which replaces an earlier one
// set aside there, unless that is a folder with something in it). Nothing when the place is free or
// holds a file of ours.
std::optional<SetAsideEntry> SetAsideForeignEntry(const std::string& path);

}  // namespace volley
