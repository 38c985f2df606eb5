/*
 * Draws a document's stems as coloured bands along the tracks of two ports, with gaps, overlaps
 * and a legend. trackpicture keeps the bands from bandsof() and order_, which lists port 0's bands
 * followed by port 1's. place() lays out each band and its label inside one frame; paint, bandat
 * and trackrect all use the same frameof() layout, so a hit test matches what was drawn. The
 * trackmap widget wraps a trackpicture and adds a selection (an index into order_), mouse and
 * keyboard handling, tooltips, an accessible description, and SVG and PNG export through
 * QSaveFile.
 */
#include "trackmap.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "wording.h"

namespace stemdesk {

namespace {

QString portname(int port) {
  const std::string_view text = porttext(port);
  // The string_view is converted with its size passed explicitly, since the view need not end in a
  // null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Port first maps to 0 and any other port to 1, which is the index into frame::rows and lanes and
// into bands_.ports.
int portindex(outport port) { return port == outport::first ? 0 : 1; }

// Hues a golden angle apart: stems side by side never look alike.
QColor bandcolour(int stem, bool dark) {
  // Stem 0 gets hue 0.58, stem 1 gets 0.961966, and stem 2 gets 0.343932 (that is, 1.343932 mod
  // 1); on a dark palette the colour is more saturated and less bright.
  const double hue = std::fmod(0.58 + 0.381966 * stem, 1.0);
  return QColor::fromHsvF(static_cast<float>(hue), dark ? 0.55f : 0.40f, dark ? 0.60f : 0.97f);
}

QColor textfor(const QColor& fill) {
  // Relative luminance, so that the name stays readable on any hue.
  const double y = 0.2126 * fill.redF() + 0.7152 * fill.greenF() + 0.0722 * fill.blueF();
  // Pure yellow gives 0.2126 + 0.7152 = 0.9278, so its text is black; pure blue gives 0.0722, so
  // its text is white.
  return y > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

// The table's own flag colours: solo-safe green, play-master red.
const QColor safecolour(0x2E, 0x7D, 0x32);
// Overlaps are drawn in a brighter red than the play-master badge.
const QColor mastercolour(0xB7, 0x1C, 0x1C);
const QColor overlapcolour(0xE5, 0x39, 0x35);

// Where the parts of the map go in an area.
struct frame {
  double line = 0;  // a line of text
  double pad = 0;
  double x0 = 0;    // left edge of track 1
  double cell = 0;  // width of one track
  QRectF ruler;
  QRectF legend;
  std::array<QRectF, 2> rows;   // the ports' tracks
  std::array<QRectF, 2> lanes;  // below each: names too wide for their band
  // Tracks count from 1, so x(1) is x0 and x(maptracks + 1) is the right end of the rows.
  double x(int track) const { return x0 + (track - 1) * cell; }
};

frame frameof(const QRectF& area, const QFontMetricsF& metrics) {
  frame f;
  // Every size in the frame comes from the line height. With a 16-pixel line, pad is round(4.8) =
  // 5.
  f.line = metrics.height();
  f.pad = std::round(f.line * 0.3);
  const QRectF in = area.adjusted(f.pad, f.pad, -f.pad, -f.pad);
  // The port names take a column on the left as wide as the wider of the two, plus 0.6 of a line.
  const double label = std::max(metrics.horizontalAdvance(portname(0)), metrics.horizontalAdvance(portname(1)));
  f.x0 = in.left() + label + f.line * 0.6;
  // In an area too narrow for the tracks, the cell width is clamped to 0 instead of going
  // negative.
  f.cell = std::max(0.0, (in.right() - f.x0) / maptracks);
  const double width = f.cell * maptracks;
  f.ruler = QRectF(f.x0, in.top(), width, f.line);
  f.legend = QRectF(in.left(), in.bottom() - f.line, in.width(), f.line);
  // The height between the ruler and the legend, less one pad, is split into two equal blocks, one
  // for each port.
  const double block = std::max(0.0, (f.legend.top() - f.ruler.bottom() - f.pad) / 2);
  const double lane = std::min(f.line + f.pad, block * 0.45);
  for (std::size_t p = 0; p < 2; ++p) {
    // Half a pad separates the ruler from the first row.
    const double top = f.ruler.bottom() + f.pad * 0.5 + static_cast<double>(p) * block;
    f.rows[p] = QRectF(f.x0, top, width, std::max(0.0, block - lane));
    f.lanes[p] = QRectF(f.x0, f.rows[p].bottom(), width, lane);
  }
  return f;
}

QString span(int first, int last) {
  // A single track is named as one; a run shows its ends joined by an en dash.
  return first == last ? trackpicture::tr("track %1").arg(first)
                       : trackpicture::tr("tracks %1–%2").arg(first).arg(last);
}

QString flags(const trackband& b) {
  if (b.solosafe && b.playmaster) return trackpicture::tr("solo-safe, play-master");
  if (b.solosafe) return trackpicture::tr("solo-safe");
  return b.playmaster ? trackpicture::tr("play-master") : QString();
}

bool failed(QString* why, const QString& path, const QString& reason) {
  // why is optional. The function always returns false, so callers can return failed(...)
  // directly, and exportto can write commit() || failed(...).
  if (why) *why = trackmap::tr("Cannot export the track map to %1: %2").arg(path, reason);
  return false;
}

// A smaller or larger font, whether sized in points (screen) or pixels
// (the patch sheet's).
QFont scaled(QFont font, double factor) {
  // Qt reports a pointSizeF of -1 for a font set in pixels, so that branch scales the pixel size
  // and keeps it at least 1; for example 10 px at 0.8 gives 8.
  if (font.pointSizeF() > 0)
    font.setPointSizeF(font.pointSizeF() * factor);
  else
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
  return font;
}

// Each set flag adds one badge about 0.9 of a line wide, since the bools add up to 0, 1 or 2; with
// a 16-pixel line each badge is 14 wide.
double badges(const frame& f, bool safe, bool master) { return (safe + master) * std::round(f.line * 0.9); }

// "S" and "P" in the table's flag colours from `at` (the middle of the left
// edge); returns the width taken.
double drawbadges(QPainter& p, const frame& f, QPointF at, bool safe, bool master) {
  p.save();
  QFont bold = scaled(p.font(), 0.8);
  bold.setBold(true);
  p.setFont(bold);
  // Every badge slot is one badge wide, and the box leaves 2 of that free as a gap. S is drawn
  // before P, unset flags are skipped, and the return value is the width the set ones took.
  const double width = badges(f, true, false);
  for (const bool master_ : {false, true}) {
    if (!(master_ ? master : safe)) continue;
    const QRectF box(at.x(), at.y() - f.line * 0.42, width - 2, f.line * 0.84);
    p.setPen(Qt::NoPen);
    p.setBrush(master_ ? mastercolour : safecolour);
    p.drawRoundedRect(box, 2, 2);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, master_ ? trackpicture::tr("P", "play-master badge") : trackpicture::tr("S", "solo-safe badge"));
    at.rx() += width;
  }
  p.restore();
  return badges(f, safe, master);
}

// Diagonal lines and a solid bar: hatching that SVG and PDF keep too.
void drawclash(QPainter& p, const QRectF& r) {
  p.save();
  p.setClipRect(r);
  QColor wash = overlapcolour;
  wash.setAlpha(70);
  p.fillRect(r, wash);
  p.setPen(QPen(overlapcolour, 1.5));
  // The step is at least 4 so that thin areas don't fill up with lines. Each line rises by the
  // height over the same width, and starting a height to the left of r makes the first stroke
  // reach the left edge.
  const double step = std::max(4.0, r.height() / 4);
  for (double x = r.left() - r.height(); x < r.right(); x += step)
    p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
  // The bar is at least 3 units tall. Its rectangle runs past the bottom, but the clip cuts it off
  // at r.
  p.fillRect(QRectF(r.left(), r.bottom() - std::max(3.0, r.height() * 0.16), r.width(), r.height()), overlapcolour);
  p.restore();
}

}  // namespace

struct trackpicture::placed {
  // The index is the band's position in order_, which is also its position in place()'s output.
  int index = 0;
  QRectF band;   // empty for a stem past the port
  QRectF label;  // inside the band, or in the lane below
  QString text;
  bool inside = false;
};

void trackpicture::setdoc(const stemdoc& doc) {
  // Bands are re-flattened on every document, so any index held from earlier may now point at
  // another stem; trackmap::setdoc remaps its selection for that reason.
  bands_ = bandsof(doc);
  order_.clear();
  for (const portbands& port : bands_.ports) order_.insert(order_.end(), port.bands.begin(), port.bands.end());
}

int trackpicture::indexofrow(int row) const {
  // A table row maps through rowstems to a stem number, and from there to that stem's first band
  // in order_; a row out of range, or a stem with no band, gives -1.
  if (row < 0 || static_cast<std::size_t>(row) >= bands_.rowstems.size()) return -1;
  const int stem = bands_.rowstems[static_cast<std::size_t>(row)];
  const auto it = std::find_if(order_.begin(), order_.end(), [stem](const trackband& b) { return b.stem == stem; });
  return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

std::vector<trackpicture::placed> trackpicture::place(const QRectF& area, const QFontMetricsF& metrics) const {
  const frame f = frameof(area, metrics);
  std::vector<placed> out;
  // Each port's lane starts one line left of x0, so the first lane label is held back only by the
  // x0 floor.
  std::array<double, 2> laneend{f.x0 - f.line, f.x0 - f.line};
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const trackband& b = order_[i];
    const auto p = static_cast<std::size_t>(portindex(b.port));
    placed pl;
    pl.index = static_cast<int>(i);
    // A stem that starts beyond maptracks has no band (an empty QRectF); its name goes at the
    // right end of the lane.
    if (b.first <= maptracks) {
      // A hair between neighbours, so that two stems side by side read as two.
      const double inset = f.cell >= 4 ? 0.5 : 0;
      // The band runs from the left of its first track to the left of the track after its last,
      // with the end clamped at maptracks. With first 3, last 5, x0 100 and cell 10, it spans
      // 120.5 to 149.5, 2 units inside the row vertically.
      pl.band = QRectF(QPointF(f.x(b.first) + inset, f.rows[p].top() + 2),
                       QPointF(f.x(std::min(b.last, maptracks) + 1) - inset, f.rows[p].bottom() - 2));
    }
    const QString name = nameof(b);
    const double flags = badges(f, b.solosafe, b.playmaster);
    const double margin = f.line * 0.5;
    // want is the room the name needs: its text, its badges and half a line of margin.
    const double want = metrics.horizontalAdvance(name) + flags + margin;
    if (!pl.band.isEmpty() && want <= pl.band.width()) {
      pl.inside = true;
      pl.text = name;
      pl.label = pl.band;
    } else {
      // Below the band in the port's lane, clear of the name before it.
      const double centre = pl.band.isEmpty() ? f.rows[p].right() - want / 2 : pl.band.center().x();
      // The label is centred under the band, pulled left so that it ends inside the row, then
      // pushed right past the previous label in the lane plus 0.4 of a line, and never placed left
      // of x0. Since the max is applied last, clearing the earlier name wins over fitting inside
      // the row.
      const double x = std::max({std::min(centre - want / 2, f.rows[p].right() - want), laneend[p] + f.line * 0.4, f.x0});
      const double room = std::max(0.0, f.rows[p].right() - x);
      // After a push to the right, room may be less than want, so the name is elided to whatever
      // width is left once badges and margin are taken out.
      pl.text = metrics.elidedText(name, Qt::ElideRight, std::max(0.0, std::min(want, room) - flags - margin));
      const double width = metrics.horizontalAdvance(pl.text) + flags + margin;
      pl.label = QRectF(x, f.lanes[p].top() + 1, width, f.lanes[p].height() - 1);
      // The next label in this port's lane has to start after this one.
      laneend[p] = pl.label.right();
    }
    out.push_back(pl);
  }
  return out;
}

void trackpicture::paint(QPainter& p, const QRectF& area, const QPalette& palette, const QFont& font, int selected,
                         bool focused) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(font);
  // The metrics are taken for the paint device, so placement on an SVG or image device matches
  // what gets drawn there; bandat builds its metrics the same way.
  const QFontMetricsF metrics(font, p.device());
  const frame f = frameof(area, metrics);
  // The palette counts as dark when its base lightness is under 128, and that choice picks the
  // band colours and their outlines.
  const bool dark = palette.color(QPalette::Base).lightness() < 128;
  const QColor ink = palette.color(QPalette::WindowText);
  p.fillRect(area, palette.color(QPalette::Window));

