#pragma once
// The usual answer length of a request of each family, judged by the request's own bytes: what a peer
// at the far end of the wire, which sees bytes and not the download's expectations, takes as the
// length an answer entry of "the expected length" (FuzzAnswers.h) stands for.

#include <cstdint>

namespace ondravel {

// A KAZUR request frame: by its command letters (and the HR selector, the GW word count).
int KazurExpectedLength(const uint8_t* request, int length);
// A VORNE request: by its length and first bytes.
int VorneExpectedLength(const uint8_t* request, int length);

}  // namespace ondravel
