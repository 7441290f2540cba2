#pragma once
// The game's own small files, read and written so that a path pointing somewhere odd cannot hurt: a
// read takes only a regular file of bounded size (a folder, FIFO or device is named for what it is and
// never opened, so nothing blocks or fills memory); a write goes to a fresh temporary file beside the
// target, created exclusively without following links, synced and renamed over a target that is missing
// or a regular file, never over a link, FIFO, device or folder.
// It does not lock files, and a target swapped for something else between the check and the rename is
// replaced like a regular file (the rename never writes through it).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

// The whole file, or nothing with `error` saying why: the system's reason, "is a folder, not a KIND",
// or "is N bytes; a KIND holds at most MAX". `kind` names what the file should be ("level file").
std::optional<std::string> read_plain_file(const std::filesystem::path& path, size_t max_bytes,
                                           std::string_view kind, std::string& error);
// Writes `bytes` as the new content of `path`; false with `error` ("cannot write PATH: ...") when it
// cannot, leaving the target and its folder as they were.
bool replace_plain_file(const std::filesystem::path& path, std::string_view bytes, std::string& error);
// Whether anything stands at `path`, a dangling link included (links not followed).
bool name_taken(const std::filesystem::path& path);
// What stands at `path` when it is neither missing nor a regular file ("a folder", "a FIFO", "a symbolic
// link", ...), links not followed; empty otherwise.
std::string odd_file_kind(const std::filesystem::path& path);
// Why the game does not open what stands at `path`: "it is a symbolic link, which the game does not
// follow" or "it is a FIFO, not a regular file"; empty for a regular file or nothing.
std::string odd_file_refusal(const std::filesystem::path& path);

}  // namespace sky
