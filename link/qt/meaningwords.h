#pragma once
// The monitor's Meaning column in the language the program speaks: the
// phrases a line's meaning is made of, translated once when the language
// is set. Traces, copied and saved lines keep English.
#include <string>
#include <string_view>
#include <unordered_map>

#include "p2meaning.h"

class meaningwords : public p2sr::vocabulary {
 public:
  // The phrases as the translations installed now give them.
  meaningwords();
  std::string_view words(std::string_view english) const override;
  // Whether every phrase is its English: no lookups are needed.
  bool english() const { return words_.empty(); }

 private:
  std::unordered_map<std::string_view, std::string> words_;
};
