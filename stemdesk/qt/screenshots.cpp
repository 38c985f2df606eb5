#include "screenshots.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>
#include <cstdio>
#include <memory>

#include "demotable.h"
#include "mainwindow.h"
#include "p2frame.h"
#include "p2view.h"
#include "pickers.h"
#include "prefw.h"
#include "unitlink.h"

namespace stemdesk {

namespace {

void settle(int ms = 100) {
  QElapsedTimer wait;
  wait.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (wait.elapsed() < ms);
}

// Until the exchange running has ended (20 s at most).
void untilidle(const mainwindow& main) {
  QElapsedTimer wait;
  wait.start();
  do settle(50);
  while (main.exchange().busy() && wait.elapsed() < 20000);
}

bool save(QWidget* w, const QString& folder, const char* name) {
  settle();
  return w->grab().save(QDir(folder).filePath(name));
}

}  // namespace

bool screenshots(mainwindow& main, unitlink& link, p2view& monitor, const QString& folder) {
  // Nobody is there to answer a box: what would ask says so on stderr and
  // the run goes on (and fails at its end when something went wrong).
  bool ok = true;
  const auto tell = [&ok](const QString& text) {
    std::fprintf(stderr, "stemdesk: %s\n", qPrintable(text));
    ok = false;
  };
  main.showmessage = tell;
  main.askquestion = [&main, tell] {
    tell("Communications error: the unit stopped answering");
    main.answerrestart(false);
  };
  main.confirmwrite = [](const QString&) { return true; };
  main.confirmchanges = [](const QString&, const QStringList&, bool) { return true; };
  main.showdifferences = [tell](const QString& summary, const QStringList&) { tell(summary); };
  main.asksave = [](const QString&) { return mainwindow::savechoice::discard; };
  QDir().mkpath(folder);
  main.show();
  main.settable(demotable());
  // A stem read into the editor, as after a click on its row.
  main.document().change([&main] {
    main.document().editor().selectrow(2);
    return std::string();
  });
  ok = save(&main, folder, "stemdesk-main.png") && ok;

  // A write to the unit and its read back, then the status bar's last line.
  if (auto* write = main.findChild<QAbstractButton*>("kwrite")) {
    write->click();
    untilidle(main);
    ok = save(&main, folder, "stemdesk-written.png") && ok;
  }

  // Compare with Unit after a track is renamed: the list of differences
  // and the row marked in the table.
  main.document().change([&main] {
    main.document().editor().selectrow(-1);
    return std::string();
  });
  stemdoc renamed = demotable();
  renamed.table.setcell(2, stemtable::t_tracks, "L,C,R,Ls,Rs,Sub");
  main.settable(renamed);
  // The track map below the table, as View > Track Map shows it.
  if (auto* map = main.findChild<QAction*>("viewTrackMap")) map->setChecked(true);
  main.compareunit();
  {
    QElapsedTimer wait;
    wait.start();
    do settle(50);
    while ((main.exchange().busy() || main.comparedlines().isEmpty()) && wait.elapsed() < 20000);
    if (auto* compared = main.findChild<QDialog*>("comparewindow")) {
      ok = save(compared, folder, "stemdesk-compare.png") && ok;
      compared->hide();
    }
    ok = save(&main, folder, "stemdesk-compared.png") && ok;
  }

  // The question a write asks once its backup read has told what it
  // changes; answered Cancel, so nothing more is written.
  main.confirmchanges = [&](const QString& summary, const QStringList& lines, bool held) {
    std::unique_ptr<QMessageBox> box(main.previewquestion(summary, lines, held));
    box->show();
    ok = save(box.get(), folder, "stemdesk-preview.png") && ok;
    return false;
  };
  if (auto* write = main.findChild<QAbstractButton*>("kwrite")) {
    write->click();
    untilidle(main);
  }

  // The history of this run's exchanges.
  main.showhistory();
  if (auto* shown = main.findChild<QDialog*>("history")) {
    shown->resize(900, 460);
    ok = save(shown, folder, "stemdesk-history.png") && ok;
    shown->hide();
  }
  if (auto* map = main.findChild<QAction*>("viewTrackMap")) map->setChecked(false);
  main.settable(demotable());

  // The question before unsaved changes are lost.
  {
    std::unique_ptr<QMessageBox> question(main.savequestion("GV-2_layout.znt"));
    question->show();
    ok = save(question.get(), folder, "stemdesk-savequestion.png") && ok;
  }

  prefw* comport = main.comport();
  comport->show();
  if (auto* tabs = comport->findChild<QTabWidget*>()) {
    const char* names[] = {"stemdesk-comport-rs422.png", "stemdesk-comport-config.png", "stemdesk-comport-enet.png"};
    for (int i = 0; i < tabs->count() && i < 3; ++i) {
      tabs->setCurrentIndex(i);
      ok = save(comport, folder, names[i]) && ok;
    }
  }
  comport->hide();

  main.formatwindow()->setformat(2, "5.1", "L,C,R,Ls,Rs,LFE");
  ok = save(main.formatwindow(), folder, "stemdesk-setformat.png") && ok;
  main.formatwindow()->hide();
  main.linkwindow()->Settype("Stem 2", stemtable::t_gv1, 1);
  ok = save(main.linkwindow(), folder, "stemdesk-linkto.png") && ok;
  main.linkwindow()->hide();

  // The test frame and a few requests of a read, with the unit's answers
  // and a second of the line's use, so the monitor shows its columns.
  monitor.show();
  settle();
  if (auto* test = main.findChild<QToolButton*>("BevelButton1")) test->click();
  settle(100);
  for (const auto& frame : {p2sr::makeframe({0xC1, 0x51, 0x00}), p2sr::makeframe({0xC1, 0x51, 0x10}),
                            p2sr::makeframe({0xC0, 0x53}), p2sr::makeframe({0xC1, 0x52, 0x00})}) {
    link.p2write(frame);
    settle(60);
  }
  settle(1100);
  ok = save(&monitor, folder, "stemdesk-monitor.png") && ok;
  return ok;
}

}  // namespace stemdesk
