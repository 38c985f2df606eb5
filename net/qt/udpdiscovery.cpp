#include "udpdiscovery.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>

#ifdef Q_OS_UNIX
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace {

// Requests may cross a few routers to reach a suggested address, no more.
constexpr int hoplimit = 24;
constexpr qsizetype largestdatagram = 1500;
// Datagrams handled per readyRead. The socket signals again for the rest on
// the next turn of the event loop, so timers and input run in between even
// while datagrams come faster than they can be handled.
constexpr int datagramsperturn = 32;

}  // namespace

udpdiscovery::udpdiscovery(quint16 bindport, quint16 destport, QObject* parent)
    : QObject(parent),
      socket_(new QUdpSocket(this)),
      units_(new unitlistmodel(this)),
      log_(new netlogmodel(this)),
      bindport_(bindport),
      destport_(destport) {
  socket_->setObjectName("UDPSocket1");
  // Discovery stays on the local network and never goes through a proxy;
  // this also spares the system proxy lookup (and its threads) on each bind.
  socket_->setProxy(QNetworkProxy::NoProxy);
  connect(socket_, &QUdpSocket::readyRead, this, [this] { readpending(); });
  connect(socket_, &QUdpSocket::errorOccurred, this,
          [this](QAbstractSocket::SocketError e) { socketerror(static_cast<int>(e)); });
}

udpdiscovery::~udpdiscovery() {
  // No error entries for the close itself.
  socket_->disconnect(this);
}

bool udpdiscovery::bound() const { return socket_->state() == QAbstractSocket::BoundState; }

quint16 udpdiscovery::localport() const { return socket_->localPort(); }

QString udpdiscovery::ipv4of(const QNetworkInterface& i) {
  for (const auto& entry : i.addressEntries())
    if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) return entry.ip().toString();
  return {};
}

bool udpdiscovery::bindto(const std::optional<QNetworkInterface>& chosen) {
  socket_->close();
  iface = chosen;
  // IPv4 only, so that senders never show as "::ffff:" addresses.
  QHostAddress local(QHostAddress::AnyIPv4);
  bool usable = true;
  if (iface) {
    const QString address = ipv4of(*iface);
    usable = !address.isEmpty();
    if (usable) local = QHostAddress(address);
  }
  if (usable && socket_->bind(local, bindport_, QAbstractSocket::DontShareAddress)) {
    socket_->setSocketOption(QAbstractSocket::MulticastTtlOption, hoplimit);
    socket_->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
#ifdef Q_OS_UNIX
    const int ttl = hoplimit;
    ::setsockopt(static_cast<int>(socket_->socketDescriptor()), IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
#endif
  }
  Chkconnect();
  return bound();
}

QAbstractSocket::SocketError udpdiscovery::binderror() const { return socket_->error(); }

bool udpdiscovery::setports(quint16 bindport, quint16 destport) {
  bindport_ = bindport;
  destport_ = destport;
  return bindto(iface);
}

void udpdiscovery::Chkconnect() {
  if (bound())
    addlog(gvnet::connectedentry(socket_->localAddress().toString().toStdString(), socket_->localPort()));
  else
    addlog(std::string(gvnet::connectfailed));
}

void udpdiscovery::send(const QString& address, const QByteArray& bytes) {
  // A failed send has logged its error already; the round keeps to where.
  const bool sent = socket_->writeDatagram(bytes, QHostAddress(address), destport_) >= 0;
  round_.sent(address.toStdString(), sent ? 0 : errorcode(socket_->error()));
}

void udpdiscovery::Tx_udp(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  if (bytes.size() > largestdatagram && showmessage) showmessage(" UDP Datagram to Log");
  send(QString::fromLatin1(gvnet::broadcastaddress.data(), static_cast<qsizetype>(gvnet::broadcastaddress.size())),
       bytes);
  addlog(gvnet::allentry(bytes.toStdString()));
  if (!suggestedip.empty()) {
    send(QString::fromStdString(suggestedip), bytes);
    addlog(gvnet::suggestedentry(suggestedip, bytes.toStdString()));
  }
  deadline.requestsent();
}

void udpdiscovery::Discover() {
  units_->clear();
  round_.clear();
  Tx_udp(QString::fromLatin1(gvnet::request.data(), static_cast<qsizetype>(gvnet::request.size())));
}

void udpdiscovery::tick() {
  if (deadline.tick()) addlog(std::string(gvnet::noreply));
}

void udpdiscovery::readpending() {
  for (int n = 0; n < datagramsperturn && socket_->hasPendingDatagrams(); ++n) {
    const QNetworkDatagram d = socket_->receiveDatagram();
    // Any datagram at all cancels the deadline.
    deadline.datagramarrived();
    const QByteArray bytes = d.data();
    QHostAddress sender = d.senderAddress();
    bool mapped = false;
    const quint32 v4 = sender.toIPv4Address(&mapped);
    if (mapped) sender = QHostAddress(v4);
    const std::string from = sender.toString().toStdString();
    const auto r = gvnet::Udpparse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), from);
    round_.received(r, gvnet::dottedaddress(from));
    for (const auto& entry : r.log) addlog(entry);
    if (r.row) {
      const int row = units_->add(*r.row);
      if (row >= 0) emit unitadded(row);
    }
  }
}

int udpdiscovery::errorcode(int qterror) {
  switch (static_cast<QAbstractSocket::SocketError>(qterror)) {
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketAddressNotAvailableError:
      return gvnet::e_noroute;
    case QAbstractSocket::UnsupportedSocketOperationError:
      return gvnet::e_nodriver;
    case QAbstractSocket::RemoteHostClosedError:
      return gvnet::e_lost;
    case QAbstractSocket::AddressInUseError:
      return gvnet::e_inuse;
    case QAbstractSocket::OperationError:
      return gvnet::e_notconnected;
    case QAbstractSocket::SocketAccessError:
      return gvnet::e_badport;
    case QAbstractSocket::SocketResourceError:
      return gvnet::e_nomemory;
    default:
      return qterror;
  }
}

void udpdiscovery::socketerror(int qterror) { addlog(gvnet::errorentry(errorcode(qterror))); }

void udpdiscovery::addlog(const std::string& entry) {
  log_->add(entry);
  emit logged(log_->entry(0));
}
