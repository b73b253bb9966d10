#include "payments/InvoiceColumns.h"

#include <algorithm>
#include <numeric>

namespace payments {

std::vector<int> fittedWidths(const std::vector<int>& designed, const std::vector<int>& needed, int widen, int room)
{
    std::vector<int> out = designed;
    if (widen < 0 || widen >= int(out.size()) || widen >= int(needed.size())) return out;
    int short_ = needed[size_t(widen)] - out[size_t(widen)];
    if (short_ <= 0) return out;
    // The list's room no column uses.
    const int spare = room - std::accumulate(out.begin(), out.end(), 0);
    int taken = std::clamp(spare, 0, short_);
    short_ -= taken;
    // Then what each other column leaves beside its own widest text, the last first.
    for (int c = int(out.size()) - 1; c >= 0 && short_ > 0; --c) {
        if (c == widen || out[size_t(c)] == 0 || c >= int(needed.size())) continue;
        const int give = std::clamp(out[size_t(c)] - needed[size_t(c)], 0, short_);
        out[size_t(c)] -= give;
        taken += give;
        short_ -= give;
    }
    out[size_t(widen)] += taken;
    return out;
}

} // namespace payments
