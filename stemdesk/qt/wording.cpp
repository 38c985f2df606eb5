/*
 * Gives the core's English texts in the program's language. The array below is never read at run
 * time; it only lists the texts under the context "stemdesk::core" so that lupdate extracts them,
 * and corewords() looks each one up in that same context. A text the translations do not know
 * comes back as it is, so each entry must match the core's wording exactly, trailing blanks
 * included, as in the GV-1 titles.
 */
#include "wording.h"

#include <QCoreApplication>
#include <string>

namespace stemdesk {

namespace {

// Listed for lupdate, which reads no core file; looked up by their English.
[[maybe_unused]] const char* const known[] = {
    // The table's headings.
    QT_TRANSLATE_NOOP("stemdesk::core", "Description"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Name"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Index"),
    QT_TRANSLATE_NOOP("stemdesk::core", "tracks"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Fmt/Obj"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Len"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Start"),
    QT_TRANSLATE_NOOP("stemdesk::core", "S.Safe"),
    QT_TRANSLATE_NOOP("stemdesk::core", "P.Mast"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Port"),
    // What a write or read is doing, in the status bar.
    QT_TRANSLATE_NOOP("stemdesk::core", "Starting the write"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Writing track numbers"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Writing GV-1 links"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Writing stem names"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Writing track names"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Writing solo-safe and play-master tracks"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Writing continuation links"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Ending the write"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Reading stem names"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Reading flags"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Reading tracks"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Verifying stem names"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Verifying flags"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Verifying tracks"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Backing up stem names"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Backing up flags"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Backing up tracks"),
    // The editor's and the sequencer's refusals.
    QT_TRANSLATE_NOOP("stemdesk::core", "Select Stem to update"),
    QT_TRANSLATE_NOOP("stemdesk::core", "Select Stem to delete"),
    QT_TRANSLATE_NOOP("stemdesk::core", "No Stems defined"),
    QT_TRANSLATE_NOOP("stemdesk::core", "The pasted text holds no rows of the stem table"),
    // Link To's title for each GV-1 column.
    QT_TRANSLATE_NOOP("stemdesk::core", "Gv-1 #1 Stem "),
    QT_TRANSLATE_NOOP("stemdesk::core", "Gv-1 #2 Stem "),
};

}  // namespace

// The lookup is by exact text, so a text that differs from a listed one in any character, such as
// one with a number filled in, matches no entry and is shown untranslated.
QString corewords(std::string_view text) {
  // The copy gives translate() the NUL-terminated string it needs, which a string_view need not
  // end in.
  const std::string english(text);
  return QCoreApplication::translate("stemdesk::core", english.c_str());
}

}  // namespace stemdesk
