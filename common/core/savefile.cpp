#include "savefile.h"

// POSIX for what the standard library cannot do: flushing a file and its
// folder to disk, and asking whether the user may write a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace files {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view temporarymark = ".tmp";
// A temporary file older than this belongs to no save running now.
constexpr auto staletemporary = std::chrono::minutes(1);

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
// Created with the permissions the target has (or a new file would get),
// so that a file kept private is never readable beside it, not even for
// the moment of a save.
fileptr createbeside(const fs::path& target, fs::path& temporary, std::error_code& error) {
  std::random_device random;
  struct stat status {};
  const mode_t mode = ::stat(target.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target;
    temporary += "." + std::to_string(random()) + std::string(temporarymark);
    errno = 0;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode | S_IWUSR | S_IRUSR);
    if (fd >= 0) {
      // The umask may have taken bits the target has: its own mode again.
      ::fchmod(fd, mode | S_IWUSR | S_IRUSR);
      fileptr out(::fdopen(fd, "wb"));
      if (out) return out;
      error = lasterror();
      ::close(fd);
      fs::remove(temporary, error);
      return nullptr;
    }
    error = lasterror();
    if (error != std::errc::file_exists) return nullptr;
  }
  return nullptr;
}

// What a save killed half-way left beside `target` ("NAME.123.tmp"): taken
// away by the next save of the same file, once old enough that no save
// running now can own it.
void dropstale(const fs::path& target) {
  std::error_code ec;
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string prefix = target.filename().string() + ".";
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + temporarymark.size() || name.rfind(prefix, 0) != 0 ||
        !name.ends_with(temporarymark))
      continue;
    const std::string_view digits =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - temporarymark.size());
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    std::error_code timeec;
    const auto written = fs::last_write_time(it->path(), timeec);
    if (!timeec && now - written > staletemporary && it->is_regular_file(timeec)) fs::remove(it->path(), timeec);
  }
}

// The file a save of `path` replaces: a link stays a link, so the file it
// points at is the one written; `path` itself when it is no link or the
// link's target cannot be worked out.
fs::path savetarget(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  fs::path real = fs::weakly_canonical(path, ec);
  return ec ? path : real;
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
  const fs::path target = savetarget(path);
  if (const std::error_code refused = mayreplace(target)) return refused;
  dropstale(target);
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

std::error_code cansave(const fs::path& path) {
  const fs::path target = savetarget(path);
  if (const std::error_code refused = mayreplace(target)) return refused;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    return std::make_error_code(std::errc::is_a_directory);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  errno = 0;
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return lasterror();
  return {};
}

std::error_code readfile(const fs::path& path, std::string& text, std::size_t limit) {
  errno = 0;
  // Without blocking: a pipe nobody writes to would wait for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return lasterror();
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return S_ISDIR(status.st_mode) ? std::make_error_code(std::errc::is_a_directory) : make_error_code(readerror::notregular);
  }
  if (static_cast<std::uintmax_t>(status.st_size) > limit) {
    ::close(fd);
    return make_error_code(readerror::toolarge);
  }
  fileptr in(::fdopen(fd, "rb"));
  if (!in) {
    ::close(fd);
    return lasterror();
  }
  char buffer[65536];
  std::size_t total = 0;
  for (;;) {
    errno = 0;
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
    total += n;
    // A file that grows while it is read is held to the same bound.
    if (total > limit) return make_error_code(readerror::toolarge);
    text.append(buffer, n);
    if (n < sizeof buffer) {
      if (std::ferror(in.get())) return lasterror();
      return {};
    }
  }
}

namespace {

class readcategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "files"; }
  std::string message(int code) const override {
    switch (static_cast<readerror>(code)) {
      case readerror::notregular: return "not a regular file (a device, a pipe or a socket)";
      case readerror::toolarge: return "too large for this kind of file";
    }
    return "unknown";
  }
};

}  // namespace

std::error_code make_error_code(readerror e) {
  static const readcategory category;
  return {static_cast<int>(e), category};
}

}  // namespace files
