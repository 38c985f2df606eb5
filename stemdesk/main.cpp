// stemdesk: the stem table editor of the GV-2.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

#include "app.h"
#include "batch.h"
#include "configlocation.h"
#include "demotable.h"
#include "gvsim.h"
#include "gvversion.h"
#include "historystore.h"
#include "language.h"
#include "mainwindow.h"
#include "p2view.h"
#include "patchsheet.h"
#include "rawargs.h"
#include "roles.h"
#include "rundiscover.h"
#include "screenshots.h"
#include "sequencer.h"
#include "stemmonitor.h"
#include "tracefile.h"
#include "unithistory.h"
#include "unitlink.h"
#include "znkey.h"

namespace {

// Every usage error ends with status 2, the same as a failed parse of the options.
int usage(const char* text) {
  std::fprintf(stderr, "stemdesk: %s\n", text);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // File names as the system gives them, before Qt decodes them.
  rawargs::keep(argc, argv);
  QCoreApplication::setApplicationName("stemdesk");
  QCoreApplication::setApplicationVersion(GV_VERSION);

  QCommandLineParser parser;
  parser.setApplicationDescription("Edits the stem table of a GV-2 unit.");
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption port("port", "Open this serial device instead of the remembered one (not stored).",
                                "DEVICE");
  const QCommandLineOption configdir("config-dir", "Keep gv-2.ini in DIR.", "DIR");
  const QCommandLineOption simulate("simulate", "Start a simulated GV-2 holding a demo table and open its port.",
                                    "gv2");
  const QCommandLineOption screenshots(
      "screenshots", "Render the windows to PNG files in DIR (on the simulated GV-2 unless --port).", "DIR");
  const QCommandLineOption batch("batch", "No window: one --read or --write (needs --port or --simulate).");
  const QCommandLineOption read("read", "With --batch: read the unit's table into the layout FILE.", "FILE");
  const QCommandLineOption write("write", "With --batch: write the layout FILE to the unit.", "FILE");
  const QCommandLineOption fast("fast", "With --batch: the next step as soon as the unit has answered.");
  const QCommandLineOption verify("verify", "With --batch --write: read the table back and compare.");
  const QCommandLineOption clearunknown(
      "clear-unknown", "With --batch --write: write GV-1 links and \"O/P 2\" that a read could not learn as none.");
  const QCommandLineOption backup("backup", "With --batch --write: first read the unit's table into the layout FILE.",
                                  "FILE");
  const QCommandLineOption compare("compare",
                                   "With --batch: read the unit and print how it differs from the layout FILE "
                                   "(status 0 the same, 1 different, 2 trouble).",
                                   "FILE");
  const QCommandLineOption dryrun("dry-run", "With --batch --write: read the unit, say what the write would change, "
                                             "send nothing more.");
  const QCommandLineOption force("force", "With --batch --write --backup: write even when the unit holds the table.");
  const QCommandLineOption sheet("export-sheet",
                                 "No window: write the patch sheet (PDF) of the layout FILE to OUT; no unit needed.",
                                 "OUT");
  const QCommandLineOption discover("discover", "No window: list the units on the network.");
  const QCommandLineOption ip("ip", "With --discover: ask this address too.", "ADDRESS");
  const QCommandLineOption wait("wait", "With --discover: seconds to collect answers (default 2).", "SECONDS");
  const QCommandLineOption trace("trace", "Write every frame sent and received to FILE (time, line, meaning).", "FILE");
  const QCommandLineOption lang("lang",
                                "The window's language CODE (de, en) instead of the one LANGUAGE, LC_ALL, "
                                "LC_MESSAGES or LANG names; --help, --batch and --discover stay English.",
                                "CODE");
  parser.addOptions({port, configdir, simulate, screenshots, batch, read, write, compare, fast, verify, clearunknown, backup,
                     dryrun, force, sheet, discover, ip, wait, trace, lang});
  parser.addPositionalArgument("FILE", "Open this layout file in the window, as Load does.", "[FILE]");
  // The options are read before any application object exists, so that a
  // usage error, --help and the windowless modes need no display.
  QStringList arguments;
  // The arguments are decoded by hand because no application object exists yet to supply them.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "stemdesk: %s\n", qPrintable(parser.errorText()));
    return 2;
  }
  const QStringList files = parser.positionalArguments();
  // More than one positional FILE is refused before any mode runs.
  if (files.size() > 1) return usage("one layout FILE at most; see --help");
  // Without a window a layout is named by what is done with it.
  if (!files.isEmpty() && (parser.isSet(batch) || parser.isSet(discover) || parser.isSet(screenshots)))
    return usage("a layout FILE opens in the window, not with --batch, --discover or --screenshots (--batch takes --write FILE)");
  // The patch sheet is made before any other mode's checks and before any application object, so
  // it needs neither a display nor a port.
  if (parser.isSet(sheet)) {
    if (files.size() != 1) return usage("--export-sheet OUT needs the layout FILE it shows");
    if (parser.isSet(batch) || parser.isSet(discover) || parser.isSet(screenshots) || parser.isSet(port) ||
        parser.isSet(simulate) || parser.isSet(trace))
      return usage("--export-sheet takes only the layout FILE");
    const rawargs::path out = rawargs::bytesof(parser.value(sheet));
    const rawargs::path layout = rawargs::bytesof(files.front());
    // Two names that read the same are refused rather than guessed between.
    if (out.ambiguous || layout.ambiguous) return usage("two file names on the command line read the same; rename one");
    // The output must not be the layout file itself; a shared file is refused with the message
    // sharedfile gives.
    if (const std::string shared = files::sharedfile({{"--export-sheet", out.bytes}, {"FILE", layout.bytes}}); !shared.empty())
      return usage(shared.c_str());
    return stemdesk::exportsheet(out.bytes, layout.bytes);
  }
  // The value is compared in lower case, so "GV2" is taken as well.
  if (parser.isSet(simulate) && parser.value(simulate).toLower() != "gv2") return usage("--simulate takes gv2");
  // Batch-only options given without --batch are refused here, before any of them takes effect.
  if (!parser.isSet(batch) && (parser.isSet(read) || parser.isSet(write) || parser.isSet(compare) || parser.isSet(fast) ||
                                 parser.isSet(verify) || parser.isSet(clearunknown) || parser.isSet(backup) ||
                                 parser.isSet(dryrun) || parser.isSet(force)))
    return usage("--read, --write, --compare, --fast, --verify, --clear-unknown, --backup, --dry-run and --force go with --batch");
  if (!parser.isSet(discover) && (parser.isSet(ip) || parser.isSet(wait)))
    return usage("--ip and --wait go with --discover");
  if (parser.isSet(discover) && parser.isSet(batch)) return usage("--discover and --batch exclude each other");
  if (parser.isSet(port) && parser.isSet(simulate)) return usage("--port and --simulate exclude each other");
  if (parser.isSet(discover) &&
      (parser.isSet(port) || parser.isSet(simulate) || parser.isSet(screenshots) || parser.isSet(trace)))
    return usage("--discover takes only --ip and --wait");
  if (parser.isSet(lang) && !language::known(parser.value(lang)))
    return usage("--lang takes a language such as de or en");
  // With no --wait the discovery collects answers for 2 seconds; 0 is accepted, a negative or
  // non-numeric value is not.
  double seconds = 2;
  if (parser.isSet(wait)) {
    bool ok = false;
    seconds = parser.value(wait).toDouble(&ok);
    if (!ok || seconds < 0) return usage("--wait takes a number of seconds");
  }
  if (parser.isSet(batch)) {
    if (!parser.isSet(port) && !parser.isSet(simulate)) return usage("--batch needs --port DEVICE or --simulate gv2");
    // Exactly one of --read, --write and --compare: none, or two of them, is a usage error.
    if (int(parser.isSet(read)) + int(parser.isSet(write)) + int(parser.isSet(compare)) != 1)
      return usage("--batch needs one of --read FILE, --write FILE and --compare FILE");
    if (parser.isSet(dryrun) && !parser.isSet(write)) return usage("--dry-run goes with --write");
    if (parser.isSet(force) && !parser.isSet(write)) return usage("--force goes with --write");
    if (parser.isSet(verify) && !parser.isSet(write)) return usage("--verify goes with --write");
    if (parser.isSet(clearunknown) && !parser.isSet(write)) return usage("--clear-unknown goes with --write");
    if (parser.isSet(backup) && !parser.isSet(write)) return usage("--backup goes with --write");
  }

