#pragma once
// Discovery of the units on the local network, shared by the Comm Port
// window and `stemdesk --discover`.
//
// One UDP socket, UDPSocket1, bound to port 10008 on the chosen interface
// (all interfaces when none is chosen). Tx_udp sends a request to
// 255.255.255.255 and to the suggested address, port 10004; every datagram
// that starts with "*" is logged and parsed into the unit list. The owner
// drives the no-reply deadline with tick(). Everything runs on the thread
// the object belongs to (the GUI thread).
//
//   udpdiscovery d;                     // ports 10008 and 10004
//   d.bindto(std::nullopt);             // "UDP1 connected to 0.0.0.0-10008"
//   d.suggestedip = "192.168.1.20";     // from checkaddress(), or empty
//   d.Discover();                       // empties the list, sends "@ZNdev"
//   ... units()->units() fills as answers come; log() shows what happened.
#include <QAbstractSocket>
#include <QNetworkInterface>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "deadline.h"
#include "discoveryround.h"
#include "netmodels.h"
#include "udpparse.h"

class QUdpSocket;

class udpdiscovery : public QObject {
  Q_OBJECT
 public:
  // Ports: `bindport` is where replies arrive (0: any free port),
  // `destport` where requests go. Tests choose their own.
  explicit udpdiscovery(quint16 bindport = gvnet::replyport, quint16 destport = gvnet::requestport,
                        QObject* parent = nullptr);
  ~udpdiscovery() override;

  // Binding: closes the socket, binds it to the interface's first IPv4
  // address (all interfaces for none), then Chkconnect. True when bound.
  bool bindto(const std::optional<QNetworkInterface>& chosen);
  // Changes the ports and binds again to the same interface.
  bool setports(quint16 bindport, quint16 destport);
  // Logs "UDP1 connected to <address>-<port>" or "UDP1 connection failed!".
  void Chkconnect();

  // Sends `text` to 255.255.255.255 and to suggestedip when it is set, logs
  // each send and sets the no-reply deadline.
  void Tx_udp(const QString& text);
  // The Discover button: empties the unit list, then Tx_udp("@ZNdev").
  void Discover();
  // One idle tick of the sequencer: advances tcount and logs the
  // missing reply when the deadline passes.
  void tick();

  // The valid address typed in "IP Address - If Known", or empty.
  std::string suggestedip;
  // Idle ticks counted for the deadline.
  std::int32_t tcount = 0;
  // The no-reply deadline (target1) over tcount.
  gvnet::replydeadline deadline{tcount};
  // The interface bound to; none: all interfaces.
  std::optional<QNetworkInterface> iface;

  // Shows " UDP Datagram to Log" for a request longer than 1,500 bytes.
  std::function<void(const QString&)> showmessage;

  // The sends and the answers since the last Discover, for a windowless
  // run to say what the log's lines leave unsaid.
  const gvnet::discoveryround& round() const { return round_; }

  unitlistmodel* units() const { return units_; }
  netlogmodel* log() const { return log_; }
  QUdpSocket* UDPSocket1() const { return socket_; }
  bool bound() const;
  // Why the last bind failed (AddressInUseError: another program has it).
  QAbstractSocket::SocketError binderror() const;
  quint16 localport() const;
  quint16 destport() const { return destport_; }

  // The log code of a socket error: 65, 100, 102, 105 to 108, or the
  // platform's own number for anything else.
  static int errorcode(int qterror);
  // The first IPv4 address of an interface, empty for none.
  static QString ipv4of(const QNetworkInterface& i);

 signals:
  // A unit was added to the list at `row`.
  void unitadded(int row);
  // An entry went into the log.
  void logged(const QString& entry);

 private:
  void readpending();
  void socketerror(int qterror);
  void addlog(const std::string& entry);
  void send(const QString& address, const QByteArray& bytes);

  QUdpSocket* socket_;
  unitlistmodel* units_;
  netlogmodel* log_;
  gvnet::discoveryround round_;
  quint16 bindport_;
  quint16 destport_;
};
