#pragma once
// Saving a whole file so that after a failed save, a crash or a power cut
// the old file or the new one is there, never a part of either.
//
// The text goes into a new file beside the target (a name nobody else has),
// is flushed to disk, and the new file is renamed over the target; then the
// folder is flushed, so the rename itself survives a power cut. The new
// file takes the old one's permissions. A link stays a link: the file it
// points at is replaced. An existing file that may not be written (no write
// permission, or no write bit at all, which holds for root too) is refused
// and left as it is: the rename asks only the folder and would replace it
// all the same. On any failure the old file is untouched and the temporary
// file removed. The temporary file is made with the target's permissions,
// and one that a killed save left behind (older than a minute) is removed
// by the next save of the same file.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace files {

// Empty on success, else the system's reason.
[[nodiscard]] std::error_code savefile(const std::filesystem::path& path, std::string_view text);

// Empty when a save of `path` may be tried: the file may be replaced (as
// savefile would refuse it otherwise) and its folder is there and may be
// written; otherwise the reason. Asked before a long read that ends in a
// save, so that it does not fail only at the end.
[[nodiscard]] std::error_code cansave(const std::filesystem::path& path);

// Why a file was not read, besides the system's reasons.
enum class readerror { notregular = 1, toolarge };
std::error_code make_error_code(readerror e);

// The whole of a file, appended to `text`; empty on success, else the
// reason: the system's (a folder gives EISDIR), or the file is no regular
// file (it is opened without blocking, so a pipe never waits), or it holds
// more than `limit` bytes (found out without reading it all).
[[nodiscard]] std::error_code readfile(const std::filesystem::path& path, std::string& text, std::size_t limit);

}  // namespace files
