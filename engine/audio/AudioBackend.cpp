/*
 * Draws voice numbers from one shared atomic counter, starting above the reserved 0.
 */
#include "engine/audio/AudioBackend.h"

#include <atomic>

namespace engine {

AudioVoice AudioBackend::NextVoice() {
    static std::atomic<AudioVoice> next{1};
    return next.fetch_add(1);
}

}  // namespace engine
