#pragma once
// The gvsim command line.
#include <string>

#include "gvsim.h"

namespace gvsim {

struct cmdline {
  options sim;
  std::string dumpimage;
  std::string dumptable;
  // The stem table to start with: a layout file, or stemdesk's demo table.
  std::string layout;
  bool demo = false;
  bool verbose = false;
  bool help = false;
  bool version = false;
  std::string error;  // empty when the arguments made sense
};

cmdline parsecmdline(int argc, const char* const* argv);
extern const char* const usage;

}  // namespace gvsim
