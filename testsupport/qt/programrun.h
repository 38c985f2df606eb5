#pragma once
// Running a built program as a user starts it from a shell: its arguments,
// its environment, its own settings folder, and what it said on stdout and
// stderr once it ended. Shared by the programs' main tests.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QByteArray>
#include <ostream>
#include <span>
#include <utility>
#include <vector>

namespace testsupport {

// The environment without a display: a program finds no screen to open a
// window on.
QProcessEnvironment nodisplay();
// The environment with Qt's offscreen platform: the window opens, unseen.
QProcessEnvironment offscreen();

// One run of a program, ended (or killed at the deadline).
struct programrun {
  bool finished = false;  // ended on its own before the deadline
  QProcess::ExitStatus exit = QProcess::CrashExit;
  int status = -1;
  QString out;
  QString err;
};

// Runs `program` with `arguments` to its end, in `folder` when one is given.
programrun runprogram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment = nodisplay(), const QString& folder = {});

// A command line and how it ends: a row of a table of runs.
struct runcase {
  const char* name;
  // "FOLDER" stands for the test's own folder; a test may give words of
  // its own besides (see expectends).
  QStringList arguments;
  int status;
  const char* says;  // on stderr; "FOLDER" as in the arguments
  friend void PrintTo(const runcase& c, std::ostream* os) { *os << c.name; }
};

// Runs `program` without a display as `c` says, on settings of its own in
// `folder` (--config-dir), and checks that it ended normally, with the
// status and the message `c` gives. `words` replace words of the arguments
// first, in order ({"IMAGE", path}), then "FOLDER" is replaced.
void expectends(const QString& program, const runcase& c, const QString& folder,
                const std::vector<std::pair<QString, QString>>& words = {});

// A value no session writes, given to every key of a settings file at once:
// a row of a table of settings files.
struct oddsetting {
  const char* name;
  QByteArray value;
  friend void PrintTo(const oddsetting& s, std::ostream* os) { *os << s.name; }
};

// The values tried: the largest and smallest ints, past any int, -1, a
// float, empty, terminal controls, a 70,000-byte line.
std::vector<oddsetting> oddsettings();

// Runs `program` without a display on a settings folder of its own
// (--config-dir `folder`) whose file `name` holds every key of `keys` with
// `value`, `arguments` after; checks that it ended normally with status 0,
// as it would on defaults.
void expectendsonsettings(const QString& program, const QString& folder, const QString& name,
                          std::span<const char* const> keys, const QByteArray& value, const QStringList& arguments);

}  // namespace testsupport
