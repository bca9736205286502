/* A gate on the program's writes, loaded with LD_PRELOAD by GUI tests that
 * must catch a job in the middle. Writes into the folder QUORVANE_GATE_DIR
 * go through until a second file there is written to; that write waits
 * until the file QUORVANE_GATE_OPEN exists. So a split has finished its
 * first part, and is held at the first chunk of its second, for as long as
 * the test needs to press Cancel, on any machine, however fast. */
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
    if (!hold) return;
    const char *open = getenv("QUORVANE_GATE_OPEN");
    const struct timespec pause = {0, 20 * 1000 * 1000};
    struct stat opened;
    while (open != NULL && stat(open, &opened) != 0) nanosleep(&pause, NULL);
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
