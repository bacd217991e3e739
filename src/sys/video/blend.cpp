#include "sys/video/blend.h"

namespace sys::video {

const BlendKernels& blend_kernels() {
    // Chosen once: the widest kernels this processor runs.
    static const BlendKernels& chosen = []() -> const BlendKernels& {
        if (const BlendKernels* avx2 = avx2_kernels())
            return *avx2;
        if (const BlendKernels* sse2 = sse2_kernels())
            return *sse2;
        return scalar_kernels();
    }();
    return chosen;
}

} // namespace sys::video
