// SPDX-License-Identifier: GPL-3.0-or-later
#include "identification/step_record.h"

#include <algorithm>

namespace modal {

PreparedRecord PrepareRecord(const StepRecord& record) {
    PreparedRecord prepared;
    const std::vector<StepSample>& samples = record.samples;
    double level = 0;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const double deviation = samples[k].u - record.inputBase;
        if (deviation == level) continue;
        if (prepared.changes.empty()) prepared.firstChange = k;
        prepared.changes.push_back({samples[k].t, deviation});
        level = deviation;
    }
    if (samples.empty()) return prepared;
    // The plant rests before the input first moves; when it moves at the first sample, that
    // sample alone tells where it rests.
    const std::size_t restCount =
        prepared.changes.empty() ? samples.size() : std::max<std::size_t>(prepared.firstChange, 1);
    double sum = 0;
    for (std::size_t k = 0; k < restCount; ++k) sum += samples[k].x;
    prepared.outputBase = sum / static_cast<double>(restCount);
    return prepared;
}

}  // namespace modal
