// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/analysis/frequency_response.h"

namespace modal {

FrequencyRange AutomaticFrequencyRange(const OpenLoop& loop, const LoopMargins& margins) {
    static_cast<void>(loop);
    static_cast<void>(margins);
    return {0.1, 10};
}

FrequencyResponse SampleFrequencyResponse(const OpenLoop& loop, std::optional<FrequencyRange> range,
                                          int count) {
    static_cast<void>(loop);
    static_cast<void>(range);
    static_cast<void>(count);
    return {};
}

}  // namespace modal
