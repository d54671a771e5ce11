/*
 * Runs the bake tool on the standard streams and returns its exit code.
 */
#include <iostream>

#include "app/navbake/NavBakeTool.h"

int main(int argc, char** argv) {
  tool::NavBakeTool bake(std::cout, std::cerr);
  return bake.Main(argc, argv);
}
