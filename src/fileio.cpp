/*
 * Opens, closes and checks files by name. An empty name, "-", "std" or "stdn" means a standard
 * stream, a leading "|" runs the rest as a shell command through popen, and a leading "~" or
 * "~user" becomes a home directory. FILE_close looks a stream up in pipes to choose pclose or
 * fclose, and FILE_close_pipes closes the pipes still open. Opening for writing or appending first
 * makes the missing parent directories, and any failure goes to the function set by
 * FILE_set_report.
 */
#include "duver/fileio.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "duver/string.h"

namespace {
// Every popen stream stays here until FILE_close or FILE_close_pipes removes it.
std::vector<FILE *> pipes;                   /* streams FILE_open got from popen */
void (*report)(const char *dir) = nullptr;  /* hears of directories not made */

/* "~" alone or "~user" in front of a name becomes the home directory. */
std::string expand_user(const char *file) {
  if (file == nullptr) return "";
  if (file[0] != '~') return file;
  const char *rest = strchr(file, '/');
  // The user is the text between "~" and the first "/": "~bob/x" gives "bob", while "~/x" and "~"
  // give "".
  std::string user = rest ? std::string(file + 1, static_cast<size_t>(rest - file - 1))
                          : std::string(file + 1);
  const char *home = nullptr;
  if (user.empty()) {
    struct passwd *pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : getenv("HOME");
  } else {
    struct passwd *pw = getpwnam(user.c_str());
    if (pw != nullptr) home = pw->pw_dir;
  }
  // With an unknown user or no home directory, the name is returned unchanged.
  if (home == nullptr) return file;
  return std::string(home) + (rest ? rest : "");
}
}  // namespace

FILE *FILE_open(const char *name, const char *access) {
  if (name == nullptr || access == nullptr) return nullptr;
  if (FILE_is_stdio(name)) return access[0] == 'r' ? stdin : stdout;
  if (name[0] == '|') {
    // Flushing every output stream first keeps buffered output ahead of the command's output.
    fflush(nullptr);
    FILE *f = popen(name + 1, access[0] == 'r' ? "r" : "w");
    if (f != nullptr) pipes.push_back(f);
    return f;
  }
  std::string full = expand_user(name);
  // With keep 1 the last part of the name is dropped, so only the directories that hold the file
  // are made.
  if (access[0] == 'w' || access[0] == 'a') FILE_make_dir(full.c_str(), 1);
  return fopen(full.c_str(), access);
}

int FILE_close(FILE *file) {
  if (file == nullptr || file == stdin) return 0;
  /* standard streams stay open, but their write errors still count */
  if (file == stdout || file == stderr) return (fflush(file) != 0 || ferror(file)) ? EOF : 0;
  for (size_t i = 0; i < pipes.size(); i++) {
    if (pipes[i] == file) {
      pipes.erase(pipes.begin() + static_cast<long>(i));
      // pclose gives the command's exit status, not fclose's result.
      return pclose(file);
    }
  }
  return fclose(file);
}

int FILE_exist(const char *name) {
  if (FILE_is_stdio(name)) return 1;
  std::string full = expand_user(name);
  struct stat st;
  return stat(full.c_str(), &st) == 0 ? 1 : 0;
}

int FILE_is_stdio(const char *name) {
  if (name == nullptr || name[0] == '\0') return 1;
  return (strcmp(name, "-") == 0 || stricmp(name, "std") == 0 || stricmp(name, "stdn") == 0)
             ? 1
             : 0;
}

int FILE_fullpath(const char *name) {
  return (name != nullptr && (name[0] == '/' || name[0] == '.' || name[0] == '~')) ? 1 : 0;
}

int FILE_add_path(const char *path, const char *file, char *dst) {
  if (dst == nullptr) return -1;
  if (file == nullptr) file = "";
  std::string out;
  // A standard-stream name, a name starting with "/", "." or "~", or an empty path leaves the name
  // as it is.
  if (FILE_is_stdio(file) || FILE_fullpath(file) || path == nullptr || path[0] == '\0') {
    out = file;
  } else {
    out = path;
    if (out.back() != '/') out += '/';
    out += file;
  }
  str_copy(dst, FILE_NAME_LEN, out.c_str());
  // dst is always filled, cut to fit, and -1 tells the caller that it was cut.
  return out.size() < FILE_NAME_LEN ? 0 : -1;
}

int FILE_add_path_delim(char *path, size_t size) {
  if (path == nullptr) return -1;
  size_t len = strnlen(path, size);
  if (len == size) return -1;
  if (len > 0 && path[len - 1] == '/') return 0;
  // For example, "abc" with size 8 needs 3 + 2 = 5 bytes and becomes "abc/".
  if (len + 2 > size) return -1;
  path[len] = '/';
  path[len + 1] = '\0';
  return 0;
}

int FILE_add_user_path(const char *file, char *dst) {
  if (dst == nullptr) return -1;
  std::string out = expand_user(file);
  str_copy(dst, FILE_NAME_LEN, out.c_str());
  return out.size() < FILE_NAME_LEN ? 0 : -1;
}

int FILE_make_dir(const char *name, int keep) {
  if (name == nullptr) return -1;
  std::string path = name;
  for (char &c : path)
    if (c == '\\') c = '/';
  // Each pass drops trailing slashes and then one part, so "a/b/c.txt" with keep 1 leaves "a/b". A
  // name with no "/" makes nothing.
  for (int k = 0; k < keep; k++) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return 0;
    path.resize(slash);
  }
  if (path.empty()) return 0;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return 0;
  // Each "/" and the end of the path mark one prefix to make. For "/a/b", i starts at 1, so "/a"
  // and then "/a/b" are made, and never "".
  for (size_t i = 1; i <= path.size(); i++) {
    if (i < path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    // EEXIST is accepted, so directories that already exist on the way pass.
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      if (report != nullptr) report(part.c_str());
      return -1;
    }
  }
  return 0;
}

void FILE_set_report(void (*fn)(const char *dir)) { report = fn; }

void FILE_close_pipes() {
  for (FILE *f : pipes) pclose(f);
  pipes.clear();
}
