// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/identification/identification_window.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "gui/texts/identification_texts.h"
#include "model/command_error.h"
#include "params/editing/ini_document.h"
#include "params/editing/parameter_file_writer.h"
#include "posix/system_reason.h"
#include "presentation/error_text.h"
#include "step_test/identification_lines.h"
#include "step_test/step_test_file.h"

namespace modal {
namespace {

// Takes a data file through a fixed round: identify drops the old result and starts a job, deliver
// receives the outcome on the window's thread, and setFitting matches the buttons to it. The job
// touches no widget; it returns an IdentifiedRecord, from which showFit fills the panel and the
// charts. identified_ is set only by a fit without failure, and it alone decides whether
// writeToParameters has something to write. Dialogs go through the seams, which start as the
// desktop ones built here.
IdentificationWindow::Seams desktopSeams() {
    IdentificationWindow::Seams seams;
    seams.chooseDataFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QString::fromUtf8(kChooseDataFileTitle),
                                            QString(), QString::fromUtf8(kDataFileFilter));
    };
    seams.showError = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QString::fromUtf8(kApplicationTitle), text);
    };
    seams.offerScan = [](QWidget* parent, const QString& text) {
        return QMessageBox::question(parent, QString::fromUtf8(kApplicationTitle), text) ==
               QMessageBox::Yes;
    };
    return seams;
}

QPushButton* button(const char* caption, const char* name, QWidget* parent) {
    auto* made = new QPushButton(QString::fromUtf8(caption), parent);
    made->setObjectName(QString::fromUtf8(name));
    return made;
}

}  // namespace

