// Running the current test again in a new process of the same test program.
#pragma once

#include "ScopedEnvironment.h"

#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/posix/CProcess.h"
#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace tovu::posix {

/// Runs this test again in a new process of this program with `variable` set to `value`;
/// the process's exit code (0: every check of that run passed).
inline int runThisTestInChild(const char* variable, const std::string& value)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const ScopedEnvironment childMode(variable, value);
    P<CProcess> child = CProcess::create(
        pathToURI(fromPathBytes(std::filesystem::read_symlink("/proc/self/exe").string())),
        latin1String(filter.c_str()), nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!child->hasExited() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return child->getExitCode();
}

} // namespace tovu::posix
