/* LD_PRELOAD shim for bench/pacing.py: every SDL_RenderPresent is passed on
 * to SDL, then its monotonic time in microseconds is appended, as one 64-bit
 * integer, to the file named by PRESENT_LOG. Built by the script. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

static void (*real_present)(SDL_Renderer*);
static int log_fd = -1;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    if (!real_present) {
        real_present = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        const char* path = getenv("PRESENT_LOG");
        if (path)
            log_fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    }
    real_present(renderer);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t micros = (int64_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
    if (log_fd >= 0 && write(log_fd, &micros, sizeof micros) != sizeof micros) {
        close(log_fd);
        log_fd = -1;
    }
}
