#pragma once
// The --trace file of both programs: the core writer (p2sr::tracewriter)
// watching everything that crosses the line from open() on, window or not,
// written at least every `flushms` by a timer on the thread that made it,
// and to the end when it goes. The wire it watches must outlive it.
// A write that fails stops the trace with one line on stderr (and
// stopped()); the program goes on.
#include <QObject>
#include <QString>
#include <QTimer>

#include "p2frame.h"
#include "tracewriter.h"

class tracefile : public QObject {
  Q_OBJECT
 public:
  static constexpr int flushms = 500;

  explicit tracefile(p2sr::wire& wire, QObject* parent = nullptr);
  ~tracefile() override;

  // Empty when the file is open and being written; otherwise why not.
  QString open(const QString& path);
  // The same by the name's bytes, as the command line gave them.
  QString openbytes(const std::string& path);
  // Stops tracing and writes the rest; empty when every line is in the
  // file, otherwise why not.
  QString finish();
  // Why the trace stopped (a write failed); empty while it is fine.
  QString error() const;
  void flush() { writer_.flush(); }
  QString path() const { return path_; }

 signals:
  // A write failed and the trace has stopped; error() says why.
  void stopped();

 private:
  p2sr::wire& wire_;
  QString path_;
  p2sr::tracewriter writer_;
  QTimer timer_;
  bool watching_ = false;
};
