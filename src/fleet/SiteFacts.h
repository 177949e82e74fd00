#pragma once
// What a fleet's report says of one site's download beyond its state: which UPS answered (family,
// KAZUR kind, serial number, model, firmware), read from what the download learned, and the stable
// word for why it did not end well.

#include <string>
#include <vector>

#include "download/DownloadContext.h"
#include "fleet/FleetReport.h"

namespace ondravel {

// Fills the result's FamilyFound, KazurKind, SerialNumber, Model and Firmware from the download of
// `family` that ran on `context` and wrote result->Paths: a KAZUR UPS's identification record and model
// code; a VORNE UPS's identification number from its ".his" file. Left empty for what the download did
// not get.
void NoteSiteFacts(UpsFamily family, const DownloadContext& context, FleetSiteResult* result);

// The FleetReason word of a download that did not succeed, from how it ended, its link, what the
// context holds (the files not written) and the messages its boxes showed.
std::string FailureReason(DownloadOutcome outcome, const LinkTarget& link, const DownloadContext& context,
                          const std::vector<std::string>& messages);

}  // namespace ondravel
