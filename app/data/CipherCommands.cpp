/*
 * Registers two commands with a DataTool that turn text into cipher text and back through
 * SimpleEncryption. Both handlers reject more than one argument, fetch their text through the same
 * input helper, trim it and print the result with a newline. Failures return whatever the tool's
 * Usage or Fail gives.
 */
#include <istream>
#include <ostream>

#include "app/data/DataTool.h"
#include "framework/prefs/SimpleEncryption.h"

namespace tool {

namespace {

// The one argument, or standard input when there is none or it is "-"; false when standard input
// cannot be read.
bool Input(DataTool& tool, const std::vector<std::string>& args, std::string& text, bool& fromInput) {
  fromInput = args.empty() || args[0] == "-";
  if (!fromInput) {
    text = args[0];
    return true;
  }
  text.clear();
  char buffer[4096];
  // A short last block makes read fail but still has a count: 5000 bytes arrive as 4096, then 904,
  // and the next read, with a count of 0, ends the loop.
  while (tool.In().read(buffer, sizeof buffer) || tool.In().gcount() > 0)
    text.append(buffer, static_cast<std::size_t>(tool.In().gcount()));
  // Reaching the end sets eofbit and failbit, so only badbit marks a real read error.
  return !tool.In().bad();
}

int Encrypt(DataTool& tool, const std::vector<std::string>& args) {
  std::string text;
  bool fromInput = false;
  if (args.size() > 1) return tool.Usage("encrypt takes one text");
  if (!Input(tool, args, text, fromInput)) return tool.Fail("cannot read standard input");
  // What `echo` adds is not part of the text.
  if (fromInput && !text.empty() && text.back() == '\n') text.pop_back();
  // Runs after the newline is gone, so a CRLF ending is removed whole; only one line ending is
  // dropped, and an argument is kept as given.
  if (fromInput && !text.empty() && text.back() == '\r') text.pop_back();
  tool.Out() << framework::SimpleEncryption::EncryptString(text) << "\n";
  return EXIT_OK;
}

int Decrypt(DataTool& tool, const std::vector<std::string>& args) {
  std::string text;
  bool fromInput = false;
  if (args.size() > 1) return tool.Usage("decrypt takes one text");
  if (!Input(tool, args, text, fromInput)) return tool.Fail("cannot read standard input");
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && space(text[start])) ++start;
  // Text of blanks alone is already empty here, so start is 0 and nothing is erased.
  text.erase(0, start);
  std::optional<std::string> plain = framework::SimpleEncryption::DecryptString(text);
  if (!plain) return tool.Fail("cannot decrypt: not a cipher text of this build's key");
  tool.Out() << *plain << "\n";
  return EXIT_OK;
}

}  // namespace

void AddCipherCommands(DataTool& tool) {
  tool.Add({{"encrypt"}, "[TEXT|-]", "encrypt a text (or standard input) as the game stores it", Encrypt});
  tool.Add({{"decrypt"}, "[TEXT|-]", "decrypt a Base64 cipher text (or standard input)", Decrypt});
}

}  // namespace tool
