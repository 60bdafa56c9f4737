/*
 * Whole outputs: a converted file appears whole under its name or not at
 * all, and a file appended to is either continued by a run that ends well
 * or left exactly as it was.
 *
 *   create  the file is written as ".<name>.XXXXXX" in the folder of its
 *           target (a symbolic link is followed to the file it names) and
 *           renamed over the target at a good end: the rename is atomic,
 *           so readers see the old file or the new one, never a part.
 *   append  the file itself is continued, under an exclusive flock held
 *           for the whole run, so that runs appending to one file at the
 *           same time take turns. Its length and first bytes are kept; a
 *           failure or a signal cuts it back to that length and writes the
 *           first bytes back (a netCDF header keeps its record count there;
 *           the library writes it only at close).
 *
 * A signal handler does the same cleanup with async-signal-safe calls only
 * (unlink, pwrite, ftruncate, write, _exit) and ends the program with
 * 128 + the signal number, as a shell reports a process killed by it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "duver/files.h"
#include "duver/mess.h"
#include "duver/sfc_read.h"

namespace {

/* Symbolic links followed to find the target, as the kernel's own limit. */
constexpr int LINK_DEPTH = 40;
/* First bytes of an appended file written back when the run fails. A
 * netCDF classic header keeps its record count in bytes 4 to 7; text files
 * are only ever lengthened. */
constexpr size_t HEAD_KEEP = 4096;

enum Phase : int { IDLE = 0, CREATING = 1, APPENDING = 2 };

struct OutState {
  bool managed = false;  /* the output goes through this module */
  std::string shown;     /* the name as the user gave it */
  std::string target;    /* links followed */
  std::string temp;      /* temporary file of a creation */
  bool target_exists = false;
  dev_t dev = 0;         /* of the target, when it exists */
  ino_t ino = 0;
  int lock_fd = -1;      /* the appended file, locked */
  off_t old_len = 0;     /* its length before the run */
  char head[HEAD_KEEP];  /* and its first bytes */
  ssize_t head_len = 0;
  std::string note;      /* what a signal leaves behind, for its message */
  std::string input;     /* the run's first input, checked before any writing */
  bool handlers = false;
};
OutState O;
volatile sig_atomic_t phase = IDLE;

/* Puts things back as they were before the run; async-signal-safe. */
void undo() {
  int p = phase;
  phase = IDLE;
  if (p == CREATING) {
    unlink(O.temp.c_str());
  } else if (p == APPENDING) {
    /* Nothing more could be done about a failure of either here. */
    if (O.head_len > 0 && pwrite(O.lock_fd, O.head, (size_t)O.head_len, 0) < 0) {
    }
    if (ftruncate(O.lock_fd, O.old_len) != 0) {
    }
  }
}

void say(const char *s) {
  size_t n = strlen(s);
  while (n > 0) {
    ssize_t k = write(STDERR_FILENO, s, n);
    if (k <= 0) return;
    s += k;
    n -= (size_t)k;
  }
}

extern "C" void on_signal(int sig) {
  bool had_output = phase != IDLE;
  undo();
  say("SFC_out_signal: ");
  say(sig == SIGINT    ? "interrupted (SIGINT)"
      : sig == SIGTERM ? "terminated (SIGTERM)"
                       : "hung up (SIGHUP)");
  say(had_output ? O.note.c_str() : ": the run is ended\n");
  _exit(128 + sig);
}

/* A signal the program was started with ignored (nohup, a background job
 * of a script) stays ignored. */
void install_handlers() {
  if (O.handlers) return;
  struct sigaction sa, old;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  sigfillset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
      sigaction(sig, &sa, nullptr);
  O.handlers = true;
}

/* The file a name stands for: symbolic links followed, also a last one
 * that names a file not made yet. */
std::string follow_links(std::string path) {
  for (int i = 0; i < LINK_DEPTH; ++i) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[PATH_MAX];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) return path;
    buf[n] = '\0';
    size_t slash = path.rfind('/');
    if (buf[0] == '/' || slash == std::string::npos)
      path = buf;
    else
      path = path.substr(0, slash + 1) + buf;
  }
  return path;
}

int refuse(const char *shown, const char *reason) {
  MESS_print(M_WARN, "SFC_open: Unable to open converted data file %s: %s\n", shown, reason);
  return -1;
}

/* The temporary file of a creation, beside the target, with the mode the
 * file will have: the old file's (and its owner, where that may be given),
 * or what the umask allows. */
int make_temp(const struct stat *old) {
  size_t slash = O.target.rfind('/');
  std::string dir = slash == std::string::npos ? "" : O.target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? O.target : O.target.substr(slash + 1);
  std::string name = dir + "." + base + ".XXXXXX";
  FILE_make_dir(O.target.c_str(), 1);
  int fd = mkstemp(name.data());
  if (fd == -1) return refuse(O.shown.c_str(), strerror(errno));
  mode_t mask = umask(0);
  umask(mask);
  if (O.target_exists && fchown(fd, old->st_uid, old->st_gid) != 0) {
    /* not the owner's to give: the file is the runner's, as a new one */
  }
  fchmod(fd, O.target_exists ? (old->st_mode & 07777) : (0666 & ~mask));
  close(fd);
  O.temp = name;
  return 0;
}

}  // namespace

