// Finding a data file on disk. The name is looked for under GFX/, DATA/,
// the current folder and MAPS/, in that order. Backslashes in a name
// separate folders, and every folder and file name matches without regard
// to letter case. A name that could reach outside those folders (one with a
// slash, a ".." part, a leading backslash or a drive letter) is never opened.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// True when the name stays inside the folder it is looked up in.
bool nameStaysInside(std::string_view name);

// The path of the first regular file that matches `name` under one of the
// search folders, or nothing.
std::optional<std::string> findDiskFile(std::string_view name);

}  // namespace qm
