// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPlainTextEdit;
class QString;

namespace modal {

// Appends one line to the log box. The log's text is a sequence of lines each ended by
// a line break; text the user typed after the last break counts as a line of its own,
// so the new line starts after a break inserted behind it. The caret ends up after the
// new line, scrolled into view.
void AppendLogLine(QPlainTextEdit& log, const QString& line);

}  // namespace modal