IdentificationWindow::IdentificationWindow(Target target, QWidget* parent)
    : QDialog(parent), target_(std::move(target)), seams_(desktopSeams()) {
    setObjectName(QStringLiteral("IdentificationWindow"));
    setWindowTitle(QString::fromUtf8(kIdentificationWindowTitle));
    choose_ = button(kChooseDataFileCaption, "ChooseDataFileButton", this);
    stop_ = button(kStopFitCaption, "StopFitButton", this);
    write_ = button(kWriteToParametersCaption, "WriteToParametersButton", this);
    file_ = new QLabel(this);
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fitChart_ = BuildFitChart(this);
    residualStrip_ = BuildResidualStrip(this);
    panel_ = new QPlainTextEdit(this);
    panel_->setObjectName(QStringLiteral("IdentificationLines"));
    panel_->setReadOnly(true);
    panel_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // At most seven text lines high: a longer result scrolls inside the panel instead of taking
    // height from the charts.
    panel_->setMaximumHeight(fontMetrics().lineSpacing() * 7);

    auto* top = new QHBoxLayout;
    top->addWidget(choose_);
    top->addWidget(file_, 1);
    top->addWidget(stop_);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(write_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fitChart_.view, 3);
    layout->addWidget(residualStrip_.view, 1);
    layout->addWidget(panel_);
    layout->addLayout(bottom);
    resize(760, 640);

    connect(choose_, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(stop_, &QPushButton::clicked, this, [this] { stop(); });
    connect(write_, &QPushButton::clicked, this, [this] {
        // The short circuit matters: after a failed write no scan is offered, as it would run with
        // the old values.
        if (writeToParameters() && seams_.offerScan(this, QString::fromUtf8(kOfferScanText))) {
            emit scanRequested();
        }
    });
    // Outcomes come through the event loop, so deliver runs after identify has returned and not
    // from inside it.
    jobs_ = std::make_unique<QtJobRunner<IdentifiedRecord>>(
        [this](JobOutcome<IdentifiedRecord> outcome) { deliver(std::move(outcome)); });
    setFitting(false);
}

IdentificationWindow::~IdentificationWindow() = default;

void IdentificationWindow::chooseFile() {
    const QString chosen = seams_.chooseDataFile(this);
    // An empty name means the dialog was cancelled; the result shown so far then stays, and so
    // does the right to write it.
    if (!chosen.isEmpty()) identify(std::filesystem::path(chosen.toStdString()));
}

void IdentificationWindow::identify(const std::filesystem::path& data) {
    // Dropped before the new fit starts, so that a fit that fails or is stopped leaves nothing to
    // write, rather than values from another file.
    identified_.reset();
    file_->setText(QString::fromStdString(DisplayName(data)));
    panel_->setPlainText(QString::fromUtf8(kFitRunningText));
    setFitting(true);
    // The path is captured by value because the job outlives this call. The runner delivers only
    // the newest job's outcome, so an earlier fit that is still stopping cannot overwrite the
    // texts set above.
    jobs_->start([data](const std::atomic<bool>& stop) {
        IdentifiedRecord done;
        done.name = DisplayName(data);
        // Reading and fitting both get the stop flag, so a stop can take effect in either. An
        // exception from either step ends the job and reaches deliver as the outcome's error.
        done.record = ReadStepTestFile(data, StepTestReading{1, {}, &stop});
        done.fit = FitPlant(done.record, &stop);
        return done;
    });
}

void IdentificationWindow::stop() {
    // Only raises the flag. The buttons change when the job has ended and deliver runs, and a fit
    // that was about to finish may still arrive as a result.
    jobs_->requestStop();
}

void IdentificationWindow::setFitting(bool fitting) {
    fitting_ = fitting;
    stop_->setEnabled(fitting);
    choose_->setEnabled(!fitting);
    // Reads identified_, so the result must be settled before this is called. After a stopped fit
    // the choose button comes back while the write button stays disabled.
    write_->setEnabled(!fitting && identified_.has_value());
}

void IdentificationWindow::deliver(JobOutcome<IdentifiedRecord> outcome) {
    if (outcome.error) {
        panel_->clear();
        try {
            // Rethrown to tell the endings apart by type: a stop asked for by the user gets a line
            // in the panel, an error gets a box.
            std::rethrow_exception(outcome.error);
        } catch (const CommandInterrupted&) {
            panel_->setPlainText(QString::fromUtf8(kFitStoppedText));
        } catch (const std::exception& error) {
            seams_.showError(this, QString::fromStdString(ErrorBoxText(error)));
        }
    } else if (outcome.result->fit.failure != FitFailure::None) {
        // The job ended normally but the fit reports a failure: the panel still describes the
        // record that was read, the box gives the reason, and identified_ stays empty.
        panel_->setPlainText(QString::fromStdString(
            IdentificationHeadLine(outcome.result->name, outcome.result->record)));
        seams_.showError(this,
                         QString::fromStdString(ErrorBoxText(FitFailureText(outcome.result->fit))));
    } else {
        // Moved into the member first and shown from there, so what is on the charts is what a
        // later write takes its values from.
        identified_ = std::move(*outcome.result);
        showFit(*identified_);
    }
    // Comes before the signal, so that whoever handles fitEnded finds fitting() and the buttons
    // already in their final state.
    setFitting(false);
    emit fitEnded();
}

void IdentificationWindow::showFit(const IdentifiedRecord& identified) {
    std::string text = IdentificationHeadLine(identified.name, identified.record);
    for (const std::string& line :
         IdentificationResultLines(identified.fit, target_.decimalSeparator()))
        text += "\n" + line;
    panel_->setPlainText(QString::fromStdString(text));
    const auto& samples = identified.record.samples;
    // The record needs at least one sample here. Its first and last times give the range of both
    // charts, so the residuals line up in time with the curve above them, while each chart passes
    // its own width in pixels.
    const PixelColumns wide{fitChart_.view->width(), samples.front().t, samples.back().t};
    ShowFit(fitChart_, identified.record, identified.fit.model, wide);
    ShowResiduals(residualStrip_, identified.record, identified.fit.model,
                  PixelColumns{residualStrip_.view->width(), wide.xMin, wide.xMax});
}

bool IdentificationWindow::writeToParameters() {
    if (!identified_) return false;
    const std::filesystem::path file = target_.parameterFile();
    const char separator = target_.decimalSeparator();
    try {
        // The file is read anew at each write, which keeps edits made to it since the fit. All
        // four values are set in memory before the single write, so an exception on the way there
        // leaves the file as it was.
        IniDocument document(TakeParameterFileSnapshot(file).text);
        const PlantEstimate& plant = identified_->fit.plant;
        document.setValue("Data", "Ku", ParameterValueText(plant.Ku, separator));
        document.setValue("L1P", "a2", ParameterValueText(plant.a2, separator));
        document.setValue("L1P", "a1", ParameterValueText(plant.a1, separator));
        document.setValue("Data", "part", ParameterValueText(plant.part, separator));
        WriteParameterFile(file, document.text());
    } catch (const std::exception& error) {
        seams_.showError(this, QString::fromStdString(ErrorBoxText(error)));
        return false;
    }
    return true;
}

void IdentificationWindow::closeEvent(QCloseEvent* event) {
    // Closing does not wait for the fit: the flag is raised and the window closes at once. The
    // waiting is left to the destruction of jobs_.
    jobs_->requestStop();
    QDialog::closeEvent(event);
}

}  // namespace modal
