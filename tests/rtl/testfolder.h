// Helpers of the run-time library's tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "rtl/ioerror.h"

namespace rtltest {

// An empty folder under the temporary folder, named after the process and the
// running test, so that tests running at once never share one.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const auto path = std::filesystem::temp_directory_path() /
                    (prefix + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

// The run-time error code that `f` raises, or 0.
inline int CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rtl::EInOutError& e) {
    return e.errorCode;
  }
  return 0;
}

}  // namespace rtltest
