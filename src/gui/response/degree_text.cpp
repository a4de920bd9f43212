// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/response/degree_text.h"

#include "gui/texts/window_texts.h"
#include "params/number_rules.h"
#include "synthesis/typed_degree.h"

namespace modal {

// Reads a typed degree with one given decimal separator and words the refusal when the text is no
// number. Both functions ask ParseReal, so a correction is offered just for text that would be
// read with the other separator.
std::optional<float> ReadTypedDegree(const std::string& typed, char separator) {
    const std::optional<Extended> value = ParseReal(typed, separator);
    if (!value) return std::nullopt;
    return static_cast<float>(*value);
}

QString DegreeRefusal(const std::string& typed, char separator) {
    QString sentence = QString::fromUtf8(kSeparatorSentence);
    sentence.replace(QStringLiteral("%c"), QString(QChar::fromLatin1(separator)));
    QString text = QString::fromUtf8(kDegreeRequiredMessage) + QStringLiteral(". ") + sentence;
    const char other = separator == '.' ? ',' : '.';
    // With '.' wanted, "0,5" fails to read but passes here with ',', and the message ends in ";
    // 0.5?".
    if (ParseReal(typed, other)) {
        QString suggestion = QString::fromStdString(typed).trimmed();
        suggestion.replace(QChar::fromLatin1(other), QChar::fromLatin1(separator));
        text.chop(1);  // the sentence's full stop gives way to the suggestion
        text += QStringLiteral("; ") + suggestion + QStringLiteral("?");
    }
    return text;
}

}  // namespace modal