  // Track numbers every 16 tracks, where a row of the table begins.
  p.setFont(scaled(font, 0.85));
  p.setPen(ink);
  // Numbers go at tracks 1, 17, 33 and so on; the last track's number is right-aligned at the
  // ruler's end.
  for (int t = 1; t <= maptracks; t += rowtracks)
    p.drawText(QRectF(f.x(t) + 1, f.ruler.top(), f.line * 3, f.ruler.height()), Qt::AlignLeft | Qt::AlignBottom,
               QString::number(t));
  p.drawText(f.ruler, Qt::AlignRight | Qt::AlignBottom, QString::number(maptracks));
  p.setFont(font);

  QColor minor = palette.color(QPalette::Text), major = minor;
  minor.setAlphaF(0.3f);
  major.setAlphaF(0.45f);
  for (std::size_t port = 0; port < 2; ++port) {
    const QRectF& row = f.rows[port];
    p.setPen(ink);
    p.drawText(QRectF(area.left() + f.pad, row.top(), f.x0 - area.left() - f.pad, row.height()),
               Qt::AlignLeft | Qt::AlignVCenter, portname(static_cast<int>(port)));
    p.fillRect(row, palette.color(QPalette::Base));
    // Antialiasing is turned off for the grid so its one-pixel lines stay crisp, and turned back
    // on after the outline.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Every 16th track a full line, the others a tick: an empty run reads
    // as empty, yet its tracks can be counted.
    for (int t = 2; t <= maptracks; ++t) {
      // sixteen is true for tracks 17, 33 and so on. t starts at 2 because the row's outline
      // already draws the left edge.
      const bool sixteen = (t - 1) % rowtracks == 0;
      // When cells are narrower than 3 units, only the 16-track lines are drawn.
      if (!sixteen && f.cell < 3) continue;
      p.setPen(sixteen ? major : minor);
      p.drawLine(QPointF(f.x(t), sixteen ? row.top() : row.bottom() - row.height() * 0.3), QPointF(f.x(t), row.bottom()));
    }
    p.setPen(palette.color(QPalette::Mid));
    p.setBrush(Qt::NoBrush);
    p.drawRect(row);
    p.setRenderHint(QPainter::Antialiasing);
  }

