#pragma once
// The configuration store: up to 128 key/value pairs kept in a file of
// exactly 256 lines (key, value, key, value ...), rewritten on every change.
// Each program owns one, made at start-up and handed by reference to
// whatever reads or writes a setting.
#include <array>
#include <functional>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace config {

enum class openresult { loaded, nofile, nofolder };

// The most a settings file is read of; a larger one is taken as none.
constexpr std::size_t settingslimit = 1024 * 1024;

class store {
 public:
  static constexpr int pairs = 128;
  static constexpr int lines = 2 * pairs;

  // Empties the table and reads `folder`/`basename`.ini when it exists.
  openresult initconfig(const std::string& basename, const std::filesystem::path& folder);
  // Writes all 256 lines through files::savefile, so an interrupted save
  // never leaves a short file. False on failure.
  bool saveconfig();

  // The file's content without the file: loadtext empties the table and
  // takes the first 256 lines of `content` (ended by LF, CR LF or a lone
  // CR); text gives the 256 lines, each ended by LF. initconfig and
  // saveconfig go through these two.
  void loadtext(std::string_view content);
  std::string text() const;

  // Pair number of `key` (cfound set) or of the first free pair (cfound
  // clear); -1 when the key is absent and every pair is taken.
  int findconfig(std::string_view key);
  // Stores `value` under `key` and saves when the value changed. A new key
  // with all pairs in use, or a key or value holding a line end, is refused
  // (false) and the table is kept.
  bool putconfig(std::string_view key, std::string_view value);

  std::string getstring(std::string_view key);
  bool putstring(std::string_view key, std::string_view text) { return putconfig(key, text); }
  bool getbool(std::string_view key);
  bool putbool(std::string_view key, bool flag) { return putconfig(key, flag ? "true" : "false"); }
  std::int32_t getint(std::string_view key);
  bool putint(std::string_view key, std::int32_t n) { return putconfig(key, std::to_string(n)); }
  std::string getfont(std::string_view key);

  bool cfound() const { return cfound_; }
  const std::filesystem::path& path() const { return path_; }
  const std::string& entry(int i) const { return parray_[static_cast<std::size_t>(i)]; }
  const std::array<std::string, lines>& entries() const { return parray_; }
  // How many times the file was written since initconfig.
  int saves() const { return saves_; }
  // Called with the system's reason when a save fails after saves that
  // went well (or the first one fails), so that a window can say it once
  // instead of losing settings without a word; and with "" when saves work
  // again.
  std::function<void(const std::string& reason)> savestate;

 private:
  // The index of the keys that findconfig reaches, rebuilt at the first
  // lookup after the table was replaced: lookups take no scan of the table.
  void reindex();
  void indexfrom(int pair);
  int lookup(std::string_view key) const;

  std::array<std::string, lines> parray_{};
  // Every line from this one on is empty: a table of a few dozen keys is
  // read, saved and cleared without a walk over all 256 lines.
  std::size_t extent_ = 0;
  // Open addressing on the key with letter case folded: 0 is a free slot,
  // otherwise the pair number plus one. Only the pairs before the first
  // empty key are reachable, and of keys spelt alike the first.
  static constexpr std::size_t indexslots = 2 * pairs;
  std::array<std::uint8_t, indexslots> index_{};
  int used_ = 0;         // pairs before the first empty key
  bool indexed_ = true;  // index_ and used_ describe parray_
  std::filesystem::path path_;
  bool cfound_ = false;
  int saves_ = 0;
  std::string saveerror_;
};

}  // namespace config
