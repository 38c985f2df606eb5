#pragma once
// stemdesk's application object. An error that no handler catches ends
// that handler only: the user is told, and the program goes on.
#include <QApplication>
#include <exception>
#include <functional>

namespace stemdesk {

// What the user is told about an error nothing caught.
QString uncaughtmessage(std::exception_ptr error);

class App : public QApplication {
 public:
  using QApplication::QApplication;
  // Shows the message; a message box unless replaced.
  std::function<void(const QString&)> report;

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace stemdesk
