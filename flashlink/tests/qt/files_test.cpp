// The files flashlink is handed: an image is read only when it is a regular
// file within the limit, without waiting on a pipe and without reading a
// huge file to learn its size; a trace goes only where it can be written
// without holding the program up.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "config.h"
#include "download.h"
#include "imagefile.h"
#include "traceopen.h"
#include "tracefile.h"
#include "unitlink.h"

namespace {

using flashlink::imageerror;

// The folder's name as the system knows it.
std::string bytes(const QString& folder) { return QFile::encodeName(folder).toStdString(); }

// A file of `size` bytes; above a few KiB it is sparse, so that a test can
// have a file of gigabytes without the disk.
std::string makefile(const std::string& name, std::int64_t size) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0) << name;
  if (size <= 4096) {
    const std::string content(static_cast<std::size_t>(size), 'x');
    EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  } else {
    EXPECT_EQ(::ftruncate(fd, size), 0);
  }
  ::close(fd);
  return name;
}

struct imagecase {
  const char* name;
  // Makes the file in the folder and gives its path.
  std::function<std::string(const QString& folder)> make;
  imageerror error;
  std::size_t size;  // read when there is no error
  friend void PrintTo(const imagecase& c, std::ostream* os) { *os << c.name; }
};

constexpr std::int64_t limit = 1000;

// Both readers, the program's and the standard library's, say the same of
// every file.
class imagereaders : public ::testing::TestWithParam<imagecase> {
 protected:
  QTemporaryDir dir;
};

TEST_P(imagereaders, refuse_all_but_a_file_within_the_limit) {
  const auto& c = GetParam();
  const std::string path = c.make(dir.path());
  for (const auto& [reader, read] : {std::pair{"program", flashlink::imagereader(flashlink::readimage)},
                                     std::pair{"standard", flashlink::imagereader(flashlink::readimagefile)}}) {
    const auto got = read(path, limit);
    EXPECT_EQ(got.error, c.error) << reader;
    EXPECT_EQ(got.bytes.size(), c.error == imageerror::none ? c.size : 0u) << reader;
  }
}

INSTANTIATE_TEST_SUITE_P(
    files, imagereaders,
    ::testing::Values(
        imagecase{"regular", [](const QString& d) { return makefile(bytes(d) + "/a.bin", 20); }, imageerror::none, 20},
        imagecase{"at_the_limit", [](const QString& d) { return makefile(bytes(d) + "/a.bin", limit); }, imageerror::none,
                  limit},
        imagecase{"empty", [](const QString& d) { return makefile(bytes(d) + "/a.bin", 0); }, imageerror::none, 0},
        imagecase{"one_past_the_limit", [](const QString& d) { return makefile(bytes(d) + "/a.bin", limit + 1); },
                  imageerror::toolarge, 0},
        // Refused by its size: reading it whole would take minutes and gigabytes.
        imagecase{"sixteen_gigabytes", [](const QString& d) { return makefile(bytes(d) + "/a.bin", std::int64_t{1} << 34); },
                  imageerror::toolarge, 0},
        // A name that is not UTF-8 reaches the file system as its bytes.
        imagecase{"name_not_utf8", [](const QString& d) { return makefile(bytes(d) + "/caf\xE9.img", 8); },
                  imageerror::none, 8},
        imagecase{"folder", [](const QString& d) { return bytes(d); }, imageerror::folder, 0},
        imagecase{"endless_device", [](const QString&) { return std::string("/dev/zero"); }, imageerror::notfile, 0},
        // Nobody writes to it: opening it to read would wait for ever.
        imagecase{"pipe_without_a_writer",
                  [](const QString& d) {
                    const std::string path = bytes(d) + "/pipe";
                    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                    return path;
                  },
                  imageerror::notfile, 0},
        imagecase{"absent", [](const QString& d) { return bytes(d) + "/absent.bin"; },
                  imageerror::unreadable, 0},
        // A regular file whose reading fails, as a bad disk's would.
        imagecase{"read_error", [](const QString&) { return std::string("/proc/self/mem"); }, imageerror::unreadable,
                  0}),
    [](const auto& row) { return std::string(row.param.name); });

struct tracecase {
  const char* name;
  std::function<std::string(const QString& folder)> make;
  const char* problem;  // empty: the trace runs
  friend void PrintTo(const tracecase& c, std::ostream* os) { *os << c.name; }
};

class traceplaces : public ::testing::TestWithParam<tracecase> {
 protected:
  void SetUp() override { settings.initconfig("burnix", std::filesystem::path(dir.path().toStdString())); }
  QTemporaryDir dir;
  config::store settings;
  unitlink link{settings};
};

// Each opening returns at once, with the trace running or the reason it
// cannot.
TEST_P(traceplaces, open_without_waiting) {
  const auto& c = GetParam();
  const std::string path = c.make(dir.path());
  tracefile tracing(link.wire());
  EXPECT_EQ(flashlink::opentrace(tracing, path), c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    places, traceplaces,
    ::testing::Values(
        tracecase{"new_file", [](const QString& d) { return bytes(d) + "/trace.txt"; }, ""},
        tracecase{"existing_file", [](const QString& d) { return makefile(bytes(d) + "/trace.txt", 100); }, ""},
        tracecase{"not_utf8_name",
                  [](const QString& d) { return bytes(d) + "/tr\xE9.txt"; }, ""},
        tracecase{"control_characters_in_name", [](const QString& d) { return bytes(d) + "/a\x1B[2J.txt"; }, ""},
        tracecase{"discarding_device", [](const QString&) { return std::string("/dev/null"); }, ""},
        tracecase{"folder", [](const QString& d) { return bytes(d); }, "it is a folder"},
        tracecase{"in_a_missing_folder",
                  [](const QString& d) { return bytes(d) + "/none/trace.txt"; },
                  "No such file or directory"},
        tracecase{"pipe_nobody_reads",
                  [](const QString& d) {
                    const std::string path = bytes(d) + "/pipe";
                    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                    return path;
                  },
                  "no program is reading from the pipe"},
        tracecase{"pipe_with_a_reader",
                  [](const QString& d) {
                    const std::string path = bytes(d) + "/pipe";
                    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                    // Left open for the test's life: the reader.
                    EXPECT_GE(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), 0);
                    return path;
                  },
                  ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
