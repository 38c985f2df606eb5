#pragma once
// Why a serial port would not open or stopped working, in words a user can
// act on, instead of the system's ("Inappropriate ioctl for device" for a
// pseudo-terminal that has closed).
#include <string>
#include <string_view>

namespace p2sr {

// When the port failed: opening it, or while it was open.
enum class portstep { opening, open };

// The words for errno `error` at `step`: "the device is gone",
// "permission denied — add yourself to the dialout group ...". Empty for
// an error the table does not know; the system's own words stand then.
std::string portreason(int error, portstep step);

// The errno among those portreason() knows whose system text
// (std::strerror's, in the language the program runs in) is `text`; 0 when
// none is. The serial port reports its failures as that text.
int errnoof(std::string_view text);

// `text` as portreason() words it when it is one of the system's texts it
// knows, else `text` unchanged.
std::string portwords(std::string_view text, portstep step);

// "in use by PID 4242 (minicom)"; the program is left out when unknown.
std::string inuseby(long pid, std::string_view program);

}  // namespace p2sr
