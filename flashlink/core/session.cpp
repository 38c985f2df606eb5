#include "session.h"

#include "p2codes.h"
#include "p2parse.h"
#include "visible.h"

namespace flashlink {

namespace code = p2sr::code;

std::string wording(const notice& n) {
  const std::string unit = "The unit on " + gvtext::visible(n.device);
  const std::string after = "; Enable was sent; restart sent, the unit was not finished";
  switch (n.what) {
    case notice::kind::none:
      return {};
    case notice::kind::image:
      return imagemessage(n.image, n.file, n.limit);
    case notice::kind::notopen:
      return "Serial Not Open";
    case notice::kind::notgv1:
      return unit + " did not answer Enable as a GV-1 does" + after;
    case notice::kind::gv1unticked:
      return unit + " answered Enable as a GV-1 does, and Gv-1 was not ticked" + after;
    case notice::kind::gv1toolarge:
      return unit + " answered Enable as a GV-1 does, and the image " + gvtext::visible(n.file) +
             " is larger than a GV-1 takes (65536 bytes)" + after;
    case notice::kind::gv1midway:
      return unit + " answered as a GV-1 during a download in the GV-2 form; restart sent, the unit was not finished";
    case notice::kind::silent:
      return "No answer from the unit for 5 s; restart sent, the unit was not finished";
  }
  return {};
}

void session::setdevice(const std::string& device) {
  device_ = device;
  download_.forget();
  answer_ = enableanswer::none;
  devicebytes_.clear();
  revision_.clear();
  before_.clear();
  labels_ = {};
  restartwaiting_ = false;
  revisionwaiting_ = false;
  view_.changed();
}

void session::portlost() {
  // The unit behind a port that comes back may have restarted, or be
  // another one: its answer to Enable and its revisions no longer hold.
  download_.forget();
  answer_ = enableanswer::none;
  restartwaiting_ = false;
  revisionwaiting_ = false;
  devicebytes_.clear();
  revision_.clear();
  labels_ = {};
  view_.changed();
}

notice session::choose(const std::string& path, bool gv1) {
  const auto e = download_.File2stream(path, gv1);
  if (e == imageerror::none || e == imageerror::nofile) return {};
  download_.fileforgotten();
  return {notice::kind::image, e, path, device_, download_.limit()};
}

notice session::enable(bool portopen, bool gv1) {
  if (!portopen) return {notice::kind::notopen, imageerror::none, {}, device_, 0};
  // The image first: a refusal leaves the unit untouched.
  if (download_.filechosen()) {
    if (const auto e = download_.reopen(gv1); e != imageerror::none)
      return {notice::kind::image, e, download_.file(), device_, download_.limit()};
  }
  restartwaiting_ = false;
  revisionwaiting_ = false;
  // The revisions before the update, to show beside the new ones.
  if (revision_.empty()) view_.send(p2sr::revisionrequest());
  answer_ = enableanswer::none;
  download_.enable(gv1);
  phase_ = phase::enabled;
  view_.changed();
  return {};
}

notice session::file(const std::string& path, bool gv1) {
  if (const auto e = download_.fileselected(path, gv1); e != imageerror::none && e != imageerror::nofile) {
    // A refused file is not the chosen one.
    download_.fileforgotten();
    return {notice::kind::image, e, path, device_, download_.limit()};
  }
  view_.changed();
  return {};
}

notice session::refuse(notice::kind k) {
  download_.reset();
  answer_ = enableanswer::none;
  phase_ = phase::reset;
  view_.changed();
  return {k, imageerror::none, download_.file(), device_, download_.limit()};
}

notice session::start(bool gv1, std::int64_t now) {
  if (phase_ == phase::downloading || !download_.imageopen()) return {};
  const auto answer = download_.answer();
  if (gv1 && answer != enableanswer::gv1) return refuse(notice::kind::notgv1);
  if (!gv1 && answer == enableanswer::gv1) return refuse(notice::kind::gv1unticked);
  // Enable checked the image for the larger variant when none was ticked.
  if (gv1 && download_.size() > download_.limitfor(true)) return refuse(notice::kind::gv1toolarge);
  restartwaiting_ = false;
  revisionwaiting_ = false;
  before_ = revision_;
  afterreport_ = false;
  silent_ = false;
  paces_ = download_.paces();
  pacedat_ = now;
  phase_ = phase::downloading;
  view_.changed();
  // The first replies may end the download (a 0-byte image cannot be
  // chosen, but a unit may answer anything): ended() comes after this.
  if (download_.start(gv1) != imageerror::none) {
    phase_ = phase::reset;
    view_.changed();
  }
  return {};
}

void session::abort() {
  restartwaiting_ = false;
  revisionwaiting_ = false;
  // The download tells its face, which calls ended().
  download_.Abort();
}

void session::reset() {
  restartwaiting_ = false;
  revisionwaiting_ = false;
  answer_ = enableanswer::none;
  download_.reset();
  phase_ = phase::reset;
  view_.changed();
}

void session::ended(bool finished, std::int64_t now) {
  phase_ = finished ? phase::finished : phase::aborted;
  if (finished) {
    // The unit restarts into its new firmware; once it answers again its
    // revisions are read and shown beside the ones from before.
    restartwaiting_ = true;
    restartfrom_ = now;
    askedat_ = now;
  } else if (download_.midway()) {
    view_.tell({notice::kind::gv1midway, imageerror::none, download_.file(), device_, 0});
  } else if (silent_) {
    view_.tell({notice::kind::silent, imageerror::none, download_.file(), device_, 0});
  }
  silent_ = false;
  view_.changed();
}

void session::heard(const p2sr::frame& f, std::int64_t now) {
  if (f.size() < 2 || code::groupof(f[0]) != code::reply) return;
  if (isdevicetype(f)) {
    devicebytes_ = devicetypebytes(f);
    if (restartwaiting_) {
      restartwaiting_ = false;
      revisionwaiting_ = true;
      askedat_ = now;
      view_.send(p2sr::revisionrequest());
    }
    view_.changed();
  } else if (f[1] == code::revision && p2sr::fullrevision(f)) {
    labels_ = revisionwaiting_ && p2sr::fullrevision(before_) ? revisionchange(before_, f) : flashlinkrevision(f);
    afterreport_ = afterreport_ || revisionwaiting_;
    revision_ = f;
    // Asked at Enable, the report may come once the download runs.
    if (phase_ == phase::downloading && before_.empty()) before_ = f;
    revisionwaiting_ = false;
    view_.changed();
  }
  answerchanged();
}

void session::answerchanged() {
  const auto a = download_.answer();
  if (a == answer_) return;
  answer_ = a;
  if (a != enableanswer::none) view_.variant(a == enableanswer::gv1);
}

void session::tick(std::int64_t now) {
  if (phase_ == phase::downloading) {
    if (const auto p = download_.paces(); p != paces_) {
      paces_ = p;
      pacedat_ = now;
    } else if (now - pacedat_ >= silencems && !silent_) {
      silent_ = true;
      download_.Abort();
    }
  }
  // A unit that answered but does not report its revisions is not waited
  // for longer.
  if (revisionwaiting_ && now - askedat_ > 2 * askms) revisionwaiting_ = false;
  if (restartwaiting_) {
    if (now - restartfrom_ > restartwait) {
      restartwaiting_ = false;
    } else if (now - askedat_ >= askms) {
      askedat_ = now;
      view_.send(p2sr::devicetyperequest());
    }
  }
}

}  // namespace flashlink