int SFC_out_open(const char *outfile, int f_access, int *f_type, const Date *date) {
  O.managed = false;
  phase = IDLE;
  if (O.lock_fd != -1) close(O.lock_fd);
  O.lock_fd = -1;
  if (FILE_is_stdio(outfile) || outfile[0] == '|') {
    int fd = SFC_open(outfile, f_access, f_type);
    if (fd != -1) SFC_set_data_date(date);
    return fd;
  }
  char full[FILE_NAME_LEN];
  FILE_add_user_path(outfile, full);
  O.shown = outfile;
  O.target = follow_links(full);
  struct stat st;
  O.target_exists = stat(O.target.c_str(), &st) == 0;
  if (O.target_exists && !S_ISREG(st.st_mode))
    return refuse(outfile,
                  "it is not a regular file (a directory, FIFO or device); give the name of a "
                  "file");
  /* Replacing a file is writing to it: one that may not be written to is
   * refused, as opening it for writing would be. */
  if (O.target_exists && access(O.target.c_str(), W_OK) != 0)
    return refuse(outfile, strerror(errno));
  O.dev = O.target_exists ? st.st_dev : 0;
  O.ino = O.target_exists ? st.st_ino : 0;
  struct stat in;
  if (O.target_exists && !O.input.empty() && stat(O.input.c_str(), &in) == 0 &&
      in.st_dev == O.dev && in.st_ino == O.ino)
    return refuse(outfile, ("it is the input file " + O.input +
                            " itself (give another output name)").c_str());
  install_handlers();

  int fd = -1;
  if (f_access == SFC_CREATE) {
    if (make_temp(&st) != 0) return -1;
    O.note = ": " + O.shown + " was not written\n";
    phase = CREATING;
    SFC_set_shown_name(outfile);
    fd = SFC_open(O.temp.c_str(), SFC_CREATE, f_type);
    if (fd == -1) {
      undo();
      return -1;
    }
  } else {
    O.lock_fd = open(O.target.c_str(), O_RDWR | O_CLOEXEC);
    if (O.lock_fd == -1) return refuse(outfile, strerror(errno));
    if (flock(O.lock_fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) {
        MESS_print(M_WARN,
                   "SFC_out_open: %s is being appended to by another run: waiting for it to "
                   "end\n",
                   outfile);
        while (flock(O.lock_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
      } else {
        MESS_print(M_WARN, "SFC_out_open: Unable to lock %s (%s): appending without a lock\n",
                   outfile, strerror(errno));
      }
    }
    struct stat now;
    O.old_len = fstat(O.lock_fd, &now) == 0 ? now.st_size : 0;
    O.dev = now.st_dev;
    O.ino = now.st_ino;
    O.target_exists = true;
    O.head_len = pread(O.lock_fd, O.head, sizeof O.head, 0);
    if (O.head_len < 0) O.head_len = 0;
    O.note = ": " + O.shown + " is left as it was before the run\n";
    phase = APPENDING;
    fd = SFC_open(outfile, SFC_APPEND, f_type);
    if (fd == -1) {
      undo();
      close(O.lock_fd);
      O.lock_fd = -1;
      return -1;
    }
  }
  O.managed = true;
  SFC_set_data_date(date);
  return fd;
}

void SFC_out_note_input(const char *inname) {
  char full[FILE_NAME_LEN] = "";
  if (inname != nullptr && !FILE_is_stdio(inname) && inname[0] != '|')
    FILE_add_user_path(inname, full);
  O.input = full;
}

int SFC_out_is_input(FILE *in, const char *inname) {
  if (!O.managed || !O.target_exists || in == nullptr) return 0;
  struct stat st;
  if (fstat(fileno(in), &st) != 0 || st.st_dev != O.dev || st.st_ino != O.ino) return 0;
  MESS_print(M_WARN,
             "SFC_decode_file: The input file %s is the output file %s itself: it is not "
             "converted into itself (give another output name)\n",
             inname, O.shown.c_str());
  return 1;
}

int SFC_out_end(int status) {
  if (!O.managed) return status;
  O.managed = false;
  if (status == 0 && phase == CREATING) {
    if (rename(O.temp.c_str(), O.target.c_str()) != 0) {
      MESS_print(M_WARN, "SFC_out_end: Unable to rename %s to %s: %s\n", O.temp.c_str(),
                 O.target.c_str(), strerror(errno));
      status = 1;
    } else {
      phase = IDLE;
    }
  } else if (status == 0) {
    phase = IDLE;
  }
  if (status != 0 && phase != IDLE) {
    bool created = phase == CREATING;
    undo();
    MESS_print(M_WARN, created ? "SFC_out_end: %s was not written\n"
                               : "SFC_out_end: %s is left as it was before the run\n",
               O.shown.c_str());
  }
  if (O.lock_fd != -1) close(O.lock_fd);
  O.lock_fd = -1;
  return status;
}
