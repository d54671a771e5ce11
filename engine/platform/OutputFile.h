#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/IFileSystem.h"

namespace engine {

// What a file is to the program, which decides the checks made before it is written and its mode.
enum class EOutputKind {
  // A file of the player's data folder (the preference file, the consent answer, shared pictures):
  // mode 0600, written only into a folder of the user's own that nobody else may write to. A
  // missing folder is made, mode 0700.
  DataFile,
  // The player's data where the user said (an export): mode 0600. A device or pipe at the name
  // (/dev/null, /dev/stdout) is written straight.
  PrivateFile,
  // Any other file the user named (a recording, a state dump, a picture): mode 0666 less the umask,
  // as a shell's redirection makes it. A device or pipe at the name is written straight.
  UserFile,
  // A file the program names itself outside the data folder (baked data, generated assets): mode
  // 0666 less the umask.
  File,
};

// The one way the program writes a file. The bytes go to a temporary file of their own beside the
// target (a fresh name each time, created exclusively, never through a link), which is written in
// full, made lasting and closed, each step checked, then renamed over the target; last, the rename
// is made lasting. Whatever was at the name, a link included, is replaced, never written into or
// through. A failure before the rename removes the temporary file and leaves the target as it
// was. Any number of writers, in any number of processes, can do this at once: each has its own
// temporary file, and the target is always one of theirs, whole.
//
// A file written over a whole run (a state dump, the game's sound) is opened, appended to as the
// run goes and committed at its end; it takes the target's name only if every write succeeded.
// Devices and pipes the user names have no name to take: they are written as the run goes, and
// a failed write (a full /dev/full) fails the commit the same way.
//
// One object per file, used by one thread at a time; the static Write may be called from any thread.
class OutputFile {
 public:
  // Temporary files are named `<target name><TEMP_MARK><random hex>`.
  static constexpr const char* TEMP_MARK = ".tmp-";
  // What Append gathers before it writes.
  static constexpr std::size_t BUFFER_BYTES = 64 * 1024;

  struct Result {
    int error = 0;             // 0: done
    const char* step = "";     // the step that failed
    const char* refused = "";  // why the folder was refused, when it was
    bool replaced = false;     // the new file is in place; only making the rename lasting failed

    explicit operator bool() const { return error == 0; }
    // "write: No space left on device", or why the folder was refused.
    std::string Describe() const;
  };

  // The whole file at once, through the process's file system or `fileSystem`.
  static Result Write(const std::filesystem::path& file, std::string_view bytes, EOutputKind kind);
  static Result Write(IFileSystem& fileSystem, const std::filesystem::path& file, std::string_view bytes,
                      EOutputKind kind);

  // A file written piece by piece. The file system defaults to the process's own.
  explicit OutputFile(std::shared_ptr<IFileSystem> fileSystem = nullptr);
  // A file still open is abandoned.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts writing `file`; a file already open here is abandoned first.
  Result Open(const std::filesystem::path& file, EOutputKind kind);
  // Adds bytes, written out BUFFER_BYTES at a time. After a failure nothing more is written: the
  // failure is answered again, and by Commit.
  Result Append(std::string_view bytes);
  // The open file's descriptor, for a library that writes the file itself (Append is not used
  // then); -1 when none is open.
  int Descriptor() const { return _fd; }
  // What a library writing through Descriptor() reported: the file is failed.
  void Fail(int error, const char* step);
  // Writes what is left and puts the file in place (or closes the device): the first failure of
  // the file's life, or none.
  Result Commit();
  // Lets go of the file: the temporary file is removed, the target left as it was.
  void Abandon();
  bool IsOpen() const { return _fd >= 0; }
  // The file is a device or pipe, written straight.
  bool WritesStraight() const { return _straight; }
  const std::filesystem::path& Path() const { return _file; }

  // Whether `name` (a bare file name) is a temporary file of a write of `fileName`.
  static bool IsTemporaryName(std::string_view name, std::string_view fileName);

  // Whose a folder is, for the player's data: the user's own and closed to others, or not.
  enum class EFolderTrust { Own, OtherUser, OthersMayWrite };
  static int FolderTrust(IFileSystem& fileSystem, const std::filesystem::path& folder, EFolderTrust& trust);

  // DataFile for a file in the player's data folder (or a folder in it), File for any other. Main
  // thread only, as the data folder is.
  static EOutputKind KindFor(const std::filesystem::path& file);

 private:
  Result Failed(const char* step, int error);
  Result WriteOut(std::string_view bytes);

  std::shared_ptr<IFileSystem> _fileSystem;
  std::filesystem::path _file;
  std::filesystem::path _temp;
  int _fd = -1;
  bool _straight = false;
  Result _outcome;  // the first failure, once there is one
  std::string _buffer;
};

}  // namespace engine
