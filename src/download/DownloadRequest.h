#pragma once
// One download as every front end asks for it: the dialog's Ok, the command line's single download,
// each site of a fleet. The session (session/DownloadSession.h) takes it as it is and checks it.

#include <string>

#include "download/DownloadContext.h"
#include "download/LinkTarget.h"

namespace ondravel {

struct DownloadRequest {
    std::string Name;  // the base-name template, as typed, given by --name, or the default
    UpsFamily Family = UpsFamily::Kazur;
    // The family was not given (a command line or a fleet line without one): the session identifies
    // the UPS first and downloads it as the family found.
    bool FindFamily = false;
    LinkTarget Link;
    DownloadChoices Records;
};

}  // namespace ondravel
