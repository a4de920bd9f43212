// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/scan_tabs.h"

#include <QChartView>
#include <QTabBar>

#include "gui/chart/stability_chart.h"
#include "gui/texts/window_texts.h"

namespace modal {
namespace {

// Shares one place in the window between the scan chart and a stability chart, with a tab bar
// above them once the latter has data. The first addDegree() makes both new controls, so until
// then the other methods test stability_ or shown_ before touching them. A scan calls clear(),
// then setRobust() if it is robust, and settle() takes the tabs away when that call did not come.
constexpr int kScanTab = 0;
constexpr int kStabilityTab = 1;

}  // namespace

ScanTabs::ScanTabs(QWidget& area, QChartView& scanView, std::function<void()> relayout)
    : area_(area), scanView_(scanView), relayout_(std::move(relayout)) {}

ScanTabs::~ScanTabs() = default;

// Leaves shown_ alone: tabs from an earlier scan stay up until settle() sees that the new scan is
// not robust.
void ScanTabs::clear() {
    robust_ = false;
    msmax_ = 0;
    if (stability_) stability_->clear();
}

void ScanTabs::setRobust(double msmax) {
    robust_ = true;
    msmax_ = msmax;
    if (stability_) stability_->setMsmax(msmax);
}

void ScanTabs::addDegree(const DegreeStability& degree) {
    if (!stability_) build();
    stability_->addDegree(degree);
    if (!shown_) show(true);
}

void ScanTabs::flush() {
    if (stability_) stability_->flush();
}

void ScanTabs::settle() {
    if (!robust_ && shown_) show(false);
}

void ScanTabs::place(const QRect& chart) {
    if (!shown_) {
        scanView_.setGeometry(chart);
        return;
    }
    const int barHeight = bar_->sizeHint().height();
    bar_->setGeometry(chart.x(), chart.y(), chart.width(), barHeight);
    // Only the top edge moves: a place 400 high under a 30 high bar leaves 370, with the bottom
    // unchanged.
    const QRect below = chart.adjusted(0, barHeight, 0, 0);
    scanView_.setGeometry(below);
    stability_->view()->setGeometry(below);
}

// Made at the first robust degree, so that a window that never scans robustly has the
// controls, and draws the pixels, it always had.
void ScanTabs::build() {
    bar_ = new QTabBar(&area_);
    bar_->setObjectName(QStringLiteral("ScanTabs"));
    bar_->setDocumentMode(true);
    bar_->setExpanding(false);
    bar_->addTab(QString::fromUtf8(kScanTabCaption));
    bar_->addTab(QString::fromUtf8(kStabilityTabCaption));
    bar_->hide();
    stability_ = std::make_unique<StabilityChart>(&area_);
    stability_->view()->hide();
    stability_->setMsmax(msmax_);
    QObject::connect(bar_, &QTabBar::currentChanged, bar_, [this](int tab) { select(tab); });
}

void ScanTabs::show(bool shown) {
    shown_ = shown;
    if (!shown) bar_->setCurrentIndex(kScanTab);
    bar_->setVisible(shown);
    // Called directly, since currentChanged is silent when the index stays the same; shown_ must
    // already be set, as select() reads it.
    select(bar_->currentIndex());
    relayout_();
}

void ScanTabs::select(int tab) {
    const bool stability = shown_ && tab == kStabilityTab;
    stability_->view()->setVisible(stability);
    scanView_.setVisible(!stability);
}

}  // namespace modal
