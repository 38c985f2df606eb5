#pragma once
// The fixture flashlink's window tests share: the main window on a
// simulated unit and a fresh configuration in a temporary folder, its
// questions and the file dialog answered by the test, and helpers that reach
// its widgets by objectName as a user would.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <random>
#include "config.h"
#include "flashkey.h"
#include "flashmonitor.h"
#include "gvsim.h"
#include "mainwindow.h"
#include "p2view.h"
#include "unitlink.h"
#include "qtsupport.h"
#include "testsupport.h"
#include "znsr.h"

namespace windowfixture {

using testsupport::waitfor;
const auto hex = [](const p2sr::frame& f) { return testsupport::hexframe(f); };

// The buttons' enabled states in the order Enable, File, Start, Reset, Close.
using buttons = std::array<bool, 5>;

class windowtest : public ::testing::Test {
 protected:
  void SetUp() override { settings.initconfig("burnix", std::filesystem::path(dir.path().toStdString())); }

  void make(gvsim::options o = {}) {
    // A second window in one test replaces the first, which goes before its
    // monitor and its unit.
    window.reset();
    monitor.reset();
    link = std::make_unique<unitlink>(settings);
    unit = std::make_unique<gvsim::simulator>(o);
    ASSERT_TRUE(unit->start()) << unit->error();
    monitor = std::make_unique<p2view>(flashlink::monitoroptions(), link->wire(), settings);
    window = std::make_unique<flashlink::mainwindow>(*link, settings, monitor.get(), QString::fromStdString(unit->device()));
    window->showmessage = [this](const QString& m) { messages << m; };
    window->pickimage = [this] { return picked; };
    window->askquestion = [this](const QString& q) {
      questions << q;
      return answer;
    };
    window->quitprogram = [this](int status) {
      ++quits;
      exitstatus = status;
    };
    window->sayonexit = [this](const QString& m) { saidonexit << m; };
    // Nothing here looks at pixels; Qt paints large areas on its own thread
    // pool, whose hand-overs ThreadSanitizer cannot see.
    window->setUpdatesEnabled(false);
    monitor->setUpdatesEnabled(false);
    window->show();
  }

  template <class T>
  T* get(const char* name) {
    auto* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void click(const char* name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
  buttons states() {
    return {get<QPushButton>("kenabsw")->isEnabled(), get<QPushButton>("kfile")->isEnabled(),
            get<QPushButton>("kstart")->isEnabled(), get<QPushButton>("KReset")->isEnabled(),
            get<QPushButton>("kclose")->isEnabled()};
  }
  QString lcount() { return get<QLabel>("lcount")->text(); }

  QString image(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.append(static_cast<char>(random()));
    const QString path = dir.filePath(QString("image%1.bin").arg(seed));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    imagebytes.assign(bytes.begin(), bytes.end());
    return path;
  }

  std::string hexbytes(std::size_t from, std::size_t to) const {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text.append(i > from ? " " : "").append(znsr::byte2hex(imagebytes[i]));
    return text;
  }

  std::vector<std::string> wire() {
    std::vector<std::string> frames;
    for (const auto& e : unit->received()) frames.push_back(hex(e.frame));
    return frames;
  }
  bool received(const std::string& frame) {
    return unit->waitfor(
        [&] {
          const auto w = wire();
          return std::find(w.begin(), w.end(), frame) != w.end();
        },
        std::chrono::seconds(10));
  }

  QTemporaryDir dir;
  config::store settings;
  std::unique_ptr<gvsim::simulator> unit;
  std::unique_ptr<unitlink> link = std::make_unique<unitlink>(settings);
  std::unique_ptr<p2view> monitor;
  std::unique_ptr<flashlink::mainwindow> window;
  QStringList messages;
  QStringList questions;
  bool answer = false;
  int quits = 0;
  int exitstatus = -1;
  QStringList saidonexit;
  QString picked;
  std::vector<std::uint8_t> imagebytes;
};

}  // namespace windowfixture