  const std::vector<placed> all = place(area, metrics);
  for (const placed& pl : all) {
    const trackband& b = order_[static_cast<std::size_t>(pl.index)];
    const QColor fill = bandcolour(b.stem, dark);
    if (!pl.band.isEmpty()) {
      // The band's outline is lighter than its fill on a dark palette and darker on a light one.
      p.setPen(QPen(dark ? fill.lighter(140) : fill.darker(150), 1));
      p.setBrush(fill);
      p.drawRoundedRect(pl.band, 3, 3);
    }
    // The name, then its flags as badges.
    const double textwidth = metrics.horizontalAdvance(pl.text);
    // The name and its badges are centred together on the label's centre.
    const double x = pl.label.center().x() - (textwidth + badges(f, b.solosafe, b.playmaster)) / 2;
    if (!pl.inside && !pl.band.isEmpty()) {
      // A thin line from the band down to its name.
      p.setPen(QPen(ink, 1));
      const double from = pl.band.center().x();
      // The leader ends at the label's top, clamped inside the label's width, because an elided or
      // pushed label may not sit under the band's centre.
      p.drawLine(QPointF(from, pl.band.bottom()), QPointF(std::clamp(from, pl.label.left(), pl.label.right()), pl.label.top() + 1));
    }
    p.setPen(pl.inside ? textfor(fill) : ink);
    p.drawText(QRectF(x, pl.label.top(), textwidth + 1, pl.label.height()), Qt::AlignLeft | Qt::AlignVCenter, pl.text);
    drawbadges(p, f, QPointF(x + textwidth + 2, pl.label.center().y()), b.solosafe, b.playmaster);
  }

