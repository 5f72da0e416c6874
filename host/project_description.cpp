/*
 * Joins the data folder with the fixed names of three engine inputs; whether they exist is not
 * checked here.
 */
#include "project_description.h"

ProjectDescription BuildProjectDescription(const std::string& dataFolder, std::vector<std::string> arguments,
                                           char separator) {
  return ProjectDescription{
      dataFolder + separator + "bundle",
      dataFolder + separator + "icudtl.dat",
      dataFolder + separator + "app.so",
      std::move(arguments),
  };
}
