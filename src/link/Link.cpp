#include "link/Link.h"

const char* LinkFailureTexts::For(LinkResult result) const {
    switch (result) {
        case LinkResult::NotPurged:
            return notPurged;
        case LinkResult::NotSent:
            return notSent;
        default:
            return noAnswer;
    }
}
