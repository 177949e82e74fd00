#pragma once
// What a download runs on: the clock, serial lines and sockets of its links (link/LinkEnvironment.h)
// and the files it writes (OutputFiles.h). Every download is given one: the machine's own
// (link/SystemEnvironment.h), which the programs make and pass, or a simulated one (a UPS in the same
// process, a fuzz target's files in memory), so that a real download and a simulated one can run side
// by side in one process, each on its own.

namespace ondravel {

class LinkEnvironment;
class OutputFiles;

class DownloadEnvironment {
  public:
    virtual ~DownloadEnvironment() = default;

    // What every link of the download is built on.
    virtual LinkEnvironment& Link() = 0;
    // Where the download's output files are opened, written and synced.
    virtual OutputFiles& Files() = 0;
};

// An environment of two parts that outlive it: a link environment and a store of files.
class EnvironmentOf final : public DownloadEnvironment {
  public:
    EnvironmentOf(LinkEnvironment& link, OutputFiles& files) : link_(link), files_(files) {}

    LinkEnvironment& Link() override { return link_; }
    OutputFiles& Files() override { return files_; }

  private:
    LinkEnvironment& link_;
    OutputFiles& files_;
};

}  // namespace ondravel
