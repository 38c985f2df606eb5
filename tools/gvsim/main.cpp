// gvsim: a GV-2 or GV-1 at the other end of a pseudo-terminal, until
// interrupted.
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "cmdline.h"
#include "demotable.h"
#include "gvsim.h"
#include "gvversion.h"
#include "layoutfile.h"
#include "sequencer.h"

namespace {

// Through a temporary name, so that an interrupted write leaves no half file.
bool writefile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The frames stemdesk would write for --layout or --demo into the options;
// empty, or what stands in the way.
std::string stemtable(gvsim::cmdline& c) {
  if (c.layout.empty() && !c.demo) return {};
  stemdesk::stemdoc doc;
  if (c.demo) {
    doc = stemdesk::demotable();
  } else {
    stemdesk::layoutload load = stemdesk::loadlayout(c.layout, false);
    if (!load) return load.error;
    doc = std::move(*load.doc);
  }
  const std::string source = c.demo ? std::string("the demo table") : c.layout;
  if (doc.table.rows() == 0) return source + ": No Stems defined";
  if (const std::string refused = stemdesk::checkwrite(doc); !refused.empty()) return source + ": " + refused;
  // A file saved after a read may hold links it could not learn ("?"):
  // the simulated unit starts with none there.
  c.sim.stemframes = stemdesk::writeframes(doc, true);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  gvsim::cmdline c = gvsim::parsecmdline(argc, argv);
  if (!c.error.empty()) {
    std::cerr << "gvsim: " << c.error << "\nTry gvsim --help\n";
    return 2;
  }
  if (c.help) {
    std::cout << gvsim::usage;
    return 0;
  }
  if (c.version) {
    std::cout << "gvsim " GV_VERSION "\n";
    return 0;
  }
  if (const std::string why = stemtable(c); !why.empty()) {
    std::cerr << "gvsim: " << why << '\n';
    return 1;
  }
  if (const std::string why = gvsim::loadstate(c); !why.empty()) {
    std::cerr << "gvsim: " << why << '\n';
    return 1;
  }
  if (c.verbose) c.sim.trace = [](std::string_view line) { std::cerr << line << '\n'; };

  // Blocked before the simulator's thread exists, so that the signals come
  // to sigwait below and to nothing else.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

  gvsim::simulator sim(c.sim);
  if (!sim.start()) {
    std::cerr << "gvsim: " << sim.error() << '\n';
    return 1;
  }
  std::cout << sim.device() << std::endl;
  if (sim.udpport() != 0) std::cerr << "gvsim: discovery on " << c.sim.udp.address << ":" << sim.udpport() << '\n';

  int signal = 0;
  sigwait(&stopping, &signal);
  sim.stop();

  int status = 0;
  const auto image = sim.image();
  if (!c.dumpimage.empty() && !writefile(c.dumpimage, std::string(image.begin(), image.end()))) {
    std::cerr << "gvsim: cannot write " << c.dumpimage << '\n';
    status = 1;
  }
  const gvsim::unitstate state = sim.state();
  const gvsim::stemtable& table = state.table;
  if (!c.dumptable.empty() && !writefile(c.dumptable, gvsim::writestate(state))) {
    std::cerr << "gvsim: cannot write " << c.dumptable << '\n';
    status = 1;
  }
  int stems = 0;
  for (int row = 0; row < 16; ++row) stems += table.stored(row) ? 1 : 0;
  std::cerr << "gvsim: " << sim.receivedcount() << " frames received; image " << image.size() << " bytes, end of image "
            << (sim.endofimage() ? "yes" : "no") << ", " << sim.restarts() << " restarts; stem table " << stems
            << " rows" << (table.complete ? ", complete" : "");
  if (sim.corrupted() > 0 || sim.dropped() > 0)
    std::cerr << "; answers corrupted " << sim.corrupted() << ", dropped " << sim.dropped();
  std::cerr << '\n';
  return status;
}
