/*
 * Both platforms' guards take their name from the first text here.
 */
#include "app/SingleInstance.h"

namespace ondravel {

const char* const SingleInstanceName = "KAZURDOWNHISTORY";
const char* const AlreadyRunningText = "Kazur history download already run";

}  // namespace ondravel
