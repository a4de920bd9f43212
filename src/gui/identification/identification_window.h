// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gui/chart/fit_chart.h"
#include "gui/jobs/qt_job_runner.h"
#include "identification/plant_fit.h"
#include "identification/step_record.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace modal {

// A data file read and its plant fitted, off the window's thread.
struct IdentifiedRecord {
    std::string name;  // the file as messages show it
    StepRecord record;
    PlantFit fit;
};

// "Идентификация по данным…": a recorded step test chosen, read and fitted off the window's
// thread (stoppable); the data and the model on a chart with the residuals in a strip below;
// the fit's lines in a panel. "Записать в параметры" writes Ku, a2, a1 and part into the
// parameter file in use (only these values change, every other byte stays), then offers a scan.
class IdentificationWindow : public QDialog {
    Q_OBJECT

  public:
    // What the window asks and tells; the defaults are the desktop's dialogs and boxes.
    struct Seams {
        std::function<QString(QWidget*)> chooseDataFile;
        std::function<void(QWidget*, const QString&)> showError;
        std::function<bool(QWidget*, const QString&)> offerScan;
    };
    // The parameter file in use and the decimal separator its reals are written with, asked
    // at each write.
    struct Target {
        std::function<std::filesystem::path()> parameterFile;
        std::function<char()> decimalSeparator;
    };

    explicit IdentificationWindow(Target target, QWidget* parent = nullptr);
    ~IdentificationWindow() override;

    void setSeams(Seams seams) { seams_ = std::move(seams); }

    // Asks for a data file and identifies it.
    void chooseFile();
    // Reads and fits `data` off the window's thread; a fit still running is stopped.
    void identify(const std::filesystem::path& data);
    void stop();
    // Writes the fitted values into the parameter file; true when written.
    bool writeToParameters();

    bool fitting() const { return fitting_; }
    const std::optional<IdentifiedRecord>& identified() const { return identified_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* writeButton() const { return write_; }
    QPlainTextEdit* resultPanel() const { return panel_; }
    const FitChartParts& fitChart() const { return fitChart_; }
    const ResidualStripParts& residualStrip() const { return residualStrip_; }

  signals:
    // A fit ended: shown, refused, failed or stopped.
    void fitEnded();
    // The values are written and the user wants the scan with them.
    void scanRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void deliver(JobOutcome<IdentifiedRecord> outcome);
    void showFit(const IdentifiedRecord& identified);
    void setFitting(bool fitting);

    Target target_;
    Seams seams_;
    FitChartParts fitChart_;
    ResidualStripParts residualStrip_;
    QLabel* file_ = nullptr;
    QPlainTextEdit* panel_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* write_ = nullptr;
    bool fitting_ = false;
    std::optional<IdentifiedRecord> identified_;
    // Declared last, destroyed first: a fit still running is stopped and waited for before
    // the charts it would fill go.
    std::unique_ptr<QtJobRunner<IdentifiedRecord>> jobs_;
};

}  // namespace modal
