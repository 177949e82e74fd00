#pragma once
// A folder per test for the child's working folder, common data folder and single-instance lock, and
// simulated UPSs to download from.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "support/TempDir.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // The program with `args`, working in Out(), its data and lock folders inside the test's folder.
    CliInvocation Invocation(const std::vector<std::string>& args) const;

    // A simulated UPS ("kazur-block", "kazur-memory", "vorne") on a pseudo-terminal or on loopback TCP.
    static std::unique_ptr<Simulator> StartPtyUps(const std::string& personality,
                                                  std::vector<Fault> faults = {});
    static std::unique_ptr<Simulator> StartTcpUps(const std::string& personality,
                                                  std::vector<Fault> faults = {});
    static std::string Address(const Simulator& ups) { return "127.0.0.1:" + std::to_string(ups.TcpPort()); }

    std::string Out() const { return temp_.File("out"); }
    std::string Common() const { return temp_.File("common"); }
    std::string Run() const { return temp_.File("run"); }

  private:
    TempDir temp_;
};

}  // namespace ondravel
