// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace modal {

// One recorded sample of a step test: time, the plant's input and its output.
struct StepSample {
    double t = 0;
    double u = 0;
    double x = 0;
};

// A recorded step test: samples in strictly increasing time, the input held from each sample
// to the next. `inputBase` is the input before its first change: the plant rests at
// `outputBase` until then.
struct StepRecord {
    std::vector<StepSample> samples;
    double inputBase = 0;
};

// Where the held input changes, as a deviation from the record's base: from `t` on it is
// `level` until the next change.
struct InputChange {
    double t = 0;
    double level = 0;
};

// What the model needs of a record: the input's changes, the output's rest level and the
// samples it is compared with.
struct PreparedRecord {
    std::vector<InputChange> changes;  // never empty for a record that has a step
    double outputBase = 0;             // mean of the samples before the first change
    std::size_t firstChange = 0;       // index of the first sample whose input differs
};

// The changes of a record's held input and its output's rest level; `changes` is empty when
// the input never leaves its base.
PreparedRecord PrepareRecord(const StepRecord& record);

}  // namespace modal
