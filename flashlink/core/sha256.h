#pragma once
// SHA-256, so that the user can tell the image about to go to a unit from
// the one the maker published.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace flashlink {

class sha256 {
 public:
  sha256();
  void add(const std::uint8_t* data, std::size_t size);
  // The digest of everything added; the object is spent afterwards.
  std::array<std::uint8_t, 32> finish();

  // The digest of `size` bytes in lower-case hexadecimal (64 digits).
  static std::string hex(const std::uint8_t* data, std::size_t size);

 private:
  void block(const std::uint8_t* p);

  std::array<std::uint32_t, 8> h_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;  // bytes added
};

}  // namespace flashlink
