#pragma once
// How a download left its link, seen from outside the link object: the simulator's count of TCP
// connections and how each ended, whether the pseudo-terminal's slave is still held open, and the
// process's file descriptors before and after the download. A download run in memory (InMemoryUps)
// has only the descriptors to show.

#include <map>
#include <string>
#include <vector>

namespace ondravel {

class Simulator;

struct LinkEnd {
    bool overRealLink = false;  // false: in memory, only the descriptors below were watched
    int tcpConnections = 0;
    int tcpEndedByClient = 0;
    int tcpDroppedBySimulator = 0;
    bool ptyHungUp = false;
    // When the slave did not hang up: the processes holding it open ("pid command").
    std::vector<std::string> slaveHolders;
    // Descriptors open after the download that were not before, and those gone that were ("fd -> what").
    std::vector<std::string> descriptorsOpened;
    std::vector<std::string> descriptorsClosed;
};

// This process's open descriptors: number -> what it refers to (a path, "socket:[inode]", ...).
std::map<int, std::string> OpenDescriptors();

// Taken around one download against `simulator`: Begin before the procedure runs, End after it
// returned. End waits (at most a second) for the simulator to see the end of a TCP connection the
// client closed, and for the slave of the pseudo-terminal to hang up.
class LinkEndWatch {
  public:
    void Begin();
    LinkEnd End(const Simulator& simulator, bool network) const;
    // After a download in memory: the descriptors alone.
    LinkEnd End() const;

  private:
    std::map<int, std::string> before_;
};

}  // namespace ondravel
