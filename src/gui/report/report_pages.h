// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "report/report_content.h"

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace modal {

// The report's pages, filled from the top down: headings, wrapped lines, tables and
// pictures, each moved to a new page when it would not fit on this one's rest. Every page
// has the running head at its top and its number at its foot. Without a painter it only
// measures, so that a first pass counts the pages the second one numbers.
class ReportPages {
  public:
    // Draws a picture into the rectangle given, in the device's units.
    using Picture = std::function<void(QPainter& painter, const QRectF& target)>;

    ReportPages(QPagedPaintDevice& device, QPainter* painter, QString runningHead, int pageCount);

    void title(const QString& text);
    void heading(const QString& text);
    void lines(const std::vector<std::string>& texts, bool small = false);
    void table(const std::vector<ReportRow>& rows);
    // A picture across the text's width, `heightPerWidth` as high as wide.
    void picture(double heightPerWidth, const Picture& draw);
    // A heading and its picture, on one page.
    void headedPicture(const QString& text, double heightPerWidth, const Picture& draw);
    // Puts the page number on the last page.
    void finish();

    int pages() const { return page_; }

  private:
    double mm(double millimetres) const;
    double textHeight(const QString& text, const QFont& font, double width) const;
    void text(const QString& text, const QFont& font, double indent = 0);
    void makeRoom(double height);
    void headingKeeping(const QString& text, double following);
    void startPage();
    void endPage();

    QPagedPaintDevice& device_;
    QPainter* painter_;
    QString runningHead_;
    int pageCount_;
    double width_ = 0;
    double bottom_ = 0;  // where the page's text ends, above its number
    double top_ = 0;     // where the page's text starts, below the running head
    double y_ = 0;
    int page_ = 0;
    QFont body_;
    QFont small_;
    QFont bold_;
    QFont headingFont_;
    QFont titleFont_;
};

}  // namespace modal