  // Overlaps are drawn after the bands so that the hatching lies over them; an overlap past
  // maptracks is skipped, and its end is clamped.
  for (std::size_t port = 0; port < 2; ++port)
    for (const trackclash& c : bands_.ports[port].overlaps)
      if (c.first <= maptracks)
        drawclash(p, QRectF(QPointF(f.x(c.first), f.rows[port].top() + 1),
                            QPointF(f.x(std::min(c.last, maptracks) + 1), f.rows[port].bottom() - 1)));

  p.setBrush(Qt::NoBrush);
  // selected indexes order_, and it equals the index into all because place() emits one entry per
  // band, in order.
  if (selected >= 0 && static_cast<std::size_t>(selected) < all.size()) {
    const placed& pl = all[static_cast<std::size_t>(selected)];
    p.setPen(QPen(palette.color(QPalette::Highlight), 2.5));
    if (!pl.band.isEmpty()) p.drawRoundedRect(pl.band.adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
    // A name in the lane is also underlined in the highlight colour.
    if (!pl.inside) p.drawLine(pl.label.bottomLeft() - QPointF(0, 1), pl.label.bottomRight() - QPointF(0, 1));
  }
  if (focused) {
    p.setPen(QPen(palette.color(QPalette::Highlight), 1, Qt::DotLine));
    p.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
  }

  // What the marks mean, or why there is nothing to show.
  p.setPen(ink);
  // When bandsof reported an error, words() returns that message, and it is drawn across both
  // rows.
  if (!bands_.error.empty()) p.drawText(f.rows[0].united(f.rows[1]), Qt::AlignCenter | Qt::TextWordWrap, words());
  double x = f.legend.left();
  const QString legend[] = {tr("solo-safe"), tr("play-master"), tr("overlap"), tr("no stem")};
  // Entries 0 and 1 draw a badge; entry 2 draws a hatched swatch and entry 3 an empty outlined
  // one. x then moves past the mark and past the text plus a line.
  for (int i = 0; i < 4; ++i) {
    const QRectF swatch(x, f.legend.top() + 2, f.line * 1.6, f.legend.height() - 4);
    if (i < 2) {
      x += drawbadges(p, f, QPointF(x, f.legend.center().y()), i == 0, i == 1) + 2;
    } else {
      if (i == 2) drawclash(p, swatch);
      if (i == 3) p.fillRect(swatch, palette.color(QPalette::Base));
      p.setPen(palette.color(QPalette::Mid));
      p.setBrush(Qt::NoBrush);
      if (i == 3) p.drawRect(swatch);
      x += swatch.width() + 4;
    }
    p.setPen(ink);
    // The text's width is clamped at 0 when the legend runs past the right edge.
    p.drawText(QRectF(x, f.legend.top(), std::max(0.0, f.legend.right() - x), f.legend.height()),
               Qt::AlignLeft | Qt::AlignVCenter, legend[i]);
    x += metrics.horizontalAdvance(legend[i]) + f.line;
  }
  p.restore();
}

int trackpicture::bandat(const QRectF& area, const QFont& font, const QPaintDevice* device, QPointF at) const {
  // With the same area, font and device, this is exactly the layout that paint drew.
  const std::vector<placed> all = place(area, QFontMetricsF(font, device));
  // The band drawn last is the one on top.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->band.contains(at) || (!it->inside && it->label.contains(at))) return it->index;
  return -1;
}

QRectF trackpicture::trackrect(const QRectF& area, const QFont& font, const QPaintDevice* device, outport port,
                               int track) {
  const frame f = frameof(area, QFontMetricsF(font, device));
  const QRectF& row = f.rows[static_cast<std::size_t>(portindex(port))];
  // The cell for a single track. It is static and needs only the area, font and device, not a
  // document.
  return QRectF(f.x(track), row.top(), f.cell, row.height());
}

QString trackpicture::stemwords(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= order_.size()) return {};
  const trackband& b = order_[static_cast<std::size_t>(index)];
  // For example, "name, port, tracks 3–5, solo-safe", with the flags left off when the band has
  // none.
  QString text = tr("%1, %2, %3").arg(nameof(b), portname(portindex(b.port)), span(b.first, b.last));
  const QString marks = flags(b);
  return marks.isEmpty() ? text : tr("%1, %2").arg(text, marks);
}

QString trackpicture::words() const {
  // When there is an error, only the error is described.
  if (!bands_.error.empty()) return tr("The table cannot be drawn: %1").arg(corewords(bands_.error));
  QStringList parts;
  QStringList clashes;
  for (int port = 0; port < 2; ++port) {
    const portbands& pb = bands_.ports[static_cast<std::size_t>(port)];
    if (pb.bands.empty()) {
      parts << tr("%1: no stems").arg(portname(port));
      continue;
    }
    // Stems and gaps in track order.
    std::multimap<int, QString> said;
    for (const trackband& b : pb.bands) {
      const QString stem = tr("%1 %2").arg(nameof(b), span(b.first, b.last));
      said.emplace(b.first, flags(b).isEmpty() ? stem : tr("%1 (%2)").arg(stem, flags(b)));
    }
    for (const trackrun& g : pb.gaps)
      said.emplace(g.first, g.first == g.last ? tr("gap %1").arg(g.first) : tr("gap %1–%2").arg(g.first).arg(g.last));
    QStringList items;
    for (const auto& item : said) items << item.second;
    parts << tr("%1: %2").arg(portname(port), items.join(", "));
    for (const trackclash& c : pb.overlaps) {
      QStringList names;
      // Overlap names are found by stem number among this port's bands.
      for (const int stem : c.stems)
        for (const trackband& b : pb.bands)
          if (b.stem == stem) names << nameof(b);
      clashes << tr("%1 %2 (%3)").arg(portname(port), span(c.first, c.last), names.join(", "));
    }
  }
  if (!clashes.isEmpty()) parts << tr("overlaps: %1").arg(clashes.join(", "));
  // Ports and overlaps are joined by "; " and the text ends with a full stop.
  return parts.join("; ") + ".";
}

trackmap::trackmap(QWidget* parent) : QWidget(parent) {
  installaccessible();
  setObjectName("trackmap");
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setAccessibleName(tr("Track map"));
  // An empty document gives the picture, its description and its accessible text a defined state
  // before the first paint.
  setdoc(stemdoc{});
}

void trackmap::setdoc(const stemdoc& doc) {
  // The selected table row is read before the bands change and mapped back afterwards, so the
  // selection follows its stem's row; if that stem is no longer drawn, the selection becomes -1.
  const int row = selectedrow();
  picture_.setdoc(doc);
  selected_ = picture_.indexofrow(row);
  describe();
  update();
}

int trackmap::selectedrow() const {
  // selected_ is kept within order_ by indexofrow, bandat and keyPressEvent.
  return selected_ >= 0 ? picture_.order()[static_cast<std::size_t>(selected_)].row : -1;
}

void trackmap::setselected(int index) {
  // Setting the same index does nothing. stemchosen is emitted only by the mouse and key handlers,
  // never here.
  if (index == selected_) return;
  selected_ = index;
  describe();
  update();
}

void trackmap::describe() {
  QString text = picture_.words();
  if (selected_ >= 0) text += " " + tr("Selected: %1.").arg(picture_.stemwords(selected_));
  setAccessibleDescription(text);
}

void trackmap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  picture_.paint(painter, QRectF(rect()), palette(), font(), selected_, hasFocus());
}

