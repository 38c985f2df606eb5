/*
 * Keeps a copy of the command-line arguments, minus the program name, in a function-local static
 * vector, and maps a decoded Qt string back to the raw bytes that produced it. `bytesof` checks
 * each kept argument, and the text after the first '=' of any argument starting with '-', by
 * decoding it and comparing the result. Until `keep` has run, the vector is empty and every lookup
 * falls back to Qt's own encoding.
 */
#include "rawargs.h"

#include <QFile>

#include "visible.h"

namespace rawargs {

namespace {

std::vector<std::string>& kept() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

void keep(int argc, char** argv) {
  kept().clear();
  // Clearing first makes a second `keep` replace the list rather than extend it.
  for (int i = 1; i < argc; ++i) kept().emplace_back(argv[i]);
}

path bytesof(const QString& decoded) {
  path found;
  const auto consider = [&](const std::string& raw) {
    if (QFile::decodeName(QByteArray::fromStdString(raw)) != decoded) return;
    if (!found.bytes.empty() && found.bytes != raw) found.ambiguous = true;
    found.bytes = raw;
  };
  for (const std::string& arg : kept()) {
    consider(arg);
    // Only arguments starting with '-' are split, at the first '=': "--out=a=b" offers "a=b".
    if (arg.rfind("-", 0) == 0)
      if (const auto eq = arg.find('='); eq != std::string::npos) consider(arg.substr(eq + 1));
  }
  // Not on the line (a test, a default): as Qt would name it.
  if (found.bytes.empty() && !found.ambiguous) found.bytes = QFile::encodeName(decoded).toStdString();
  // An ambiguous result still carries the last matching bytes, but it tests false.
  return found;
}

QString qtname(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

bool qtcanname(const std::string& bytes) { return QFile::encodeName(qtname(bytes)).toStdString() == bytes; }

QString shown(const std::string& bytes) { return QString::fromStdString(gvtext::visible(bytes)); }

}  // namespace rawargs
