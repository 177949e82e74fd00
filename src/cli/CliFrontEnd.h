#pragma once
// The command line's part in the program session (ProgramSession.h): its messages are lines on
// standard error, its work the command it was given.

#include <functional>
#include <string>

#include "program/ProgramSession.h"

namespace ondravel {

class CliFrontEnd : public ProgramFrontEnd {
  public:
    explicit CliFrontEnd(std::function<int()> work) : work_(std::move(work)) {}

    // The text alone, one line: a terminal has no caption and no icon.
    void ShowBox(const std::string& text, const char* caption, MessageIcon icon) override;
    int Run() override { return work_(); }

  private:
    std::function<int()> work_;
};

}  // namespace ondravel