  // --help and --version count as windowless too, so they run without a display.
  const bool windowless =
      parser.isSet(help) || parser.isSet(version) || parser.isSet(batch) || parser.isSet(discover);
  // Screenshots are rendered offscreen unless the user has already named a platform.
  if (parser.isSet(screenshots) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Only the window gets App, whose notify turns an escaped exception into a message.
  std::unique_ptr<QCoreApplication> app;
  if (windowless)
    app = std::make_unique<QCoreApplication>(argc, argv);
  else
    app = std::make_unique<stemdesk::App>(argc, argv);
  // Both showHelp and showVersion end the process, so nothing below runs after them.
  if (parser.isSet(help)) parser.showHelp(0);
  if (parser.isSet(version)) parser.showVersion();

  // Discovery returns before translators are installed, so its output stays English.
  if (parser.isSet(discover)) return rundiscover(parser.value(ip), seconds);
  // The window speaks the chosen language; the windowless modes' lines are
  // read by scripts and stay English.
  if (!windowless) language::installtranslators(*app, "stemdesk", language::chosen(parser.value(lang)));

  // The program's settings, opened below for the windows; the link
  // remembers its port there. Both before anything that sends or watches,
  // and gone after them.
  config::store configuration;
  // configuration is declared before the link and the trace, so it is destroyed after them.
  unitlink link(configuration);
  tracefile tracing(link.wire());
  // Converted even when --trace is absent; tracepath is only used when the option is set.
  const rawargs::path tracepath = rawargs::bytesof(parser.value(trace));
  if (parser.isSet(trace)) {
    if (tracepath.ambiguous) return usage("two file names on the command line read the same; rename one");
    // Before the trace empties a file it shares with another role.
    if (parser.isSet(batch)) {
      // The role names match the batch options: the layout goes under --write, --compare or
      // --read, whichever is set, and --backup pairs with an empty name when it is absent.
      const std::string shared = files::sharedfile({{"--trace", tracepath.bytes},
                                                    {parser.isSet(write) ? "--write" : parser.isSet(compare) ? "--compare" : "--read",
                                                     rawargs::bytesof(parser.value(parser.isSet(write) ? write : parser.isSet(compare) ? compare : read)).bytes},
                                                    {"--backup", parser.isSet(backup) ? rawargs::bytesof(parser.value(backup)).bytes : ""}});
      if (!shared.empty()) {
        std::fprintf(stderr, "stemdesk: %s\n", shared.c_str());
        return 1;
      }
    }
    // A trace file that cannot be opened ends the run with status 1 before any port opens.
    if (const QString problem = tracing.openbytes(tracepath.bytes); !problem.isEmpty()) {
      std::fprintf(stderr, "stemdesk: cannot write %s: %s\n", qPrintable(rawargs::shown(tracepath.bytes)),
                   qPrintable(problem));
      return 1;
    }
  }

  // Declared in main, so the simulated unit and its device stay alive until main returns.
  std::optional<gvsim::simulator> unit;
  QString device = parser.value(port);
  // Pictures are taken of a write and a read: without a port of the user's
  // they use the simulated unit, so that no question waits for an answer
  // nobody can give.
  if (parser.isSet(simulate) || (parser.isSet(screenshots) && !parser.isSet(port))) {
    gvsim::options o;
    o.linerate = true;
    // The simulator starts holding the frames a write of the demo table would send, so a read of
    // it gives the demo table back.
    o.stemframes = stemdesk::writeframes(stemdesk::demotable());
    unit.emplace(o);
    if (!unit->start()) {
      std::fprintf(stderr, "stemdesk: cannot start the simulated GV-2: %s\n", unit->error().c_str());
      return 1;
    }
    // The simulated device replaces the device name: with --simulate no --port can be set, and for
    // screenshots without --port the name would otherwise be empty.
    device = QString::fromStdString(unit->device());
  }

  if (parser.isSet(batch)) {
    stemdesk::batchsettings settings;
    settings.port = device;
    settings.write = parser.isSet(write);
    settings.compare = parser.isSet(compare);
    settings.dryrun = parser.isSet(dryrun);
    settings.force = parser.isSet(force);
    // Exactly one of write, compare and read is set at this point, as checked above.
    const rawargs::path layout =
        rawargs::bytesof(parser.value(settings.write ? write : settings.compare ? compare : read));
    const rawargs::path kept = rawargs::bytesof(parser.value(backup));
    // The backup name is only checked when --backup is given; otherwise kept is never used.
    if (layout.ambiguous || (parser.isSet(backup) && kept.ambiguous))
      return usage("two file names on the command line read the same; rename one");
    settings.layout = layout.bytes;
    settings.fast = parser.isSet(fast);
    settings.verify = parser.isSet(verify);
    settings.clearunknown = parser.isSet(clearunknown);
    if (parser.isSet(backup)) settings.backup = kept.bytes;
    // Every run is kept in the history; one the history cannot keep still
    // runs, and says so once.
    stemdesk::unithistory exchanges(history::defaultpath(parser.value(configdir)), configuration);
    // A record that fails only prints the store's reason, when it gives one; the run itself
    // carries on.
    settings.record = [&](const char* kind, bool ok, const std::string& result, const stemdesk::stemdoc* table) {
      if (exchanges.record(kind, ok, QString::fromStdString(result), table, device)) return;
      if (const QString why = exchanges.failed(); !why.isEmpty())
        std::fprintf(stderr, "stemdesk: the history of exchanges could not be kept: %s\n", qPrintable(why));
    };
    // Lets the batch take a read matching the last table written whole as that table, links and
    // "O/P 2" included.
    settings.writtenbefore = [&exchanges] { return exchanges.writtenbefore(); };
    const int status = stemdesk::runbatch(settings, link);
    // A trace cut short is no record of the run: said, and the run failed.
    if (parser.isSet(trace))
      if (const QString cut = tracing.finish(); !cut.isEmpty()) {
        std::fprintf(stderr, "stemdesk: the trace %s is incomplete: %s\n", qPrintable(rawargs::shown(tracepath.bytes)),
                     qPrintable(cut));
        return 1;
      }
    return status;
  }

  // The configuration store before any window. Pictures are taken on a
  // store of their own, so they never change the user's settings.
  QTemporaryDir scratch;
  QString folder = parser.value(configdir);
  if (parser.isSet(screenshots) && folder.isEmpty()) folder = scratch.path();
  // A first start (no settings folder yet) writes the defaults and says
  // where in the status bar, without a warning.
  QString firststart;
  // Settings are moved from the older location only when no --config-dir is named.
  const QString moved =
      folder.isEmpty() ? config::movesettings("gv-2", config::folderfor("stemdesk"), config::datafolder()) : QString();
  // openorstart sets firststart to the folder it wrote defaults into; it stays empty when settings
  // already existed.
  const auto opened = config::openorstart(configuration, "gv-2", config::folderfor("stemdesk"), folder, firststart);
  const QString problem = config::missingmessage(opened);
  // With screenshots nobody is there to close the box, so the warning is skipped.
  if (!problem.isEmpty() && !parser.isSet(screenshots)) QMessageBox::warning(nullptr, "stemdesk", problem);

  // Pictures are taken with nobody to answer a box: what the link would
  // show goes to stderr.
  if (parser.isSet(screenshots)) link.setunattended("stemdesk");
  installaccessibility();
  p2view monitor(stemdesk::monitoroptions(), link.wire(), configuration);
  stemdesk::mainwindow main(link, configuration, &monitor, device);
  // The window's history follows folder, which for screenshots is the scratch folder.
  main.sethistory(history::defaultpath(folder));
  if (parser.isSet(screenshots)) {
    // Its writes leave no backup, nor a table written, among the user's.
    main.setbackupfolder(QDir(scratch.path()).filePath("backups"));
    // main returns the screenshots' result at once; the event loop below is never entered.
    return stemdesk::screenshots(main, link, monitor, parser.value(screenshots)) ? 0 : 1;
  }
  // showMessage replaces the current message, so when both apply the moved-settings message is the
  // one left showing.
  if (!firststart.isEmpty()) main.statusBar()->showMessage(QCoreApplication::translate("stemdesk", "Settings kept in %1").arg(firststart));
  if (!moved.isEmpty()) main.statusBar()->showMessage(config::movedmessage(moved, config::folderfor("stemdesk"), "gv-2"));
  main.show();
  // Once the window is up, so that a message about the file has it behind.
  // A name the window cannot hold (bytes that are not UTF-8) is said, not
  // taken for another file's.
  if (!files.isEmpty()) {
    const rawargs::path named = rawargs::bytesof(files.front());
    if (!named.ambiguous && rawargs::qtcanname(named.bytes))
      QTimer::singleShot(0, &main, [&main, file = QFileInfo(files.front()).absoluteFilePath()] { main.openlayout(file); });
    else
      QTimer::singleShot(0, &main, [&main, name = rawargs::shown(named.bytes)] {
        // The message is only shown when showmessage holds a handler.
        if (main.showmessage) main.showmessage(QCoreApplication::translate("stemdesk", "%1 cannot be opened here: its name is not UTF-8. Rename it, "
                                                             "or use --batch, which takes any name.")
                         .arg(name));
      });
  }
  return QCoreApplication::exec();
}
