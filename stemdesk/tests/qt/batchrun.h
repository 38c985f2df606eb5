#pragma once
// One batch run as the batch tests drive it: over a link of its own, its
// messages (what the program prints on stderr) caught in full.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch.h"
#include "config.h"
#include "testsupport.h"
#include "unitlink.h"

namespace batchrun {

struct outcome {
  int status = -1;
  std::string messages;
  // Frames the run put on the line.
  std::size_t sent = 0;
};

inline outcome run(stemdesk::batchsettings s, config::store& settings) {
  std::FILE* out = std::tmpfile();
  s.messages = out;
  outcome o;
  unitlink link(settings);
  const testsupport::sentframes sent(link.wire());
  o.status = stemdesk::runbatch(s, link);
  o.sent = sent.count();
  std::rewind(out);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) o.messages.append(buffer, n);
  std::fclose(out);
  return o;
}

// A number from the environment (how many random cases a property runs,
// its first seed), `otherwise` when the variable is unset or empty.
inline int fromenvironment(const char* variable, int otherwise) {
  const char* text = std::getenv(variable);
  return text && *text ? std::atoi(text) : otherwise;
}

}  // namespace batchrun
