// The system's part of a new file on POSIX, and under WebAssembly, whose C library has
// the same calls.
#include <fcntl.h>
#ifndef __EMSCRIPTEN__
#include <sys/resource.h>
#endif
#include <unistd.h>

#include <cerrno>

#include "platform/new_file.h"

namespace korin::platform {

new_file::open_outcome new_file::open_new(const std::filesystem::path& path, std::intptr_t& handle) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        handle = fd;
        return open_outcome::opened;
    }
    return errno == EEXIST ? open_outcome::taken : open_outcome::failed;
}

bool new_file::write(const void* bytes, std::size_t count) {
    if (!is_open()) return false;
    // A write past the process's file-size limit would raise SIGXFSZ and end the host: it is
    // refused before, as a full disk refuses it. (WebAssembly has neither limit nor signal.)
#ifndef __EMSCRIPTEN__
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const off_t end = ::lseek(static_cast<int>(handle_), 0, SEEK_CUR);
        if (end < 0 || static_cast<rlim_t>(end) + count > limit.rlim_cur) return false;
    }
#endif
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(static_cast<int>(handle_), at, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

void new_file::close() {
    if (!is_open()) return;
    ::close(static_cast<int>(handle_));
    handle_ = closed;
}

}  // namespace korin::platform
