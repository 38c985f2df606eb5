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
// file removed.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace files {

// Empty on success, else the system's reason.
[[nodiscard]] std::error_code savefile(const std::filesystem::path& path, std::string_view text);

// The whole of a file, appended to `text`; empty on success, else the
// system's reason (a folder gives EISDIR).
[[nodiscard]] std::error_code readfile(const std::filesystem::path& path, std::string& text);

}  // namespace files
