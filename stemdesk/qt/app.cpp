/*
 * Keeps an exception that escapes an event handler from ending the program, showing a message
 * instead. notify wraps QApplication::notify, and uncaughtmessage rethrows the caught exception to
 * choose the text by its type.
 */
#include "app.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <stdexcept>

namespace stemdesk {

// std::out_of_range derives from std::exception, so its catch must come first to get its own text.
QString uncaughtmessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::out_of_range&) {
    return QCoreApplication::translate("stemdesk", "An OutOfBounds Exception error has occurred!");
  } catch (const std::exception& e) {
    return QCoreApplication::translate("stemdesk", "An error has occurred: %1").arg(e.what());
  } catch (...) {
    return QCoreApplication::translate("stemdesk", "An error has occurred.");
  }
}

bool App::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const QString text = uncaughtmessage(std::current_exception());
    // An empty report falls back to a modal warning box.
    if (report)
      report(text);
    else
      QMessageBox::warning(nullptr, "stemdesk", text);
  }
  // Handled: the event goes no further and the program runs on.
  return true;
}

}  // namespace stemdesk
