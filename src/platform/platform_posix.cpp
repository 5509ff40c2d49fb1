// POSIX implementation of the platform layer.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/new_file.h"
#include "platform/platform.h"

namespace korin::platform {

std::filesystem::path library_folder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&library_folder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::string path = info.dli_fname;
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

local_date_time local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
            parts.tm_sec, parts.tm_wday};
}

void fatal_error(const char* text) {
    std::fprintf(stderr, "error!!: %s\n", text);
    std::fflush(stderr);
    std::exit(0);
}

void use_japanese_locale() {
    for (const char* name : {"ja_JP.UTF-8", "ja_JP.utf8", "ja_JP.eucJP", "ja_JP.SJIS", "ja_JP"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) return;
    }
}

}  // namespace korin::platform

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
    // refused before, as a full disk refuses it.
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const off_t end = ::lseek(static_cast<int>(handle_), 0, SEEK_CUR);
        if (end < 0 || static_cast<rlim_t>(end) + count > limit.rlim_cur) return false;
    }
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
