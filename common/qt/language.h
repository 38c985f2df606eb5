#pragma once
// The language a program speaks: the one --lang names, else the one the
// environment names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). English is the
// programs' own text and needs no file.
#include <QLocale>
#include <QString>

class QCoreApplication;

namespace language {

// The locale for `lang` ("de", "de_DE"), or the system's when `lang` is
// empty.
QLocale chosen(const QString& lang);
// Whether `lang` names a language ("de", "en_GB"); anything else is a
// usage error rather than a silent fall back to English.
bool known(const QString& lang);
// Installs Qt's own translations (its dialogs and buttons), the texts of the
// windows the programs share, and `program`'s own, each as far as one
// exists for the locale. Returns whether the program's own was found.
bool installtranslators(QCoreApplication& app, const QString& program, const QLocale& locale);

}  // namespace language
