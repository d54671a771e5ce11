/*
 * Runs the data tool's command line: four command groups are added before Main handles the
 * arguments.
 */
#include <iostream>

#include "app/data/DataTool.h"

int main(int argc, char** argv) {
  tool::DataTool dataTool(std::cout, std::cerr, std::cin);
  tool::AddPrefsCommands(dataTool);
  tool::AddCipherCommands(dataTool);
  tool::AddPayloadCommands(dataTool);
  tool::AddCloudCommands(dataTool);
  return dataTool.Main(argc, argv);
}
