#pragma once
// The benches that measure a run in a fresh process read what the child wrote to a pipe.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// Everything the child wrote to the pipe's read end fd, once the child has ended; fd is closed.
inline std::string ReadToEndAndReap(int fd, pid_t pid)
{
    std::string text;
    char buf[1024];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}
