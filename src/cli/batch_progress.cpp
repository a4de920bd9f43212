// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_progress.h"

#include <unistd.h>

#include <iostream>
#include <string_view>

#include "presentation/scan_progress.h"

namespace modal {
namespace {

// Characters a terminal shows for UTF-8 text: its bytes less the continuation bytes.
std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    for (const char byte : text) {
        // The top two bits of a continuation byte are 10. The Cyrillic "с" is D1 81: D1 masks to
        // C0 and counts, 81 masks to 80 and does not, giving width 1.
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++width;
    }
    return width;
}

}  // namespace

// start_ is read from clock_, so clock_ must stay declared before it in the class.
ProgressLine::ProgressLine(std::ostream& terminal, bool enabled, Clock clock)
    : terminal_(terminal), enabled_(enabled), clock_(std::move(clock)), start_(clock_()) {}

ProgressLine::~ProgressLine() {
    erase();
}

void ProgressLine::show(std::int64_t degree, float alfa) {
    showText([&](double seconds) { return ScanProgressText(degree, alfa, seconds); });
}

void ProgressLine::showText(const std::function<std::string(double seconds)>& textAfter) {
    if (!enabled_) return;
    const auto now = clock_();
    // Returning here also saves the call to textAfter.
    if (!pace_.due(now)) return;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const std::string text = textAfter(seconds);
    const std::size_t width = displayWidth(text);
    // Spaces cover what is left of a longer line drawn before.
    const std::string padding(shownWidth_ > width ? shownWidth_ - width : 0, ' ');
    terminal_ << '\r' << text << padding << std::flush;
    // The padding counts too: after 30 characters, a text of 25 gets 5 spaces and the width stays
    // 30 until erase().
    shownWidth_ = width + padding.size();
}

void ProgressLine::erase() {
    // A disabled line never gets a width, so nothing is written for it, even by the destructor.
    if (shownWidth_ == 0) return;
    terminal_ << '\r' << std::string(shownWidth_, ' ') << '\r' << std::flush;
    shownWidth_ = 0;
}

bool IsTerminalStandardError(const std::ostream& err) {
    return (&err == &std::cerr || &err == &std::clog) && isatty(STDERR_FILENO) == 1;
}

}  // namespace modal
