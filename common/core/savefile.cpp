#include "savefile.h"

// POSIX for what the standard library cannot do: flushing a file and its
// folder to disk, and asking whether the user may write a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace files {

namespace {

namespace fs = std::filesystem;

std::error_code lasterror() {
  const int e = errno;
  return e != 0 ? std::error_code(e, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

struct closer {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using fileptr = std::unique_ptr<std::FILE, closer>;

// A new file beside `target` that nobody else has: opened exclusively under a
// random name, retried on a clash.
fileptr createbeside(const fs::path& target, fs::path& temporary, std::error_code& error) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target;
    temporary += "." + std::to_string(random()) + ".tmp";
    errno = 0;
    fileptr out(std::fopen(temporary.c_str(), "wbx"));
    if (out) return out;
    error = lasterror();
    if (error != std::errc::file_exists) return nullptr;
  }
  return nullptr;
}

// Replacing goes through a rename, which asks only the folder: a file the
// user may not write would be replaced all the same. A file without any
// write bit was made read-only on purpose; root passes access() there, so
// the bits are looked at too.
std::error_code mayreplace(const fs::path& target) {
  struct stat status {};
  // A new file, or one the save will fail on and name anyway.
  if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  errno = 0;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return lasterror();
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return std::make_error_code(std::errc::permission_denied);
  return {};
}

// After the rename the folder holds the new name only once its own data is
// on disk. The new file is in place whatever this says, and until then a
// crash leaves the old file whole, so a failure here fails no save.
void syncfolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::error_code savefile(const fs::path& path, std::string_view text) {
  std::error_code ec;
  // A link stays a link: the file it points at is the one replaced.
  fs::path target = path;
  if (fs::is_symlink(path, ec)) {
    const fs::path real = fs::weakly_canonical(path, ec);
    if (!ec) target = real;
  }
  if (const std::error_code refused = mayreplace(target)) return refused;
  fs::path temporary;
  std::error_code error;
  fileptr out = createbeside(target, temporary, error);
  if (!out) return error;
  errno = 0;
  // On disk before the rename, so the name never points at a file whose
  // data a crash could still lose.
  bool written = std::fwrite(text.data(), 1, text.size(), out.get()) == text.size() &&
                 std::fflush(out.get()) == 0 && ::fsync(::fileno(out.get())) == 0;
  if (!written) error = lasterror();
  errno = 0;
  if (std::fclose(out.release()) != 0 && written) {
    written = false;
    error = lasterror();
  }
  if (written) {
    const auto old = fs::status(target, ec);
    if (!ec && fs::exists(old)) fs::permissions(temporary, old.permissions(), ec);
    fs::rename(temporary, target, error);
    if (!error) {
      syncfolder(target.parent_path());
      return {};
    }
  }
  fs::remove(temporary, ec);
  return error;
}

std::error_code readfile(const fs::path& path, std::string& text) {
  errno = 0;
  fileptr in(std::fopen(path.c_str(), "rb"));
  if (!in) return lasterror();
  char buffer[65536];
  for (;;) {
    errno = 0;
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
    text.append(buffer, n);
    if (n < sizeof buffer) {
      // A folder opens but does not read: EISDIR lands here.
      if (std::ferror(in.get())) return lasterror();
      return {};
    }
  }
}

}  // namespace files
