#pragma once
// File names as the system gave them. Qt decodes the command line as UTF-8
// and a byte that is not UTF-8 becomes U+FFFD: "caf\xE9.znt" would name
// the file "caf\xEF\xBF\xBD.znt". The programs keep argv as it came and
// take a path's bytes from it, so that a name reaches the file system as
// the user typed it.
#include <QString>
#include <string>
#include <vector>

namespace rawargs {

// The command line as main() got it; call before QCoreApplication takes it.
void keep(int argc, char** argv);

struct path {
  std::string bytes;   // as the file system knows it
  bool ambiguous = false;  // two different names on the line read the same
  explicit operator bool() const { return !bytes.empty() && !ambiguous; }
};

// The bytes of `decoded`, an option's value or a positional argument as
// QCommandLineParser gives it: the argument ("--x VALUE", "VALUE") or the
// part after '=' ("--x=VALUE") that decodes to it. A name that was UTF-8
// comes back as it is; one that is not, with its own bytes.
path bytesof(const QString& decoded);

// A path's bytes for QFile and the window: exact when they are UTF-8.
QString qtname(const std::string& bytes);
// Whether the window can name the file by these bytes: QFile reaches it.
bool qtcanname(const std::string& bytes);
// A path as a message or a terminal shows it: printable, non-UTF-8 bytes
// and control characters escaped ("caf\xE9.znt").
QString shown(const std::string& bytes);

}  // namespace rawargs
