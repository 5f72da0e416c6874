#include "project_description.h"

#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

ProjectDescription BuildProjectDescription(const std::string& dataFolder, std::vector<std::string> arguments) {
  return ProjectDescription{
      dataFolder + kSeparator + "bundle",
      dataFolder + kSeparator + "icudtl.dat",
      dataFolder + kSeparator + "app.so",
      std::move(arguments),
  };
}
