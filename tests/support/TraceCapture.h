#pragma once
// Turns the diagnostic trace on for the length of a test: the data folder goes into a fresh temporary
// folder and the process's standard output (the trace console) into a file, so both can be compared
// byte for byte. Everything is put back by Stop() or the destructor.

#include <cstdint>
#include <string>
#include <vector>

#include "TempDir.h"

namespace ondravel {

class TraceCapture {
  public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Ends the capture (standard output back, trace off); safe to call more than once.
    void Stop();

    // What reached the console so far.
    std::string Console() const;
    // Contents of "debugdown.log" in the data folder (empty when it does not exist).
    std::string File() const;
    const std::string& FilePath() const { return filePath_; }
    const TempDir& CommonData() const { return common_; }

  private:
    TempDir common_;
    TempDir scratch_;
    std::string savedCommon_;
    bool savedDebug_ = false;
    int savedStdout_ = -1;
    std::string filePath_;
};

// Replaces "\r" and "\n" by "<CR>" and "<LF>" so that failures show line ends plainly.
std::string ShowLineEnds(const std::string& text);

// The dump lines of one frame as the trace writes them: 17 entries a line ("->" sent, "<-" received),
// then the end line, with " ..." when the frame is marked as continued.
std::string DumpLines(const std::vector<uint8_t>& bytes, const char* arrow, bool continued);

}  // namespace ondravel
