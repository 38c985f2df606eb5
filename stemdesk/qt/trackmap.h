#pragma once
// The track map: both ports' 128 tracks in two rows, each stem a coloured
// band with its name, the tracks no stem holds left empty and the tracks two
// stems claim hatched in red. The window shows it beside the table; its
// exports and the patch sheet draw the same picture.
#include <QCoreApplication>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "stemtable.h"
#include "trackbands.h"

class QIODevice;
class QPainter;

namespace stemdesk {

// The picture without a widget, so that the patch sheet can draw it on
// paper, even from the command line where no widget may be made.
class trackpicture {
  Q_DECLARE_TR_FUNCTIONS(stemdesk::trackmap)
 public:
  void setdoc(const stemdoc& doc);

  // The stems in the order the keys step through them: "O/P 1" by track,
  // then "O/P 2 (I/P)".
  const std::vector<trackband>& order() const { return order_; }
  const trackbands& bands() const { return bands_; }
  // The place in order() of the stem a table row (a continuation row too)
  // belongs to; -1 when it holds no track.
  int indexofrow(int row) const;

  // Draws into `area`, background included. `selected` (a place in
  // order()) is outlined; `focused` marks the map as the keyboard's.
  void paint(QPainter& painter, const QRectF& area, const QPalette& palette, const QFont& font, int selected = -1,
             bool focused = false) const;
  // The stem drawn at `at` (its band or its name), -1 for none.
  int bandat(const QRectF& area, const QFont& font, const QPaintDevice* device, QPointF at) const;
  // Where a track of a port is drawn.
  static QRectF trackrect(const QRectF& area, const QFont& font, const QPaintDevice* device, outport port, int track);

  // The map in words: each port's stems and gaps in track order, then the
  // overlaps.
  QString words() const;
  // One stem: "Mx, O/P 1, tracks 2–3, solo-safe".
  QString stemwords(int index) const;

 private:
  struct placed;
  std::vector<placed> place(const QRectF& area, const QFontMetricsF& metrics) const;
  // A stem without a name goes by its row.
  QString nameof(const trackband& band) const {
    return band.name.empty() ? tr("row %1").arg(band.row + 1) : QString::fromStdString(band.name);
  }

  trackbands bands_;
  std::vector<trackband> order_;
};

class trackmap : public QWidget {
  Q_OBJECT
 public:
  explicit trackmap(QWidget* parent = nullptr);

  // Draws the map of `doc` again; the window calls it whenever the table
  // changes. The selection stays on the same table row.
  void setdoc(const stemdoc& doc);
  // Outlines the stem of table row `row` (a continuation row selects its
  // stem); -1, or a row of no tracks, selects none.
  void select(int row) { setselected(picture_.indexofrow(row)); }
  // The table row of the outlined stem's row, -1 for none.
  int selectedrow() const;

  void paint(QPainter& painter, const QRectF& area) const {
    picture_.paint(painter, area, palette(), font(), selected_, false);
  }
  const trackpicture& picture() const { return picture_; }

  // The map as drawn now (or at its preferred size while it has none),
  // written through a temporary file; false with the reason in `why`.
  bool exportsvg(const QString& path, QString* why = nullptr) const;
  bool exportpng(const QString& path, QString* why = nullptr) const;
  QSize exportsize() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // A stem clicked, or chosen by Return or Space: the table row of its
  // stem row.
  void stemchosen(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // A chart to assistive tools, once per program.
  static void installaccessible();
  void setselected(int index);
  void describe();
  // Writes through a temporary file renamed into place.
  bool exportto(const QString& path, QString* why, const std::function<bool(QIODevice&)>& write) const;

  trackpicture picture_;
  int selected_ = -1;  // place in picture_.order()
};

}  // namespace stemdesk
