#pragma once
// Names the outside world holds on to: keys in the configuration file and
// the objectNames tests and screenshots find controls by. They stay as they
// are whatever the C++ calls the thing.
namespace stemdesk::stored {

// Configuration keys.
inline constexpr char gv1x2[] = "gv1x2";
inline constexpr char pacedexchange[] = "pacedexchange";
inline constexpr char verifywrite[] = "verifywrite";
inline constexpr char backupfirst[] = "backupbeforewrite";
inline constexpr char layoutpath[] = "znt_absolutepath";
inline constexpr char showtrackmap[] = "showtrackmap";

// Controls whose C++ name says what they do.
inline constexpr char clearselectedkey[] = "BevelButton3";
inline constexpr char abortkey[] = "BevelButton4";
inline constexpr char testkey[] = "BevelButton1";
inline constexpr char steptimer[] = "Timer1";

}  // namespace stemdesk::stored
