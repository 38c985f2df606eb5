/*
 * Records stemdesk's exchanges in the shared history store and reads back the tables it wrote. The
 * store is opened lazily by open(), with the bounds taken from settings at construction, and
 * failed() reports the store's error once.
 */
#include "unithistory.h"

#include "config.h"
#include "historystore.h"
#include "layoutfile.h"

namespace stemdesk {

unithistory::unithistory(const QString& path, config::store& settings) : path_(path) {
  const history::bounds b = history::boundsfrom(settings.getstring("historydays"), settings.getstring("historyentries"));
  days_ = b.days;
  entries_ = b.entries;
}

unithistory::~unithistory() = default;

// This is const and lazy so that writtenbefore() can open the store too; the bounds are applied
// once, when the store is created.
history::store* unithistory::open() const {
  if (!store_) {
    store_ = std::make_unique<history::store>(path_);
    store_->setbounds(days_, entries_);
  }
  return store_.get();
}

bool unithistory::record(const char* kind, bool ok, const QString& result, const stemdoc* table, const QString& port,
                         const QString& revisions) {
  const auto what = history::kindof(kind);
  // An unknown kind is refused before the store is ever opened.
  if (!what) return false;
  history::entry e;
  e.program = "stemdesk";
  e.what = *what;
  e.port = port;
  e.unit.revisions = revisions;
  e.ok = ok;
  e.result = result;
  if (table) e.table = QByteArray::fromStdString(writelayout(*table));
  history::store* s = open();
  return s->ok() && s->add(std::move(e));
}

std::vector<stemdoc> unithistory::writtenbefore() const {
  std::vector<stemdoc> tables;
  history::store* s = open();
  if (!s->ok()) return tables;
  // Stored tables that no longer parse are skipped, so fewer than 50 may come back.
  for (const history::entry& e : s->writtentables({}, 50))
    if (auto doc = readlayout(std::string_view(e.table.constData(), static_cast<std::size_t>(e.table.size()))))
      tables.push_back(std::move(*doc));
  return tables;
}

QString unithistory::failed() {
  if (said_ || !store_ || store_->error().isEmpty()) return {};
  said_ = true;
  return store_->error();
}

}  // namespace stemdesk
