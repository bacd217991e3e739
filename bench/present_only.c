/* The yardstick of bench/pacing.py: a program that does nothing but upload a
 * frame of the given size into a streaming texture and present it, at the
 * given rate, through the same SDL path as the game (window, renderer with or
 * without vsync, ARGB8888 streaming texture, copy, present). Between frames
 * it sleeps to the next frame's time. Built by the script.
 * Usage: present_only WIDTH HEIGHT FRAME_RATE VSYNC(0/1) SECONDS */
#define _GNU_SOURCE
#include <SDL.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int64_t micros_now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

int main(int argc, char** argv) {
    if (argc != 6)
        return 2;
    const int width = atoi(argv[1]), height = atoi(argv[2]), rate = atoi(argv[3]);
    const int vsync = atoi(argv[4]), seconds = atoi(argv[5]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("present-only", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0) : NULL;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, width, height)
                                    : NULL;
    uint8_t* pixels = calloc((size_t)width * height, 4);
    if (!texture || !pixels)
        return 1;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const int64_t period = 1000000 / rate;
    const int64_t end = micros_now() + (int64_t)seconds * 1000000;
    int64_t next = micros_now();
    for (unsigned frame = 0; micros_now() < end; ++frame) {
        /* A frame that differs from the last, at no cost worth naming. */
        memset(pixels, frame & 0xff, (size_t)width * 4);
        SDL_UpdateTexture(texture, NULL, pixels, width * 4);
        SDL_RenderCopy(renderer, texture, NULL, NULL);
        SDL_RenderPresent(renderer);
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                return 0;
        next += period;
        const int64_t left = next - micros_now();
        if (left > 0) {
            struct timespec wait = {left / 1000000, (left % 1000000) * 1000};
            nanosleep(&wait, NULL);
        } else {
            next = micros_now();
        }
    }
    free(pixels);
    SDL_Quit();
    return 0;
}
