#pragma once
// Names that are there but are no file: a pipe, a folder, a socket, a device and a link to a
// pipe. Every writer must refuse them and leave them as they were; Describe tells what a
// name is, to compare before and after.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace qeltest {

struct NotAFile {
    std::string kind;
    std::filesystem::path path;
};

// What the name is, followed through a link, and for a folder what it holds.
inline std::string Describe(const std::filesystem::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "nothing";
    switch (st.st_mode & S_IFMT) {
    case S_IFREG: return "file of " + std::to_string(st.st_size) + " bytes";
    case S_IFIFO: return "pipe";
    case S_IFSOCK: return "socket";
    case S_IFCHR: return "device " + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    case S_IFLNK: return "link to " + Describe(std::filesystem::read_symlink(path));
    case S_IFDIR: {
        std::vector<std::string> entries;
        for (const auto& e : std::filesystem::directory_iterator(path))
            entries.push_back(e.path().filename().string() + ": " + Describe(e.path()));
        std::sort(entries.begin(), entries.end());
        std::string s = "folder {";
        for (const std::string& e : entries)
            s += e + "; ";
        return s + "}";
    }
    default: return "other";
    }
}

// The address of a socket named path; false when the name is too long for one.
inline bool UnixSocketAddress(const std::filesystem::path& path, sockaddr_un& addr)
{
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof(addr.sun_path))
        return false;
    std::strcpy(addr.sun_path, path.c_str());
    return true;
}

// A stream socket bound to path, which makes the socket file; -1 when it cannot be.
inline int BindUnixSocket(const std::filesystem::path& path)
{
    sockaddr_un addr{};
    if (!UnixSocketAddress(path, addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline const char* const kNotAFileKinds[] = {"pipe", "folder", "socket", "device", "link to a pipe"};

// Makes one kind at path; false when the process may not make it here (a device, made as the
// null device, needs the superuser; a socket's name must be short).
inline bool MakeNotAFile(const std::string& kind, const std::filesystem::path& path)
{
    if (kind == "pipe")
        return ::mkfifo(path.c_str(), 0644) == 0;
    if (kind == "folder") {
        std::filesystem::create_directories(path / "inside");
        return true;
    }
    if (kind == "socket") {
        const int fd = BindUnixSocket(path);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }
    if (kind == "device")
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == "link to a pipe") {
        const std::filesystem::path pipe = path.string() + " (its pipe)";
        if (::mkfifo(pipe.c_str(), 0644) != 0)
            return false;
        std::filesystem::create_symlink(pipe, path);
        return true;
    }
    return false;
}

// Each kind that can be made, in dir, named "<kind><extension>".
inline std::vector<NotAFile> MakeNotAFiles(const std::filesystem::path& dir, const std::string& extension)
{
    std::vector<NotAFile> made;
    for (const char* kind : kNotAFileKinds) {
        const std::filesystem::path path = dir / (std::string(kind) + extension);
        if (MakeNotAFile(kind, path))
            made.push_back({kind, path});
    }
    return made;
}

}