void trackmap::mousePressEvent(QMouseEvent* event) {
  const int at = picture_.bandat(QRectF(rect()), font(), this, event->position());
  // Any button other than the left, or a click that hits no band, goes to QWidget. A left click on
  // a band emits stemchosen even when that band is already selected.
  if (event->button() != Qt::LeftButton || at < 0) return QWidget::mousePressEvent(event);
  setselected(at);
  emit stemchosen(selectedrow());
}

void trackmap::keyPressEvent(QKeyEvent* event) {
  const int last = static_cast<int>(picture_.order().size()) - 1;
  const int key = event->key();
  // -2 means no navigation key, because -1 is a real value meaning nothing is selected.
  int next = -2;
  // With nothing selected, Left or Up jumps to the last band and Right or Down to the first;
  // otherwise the move is clamped to the ends.
  if (key == Qt::Key_Left || key == Qt::Key_Up) next = selected_ < 0 ? last : std::max(0, selected_ - 1);
  if (key == Qt::Key_Right || key == Qt::Key_Down) next = selected_ < 0 ? 0 : std::min(last, selected_ + 1);
  if (key == Qt::Key_Home) next = 0;
  if (key == Qt::Key_End) next = last;
  // Return, Enter and Space are always consumed, but they emit only when a band is selected.
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
    if (selected_ >= 0) emit stemchosen(selectedrow());
  } else if (next != -2 && last >= 0) {
    setselected(next);
  } else {
    QWidget::keyPressEvent(event);
  }
}

