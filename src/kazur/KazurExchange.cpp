#include "kazur/KazurExchange.h"

#include <cstring>

#include "download/Progress.h"
#include "link/Frames.h"

namespace ondravel {

KazurExchange::KazurExchange(Link& link) : link_(link), rules_(KazurRulesFor(link.Way())) {}

bool KazurExchange::Exchange(const uint8_t* request, int length, int expected, int alternative) {
    std::memset(answer_, 0, sizeof(answer_));
    count_ = 0;
    // The short answer is a whole frame of its own, so it is not waited on for the line to fall quiet.
    const LinkRequest exchange{request,     length,           expected,
                               alternative, CheckKind::Kazur, ShortAnswerForm::KazurFrame(alternative)};
    int count = 0;
    const LinkResult result = link_.Exchange(exchange, answer_, &count);
    if (result != LinkResult::Done) {
        error_ = rules_.failures.For(result);
        return false;
    }
    count_ = count;
    return true;
}

void KazurExchange::RestartDataBar(Progress& progress, const char* text, int maximum) {
    progress.Reset(text, maximum);
    if (rules_.stepsAtBarRestart) {
        // Each new step number then starts at 1.
        progress.Step(text);
    }
}

}  // namespace ondravel
