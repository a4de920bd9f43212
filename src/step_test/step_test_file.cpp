// SPDX-License-Identifier: GPL-3.0-or-later
#include "step_test/step_test_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "model/command_error.h"
#include "posix/system_reason.h"

namespace modal {
namespace {

// Turns the text of a recorded step test into a StepRecord, throwing at the first thing it cannot
// accept. ReadStepTestFile opens the file and passes the stream to ReadStepTest, which reads it in
// blocks, joins a line cut by a block's end and feeds the lines in order to a StepTestParser. The
// parser splits each line into fields, converts them and appends one sample. Its finish(), called
// once after the last line, checks the record as a whole and moves it out.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;
constexpr std::size_t kLeastSamples = 10;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A number: an optional sign, digits with at most one decimal separator among them (at
// least one digit before or after it), an optional exponent. Finite only.
std::optional<double> numberOf(std::string_view field, bool commaDecimals) {
    std::string text(field);
    // std::from_chars takes no leading plus, so one is dropped here; a second one is refused on
    // the next line.
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::size_t separators = 0;
    // Both separators become the point that from_chars expects, so "1,5" is read as 1.5. Refusing
    // other letters also keeps out "inf" and "nan", which from_chars would accept.
    for (char& c : text) {
        if (c == '.' || (commaDecimals && c == ',')) {
            c = '.';
            ++separators;
        } else if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == 'e' ||
                     c == 'E')) {
            return std::nullopt;
        }
    }
    if (separators > 1) return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole field must be consumed: "1-2" passes the character check, but parsing stops after
    // the 1. A value beyond double's range, such as 1e999, comes back as an error.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Keeps empty fields, so "1;;2" gives three and the empty one is later refused as no number. The
// result has at least one field, and the views point into `line`.
std::vector<std::string_view> splitOn(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t at = line.find(separator);
        fields.push_back(trimmed(line.substr(0, at)));
        if (at == std::string_view::npos) return fields;
        line.remove_prefix(at + 1);
    }
}

std::vector<std::string_view> splitOnBlanks(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && blank(line[at])) ++at;
        const std::size_t from = at;
        while (at < line.size() && !blank(line[at])) ++at;
        if (at > from) fields.push_back(line.substr(from, at - from));
    }
    return fields;
}

// A line's fields and whether "," may be their decimal separator. ";" or a tab splits when
// present; blanks split numbers written with "," ("1,5 2,25"); otherwise "," splits.
struct Fields {
    std::vector<std::string_view> fields;
    bool commaDecimals = true;
};

Fields fieldsOf(std::string_view line) {
    if (line.find(';') != std::string_view::npos) return {splitOn(line, ';'), true};
    if (line.find('\t') != std::string_view::npos) return {splitOn(line, '\t'), true};
    if (line.find(',') == std::string_view::npos) return {splitOnBlanks(line), true};
    // "0,1 0,5" splits at the blank into 0.1 and 0.5. "0,1,2" is a single piece between blanks, so
    // it falls through to the comma split, where "," can no longer be a decimal separator.
    std::vector<std::string_view> blanks = splitOnBlanks(line);
    bool allNumbers = blanks.size() >= 2;
    for (const std::string_view field : blanks) allNumbers = allNumbers && numberOf(field, true);
    if (allNumbers) return {std::move(blanks), true};
    return {splitOn(line, ','), false};
}

// Reads the lines one by one into the record.
class StepTestParser {
  public:
    StepTestParser(const std::string& name, double stepSize) : name_(name), stepSize_(stepSize) {}

    void line(std::string_view text) {
        // Counted before anything is skipped, so that messages give the line's true place in the
        // file.
        ++number_;
        if (number_ == 1 && text.starts_with(kByteOrderMark))
            text.remove_prefix(kByteOrderMark.size());
        // The carriage return goes before trimming, because trimmed() removes only spaces and tabs
        // and would stop at it.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        text = trimmed(text);
        if (text.empty() || text.front() == '#' || text.front() == ';') return;
        const Fields split = fieldsOf(text);
        const bool firstLine = !seenLine_;
        seenLine_ = true;
        // Only the first field decides: "t;x" is passed over as a header, while "0;abc" goes on
        // and is refused for field 2. A header returns before fieldCount_ is set, so its own
        // number of fields does not matter.
        if (firstLine && !numberOf(split.fields.front(), split.commaDecimals)) return;  // a header
        if (fieldCount_ == 0) {
            if (split.fields.size() != 2 && split.fields.size() != 3)
                refuse("ожидалось 2 или 3 поля");
            fieldCount_ = split.fields.size();
        } else if (split.fields.size() != fieldCount_) {
            refuse(fieldCount_ == 2 ? "ожидалось 2 поля" : "ожидалось 3 поля");
        }
        double values[3] = {};
        for (std::size_t i = 0; i < fieldCount_; ++i) {
            const std::optional<double> value = numberOf(split.fields[i], split.commaDecimals);
            if (!value) refuse("не число в поле " + std::to_string(i + 1));
            values[i] = *value;
        }
        // With two fields the input is not in the file: the step size stands in for it in every
        // sample.
        StepSample sample{values[0], stepSize_, values[1]};
        if (fieldCount_ == 3) sample = {values[0], values[1], values[2]};
        // Equal times are refused as well as falling ones.
        if (!record_.samples.empty() && !(sample.t > record_.samples.back().t))
            refuse("время не возрастает");
        record_.samples.push_back(sample);
    }

