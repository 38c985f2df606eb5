#pragma once
// What a stem or track name is, decided here and nowhere else: what a GV-2
// holds of a name, what a read gives back of it, and the name a
// continuation row gets. The editor, the layout file's model, the write,
// the look-alike check, the read and verify all take names through these
// functions, so that the name shown is the name the unit holds.
#include <cstddef>
#include <string>
#include <string_view>

namespace stemdesk {

// Bytes a unit keeps of a name.
inline constexpr std::size_t namebytes = 8;

// At most 8 bytes, never half a UTF-8 character.
std::string_view cut8(std::string_view name);

// A name as the unit will hold it and a read give it back: blanks and the
// bytes a layout line cannot carry (space, TAB, LF, VT, FF, CR, NUL) gone
// from both ends, NUL, TAB, LF and CR inside it made blanks, cut to 8 bytes
// and the blanks the cut left at its end gone too. It is its own fixed
// point, and heldname(name8(x)) == heldname(x).
std::string heldname(std::string_view name);

// The 8 bytes a name frame carries: the held name padded with blanks.
std::string name8(std::string_view name);

// Whether 8 name bytes from a unit are a name this program keeps byte for
// byte: name8(heldname(bytes)) == bytes.
bool keepsname(std::string_view bytes);

// The name of continuation row k of a stem: the first 3 characters of the
// stem's held name and k, as the unit will hold it.
std::string continuationname(std::string_view stemname, int k);

}  // namespace stemdesk
