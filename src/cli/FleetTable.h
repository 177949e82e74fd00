#pragma once
// The live table of a fleet run on a terminal: one line per running site (name, stage, progress,
// bytes), redrawn in place.

#include <cstdio>
#include <string>
#include <vector>

#include "fleet/FleetRun.h"

// One line of the table, at most `columns` characters.
std::string FleetTableLine(const FleetSiteStatus& site, size_t nameWidth, int columns);

class FleetTable {
  public:
    FleetTable(std::FILE* out, int columns) : out_(out), columns_(columns) {}

    // Replaces the lines drawn last by these.
    void Draw(const std::vector<FleetSiteStatus>& running, size_t done, size_t total);
    // Removes the table.
    void Clear();

  private:
    std::FILE* out_;
    int columns_;
    int drawn_ = 0;
};
