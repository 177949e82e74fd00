#pragma once
// The machine's own environment of a download (download/DownloadEnvironment.h): the steady clock, the
// system's serial ports and sockets, and the file system. Each program makes one and passes it to its
// downloads; it holds nothing that changes, so downloads side by side share it.

#include "download/DownloadEnvironment.h"
#include "download/SystemOutputFiles.h"
#include "link/LinkEnvironment.h"
#include "link/TimeSource.h"

namespace ondravel {

// The links' part: the steady clock, the system's port (SystemSerialLine.h) and sockets
// (SystemAdapterSockets.h).
class SystemLinkEnvironment final : public LinkEnvironment {
  public:
    TimeSource& Time() override { return time_; }
    std::unique_ptr<SerialLine> MakeSerialLine() override;
    std::unique_ptr<AdapterSockets> MakeSockets() override;

  private:
    SteadyTime time_;
};

class SystemEnvironment final : public DownloadEnvironment {
  public:
    LinkEnvironment& Link() override { return link_; }
    OutputFiles& Files() override { return files_; }

  private:
    SystemLinkEnvironment link_;
    SystemOutputFiles files_;
};

}  // namespace ondravel
