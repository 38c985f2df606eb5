// Every update the batch mode makes is in the history: the image's size and
// digest, what the unit said of itself, and how it ended; a history that
// cannot be written never stops an update.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "batch.h"
#include "config.h"
#include "gvsim.h"
#include "historystore.h"
#include "unitlink.h"

namespace {

class historytest : public ::testing::Test {
 protected:
  void SetUp() override { settings.initconfig("burnix", std::filesystem::path(dir.path().toStdString())); }

  QString image(int size) {
    std::mt19937 random(7);
    for (int i = 0; i < size; ++i) imagebytes.append(static_cast<char>(random()));
    const QString path = dir.filePath("image.bin");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(imagebytes);
    return path;
  }

  int run(gvsim::simulator& sim, const QString& history, bool gv1 = false) {
    if (!sim.start()) ADD_FAILURE() << sim.error();
    flashlink::batchsettings s;
    s.port = QString::fromStdString(sim.device());
    s.image = image(300).toStdString();
    s.gv1 = gv1;
    s.history = history;
    s.message = [this](const QString& m) { messages << m; };
    return flashlink::runbatch(s, link);
  }

  QTemporaryDir dir;
  config::store settings;
  unitlink link{settings};
  QByteArray imagebytes;
  QStringList messages;
};

gvsim::options unit(std::array<std::uint8_t, 2> devicetype) {
  gvsim::options o;
  o.unit = gvsim::model::gv2;
  o.devicetype = devicetype;
  return o;
}

TEST_F(historytest, an_update_is_recorded_as_it_ended) {
  struct row {
    const char* name;
    bool gv1;  // --gv1 on a GV-2: refused at Start
    int status;
    bool ok;
    const char* result;  // the start of it
  };
  const row rows[] = {
      {"sent", false, 0, true, "image sent; the unit restarted and reported its revisions"},
      {"refused at start", true, 1, false, "The unit on "},
  };
  // The simulated unit's revisions, as the window's labels read them.
  const QString revisions = "pcb rev - 00 03; core rev - 01 07 build - 00 2A; main rev - 02 11 build - 01 05";
  for (const auto& r : rows) {
    const QString file = dir.filePath(QString("%1.sqlite").arg(r.name));
    gvsim::simulator sim(unit({0x47, 0x33}));
    ASSERT_EQ(run(sim, file, r.gv1), r.status) << r.name;
    history::store s(file);
    const auto all = s.list();
    ASSERT_EQ(all.size(), 1u) << r.name;
    const auto& e = all.front();
    EXPECT_EQ(e.program, "flashlink") << r.name;
    EXPECT_EQ(e.what, history::kind::update) << r.name;
    EXPECT_EQ(e.port, QString::fromStdString(sim.device())) << r.name;
    EXPECT_EQ(e.imagesize, imagebytes.size()) << r.name;
    EXPECT_EQ(e.imagesha, QCryptographicHash::hash(imagebytes, QCryptographicHash::Sha256).toHex()) << r.name;
    EXPECT_EQ(e.unit.devicetype, "12 11 47 33") << r.name;
    EXPECT_EQ(e.unit.revisions, revisions) << r.name;
    EXPECT_EQ(e.before, revisions) << r.name;
    EXPECT_EQ(e.after, r.ok ? revisions : QString()) << r.name;
    EXPECT_EQ(e.ok, r.ok) << r.name;
    EXPECT_TRUE(e.result.startsWith(r.result)) << r.name << ": " << e.result.toStdString();
    EXPECT_LE(qAbs(e.time.secsTo(QDateTime::currentDateTimeUtc())), 600) << r.name;
    EXPECT_TRUE(e.table.isEmpty()) << r.name;
  }
}

// A history in a place that cannot hold one: said once, and the unit gets
// its image all the same.
TEST_F(historytest, a_history_that_cannot_be_written_stops_nothing) {
  QFile plain(dir.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const QString file = dir.filePath("plain/history.sqlite");
  gvsim::simulator sim(unit({0x47, 0x32}));
  ASSERT_EQ(run(sim, file), 0);
  ASSERT_TRUE(sim.waitfor([&] { return sim.endofimage(); }, std::chrono::seconds(10)));
  EXPECT_EQ(sim.image(), std::vector<std::uint8_t>(imagebytes.begin(), imagebytes.end()));
  EXPECT_EQ(messages.filter("cannot be kept").size(), 1) << messages.join("\n").toStdString();
  EXPECT_TRUE(messages.filter("cannot be kept").front().contains(file));
}

}  // namespace
