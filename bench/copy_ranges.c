/* copy_ranges FILE OFFSET0 OFFSET1 OFFSET2 OUT0 OUT1 OUT2
 *
 * The bare copy a 3-way split cannot beat: range i of FILE, from OFFSET<i>
 * to the next offset (the last to the end of the file), into OUT<i>, each
 * with one copy_file_range call (another only if the kernel copies less
 * than asked), the outputs created anew. For split-vs-copy.sh. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 8) {
        fprintf(stderr, "usage: copy_ranges FILE OFFSET0 OFFSET1 OFFSET2 OUT0 OUT1 OUT2\n");
        return 2;
    }
    int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (in < 0 || fstat(in, &info) != 0) {
        perror(argv[1]);
        return 1;
    }
    off_t offsets[4];
    for (int i = 0; i < 3; ++i) offsets[i] = strtoll(argv[2 + i], NULL, 10);
    offsets[3] = info.st_size;
    for (int i = 0; i < 3; ++i) {
        int out = open(argv[5 + i], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (out < 0) {
            perror(argv[5 + i]);
            return 1;
        }
        off_t at = offsets[i];
        while (at < offsets[i + 1]) {
            ssize_t n = copy_file_range(in, &at, out, NULL, (size_t)(offsets[i + 1] - at), 0);
            if (n <= 0) {
                perror("copy_file_range");
                return 1;
            }
        }
        if (close(out) != 0) {
            perror(argv[5 + i]);
            return 1;
        }
    }
    return 0;
}
