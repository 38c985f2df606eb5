#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace language {

QLocale chosen(const QString& lang) { return lang.isEmpty() ? QLocale::system() : QLocale(lang); }

bool known(const QString& lang) {
  const QLocale locale(lang);
  return locale.language() != QLocale::C || lang.compare("C", Qt::CaseInsensitive) == 0;
}

namespace {

bool install(QCoreApplication& app, const QLocale& locale, const QString& name, const QString& folder) {
  auto* translator = new QTranslator(&app);
  if (translator->load(locale, name, "_", folder) && QCoreApplication::installTranslator(translator)) return true;
  delete translator;
  return false;
}

}  // namespace

bool installtranslators(QCoreApplication& app, const QString& program, const QLocale& locale) {
  // A language without a file of ours stays English throughout, buttons of
  // Qt's own dialogs included: half a translation reads worse than none.
  if (!QTranslator().load(locale, program, "_", ":/i18n")) return false;
  install(app, locale, "qtbase", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  install(app, locale, "qtserialport", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  install(app, locale, "shared", ":/i18n");
  install(app, locale, "history", ":/i18n");
  install(app, locale, program, ":/i18n");
  return true;
}

}  // namespace language
