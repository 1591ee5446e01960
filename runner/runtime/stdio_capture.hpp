#pragma once

#include <cstdio>

namespace platform {

// While an object of this type lives, glibc's `stdout` and `stderr` point at unbuffered streams
// that write as std::cout and std::cerr do: into the calling thread's capture buffer when it has
// one, else straight to descriptor 1 or 2. So printf, puts and fwrite of a test land in its
// capture in the order written. The original streams are flushed first and put back after,
// unless threads of tests still run then (platform::LiveThreadCount): those may read `stdout`
// and `stderr` at any time, so the capturing streams stay for the rest of the process, and a
// later object takes them over.
// During that time fileno(stdout) is -1, and FILE* copies of the original streams taken before
// write to them, uncaptured. fclose(stdout) or fclose(stderr) puts a fresh capturing stream in
// place as the closed one goes; freopen and setvbuf on them are not supported. One object at a
// time, made and ended on the same thread while no other thread uses C stdio.
class StdioCapture {
  public:
    StdioCapture();
    ~StdioCapture();
    StdioCapture(const StdioCapture&) = delete;
    StdioCapture& operator=(const StdioCapture&) = delete;

  private:
    std::FILE* saved_stdout_;
    std::FILE* saved_stderr_;
};

}  // namespace platform
