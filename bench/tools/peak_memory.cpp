// Runs a command and writes the peak resident memory of its process, in KiB, to a file:
//
//     bench_peak_memory OUT_FILE COMMAND [ARGUMENT...]
//
// and ends with the command's status. The kernel keeps a process's peak across exec, so a
// command started straight from a large parent (the comparison's Python) would report at
// least the parent's size; started from this small program it reports its own.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_peak_memory OUT_FILE COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("bench_peak_memory: fork");
        return 2;
    }
    if (child == 0) {
        ::execv(argv[2], argv + 2);
        std::perror("bench_peak_memory: exec");
        std::_Exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) {
        std::perror("bench_peak_memory: wait");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr || std::fprintf(out, "%ld\n", usage.ru_maxrss) < 0 ||
        std::fclose(out) != 0) {
        std::perror("bench_peak_memory: output file");
        return 2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