bool trackmap::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  // When bandat misses it returns -1, stemwords gives empty text, and the tooltip is hidden; the
  // event counts as handled either way.
  const QString text = picture_.stemwords(picture_.bandat(QRectF(rect()), font(), this, help->pos()));
  if (text.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(help->globalPos(), text, this);
  return true;
}

QSize trackmap::sizeHint() const {
  const QFontMetrics metrics(font());
  const int label = std::max(metrics.horizontalAdvance(portname(0)), metrics.horizontalAdvance(portname(1)));
  // The width allows 6 pixels per track plus the port label and two lines; the height is 9 lines,
  // kept between 120 and 200 (a 16-pixel line gives 144).
  return {label + 6 * maptracks + 2 * metrics.height(), std::clamp(metrics.height() * 9, 120, 200)};
}

QSize trackmap::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  // The minimum height is 7 lines, but at least 100.
  return {3 * maptracks + 8 * metrics.height(), std::max(100, metrics.height() * 7)};
}

QSize trackmap::exportsize() const {
  // The widget's own size is used once it has been shown or explicitly resized and isn't empty; a
  // map that was never shown exports at its size hint.
  return (isVisible() || testAttribute(Qt::WA_Resized)) && !size().isEmpty() ? size() : sizeHint();
}

bool trackmap::exportto(const QString& path, QString* why, const std::function<bool(QIODevice&)>& write) const {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file, and the target is replaced only when commit() succeeds;
  // returning early without a commit leaves any existing file untouched.
  if (!file.open(QIODevice::WriteOnly)) return failed(why, path, file.errorString());
  if (!write(file)) return failed(why, path, tr("the picture could not be made"));
  return file.commit() || failed(why, path, file.errorString());
}

