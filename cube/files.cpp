// vevuvedu: reading and writing whole files, and listing a folder.
#include "files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Appends to text without clearing it. errno is kept across fclose so the caller sees the error of
// the read, or of fopen when opening fails.
bool read_file(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    errno = err;
    return !failed;
}

// A shorter file or one that cannot be opened gives false.
bool file_begins_with(const std::string& path, std::string_view head) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::string start(head.size(), '\0');
    const std::size_t got = std::fread(start.data(), 1, start.size(), f);
    std::fclose(f);
    return got == head.size() && start == head;
}

Read<std::vector<std::string>> files_ending_in(const std::string& folder, std::string_view ending) {
    Read<std::vector<std::string>> read;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        read.failure = failure_of(2, "složka „" + folder + "“ nejde otevřít", errno, "chyba čtení");
        return read;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        // A name must be longer than ending, so a file named just the ending is skipped.
        if (name.size() > ending.size() && name.substr(name.size() - ending.size()) == ending)
            read.value.push_back(folder + (folder.back() == '/' ? "" : "/") + std::string(name));
    }
    closedir(listing);
    // Sorted so the order does not depend on the order readdir returns.
    std::sort(read.value.begin(), read.value.end());
    return read;
}

// The temporary file sits next to path, so rename stays on one file system and replaces path in
// one step: readers see the old file or the whole new one. Folder: "a" gives ".", "/a" gives "/",
// "x/y/a" gives "x/y".
std::optional<Failure> write_atomically(const std::string& path, std::string_view text) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    std::string temporary = path + ".XXXXXX";
    // Built at once on failure, so errno is captured before close or unlink can change it.
    auto failure = [&](const char* what) {
        return failure_of(1, std::string(what) + " „" + path + "“ selhal", errno, "chyba zápisu");
    };
    // mkstemp rewrites the XXXXXX in place, hence the writable data().
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return failure("zápis souboru");
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, so the loop cannot spin without progress.
        if (wrote <= 0) {
            const std::optional<Failure> f = failure("zápis souboru");
            close(fd);
            unlink(temporary.c_str());
            return f;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // mkstemp creates the file with mode 0600, widened here; fsync puts the contents on disk
    // before the name points to them.
    if (fchmod(fd, 0644) != 0 || fsync(fd) != 0) {
        const std::optional<Failure> f = failure("zápis souboru");
        close(fd);
        unlink(temporary.c_str());
        return f;
    }
    if (close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::optional<Failure> f = failure("zápis souboru");
        unlink(temporary.c_str());
        return f;
    }
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);  // the rename itself reaches the disk; a folder that cannot be synced is rare
        close(dir);
    }
    return std::nullopt;
}

namespace {

bool is_folder(const std::string& path) {
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// One level only: the folder first, then its direct subfolders sorted. An unreadable folder comes
// back alone, and files_ending_in then reports the failure.
std::vector<std::string> folder_and_inner(const std::string& folder) {
    std::vector<std::string> found{folder};
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return found;
    std::vector<std::string> inner;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (is_folder(folder + "/" + name)) inner.push_back(folder + "/" + name);
    }
    closedir(dir);
    std::sort(inner.begin(), inner.end());
    found.insert(found.end(), inner.begin(), inner.end());
    return found;
}

Read<std::vector<std::string>> files_of_inputs(const std::vector<std::string>& inputs,
                                               const std::vector<std::string>& endings, bool inner,
                                               bool none_refused) {
    Read<std::vector<std::string>> read;
    for (const std::string& input : inputs) {
        struct stat info;
        if (stat(input.c_str(), &info) != 0) {
            read.failure = failure_of(2, "„" + input + "“ nejde otevřít", errno, "chyba čtení");
            return read;
        }
        // A file given directly is taken whatever its ending.
        if (!S_ISDIR(info.st_mode)) {
            read.value.push_back(input);
            continue;
        }
        const std::size_t before = read.value.size();
        // Each folder is listed once per ending, so its files are grouped by ending, each group
        // sorted; a file matching two endings appears twice.
        for (const std::string& folder :
             inner ? folder_and_inner(input) : std::vector<std::string>{input})
            for (const std::string& ending : endings) {
                const Read<std::vector<std::string>> found = files_ending_in(folder, ending);
                if (found.failure) {
                    // The first failure stops the whole list; value keeps what was found before
                    // it.
                    read.failure = found.failure;
                    return read;
                }
                read.value.insert(read.value.end(), found.value.begin(), found.value.end());
            }
        if (none_refused && read.value.size() == before) {
            read.failure =
                Failure{2, "ve složce „" + input + "“ není žádný soubor *" + endings.front()};
            return read;
        }
    }
    return read;
}
