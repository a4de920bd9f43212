// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/fit_csv.h"

#include <charconv>
#include <string>

namespace modal {
namespace {

// Writes a fit as CSV text gathered in one string, which goes to the sink and is emptied each time
// it reaches this size. The size is tested after a whole row, so a block can run slightly over but
// never splits a row.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

void appendShortest(std::string& out, double value) {
    char buffer[32];
    // Without a precision, std::to_chars writes the shortest text that reads back to the same
    // double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

bool AppendFitCsv(const StepRecord& record, std::span<const double> model,
                  const std::function<void(std::string_view)>& sink,
                  const std::atomic<bool>* stop) {
    std::string block = "t,x,x_model,residual\n";
    for (std::size_t j = 0; j < record.samples.size() && j < model.size(); ++j) {
        const StepSample& sample = record.samples[j];
        appendShortest(block, sample.t);
        block += ',';
        appendShortest(block, sample.x);
        block += ',';
        appendShortest(block, model[j]);
        block += ',';
        appendShortest(block, sample.x - model[j]);
        block += '\n';
        // The stop is looked at only after a full block has been handed on.
        if (block.size() >= kBlockSize) {
            sink(block);
            block.clear();
            if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
        }
    }
    // Hands on the remainder, which is just the header when there are no rows.
    sink(block);
    return true;
}

}  // namespace modal
