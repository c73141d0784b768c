#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace quillhaven {

// The running program listens here for a second start's argument. Only the same user may hand
// one over: the socket is open to the user alone, and a peer of another user is turned away.
class InstanceServer : public QObject {
  Q_OBJECT

 public:
  explicit InstanceServer(QObject* parent = nullptr);
  // Listens at the socket's path, replacing a socket a crashed run left there (the caller holds
  // the data folder's lock, so no other instance can be listening). False when it cannot.
  bool Listen(const QString& socketPath);

 signals:
  // A second start handed this argument over (possibly empty: it asked for nothing).
  void ArgumentReceived(const QString& argument);

 private:
  void Accept();

  QLocalServer* m_server;
};

// How handing an argument to the running instance ended.
enum class HandOverResult {
  kDelivered,
  kNobodyListening,  // the folder is in use, but not by a program that listens (the CLI)
};
HandOverResult HandOver(const QString& socketPath, const QString& argument, int timeoutMs);

// The longest argument taken over; a longer one is cut.
inline constexpr int kMaxHandedOverBytes = 64 * 1024;

}  // namespace quillhaven
