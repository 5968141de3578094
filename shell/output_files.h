// The files an offline run writes beside its output before the output is
// whole: a video's encoded picture, its music, its segments and their list,
// a capture's frames and soundtrack while they are written. Each temporary
// is created exclusively under a name of its own (".qm-KEY-RANDOM" and a
// tag, KEY from the output's name, so that any length of that name fits),
// never through a link planted there, in the output's own folder, so a
// rename puts it in place whole. A run holds a claim on its output while it
// writes, and no second run on the same output starts meanwhile; holding
// it, a run removes what a killed run on that output left behind.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace qm {

// Held while a run writes `output` (a video file, or a capture folder,
// which must exist); throws a message text naming it when another run holds
// it. The claim ends with the process however it ends.
class OutputClaim {
  public:
    explicit OutputClaim(const std::string& output);
    ~OutputClaim();
    OutputClaim(const OutputClaim&) = delete;
    OutputClaim& operator=(const OutputClaim&) = delete;

  private:
    int socket = -1;
};

class TemporaryFiles {
  public:
    // Temporaries in `folder` for the output named `key` there; with
    // `sweep`, those an earlier run on it left are removed first (only the
    // holder of the output's claim may).
    TemporaryFiles(std::string folder, const std::string& key, bool sweep);
    // Removes every temporary still here.
    ~TemporaryFiles();
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;

    // A new empty file; throws a message text naming `about` when none can
    // be made.
    std::string make(const std::string& tag, const std::string& about);
    // A new empty file at `path` (in the folder, named from the start of an
    // earlier temporary), made as `make` makes one.
    void makeNamed(const std::string& path, const std::string& about);
    // Puts the temporary `file` in place as `target` (replacing it); false
    // when it cannot. Either way it is no longer a temporary.
    bool moveInto(const std::string& file, const std::string& target);
    // Removes the temporary `file` now.
    void remove(const std::string& file);

    // The names' common start in the folder: ".qm-KEY-".
    const std::string& prefix() const { return start; }

  private:
    std::string folder, start;
    std::mutex mutex;
    std::vector<std::string> files;
};

}  // namespace qm
