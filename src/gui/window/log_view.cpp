// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/log_view.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace modal {

void AppendLogLine(QPlainTextEdit& log, const QString& line) {
    QTextCursor cursor(log.document());
    cursor.movePosition(QTextCursor::End);
    // The last block is empty exactly when the text ends with a line break (or is empty).
    const bool endsWithBreak = log.document()->lastBlock().text().isEmpty();
    QString text;
    text.reserve(line.size() + 2);
    if (!endsWithBreak) text += QLatin1Char('\n');
    text += line;
    text += QLatin1Char('\n');
    cursor.insertText(text);
    // The program's lines are not the user's edits: Ctrl+Z must never take them away (nor,
    // across them, reach the text before).
    log.document()->clearUndoRedoStacks();
    log.setTextCursor(cursor);
    log.ensureCursorVisible();
}

}  // namespace modal
