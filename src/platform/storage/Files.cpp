/*
 * Reads and writes whole files, reporting failure through the return value and, where offered, an
 * optional error string. Writing goes through a temporary file that is synced, closed and renamed,
 * in that order, so a reader of the path finds either the old text or the new.
 */
#include "platform/storage/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace yr::files {

namespace {
void setError(std::string* error, const std::string& what) {
    if (error) *error = what;
}
// write may accept only part of the data, so the loop advances by what was taken: 10 bytes with 4
// accepted leaves 6 for the next call. A signal's EINTR just retries.
bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}
}  // namespace

bool writeTextAtomic(const std::string& path, const std::string& text, std::string* error) {
    namespace fs = std::filesystem;
    fs::path target(path);
    // The temporary file must share the target's folder, since rename cannot cross file systems. A
    // bare name such as "a.json" has no parent and uses ".".
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // Built by appending: GCC 12 warns falsely about "." + string + "...".
    std::string tmpName = ".";
    tmpName += target.filename().string();
    tmpName += ".tmp-XXXXXX";
    std::string tmpl = (dir / tmpName).string();
    // mkstemp replaces the six X characters in tmpl itself, so tmpl afterwards holds the real name
    // for rename and unlink.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        setError(error, path + ": cannot create a temporary file: " + std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // close and unlink can overwrite errno, so the first failure's code is kept for the message.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        setError(error, path + ": " + std::strerror(savedErrno));
        return false;
    }
    ::chmod(path.c_str(), 0644);
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // Failure here is ignored: the new content is already in place under its final name.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool createEmpty(const std::string& path) {
    // Without O_TRUNC an existing file keeps its content.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::optional<std::string> readText(const std::string& path, std::string* error) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        setError(error, path + ": no such file");
        return std::nullopt;
    }
    // Checked before opening because a folder can open as a stream on Linux, and opening a pipe
    // could block.
    if (!std::filesystem::is_regular_file(status)) {
        setError(error, path + ": not a regular file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, path + ": cannot be read: " + std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, not on in, so it returns an empty string rather than
    // nullopt.
    ss << in.rdbuf();
    if (in.bad()) {
        setError(error, path + ": read failed");
        return std::nullopt;
    }
    return ss.str();
}

}  // namespace yr::files
