// DDE client conversations, as the class library offers them, over a local
// stream socket per user and service in the session folder. A command of an
// execute transaction travels as its length (4 bytes, little-endian) and its
// bytes, the terminating zero included. Sends never wait for an answer.
#pragma once

#include <functional>
#include <string>

namespace win {

// The socket path of a service for this user; empty when the session folder
// cannot be had.
std::string DdeServicePath(const std::string& service);

// Starts the server program of a service when no server answers: the
// program named by the service, looked up in the folder "SYSTEM" beside the
// running program, then on the PATH; started as a process of its own,
// without a window or terminal. True when it was started.
bool StartDdeServer(const std::string& service, const std::string& topic);

// Tests replace the start of a server; empty restores StartDdeServer.
void SetDdeServerStarter(std::function<bool(const std::string& service, const std::string& topic)> starter);

enum class TDataMode { ddeAutomatic, ddeManual };

class TDdeClientConv {
 public:
  TDdeClientConv() = default;
  ~TDdeClientConv();
  TDdeClientConv(const TDdeClientConv&) = delete;
  TDdeClientConv& operator=(const TDdeClientConv&) = delete;

  std::string DdeService;
  std::string DdeTopic;
  TDataMode ConnectMode = TDataMode::ddeManual;

  // Connects to the service; when no server answers, starts it and connects
  // once more. Fails at once when service and topic are both empty.
  bool OpenLink();
  // Sends one command (code page 1252) without waiting; false when no
  // conversation is open or the command could not be handed on.
  bool ExecuteMacro(const std::string& cmd, bool waitFlg = false);
  // Ends the conversation and clears the service and topic.
  void CloseLink();
  bool Connected() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace win
