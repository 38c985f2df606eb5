// history_writer FILE COUNT TAG: adds COUNT entries to the history FILE,
// their results "TAG 0" ... ; exits 1 at the first that fails.
#include <QCoreApplication>
#include <cstdio>

#include "historystore.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: history_writer FILE COUNT TAG\n");
    return 2;
  }
  history::store s(QString::fromLocal8Bit(argv[1]));
  if (!s.ok()) {
    std::fprintf(stderr, "history_writer: %s\n", qPrintable(s.error()));
    return 1;
  }
  const int count = QString(argv[2]).toInt();
  const QString tag = QString::fromLocal8Bit(argv[3]);
  for (int i = 0; i < count; ++i) {
    history::entry e;
    e.program = "flashlink";
    e.what = history::kind::update;
    e.port = "/dev/tty" + tag;
    e.ok = true;
    e.result = QString("%1 %2").arg(tag).arg(i);
    if (!s.add(e)) {
      std::fprintf(stderr, "history_writer: entry %d: %s\n", i, qPrintable(s.error()));
      return 1;
    }
  }
  return 0;
}
