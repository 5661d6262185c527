// Child processes for the sound tests. Every wait has a bound, so that a child
// that hangs fails its test instead of blocking the run.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace child {

class Process {
  public:
    // Starts argv[0] with `argv` and the caller's environment, with each
    // "NAME=value" of `env` put in place of any variable of that name. The
    // child gets the default action for every signal (whatever the test runner
    // ignores or blocks) and its standard output on a pipe.
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    // Kills and reaps a child that is still running.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }

    // Reads one line of the child's output, without its newline; false if
    // none came within the bound (or the child closed its output).
    bool readLine(std::string& line, double timeoutSeconds = 10);

    // Waits for the child to end and gives its wait status. False if it had
    // not ended within the bound: it is then killed and reaped.
    bool wait(int& status, double timeoutSeconds = 10);

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
};

// Runs a command to its end; true if it exited with status 0 within the bound.
bool run(const std::vector<std::string>& argv, double timeoutSeconds = 30);

} // namespace child
