/*
 * Checks that 32 consecutive messages are the controller pairs in strict channel order, ignoring
 * their value byte and time.
 */
#include "PlaybackFixture.h"

namespace orvante::test {

bool isAllSoundOffAt(const std::vector<Sent>& sent, std::size_t from) {
    // The highest index read below is from + 31.
    if (sent.size() < from + 32) {
        return false;
    }
    for (int ch = 0; ch < 16; ++ch) {
        const Sent& a = sent[from + static_cast<std::size_t>(2 * ch)];
        const Sent& b = sent[from + static_cast<std::size_t>(2 * ch + 1)];
        if (a.status != 0xB0 + ch || a.data1 != 120 || b.status != 0xB0 + ch || b.data1 != 123) {
            return false;
        }
    }
    return true;
}

} // namespace orvante::test