    StepRecord finish() {
        // Comes first, so that front() below has a sample to read.
        if (record_.samples.size() < kLeastSamples) refuse("меньше 10 точек");
        // A two-field file starts from 0, so its constant input counts as a step unless the step
        // size is 0. With three fields the first sample's input is the base, and some later one
        // must differ.
        record_.inputBase = fieldCount_ == 3 ? record_.samples.front().u : 0;
        bool moves = false;
        for (const StepSample& sample : record_.samples)
            moves = moves || sample.u != record_.inputBase;
        if (!moves) refuse("вход не меняется: нет ступеньки");
        return std::move(record_);
    }

  private:
    // From line() the number is that of the line being read; from finish() it is that of the last
    // line fed in.
    [[noreturn]] void refuse(const std::string& what) const {
        throw StepTestFileError(name_ + ":" + std::to_string(number_) + ": " + what);
    }

    // Held by reference: the caller's string must outlive the parser.
    const std::string& name_;
    const double stepSize_;
    std::size_t number_ = 0;
    bool seenLine_ = false;
    std::size_t fieldCount_ = 0;
    StepRecord record_;
};

void checkStop(const std::atomic<bool>* stop) {
    // Relaxed order is enough, since the flag announces no other data.
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) throw CommandInterrupted();
}

}  // namespace

StepRecord ReadStepTest(std::istream& in, const std::string& name, const StepTestReading& reading,
                        std::uint64_t size) {
    StepTestParser parser(name, reading.stepSize);
    std::string block(kBlockSize, '\0');
    std::string partial;  // the start of a line that goes on in the next block
    std::uint64_t read = 0;
    std::size_t lineNumber = 0;
    while (in) {
        checkStop(reading.stop);
        // The last block is usually short: read() then sets the fail state, but gcount() still
        // tells how many bytes arrived, and they are parsed before the loop ends.
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto count = static_cast<std::size_t>(in.gcount());
        if (count == 0) break;
        read += count;
        std::string_view rest(block.data(), count);
        const auto refuseLong = [&] {
            throw StepTestFileError(name + ":" + std::to_string(lineNumber + 1) +
                                    ": строка длиннее " + std::to_string(kMaxStepTestLine) +
                                    " байт");
        };
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
            // Checked before the append, so `partial` never outgrows the limit: 3000 bytes held
            // and 1097 more before the newline make 4097, one too many.
            if (partial.size() + end > kMaxStepTestLine) refuseLong();
            ++lineNumber;
            // A line that lies whole in the block is parsed in place, without a copy. The parser
            // keeps only numbers, so the block and `partial` can be reused afterwards.
            if (partial.empty()) {
                parser.line(rest.substr(0, end));
            } else {
                partial.append(rest.substr(0, end));
                parser.line(partial);
                partial.clear();
            }
            rest.remove_prefix(end + 1);
        }
        if (partial.size() + rest.size() > kMaxStepTestLine) refuseLong();
        partial.append(rest);
        if (reading.progress) reading.progress(read, size);
    }
    // The loop ends alike at the end of the data and on a read error. Testing for the error first
    // keeps a line cut short by it from being parsed as a sample.
    if (in.bad())
        throw StepTestFileError(name + ": файл данных не читается: " + SystemReason(errno));
    // The last line may have no newline after it.
    if (!partial.empty()) parser.line(partial);
    return parser.finish();
}

StepRecord ReadStepTestFile(const std::filesystem::path& path, const StepTestReading& reading) {
    const std::string name = DisplayName(path);
    std::error_code error;
    // On POSIX systems a folder can be opened for reading and fail only at the first read, so it
    // is told apart beforehand. A failed query here is left for the open below to report.
    if (std::filesystem::is_directory(path, error))
        throw StepTestFileError("файл данных является папкой: " + name);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Saved at once, since building the message may change errno.
        const int reason = errno;
        throw StepTestFileError("файл данных не читается: " + name + ": " + SystemReason(reason));
    }
    // Something that is not a regular file, such as a pipe, has no size to show and gives 0. A
    // failed file_size returns the largest integer, which the error check below turns into 0 too.
    const std::uintmax_t size =
        std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : 0;
    return ReadStepTest(in, name, reading, error ? 0 : size);
}

}  // namespace modal
