#pragma once
// A fleet run's progress where no live table can be drawn (standard error a pipe, a file, a log
// under cron, TERM=dumb, a console that cannot move its cursor): one line for each site as it ends,
// and a line of counts every minute, so that a log shows the run going on.

#include <cstddef>
#include <string>
#include <vector>

#include "fleet/FleetReport.h"

namespace ondravel {

// "[done/total] TIME SITE STATE 12.34s REASON FILES": the time the line is written (ISO 8601), the
// site's state as the report words it, its duration, its reason ("-" for ok) and the names of the
// files it wrote ("-" for none).
std::string FleetEndLine(const FleetSiteResult& result, size_t done, size_t total, const std::string& time);

// "TIME progress: D of T sites done (O ok, F failed, ...), R running": the states of those ended,
// those without a site left out.
std::string FleetCountsLine(const std::vector<FleetSiteResult>& ended, size_t total, size_t running,
                            const std::string& time);

// True when standard error gets these lines rather than the table: it is no terminal, or TERM says
// it is a dumb one.
bool WantsLogLines(bool interactive, const char* term);

}  // namespace ondravel
