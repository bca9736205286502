/* A gate on the program's reads and writes, loaded with LD_PRELOAD by GUI
 * tests that must catch the program in the middle of something, on any
 * machine, however fast. Both wait until the file QUORVANE_GATE_OPEN exists:
 * - writes into the folder QUORVANE_GATE_DIR go through until a second file
 *   there is written to; so a split has finished its first part and is held
 *   at the first chunk of its second, for as long as the test needs to
 *   press Cancel;
 * - reads of the file QUORVANE_GATE_READ wait from the first; so a source
 *   is held in the middle of being opened. The file QUORVANE_GATE_HELD, if
 *   set, is made when the first read is held, for tests that act on the
 *   source only once the program has measured it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static void wait_for_open(void);

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static dev_t first_dev;
static ino_t first_ino;
static int seen_first;

/* Whether `fd` is a regular file in the gated folder. */
static int gated(int fd, struct stat *info) {
    const char *dir = getenv("QUORVANE_GATE_DIR");
    if (dir == NULL || fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) return 0;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    const size_t length = strlen(dir);
    return strncmp(path, dir, length) == 0 && path[length] == '/';
}

static void wait_at_gate(int fd) {
    struct stat info;
    if (!gated(fd, &info)) return;
    pthread_mutex_lock(&lock);
    int hold = 0;
    if (!seen_first) {
        seen_first = 1;
        first_dev = info.st_dev;
        first_ino = info.st_ino;
    } else if (info.st_dev != first_dev || info.st_ino != first_ino) {
        hold = 1;
    }
    pthread_mutex_unlock(&lock);
    if (hold) wait_for_open();
}

/* Whether `fd` is the file QUORVANE_GATE_READ. */
static int read_gated(int fd) {
    const char *file = getenv("QUORVANE_GATE_READ");
    struct stat info, gated_info;
    if (file == NULL || fstat(fd, &info) != 0 || stat(file, &gated_info) != 0) return 0;
    return info.st_dev == gated_info.st_dev && info.st_ino == gated_info.st_ino;
}

/* Makes the file QUORVANE_GATE_HELD, if set: a read is held. */
static void say_held(void) {
    const char *held = getenv("QUORVANE_GATE_HELD");
    if (held == NULL) return;
    FILE *file = fopen(held, "w");
    if (file != NULL) fclose(file);
}

static void wait_for_open(void) {
    const char *open = getenv("QUORVANE_GATE_OPEN");
    const struct timespec pause = {0, 20 * 1000 * 1000};
    struct stat opened;
    while (open != NULL && stat(open, &opened) != 0) nanosleep(&pause, NULL);
}

/* Under their own names here: the C library's headers may name either
 * one for the other. */
ssize_t gate_pread(int fd, void *buffer, size_t count, off_t offset) __asm__("pread");
ssize_t gate_pread64(int fd, void *buffer, size_t count, off_t offset) __asm__("pread64");

ssize_t gate_pread(int fd, void *buffer, size_t count, off_t offset) {
    static ssize_t (*next)(int, void *, size_t, off_t);
    if (next == NULL) next = (ssize_t(*)(int, void *, size_t, off_t))dlsym(RTLD_NEXT, "pread");
    if (read_gated(fd)) {
        say_held();
        wait_for_open();
    }
    return next(fd, buffer, count, offset);
}

ssize_t gate_pread64(int fd, void *buffer, size_t count, off_t offset) {
    static ssize_t (*next)(int, void *, size_t, off_t);
    if (next == NULL) next = (ssize_t(*)(int, void *, size_t, off_t))dlsym(RTLD_NEXT, "pread64");
    if (read_gated(fd)) {
        say_held();
        wait_for_open();
    }
    return next(fd, buffer, count, offset);
}

ssize_t copy_file_range(int in, off_t *in_offset, int out, off_t *out_offset, size_t count, unsigned flags) {
    static ssize_t (*next)(int, off_t *, int, off_t *, size_t, unsigned);
    if (next == NULL) next = (ssize_t(*)(int, off_t *, int, off_t *, size_t, unsigned))dlsym(RTLD_NEXT, "copy_file_range");
    wait_at_gate(out);
    return next(in, in_offset, out, out_offset, count, flags);
}

ssize_t write(int fd, const void *data, size_t count) {
    static ssize_t (*next)(int, const void *, size_t);
    if (next == NULL) next = (ssize_t(*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
    wait_at_gate(fd);
    return next(fd, data, count);
}
