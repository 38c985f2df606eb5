#pragma once
// The core's texts as the window shows them. The core words them in
// English, which the batch mode writes to stderr for scripts; the window
// shows the known ones in the program's language and any other as it is.
#include <QString>
#include <string_view>

namespace stemdesk {

// A heading, a sequencer phase or a whole message of the core, translated
// when it is one the translations know.
QString corewords(std::string_view text);

}  // namespace stemdesk
