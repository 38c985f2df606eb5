#pragma once
// One update as the user leads it: the image chosen and checked, Enable,
// Start, the download's end, the unit's restart and its revisions before and
// after. The window and the batch mode are faces of it; a test drives it
// with frames and times of its own.
//
// Everything here runs on one thread (the window's). During a download the
// unit's pacing replies are handled by the download on the link's reader
// thread; the session learns of them through the download's count of paces
// and through ended(), which its face calls back on this thread.
//
// What the unit is comes only from its answer to Enable: a 0xCB reply is a
// GV-1's, any other answer without one is not. Everything that can be known
// without the unit (the file, its size for the variant) is checked before
// Enable goes out; what needs the answer is checked at Start, and a refusal
// then sends the restart so that the unit is not left enabled.
#include <cstdint>
#include <string>

#include "download.h"
#include "p2frame.h"
#include "unitcheck.h"

namespace flashlink {

// The window's phases; the batch mode passes through the same ones.
enum class phase { idle, enabled, downloading, finished, aborted, reset };

// What the session has to tell the user. Each face words it: the batch mode
// and tests in English through wording(), the window in its language.
struct notice {
  enum class kind {
    none,
    image,        // the image cannot go: `image`, `file`, `limit`
    notopen,      // Enable with the port closed
    notgv1,       // Gv-1 ticked without a 0xCB since Enable; restart sent
    gv1unticked,  // a 0xCB answered Enable, Gv-1 unticked; restart sent
    gv1toolarge,  // a GV-1 answered, the image is past its limit; restart sent
    gv1midway,    // a GV-1 answered the GV-2 form; restart sent, unfinished
    silent,       // no pacing reply for 5 s; restart sent, unfinished
  };
  kind what = kind::none;
  imageerror image = imageerror::none;
  std::string file;
  std::string device;
  std::int64_t limit = 0;
  explicit operator bool() const { return what != kind::none; }
};

std::string wording(const notice& n);

// The session's outputs; all called on the session's thread.
class sessionview {
 public:
  virtual ~sessionview() = default;
  // Hands a frame (checksum included) to the link.
  virtual void send(const std::string& frame) = 0;
  virtual void tell(const notice& n) = 0;
  // The unit's answer to Enable came: true for a GV-1 (the variant ticks
  // itself), false for a unit that is not one (it unticks).
  virtual void variant(bool gv1) = 0;
  // Phase, revisions or the device type answer changed.
  virtual void changed() = 0;
};

class session {
 public:
  // A download with no pacing reply for this long is stopped.
  static constexpr std::int64_t silencems = 5000;
  // After an update the unit is asked this often until it answers.
  static constexpr std::int64_t askms = 1000;

  session(download& d, sessionview& v) : download_(d), view_(v) {}

  // How long the unit may take to answer again after an update.
  std::int64_t restartwait = 30000;

  // The port now leads to `device` (another unit, perhaps), or was lost:
  // what the unit said is forgotten.
  void setdevice(const std::string& device);
  void portlost();

  // An image chosen before Enable (the command line, a recent file): checked
  // as Enable will check it; nothing goes to the unit.
  notice choose(const std::string& path, bool gv1);
  // Enable: the image (if any) is checked for the variant ticked, or for the
  // larger one; only then 01 B0 00 and, with an image, 02 B0 0B 00 go out.
  notice enable(bool portopen, bool gv1);
  // File after Enable: checked, then 02 B0 0B 00.
  notice file(const std::string& path, bool gv1);
  // Start in the ticked variant. Refusals that need the unit's answer send
  // the restart.
  notice start(bool gv1, std::int64_t now);
  void abort();
  void reset();

  // The download finished (true) or stopped (its face heard it on another
  // thread).
  void ended(bool finished, std::int64_t now);
  // A frame the unit sent that is not a pacing reply: device type answers,
  // revision reports, acknowledges and update replies.
  void heard(const p2sr::frame& f, std::int64_t now);
  // The time, every 100 ms or so: the silence watch and the wait for the
  // unit after an update.
  void tick(std::int64_t now);

  phase current() const { return phase_; }
  bool downloading() const { return phase_ == phase::downloading; }
  // The unit's last device type answer as bytes ("47 32"), empty before one.
  const std::string& devicebytes() const { return devicebytes_; }
  // The revision labels; empty texts before a report on this port.
  const revisiontexts& revisions() const { return labels_; }
  bool revisionknown() const { return !revision_.empty(); }
  bool restartwaiting() const { return restartwaiting_; }
  bool revisionwaiting() const { return revisionwaiting_; }
  // The unit reported its revisions after the last update.
  bool revisionchanged() const { return afterreport_; }
  const std::string& device() const { return device_; }
  // The revision report from before the last download, and the last one
  // on this port; empty before one.
  const p2sr::frame& reportbefore() const { return before_; }
  const p2sr::frame& lastreport() const { return revision_; }
  // The answer to the last Enable as this thread has heard it.
  enableanswer answered() const { return answer_; }

 private:
  notice refuse(notice::kind k);
  void answerchanged();

  download& download_;
  sessionview& view_;
  std::string device_;
  phase phase_ = phase::idle;
  enableanswer answer_ = enableanswer::none;
  std::string devicebytes_;
  p2sr::frame revision_;  // the last full revision report on this port
  p2sr::frame before_;    // the one before the download
  revisiontexts labels_;
  // The silence watch: paces counted when last seen, and when.
  std::uint64_t paces_ = 0;
  std::int64_t pacedat_ = 0;
  bool silent_ = false;
  // After an update: asking until the unit answers, then its revisions.
  bool restartwaiting_ = false;
  bool revisionwaiting_ = false;
  bool afterreport_ = false;
  std::int64_t restartfrom_ = 0;
  std::int64_t askedat_ = 0;
};

}  // namespace flashlink
