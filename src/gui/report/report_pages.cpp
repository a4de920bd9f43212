// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/report/report_pages.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <algorithm>

namespace modal {
namespace {

// A font with Cyrillic that every Debian desktop has; Qt falls back to another where it is
// missing. The PDF embeds the glyphs used.
QFont reportFont(double points, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    // Without ligatures: a reader copies "tfinite" from the report, not "t\uFB01nite".
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

constexpr double kBodyPoints = 9.5;
constexpr double kSmallPoints = 8.5;
constexpr double kHeadPoints = 7.5;  // the running head and the page number
const QColor kRuleColour(150, 150, 150);
const QColor kHeadColour(90, 90, 90);

// The columns of a table: the name, the value, what it means, as parts of the width.
constexpr double kNameColumn = 0.16;
// The meaning column has no constant of its own and takes the rest: 1 − 0.16 − 0.26 = 0.58 of the
// width.
constexpr double kValueColumn = 0.26;

}  // namespace

// A painter, when given, must already be painting on `device`, because the first page's running
// head is drawn here. `pageCount` is read only when a number is drawn, so a measuring pass can
// give 0.
ReportPages::ReportPages(QPagedPaintDevice& device, QPainter* painter, QString runningHead,
                         int pageCount)
    : device_(device),
      painter_(painter),
      runningHead_(std::move(runningHead)),
      pageCount_(pageCount),
      body_(reportFont(kBodyPoints)),
      small_(reportFont(kSmallPoints)),
      bold_(reportFont(kBodyPoints, true)),
      headingFont_(reportFont(12, true)),
      titleFont_(reportFont(17, true)) {
    width_ = device_.width();
    // Both limits must be set before startPage(), which puts y_ at top_.
    top_ = mm(9);
    bottom_ = device_.height() - mm(8);
    startPage();
}

// Converts through the device's own resolution: at 300 dots per inch, 9 mm become 9 · 300 / 25.4 ≈
// 106.3 units.
double ReportPages::mm(double millimetres) const {
    return millimetres * device_.logicalDpiY() / 25.4;
}

double ReportPages::textHeight(const QString& text, const QFont& font, double width) const {
    // Measured for the device and not for the screen, so that the heights agree with what is drawn
    // there, and are the same with or without a painter.
    const QFontMetricsF metrics(font, &device_);
    // The rectangle is as good as endless downwards, so only the width decides where lines wrap.
    return metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, text).height();
}

// The page is counted and y_ reset before the painter is looked at, so the measuring pass goes
// through the same pages as the drawing one.
void ReportPages::startPage() {
    ++page_;
    y_ = top_;
    if (!painter_) return;
    painter_->setFont(reportFont(kHeadPoints));
    painter_->setPen(kHeadColour);
    const double head = textHeight(runningHead_, painter_->font(), width_);
    painter_->drawText(QRectF(0, 0, width_, head), Qt::AlignLeft | Qt::TextWordWrap, runningHead_);
    painter_->setPen(QPen(kRuleColour, mm(0.2)));
    painter_->drawLine(QPointF(0, head + mm(1)), QPointF(width_, head + mm(1)));
}

void ReportPages::endPage() {
    if (!painter_) return;
    painter_->setFont(reportFont(kHeadPoints));
    painter_->setPen(kHeadColour);
    const QString number = QString::fromStdString(ReportPageNumber(page_, pageCount_));
    painter_->drawText(QRectF(0, bottom_, width_, device_.height() - bottom_),
                       Qt::AlignRight | Qt::AlignBottom, number);
}

// A block is moved whole, never split. On a page still empty it stays however high it is, since a
// new page would offer no more room. The number has to be drawn before newPage(), after which the
// painter draws on the next page.
void ReportPages::makeRoom(double height) {
    if (y_ + height <= bottom_ || y_ == top_) return;
    endPage();
    if (painter_) device_.newPage();
    startPage();
}

void ReportPages::finish() {
    endPage();
}

void ReportPages::text(const QString& line, const QFont& font, double indent) {
    const double height = textHeight(line, font, width_ - indent);
    makeRoom(height);
    if (painter_) {
        painter_->setFont(font);
        painter_->setPen(Qt::black);
        painter_->drawText(QRectF(indent, y_, width_ - indent, height), Qt::TextWordWrap, line);
    }
    // Advanced in both passes; otherwise their page breaks would differ and the counted total
    // would be wrong.
    y_ += height;
}

void ReportPages::title(const QString& line) {
    text(line, titleFont_);
    y_ += mm(3);
}

void ReportPages::heading(const QString& line) {
    // A heading stays with at least a few lines of what follows it.
    headingKeeping(line, mm(25));
}

void ReportPages::headedPicture(const QString& line, double heightPerWidth, const Picture& draw) {
    // Room for the picture is asked for together with the heading, so the request picture() makes
    // next finds it there already and the two are not parted.
    headingKeeping(line, width_ * heightPerWidth);
    picture(heightPerWidth, draw);
}

void ReportPages::headingKeeping(const QString& line, double following) {
    const double height = textHeight(line, headingFont_, width_);
    // Reserves the 5 mm above and the 1.5 mm below the heading as well as what follows it, so that
    // text() does not break the page again.
    makeRoom(height + mm(5 + 1.5) + following);
    // The gap parts the heading from what stands above it, so it is dropped at the top of a page.
    // It must come after makeRoom(), which may have moved y_ there.
    y_ += y_ == top_ ? 0 : mm(5);
    text(line, headingFont_);
    y_ += mm(1.5);
}

void ReportPages::lines(const std::vector<std::string>& texts, bool small) {
    for (const std::string& line : texts) {
        text(QString::fromStdString(line), small ? small_ : body_);
        y_ += mm(0.6);
    }
    // Added even when `texts` is empty.
    y_ += mm(1);
}

void ReportPages::table(const std::vector<ReportRow>& rows) {
    const double columns[] = {0, width_ * kNameColumn, width_ * (kNameColumn + kValueColumn)};
    // The first two columns stop 2 mm short of the next one to keep their texts apart; the last
    // runs to the edge.
    const double widths[] = {columns[1] - mm(2), columns[2] - columns[1] - mm(2),
                             width_ - columns[2]};
    const double pad = mm(0.8);
    const auto row = [&](const ReportRow& cells, const QFont& font) {
        const QString texts[] = {QString::fromStdString(cells.name),
                                 QString::fromStdString(cells.value),
                                 QString::fromStdString(cells.meaning)};
        // The row is as high as its tallest wrapped cell, with the padding added above and below,
        // and is kept on one page as a whole.
        double height = 0;
        for (int i = 0; i < 3; ++i)
            height = std::max(height, textHeight(texts[i], font, widths[i]));
        height += 2 * pad;
        makeRoom(height);
        if (painter_) {
            painter_->setFont(font);
            painter_->setPen(Qt::black);
            for (int i = 0; i < 3; ++i) {
                painter_->drawText(QRectF(columns[i], y_ + pad, widths[i], height),
                                   Qt::TextWordWrap, texts[i]);
            }
            painter_->setPen(QPen(kRuleColour, mm(0.15)));
            painter_->drawLine(QPointF(0, y_ + height), QPointF(width_, y_ + height));
        }
        y_ += height;
    };
    // The column captions are drawn once; a table that goes on to another page continues there
    // without them.
    row({kTableNameColumn, kTableValueColumn, kTableMeaningColumn}, bold_);
    for (const ReportRow& cells : rows) row(cells, body_);
    y_ += mm(2);
}

void ReportPages::picture(double heightPerWidth, const Picture& draw) {
    const double height = width_ * heightPerWidth;
    makeRoom(height);
    // `draw` runs only in the drawing pass, so a picture's height must come from heightPerWidth
    // alone.
    if (painter_) draw(*painter_, QRectF(0, y_, width_, height));
    y_ += height + mm(2);
}

}  // namespace modal
