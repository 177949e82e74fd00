#include "program/ProgramArguments.h"

namespace ondravel {

ProgramArguments::ProgramArguments(int argc, char** argv) : texts_(ArgumentTexts(argc, argv)) {
    for (std::string& text : texts_) {
        values_.push_back(text.data());
    }
    values_.push_back(nullptr);
}

}  // namespace ondravel
