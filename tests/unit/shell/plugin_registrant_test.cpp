/*
 * Checks that registerPlugins() runs a list of plugins in order and that one throwing does not
 * stop those after it. The failure is visible only as text on standard output, so a helper points
 * the process's stdout at a temporary file while the call runs and then reads the file back. The
 * test compares both the names registered and the exact text printed.
 */
#include "plugin_registrant.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace tovak {
namespace {

// Standard output of `action`, read back through a temporary file.
std::string captureStdout(const std::function<void()>& action) {
  // A writable array, because mkstemp replaces the X characters in place; the finished name is
  // needed again to read and remove the file.
  char path[] = "/tmp/tovak-stdout-XXXXXX";
  const int file = mkstemp(path);
  // Text already buffered must go to the real stdout now, or it would be written into the file and
  // counted as the action's output.
  std::fflush(stdout);
  const int saved = dup(fileno(stdout));
  dup2(file, fileno(stdout));
  action();
  // Needed before stdout is restored: the action's text may still sit in the buffer and would
  // otherwise miss the file.
  std::fflush(stdout);
  dup2(saved, fileno(stdout));
  close(saved);
  close(file);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(path);
  return text.str();
}

TEST(PluginRegistrantTest, AFailingPluginPrintsItsLineAndTheOthersStillRegister) {
  std::vector<QString> registered;
  const std::vector<PlatformPlugin> plugins{
      {"first", [&] { registered.push_back("first"); }},
      {"keep_screen_on", [] { throw std::runtime_error("no screen saver service"); }},
      {"last", [&] { registered.push_back("last"); }},
  };
  const std::string output = captureStdout([&] { registerPlugins(plugins); });
  EXPECT_EQ(registered, (std::vector<QString>{"first", "last"}));
  EXPECT_EQ(output,
            "Failed to register plugin keep_screen_on: no screen saver service. The application may not work as "
            "expected until the plugin is removed.\n");
}

}  // namespace
}  // namespace tovak
