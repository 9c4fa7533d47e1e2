#pragma once
// Starting outside programs the way the shell's execute did, without a
// shell: the program and its arguments go to posix_spawn as a vector, so no
// character of a path or value is ever interpreted.
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Why the path may not be started as a program: 0 when it may; EINVAL when
// it is not absolute, ENOENT when nothing is there, EISDIR for a folder,
// ENOEXEC for another file that is not a regular one, EACCES when this user
// may not execute it.
int ProgramProblem(const std::string& path);

// Whether the path names a program that may be started: absolute, an
// existing regular file (after links), executable by this user.
bool IsStartableProgram(const std::string& path);

// The first startable program of that name in the folders of PATH; "" when
// none. A name holding a slash is not looked up.
std::string FindProgramOnPath(std::string_view name);

// Starts arguments[0] (a startable program) with the arguments, in the
// folder when not empty, standard input from /dev/null. Does not wait: the
// child is reaped when it ends. Answers 0, or the errno of the failure
// (ENOENT or EACCES for a program that fails the check).
int StartDetached(const std::vector<std::string>& arguments, const std::string& folder);

}  // namespace shell
