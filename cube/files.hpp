// vevuvedu: the files the program reads and writes whole: a file read at once, a file written
// so that it appears only complete, and the files of a folder.
#pragma once

#include "failure.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads a whole file into `text`; false (errno set) when it cannot.
bool read_file(const std::string& path, std::string& text);

// The files in `folder` whose names end in `ending`, each as `folder`/name, in the order of their
// names; a folder that cannot be read is refused (status 2).
Read<std::vector<std::string>> files_ending_in(const std::string& folder, std::string_view ending);

// The files the command line's inputs name: a file stands for itself, a folder for its files
// ending in one of `endings` (and, with `inner`, those of the folders in it too), in the order
// of their names. An input that cannot be opened is refused (status 2), and so is a folder
// without such files when `none_refused`.
Read<std::vector<std::string>> files_of_inputs(const std::vector<std::string>& inputs,
                                               const std::vector<std::string>& endings, bool inner,
                                               bool none_refused);

// `folder` and then the folders in it, in the order of their names: where a planned run keeps
// a generation a folder.
std::vector<std::string> folder_and_inner(const std::string& folder);

// True when the file at `path` can be read and begins with `head`; reads no more than that.
bool file_begins_with(const std::string& path, std::string_view head);

// Writes `text` to `path` so that the file appears only whole: a temporary file in the same
// folder, flushed to the disk, renamed over `path`, and the folder flushed. Status 1 on failure.
std::optional<Failure> write_atomically(const std::string& path, std::string_view text);
