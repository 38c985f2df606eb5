#pragma once
// stemdesk's key: the caption is stored under the key's name and index, the
// mouse raises mousedown1, action and mouseup1, and a pressed key shows a
// white ring.
//
// Opening: the owner places the key, sets its objectName, its control
// `index` (for a key in a control array), its size and design properties,
// and then calls open() once: it loads the caption stored under the key's
// name and index and raises open1. Nothing opens by itself.
#include <cstdint>
#include <limits>
#include <string>

#include "znkey.h"

namespace config {
class store;
}

namespace stemdeskui {

// The caption font of every stemdesk key.
inline constexpr const char* keyfont = "tahoma";

class znkey : public znkeyface {
  Q_OBJECT
 public:
  bool kdown = false;

  // The control index; a key outside a control array has the lowest 32-bit
  // integer, so the caption of `kcoms` is stored under "kcoms-2147483648".
  std::int32_t index = std::numeric_limits<std::int32_t>::min();

  // The caption is kept in `settings`.
  explicit znkey(config::store& settings, QWidget* parent = nullptr, const QString& font = keyfont);

  // The key's opening: caption from the store, then open1. Once only.
  void open();
  // The configuration key of the caption: objectName and index.
  std::string captionkey() const;

  void Invalidate(bool flag = false);
  void redraw(QPainter& g) override;
  // Stores a changed caption under captionkey() (not for a key without a
  // name) and repaints; an unchanged caption does neither.
  void setcaption(const QString& text) override;
  // "red" or "lime" (letter case ignored) set litcolor; any name repaints.
  void setcolor(const QString& name);
  void setrad(int n);
  void Togkey();
  void Togglelit();
  void Setvisible(bool flag);
  void Setwidth(int w);
  void drawring(QPainter& g);
  bool down() const override { return kdown; }

 signals:
  void open1();
  // A contextual click is a right click or a control click.
  void mousedown1(bool contextual);
  void action();
  void mouseup1(int x, int y);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // From the keyboard or an assistive tool the release is at the centre.
  void pressdown(bool contextual) override;
  void pressup() override;
  void presscancel() override;

 private:
  void release(QPoint at);

  config::store& settings_;
  bool opened_ = false;
};

}  // namespace stemdeskui
