// The window's event handlers: the two commands, the context menu and the copies.
#include <QChartView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <exception>
#include <optional>
#include <stdexcept>

#include "app/window/clipboard_target.h"
#include "app/window/presenter.h"
#include "app/window/tform1.h"
#include "app/window/window_host.h"
#include "app/window/window_images.h"
#include "app/window/window_texts.h"
#include "synthesis/error_text.h"
#include "synthesis/scan.h"
#include "synthesis/typed_degree.h"

namespace modal {

// The window's state while a scan runs. Both command buttons are off, so that neither
// a second scan nor the typed-degree command can change the parameters, alfa or the
// delay line under the running scan; the context menu and its copies stay usable.
// Ending (normally or by an exception) shows every point and turns the buttons on.
class TForm1::ScanSession {
  public:
    explicit ScanSession(TForm1& window) : window_(window) {
        window_.scanRunning_ = true;
        window_.Button1->setEnabled(false);
        window_.Button2->setEnabled(false);
        window_.host_->beginScan();
    }
    ~ScanSession() {
        window_.host_->finishScan();
        window_.Button1->setEnabled(true);
        window_.Button2->setEnabled(true);
        window_.scanRunning_ = false;
    }
    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;

  private:
    TForm1& window_;
};

void TForm1::runHandler(const std::function<void()>& body) {
    // Qt lets no exception cross its event loop: this is the one place where they end.
    try {
        body();
    } catch (const std::exception& error) {
        presenter_->showError(this, QString::fromStdString(ErrorBoxText(error)));
    }
}

void TForm1::Button1Click() {
    // A disabled button sends no click; this also keeps a direct call from nesting.
    if (scanRunning_) return;
    std::optional<ScanSummary> completed;
    runHandler([&] {
        const ScanSession session(*this);
        completed = ScanStabilityDegrees(model_, parameterSource(), *host_);
    });
    if (completed) emit scanCompleted(*completed);
    if (closeRequested_) {
        closeRequested_ = false;
        close();
    }
}

void TForm1::Button2Click() {
    if (scanRunning_) return;
    bool computed = false;
    runHandler([&] {
        computed =
            CalculateForTypedDegree(model_, parameterSource(), Edit1->text().toStdString(), *host_);
    });
    if (computed) emit degreeTyped(model_.alfa);
}

void TForm1::Chart1ContextPopup(const QPoint& mousePos) {
    runHandler([&] { PopupMenu1->popup(Chart1->viewport()->mapToGlobal(mousePos)); });
}

void TForm1::N1Click() {
    runHandler([this] { putOnClipboard(WidgetImage(*Chart1)); });
}

void TForm1::N2Click() {
    runHandler([this] { putOnClipboard(WidgetImage(*this)); });
}

void TForm1::putOnClipboard(const QImage& image) {
    if (!clipboard_->setImage(image)) throw std::runtime_error(kClipboardFailure);
}

}  // namespace modal
