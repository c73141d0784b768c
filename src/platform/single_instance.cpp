/*
 * Carries a second start's argument to the running program over a local socket. The sender
 * connects, writes the argument and disconnects; no length is sent, so the disconnect marks the
 * end. The receiver gathers the bytes of each connection in a buffer of its own and emits its
 * signal once the peer is gone.
 */
#include "platform/single_instance.h"

#include <memory>

#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace quillhaven {

namespace {

// Whether the peer at the other end of the connection runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  const auto fd = static_cast<int>(socket.socketDescriptor());
  return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == ::getuid();
}

}  // namespace

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
  // The access option takes effect when the socket is created, so it has to be set before Listen.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

bool InstanceServer::Listen(const QString& socketPath) {
  QLocalServer::removeServer(socketPath);
  return m_server->listen(socketPath);
}

void InstanceServer::Accept() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    if (!PeerIsThisUser(*socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // The argument is everything the peer writes before it disconnects.
    auto received = std::make_shared<QByteArray>();
    // Reads no more than the room left: with 60000 bytes held, at most 5536 more are taken, and a
    // full buffer takes none.
    const auto take = [socket, received] {
      received->append(socket->read(kMaxHandedOverBytes - received->size()));
    };
    connect(socket, &QLocalSocket::readyRead, socket, take);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, received, take] {
      // Picks up bytes still unread at the disconnect, before the text is emitted.
      take();
      socket->deleteLater();
      emit ArgumentReceived(QString::fromUtf8(*received));
    });
  }
}

HandOverResult HandOver(const QString& socketPath, const QString& argument, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(timeoutMs)) {
    return HandOverResult::kNobodyListening;
  }
  socket.write(argument.toUtf8().left(kMaxHandedOverBytes));
  // An empty argument leaves nothing to write, and waiting would then report failure, so the wait
  // is skipped. Each wait in this function gets the full timeout for itself.
  if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(timeoutMs)) {
    return HandOverResult::kNobodyListening;
  }
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) {
    socket.waitForDisconnected(timeoutMs);
  }
  return HandOverResult::kDelivered;
}

}  // namespace quillhaven
