#pragma once
// The gvsim command line.
#include <cstdint>
#include <optional>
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
  // Or the unit to start as: a state file, or a random unit from a seed.
  std::string statefile;
  std::optional<std::uint32_t> randomseed;
  bool verbose = false;
  bool help = false;
  bool version = false;
  std::string error;  // empty when the arguments made sense
};

cmdline parsecmdline(int argc, const char* const* argv);
// The unit of --state or --random-state into c.sim.state; empty, or what
// stands in the way (a malformed file by its name and line).
std::string loadstate(cmdline& c);
extern const char* const usage;

}  // namespace gvsim