bool trackmap::exportsvg(const QString& path, QString* why) const {
  return exportto(path, why, [this](QIODevice& file) {
    const QSize size = exportsize();
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(), size));
    // Using the widget's logical DPI keeps point-sized text the same size as on the screen.
    svg.setResolution(logicalDpiX());
    svg.setTitle(tr("Track map"));
    svg.setDescription(picture_.words());
    QPainter painter;
    // A failed begin() is reported through exportto as a picture that could not be made.
    if (!painter.begin(&svg)) return false;
    paint(painter, QRectF(QPointF(), QSizeF(size)));
    return painter.end();
  });
}

bool trackmap::exportpng(const QString& path, QString* why) const {
  return exportto(path, why, [this](QIODevice& file) {
    // The image is filled with the window colour first, so it has no transparent background.
    QImage image(exportsize(), QImage::Format_ARGB32_Premultiplied);
    // Text in points comes out as large as on the screen.
    const int dotspermetre = static_cast<int>(std::lround(logicalDpiX() / 0.0254));
    image.setDotsPerMeterX(dotspermetre);
    image.setDotsPerMeterY(dotspermetre);
    image.fill(palette().color(QPalette::Window));
    QPainter painter(&image);
    paint(painter, QRectF(image.rect()));
    painter.end();
    // The PNG is written into the QSaveFile, and exportto commits it only if saving succeeds.
    return image.save(&file, "PNG");
  });
}

}  // namespace stemdesk
