#pragma once
// The program's arguments as UTF-8 text, as every other text of the program. On Windows, main's
// narrow arguments come in the system's code page, where a name in another script is lost; they are
// read again from the system's wide command line.

#include <string>
#include <vector>

namespace ondravel {

class ProgramArguments {
  public:
    ProgramArguments(int argc, char** argv);

    int Count() const { return static_cast<int>(texts_.size()); }
    // argv-style: Count() values and a closing null, alive as long as this object.
    char** Values() { return values_.data(); }

  private:
    std::vector<std::string> texts_;
    std::vector<char*> values_;
};

// The platform's part: the arguments main was given, as UTF-8.
std::vector<std::string> ArgumentTexts(int argc, char** argv);

}  // namespace ondravel
