/*
 * Gives the games-services tests a temporary folder and whole-file byte writes and reads; a file
 * that cannot be opened for writing aborts the test process.
 */
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace services_test {

// A fresh folder of its own for a test's files.
class TempFolder : public testing_support::TempFolder {
 public:
  TempFolder() : testing_support::TempFolder("hn-games") {}
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::string bytes;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  // A file that cannot be opened reads as an empty string, just as an empty file does.
  if (!in) return bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
  std::fclose(in);
  return bytes;
}

}  // namespace services_test
