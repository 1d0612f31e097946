// Helpers shared by the test programs.
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <functional>
#include <string>

namespace fwtest {

// The private root folder of this test process (HOME, XDG folders and TMPDIR lie below it).
const std::string& TestRoot();

// Makes the test root's "home", XDG and "tmp" folders and points HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME and TMPDIR at them, and makes the user's account one without a home folder (see
// fw::SetAccountHomeLookup), so that a test without HOME never reaches the real home folder;
// RemoveTestRoot deletes the whole root at the end.
void PrepareTestEnvironment();
void RemoveTestRoot();

// A fresh, empty folder below the test root, with a trailing "/".
std::string MakeTempDir(const std::string& hint = "t");

// The path of a file under tests/fixtures.
std::string Fixture(const std::string& relative);

// Writes / reads a whole file in binary form.
void WriteFile(const std::string& path, const std::string& data);
std::string ReadFile(const std::string& path);

// The items of a list, each followed by "|", for compact comparisons.
std::string Lines(const fw::TStringList& list);

// The message of the exception the call raises, "(no error)" when it raises none.
std::string ErrorOf(const std::function<void()>& f);

} // namespace fwtest
