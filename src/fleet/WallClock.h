#pragma once
// The wall-clock time a fleet's report gives for each site's start, as a team files it: ISO 8601 in
// local time with the offset from UTC ("2027-01-05T03:04:05+01:00").

#include <ctime>
#include <string>

namespace ondravel {

// The moment `time` as local and as UTC calendar time (platform: localtime_r/gmtime_r or their
// Windows forms; safe on several threads at once).
void CalendarTimes(std::time_t time, std::tm* local, std::tm* utc);

// "YYYY-MM-DDThh:mm:ss+hh:mm" of local time and its offset from UTC at `local` minus `utc`.
std::string IsoTimeText(const std::tm& local, const std::tm& utc);

// The same for the moment `time`.
std::string IsoLocalTime(std::time_t time);

// The same for the present moment, with its milliseconds ("2027-01-05T03:04:05.123+01:00"): a name for
// a run that another run a moment later does not share.
std::string IsoLocalTimeNowMs();

}  // namespace ondravel
